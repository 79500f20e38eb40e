#!/usr/bin/env bash
# Lays the demo out in a fresh scratch folder under the build folder (so the
# demo's own files are never changed), makes an Instructor resident there
# with a runtime folder and a RAM drive of its own (so it never meets an
# Instructor the user already has), runs the utility in this terminal with
# the given command word, and ends the Instructor when the utility ends.
# VLU_DEMO_RUN names another scratch folder than BUILD-FOLDER/demo-run (the
# end-to-end tests run the demo in folders of their own); it is emptied first.
set -euo pipefail

build=$(cd "${1:?usage: run-demo.sh BUILD-FOLDER [COMMAND]}" && pwd)
shift
run="${VLU_DEMO_RUN:-$build/demo-run}"

rm -rf "$run"
mkdir -p "$run"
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
