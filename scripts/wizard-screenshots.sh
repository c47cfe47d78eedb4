#!/usr/bin/env bash
# Screenshots of every wizard page in both modes, in every shipped language:
# builds vorlume-setup.exe, runs it under Wine on an Xvfb display of its own
# and clicks through the pages as a user would, waiting for what each page
# shows (tests/e2e/screenshots.py). The online mode reaches the reference
# update server through the proxy fields. The pictures go to
# build/screenshots/<language>-<mode>-<step>-<page>.png.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
if [ "${VORLUME_SKIP_BUILD:-}" != 1 ]; then
  cmake --preset native >/dev/null && cmake --build --preset native -j "$jobs" >/dev/null
  cmake --preset win32 >/dev/null && cmake --build --preset win32 -j "$jobs" >/dev/null
fi
out=$(realpath -m build/screenshots)
rm -rf "$out"
exec python3 tests/e2e/screenshots.py "$out"
