# Run by CPack on the package's staging folder before it packs it: Debian
# wants manual pages compressed (gzip -9n, so that the bytes do not change
# with the time of the build), and VLU.EXE and VLI.EXE read the pages of
# their lower-case names.
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man[1-9]/*.[1-9]")
foreach(page ${pages})
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE zipped)
  if(NOT zipped EQUAL 0)
    message(FATAL_ERROR "cannot compress ${page}")
  endif()
endforeach()
file(GLOB man1 "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man1")
foreach(folder ${man1})
  foreach(pair "VLU.EXE;vlu" "VLI.EXE;vli")
    list(GET pair 0 program)
    list(GET pair 1 name)
    if(EXISTS "${folder}/${name}.1.gz")
      file(CREATE_LINK ${name}.1.gz "${folder}/${program}.1.gz" SYMBOLIC)
    endif()
  endforeach()
endforeach()
