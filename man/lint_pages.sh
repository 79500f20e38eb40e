#!/usr/bin/env bash
# Lints manual pages as a reader's man(1) and the packagers' tools would
# see them: mandoc's lint, style messages included, and groff with every
# warning on at the line length of an 80-column terminal (what
# `man --warnings -l PAGE` runs there). Any message at all fails, since
# both tools exit 0 on some of the warnings they print.
set -uo pipefail
for tool in mandoc groff; do
  if ! command -v "$tool" >/dev/null; then
    echo "lint_pages.sh: $tool is missing; bash tools/install-deps.sh installs it" >&2
    exit 1
  fi
done
[ $# -gt 0 ] || { echo "usage: lint_pages.sh PAGE..." >&2; exit 2; }
status=0
for page in "$@"; do
  messages=$(mandoc -T lint -W style "$page" 2>&1)
  mandoc_status=$?
  groff_messages=$(LC_ALL=C.UTF-8 groff -ww -man -z -Tutf8 -rLL=78n -rLT=78n "$page" 2>&1)
  [ -n "$messages" ] && [ -n "$groff_messages" ] && messages+=$'\n'
  messages+=$groff_messages
  if [ "$mandoc_status" -ne 0 ] || [ -n "$messages" ]; then
    echo "$page: not clean" >&2
    [ -n "$messages" ] && echo "$messages" >&2
    status=1
  fi
done
exit "$status"
