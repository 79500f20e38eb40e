#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
# As root it installs them; otherwise it prints the one command to run.
# tools/build.sh calls it only when CMake has found a library missing.
# "install-deps.sh bench" also installs what the benchmarks run (vim, the
# reference program of terminal_bench).
set -euo pipefail
packages=(cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev libvterm-dev libcli11-dev clang-format
  clang libclang-rt-14-dev  # clang and its libFuzzer runtime: tools/fuzz.sh
  mandoc groff-base  # the manual pages' lint test
  ninja-build dpkg-dev lintian)  # the quiet build; make package and its check
[ "${1:-}" = bench ] && packages+=(vim)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q "${missing[@]}"
else
  echo "Missing build packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
