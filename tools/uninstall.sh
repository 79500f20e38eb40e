#!/usr/bin/env bash
# Removes every file an install wrote, as its manifest lists them (CMake
# writes FOLDER/install_manifest.txt, without the DESTDIR), under DESTDIR
# when it is set, then the folders of the package's own that are left
# empty. Files already gone are passed over.
#
#   [DESTDIR=ROOT] tools/uninstall.sh MANIFEST
set -euo pipefail
manifest=${1:?usage: uninstall.sh MANIFEST}
if [ ! -f "$manifest" ]; then
  echo "uninstall.sh: $manifest not found: nothing was installed from this build folder" >&2
  exit 1
fi
removed=0
folders=()
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  file="${DESTDIR:-}$file"
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    removed=$((removed + 1))
  fi
  # The package's own folders: those named after it.
  case $file in
    */vantorel/*) folders+=("${file%%/vantorel/*}/vantorel") ;;
  esac
done <"$manifest" # the last line may have no newline
for folder in "${folders[@]}"; do
  [ -d "$folder" ] && find "$folder" -depth -type d -empty -delete
done
echo "Removed $removed installed files"
