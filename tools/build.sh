#!/usr/bin/env bash
# Configures (when the folder is new, or BUILD_TYPE, PREFIX, CMAKE_ARGS or
# TESTS ask for it) and builds FOLDER, saying in a few lines what it does; the tools'
# whole output goes to FOLDER/configure.log and FOLDER/build.log, and only
# what explains a failure is shown. V=1 shows all of it.
#
#   tools/build.sh FOLDER JOBS [TARGET...]     (no target: everything)
#
# A new folder gets Ninja where it is installed, the Makefile generator
# otherwise; a folder keeps the generator it was made with. When CMake finds
# a library missing, tools/install-deps.sh installs the Debian packages (as
# root) or prints the one apt-get line.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:?usage: build.sh FOLDER JOBS [TARGET...]}
jobs=${2:?usage: build.sh FOLDER JOBS [TARGET...]}
shift 2
targets=("$@")
verbose=${V:-}

command -v cmake >/dev/null || bash tools/install-deps.sh

# Runs a command with its output in LOG (and on the terminal with V=1).
logged() {
  local log=$1
  shift
  if [ -n "$verbose" ]; then
    "$@" 2>&1 | tee "$log"
    return "${PIPESTATUS[0]}"
  fi
  "$@" >"$log" 2>&1
}

args=()
[ -n "${BUILD_TYPE:-}" ] && args+=("-DCMAKE_BUILD_TYPE=$BUILD_TYPE")
[ -n "${PREFIX:-}" ] && args+=("-DCMAKE_INSTALL_PREFIX=$PREFIX")
# shellcheck disable=SC2206 # CMAKE_ARGS is a list of words
[ -n "${CMAKE_ARGS:-}" ] && args+=(${CMAKE_ARGS})
# TESTS=on turns the tests on in a folder made without them; TESTS=off
# makes a new folder without them (a folder that has them keeps them).
cache=$folder/CMakeCache.txt
case ${TESTS:-} in
  on) grep -qx 'BUILD_TESTING:BOOL=OFF' "$cache" 2>/dev/null && args+=(-DBUILD_TESTING=ON) ;;
  off) [ -e "$cache" ] || args+=(-DBUILD_TESTING=OFF) ;;
esac
if [ ! -e "$cache" ]; then
  generator="Unix Makefiles"
  command -v ninja >/dev/null && generator=Ninja
  args+=(-G "$generator")
elif [ ${#args[@]} -eq 0 ]; then
  configured=true
else
  generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$cache")
fi
mkdir -p "$folder"

configure() { logged "$folder/configure.log" cmake -S . -B "$folder" "${args[@]}"; }
if [ -z "${configured:-}" ]; then
  echo "Configuring $folder/ for $generator"
  if ! configure; then
    missing=$(sed -n 's/.*VANTOREL-MISSING-DEPENDENCIES: *//p' "$folder/configure.log")
    if [ -z "$missing" ]; then
      grep -v '^-- ' "$folder/configure.log" | tail -n 40 >&2
      echo "Configuring $folder/ failed; see $folder/configure.log" >&2
      exit 1
    fi
    echo "Not found: $missing" >&2
    bash tools/install-deps.sh
    configure || {
      grep -v '^-- ' "$folder/configure.log" | tail -n 40 >&2
      exit 1
    }
  fi
fi

if [ ${#targets[@]} -gt 0 ]; then
  echo "Building ${WHAT:-${targets[*]}} in $folder/ with $jobs jobs"
  build=(cmake --build "$folder" -j "$jobs" --target "${targets[@]}")
else
  echo "Building everything in $folder/ with $jobs jobs"
  build=(cmake --build "$folder" -j "$jobs")
fi
start=$SECONDS
if ! logged "$folder/build.log" "${build[@]}"; then
  if [ -z "$verbose" ]; then
    # The compiler's and the linker's words, without the progress lines.
    grep -vE '^\[ *[0-9]+(%|/[0-9]+)\]|^(Scanning|Consolidate) |make(\[[0-9]+\])?: (Entering|Leaving) directory' \
      "$folder/build.log" | tail -n 60 >&2
  fi
  echo "Building in $folder/ failed; the whole output is in $folder/build.log" >&2
  exit 1
fi
echo "Built in $((SECONDS - start)) s"
