#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) with clang in build-fuzz and runs each
# for SECONDS (default 60) on a scratch copy of its seed corpus, so the
# repository's seeds never change. Fails on any finding: a crash, a broken
# property, a sanitizer report, a leak, a timeout or running out of memory;
# what the fuzzer saved is in build-fuzz/fuzz-findings/TARGET/ and the whole
# output in build-fuzz/fuzz-logs/TARGET.log. Prints the runs and executions
# per second of each target.
#
#   tools/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
case "$seconds" in
  '' | *[!0-9]*) echo "usage: tools/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DVLU_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_targets

# Each target with the longest input worth trying: about the largest real
# file of its kind, so no time goes into inputs no reader ever gets.
targets=(
  "schema_fuzz 16384"               # a schema is a few hundred bytes of text
  "input_decoder_fuzz 4096"         # a terminal read
  "kitty_keys_fuzz 256"             # one key report
  "page_screen_file_fuzz 8192"      # 50 x 80 cells and the trailer: 8,007 bytes
  "help_text_file_fuzz 1024"        # one 687-byte record
  "help_text_load_fuzz 1024"        # the same file through the utility's load and save
  "program_file_config_fuzz 8192"   # the last 2,204 bytes count
  "program_image_fuzz 70000"        # past two chunks of 32,766 bytes, as the image is read
  "command_tail_fuzz 512"           # a command line past the tail's 126 characters
)

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

failed=()
summary=()
for entry in "${targets[@]}"; do
  read -r target max_len <<<"$entry"
  corpus="$build/fuzz-corpus/$target"
  findings="$build/fuzz-findings/$target"
  log="$build/fuzz-logs/$target.log"
  rm -rf "$corpus" "$findings"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  cp tests/fuzz/corpus/"$target"/* "$corpus"/
  echo "== $target: $seconds s, inputs up to $max_len bytes"
  status=0
  "$build/bin/$target" "$corpus" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  line=$(printf '%-26s runs %12s  exec/s %8s' "$target" "${runs:-?}" "${speed:-?}")
  # A sanitizer's report counts even where the fuzzer went on.
  if [ "$status" -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$log" ||
    [ -n "$(ls -A "$findings")" ]; then
    line+="  FINDING (exit $status): see $log and $findings/"
    failed+=("$target")
    grep -E -m 5 'ERROR:|runtime error:|fuzz property broken|SUMMARY:' "$log" >&2 || true
  fi
  echo "$line"
  summary+=("$line")
done

echo
echo "== fuzzing, $seconds s each"
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "findings in: ${failed[*]}" >&2
  exit 1
fi
