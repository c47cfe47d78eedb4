#!/usr/bin/env bash
# Builds vorlume-setup.exe (embedded mode) and starts it under Wine. Without a
# display it installs for the current user under Xvfb, driven like a person
# would (tests/e2e), and prints where the screenshots and the installed tree are.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
bash scripts/setup.sh
cmake --preset native >/dev/null && cmake --build --preset native -j "$jobs" >/dev/null
cmake --preset win32 >/dev/null && cmake --build --preset win32 -j "$jobs" >/dev/null

if [ -n "${DISPLAY:-}" ]; then
  mkdir -p build/run
  source scripts/wine-env.sh build/run
  vorlume_wine_prefix
  exec wine build/win32/src/vorlume-setup.exe
fi

python3 tests/e2e/scenarios.py current-user
work=$(realpath build/e2e/current-user)
installed=$(find "$work/wineprefix/drive_c" -name installstate.dat -printf '%h\n' 2>/dev/null | head -1)
echo "screenshots: $work/screenshots/current-user"
echo "installed tree: ${installed:-(none)}"
