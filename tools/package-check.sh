#!/usr/bin/env bash
# Makes the Debian package (make package, in BUILD-package) and checks it:
# its file list, lintian's opinion where lintian is installed (printed), an
# install with dpkg into a scratch root with a dpkg database of its own, the
# installed programs run from there, and a removal that leaves none of its
# files.
#
#   tools/package-check.sh [BUILD]      (JOBS=N for the build's jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
make --no-print-directory package BUILD="$build" JOBS="${JOBS:-$(nproc)}"
deb=$(ls "$build"-package/vantorel_*.deb)

echo "== contents of $deb"
dpkg-deb -c "$deb"

if command -v lintian >/dev/null; then
  # What lintian says is shown and kept in BUILD-package/lintian.txt, for
  # reading; it does not decide the check.
  echo "== lintian"
  lintian --allow-root --tag-display-limit 0 "$deb" 2>&1 | tee "$build-package/lintian.txt" || true
fi

echo "== dpkg -i into a scratch root"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
: >"$root/var/lib/dpkg/status"
# The scratch root has none of the libraries the package depends on; the
# programs run with this machine's.
dpkg_root=(dpkg --root="$root" --force-not-root --force-depends --log=/dev/null)
"${dpkg_root[@]}" -i "$deb"
bin=$root/usr/bin
demo=$root/usr/share/vantorel/demo
"$bin/vlfile" print "$demo/DATA/BCMENU.SCR" | grep -q 'B R I N E W I C K'
# The installed Instructor finds its record and the demo's schema.
work=$(mktemp -d -p "$root")
cp -r "$demo/." "$work"
mkdir -m 700 "$work/runtime"
(cd "$work" && VANTOREL_RUNTIME_DIR="$work/runtime" "$bin/vli" start DEMO.SCH)
VANTOREL_RUNTIME_DIR="$work/runtime" "$bin/VLI.EXE" status
VANTOREL_RUNTIME_DIR="$work/runtime" "$bin/VLI.EXE" stop
rm -rf "$work"

echo "== dpkg -r"
"${dpkg_root[@]}" -r vantorel
left=$(find "$root/usr" -not -type d 2>/dev/null || true)
if [ -n "$left" ]; then
  echo "left behind by dpkg -r:" >&2
  echo "$left" >&2
  exit 1
fi
echo "package installs, runs and removes cleanly"
