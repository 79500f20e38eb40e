#!/usr/bin/env bash
# Lays the demo out in a fresh scratch folder under the build folder (so the
# demo's own files are never changed), makes an Instructor resident there
# with a runtime folder and a RAM drive of its own (so it never meets an
# Instructor the user already has), runs the utility in this terminal with
# the given command word, and ends the Instructor when the utility ends.
# VLU_DEMO_RUN names another scratch folder than BUILD-FOLDER/demo-run (the
# end-to-end tests run the demo in folders of their own). The folder is
# emptied first only when this script laid it out (its mark is there); any
# other folder with something in it is refused and left as it is, so a
# folder named by mistake is never erased.
set -euo pipefail

build=$(cd "${1:?usage: run-demo.sh BUILD-FOLDER [COMMAND]}" && pwd)
shift
run="${VLU_DEMO_RUN:-$build/demo-run}"
mark_name=.vlu-demo-run
mark="$run/$mark_name"

refuse() {
  echo "run-demo.sh: $run $1; it is left as it is. Name a new or empty folder in VLU_DEMO_RUN." >&2
  exit 1
}
if [[ -e "$run" || -L "$run" ]]; then
  [[ -d "$run" ]] || refuse "is not a folder"
  # A folder whose contents cannot be listed counts as not empty.
  listing=$(ls -A -- "$run" 2>/dev/null) || listing=unreadable
  if [[ ! -f "$mark" && -n "$listing" ]]; then
    refuse "is not empty and was not laid out by this script (it has no $mark_name mark)"
  fi
fi
mkdir -p "$run"
# Emptied inside, so that a folder reached through a link stays where it is;
# the mark goes in before anything else, so that a run cut short still
# leaves a folder that the next run may empty.
shopt -s dotglob nullglob
rm -rf -- "$run"/*
shopt -u dotglob nullglob
echo "Laid out by tools/run-demo.sh, which empties this folder on its next run." >"$mark"
cp "$build/bin/VLU.EXE" "$build/bin/VLI.EXE" "$build/demo/DEMO.SCH" "$run/"
cp -r "$build/demo/DATA" "$run/DATA"
# MODIFY reads the utility's program file from the help directory (the
# schema's DATA\), so copies of both program files lie there as well.
cp "$build/bin/VLU.EXE" "$build/bin/VLI.EXE" "$run/DATA/"
mkdir -m 700 "$run/runtime" "$run/ramdrive"

export VANTOREL_RUNTIME_DIR="$run/runtime"
export VANTOREL_DRIVE_D="$run/ramdrive"
cd "$run"
./VLI.EXE start DEMO.SCH
trap './VLI.EXE stop' EXIT
./VLU.EXE "$@"
