#!/usr/bin/env bash
# ctest's emulator for the Windows test programs: runs one under Wine in the
# build's test prefix (scripts/wine-env.sh), in a UTF-8 locale unless the test
# chose a locale of its own.
# Usage: wine.sh BUILD_DIR PROGRAM [ARGUMENTS...]
set -uo pipefail
build=$1
shift
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-env.sh" "$build"
case "${LC_ALL:-}" in
  "" | C | POSIX) export LC_ALL=C.UTF-8 ;;
esac
# The program writes into files, passed on when it ends: Wine's own processes
# that a program starts (the server, the services) inherit its output and
# would keep ctest's pipes open until the server ends.
output=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$output" "$errors"' EXIT
wine "$@" >"$output" 2>"$errors" </dev/null
code=$?
cat "$output"
cat "$errors" >&2
exit "$code"
