#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) with clang in build-fuzz and runs them
# side by side, each for SECONDS (default 60) on a scratch copy of its seed
# corpus, so the repository's seeds never change. Fails on any finding: a
# crash, a broken property, a sanitizer report, a leak, a timeout or running
# out of memory; what the fuzzer saved is in build-fuzz/fuzz-findings/TARGET/
# and the whole output in build-fuzz/fuzz-logs/TARGET.log. Prints the runs
# and executions per second of each target, in the order of the list below,
# once all have finished.
#
# JOBS (default: every core) is how many cores it uses, for the build and for
# the fuzzing. With at least as many cores as targets, all targets run at
# once and the cores are shared out among them as libFuzzer workers (-jobs
# and -workers: one fuzzer process each, on the target's one scratch corpus,
# every one for the full SECONDS); with fewer, JOBS targets run at a time,
# one process each, so every target still gets its SECONDS.
#
#   tools/fuzz.sh [--build-only] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build_only=false
if [ "${1:-}" = --build-only ]; then
  build_only=true
  shift
fi
seconds=${1:-60}
jobs=${JOBS:-$(nproc)}
usage="usage: [JOBS=N] tools/fuzz.sh [--build-only] [SECONDS]"
case "$seconds" in '' | *[!0-9]*) echo "$usage" >&2; exit 2 ;; esac
case "$jobs" in '' | 0 | *[!0-9]*) echo "$usage" >&2; exit 2 ;; esac

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DVLU_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_targets
$build_only && exit 0

# Each target with the longest input worth trying: about the largest real
# file of its kind, so no time goes into inputs no reader ever gets. The
# slowest come first (fewest executions per second), so that where the cores
# do not divide evenly among the targets they are the ones given one worker
# more.
targets=(
  "program_image_fuzz 70000"        # past two chunks of 32,766 bytes, as the image is read
  "help_text_load_fuzz 1024"        # help_text_file_fuzz's file through the utility's load and save
  "help_text_file_fuzz 1024"        # one 687-byte record
  "field_help_fuzz 1024"            # one 687-byte record, as the hosted application checks it
  "input_decoder_fuzz 4096"         # a terminal read
  "program_file_config_fuzz 8192"   # the last 2,204 bytes count
  "page_screen_file_fuzz 8192"      # 50 x 80 cells and the trailer: 8,007 bytes
  "vlfile_source_fuzz 16384"        # a page source of 50 rows of 80 characters is about 8 KiB
  "kitty_keys_fuzz 256"             # one key report
  "command_tail_fuzz 512"           # a command line past the tail's 126 characters
  "schema_fuzz 16384"               # a schema is a few hundred bytes of text
  "schema_field_fuzz 16384"         # a field's slot and place, then a schema
  "link_protocol_fuzz 1024"         # a header, or the record page of 928 bytes and a seal byte
)
count=${#targets[@]}
if [ "$jobs" -ge "$count" ]; then
  slots=$count
else
  slots=$jobs
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

# Runs one target with WORKERS fuzzer processes; leaves its report (the
# line of figures, and on a finding the first lines of the fault) in
# fuzz-logs/TARGET.report and fails on a finding.
fuzz_target() {
  local target=$1 max_len=$2 workers=$3
  local corpus="$root/$build/fuzz-corpus/$target"
  local findings="$root/$build/fuzz-findings/$target"
  local log="$build/fuzz-logs/$target.log"
  # libFuzzer writes each worker's output to fuzz-N.log in its working
  # folder, and copies it into its own output when the worker ends.
  local work="$build/fuzz-logs/$target"
  local report="$build/fuzz-logs/$target.report"
  rm -rf "$corpus" "$findings" "$work"
  mkdir -p "$corpus" "$findings" "$work"
  cp tests/fuzz/corpus/"$target"/* "$corpus"/
  local status=0
  (cd "$work" && exec "$root/$build/bin/$target" "$corpus" -jobs="$workers" -workers="$workers" \
    -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/") >"$log" 2>&1 || status=$?
  # Every worker prints its own final figures; the target's are their sums.
  local runs speed
  runs=$(awk '/^stat::number_of_executed_units:/ { n += $2; seen = 1 } END { if (seen) print n }' "$log")
  speed=$(awk '/^stat::average_exec_per_sec:/ { n += $2; seen = 1 } END { if (seen) print n }' "$log")
  local line
  line=$(printf '%-26s workers %2d  runs %12s  exec/s %8s' "$target" "$workers" "${runs:-?}" "${speed:-?}")
  # A sanitizer's report counts even where the fuzzer went on.
  if [ "$status" -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$log" ||
    [ -n "$(ls -A "$findings")" ]; then
    line+="  FINDING (exit $status): see $log and $build/fuzz-findings/$target/"
    {
      grep -E -m 5 'ERROR:|runtime error:|fuzz property broken|SUMMARY:' "$log" || true
      echo "$line"
    } >"$report"
    return 1
  fi
  echo "$line" >"$report"
}

mkdir -p "$build/fuzz-logs"
echo "== fuzzing ${count} targets, $seconds s each, $slots at a time on $jobs cores"
running=0
for i in "${!targets[@]}"; do
  read -r target max_len <<<"${targets[$i]}"
  workers=1
  if [ "$jobs" -ge "$count" ]; then
    workers=$((jobs / count + (i < jobs % count ? 1 : 0)))
  fi
  if [ "$running" -ge "$slots" ]; then
    wait -n || true # each target's outcome is in its report
    running=$((running - 1))
  fi
  rm -f "$build/fuzz-logs/$target.report"
  echo "   $target: $workers worker(s), inputs up to $max_len bytes"
  fuzz_target "$target" "$max_len" "$workers" &
  running=$((running + 1))
done
wait || true

echo
echo "== fuzzing, $seconds s each"
failed=()
for entry in "${targets[@]}"; do
  read -r target _ <<<"$entry"
  report="$build/fuzz-logs/$target.report"
  if [ ! -s "$report" ]; then
    echo "$target: no report; see $build/fuzz-logs/$target.log"
    failed+=("$target")
    continue
  fi
  cat "$report"
  grep -q 'FINDING' "$report" && failed+=("$target")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "findings in: ${failed[*]}" >&2
  exit 1
fi
