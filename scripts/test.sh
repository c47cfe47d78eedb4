#!/usr/bin/env bash
# Builds both builds and the fuzz targets, then runs every test. Exits non-zero
# on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

bash scripts/setup.sh

echo "== native build"
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
echo "== native tests"
ctest --preset native -j "$jobs"

echo "== win32 build"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"
echo "== win32 tests (Wine, fresh prefix)"
rm -rf build/win32/wineprefix
source scripts/wine-env.sh build/win32
# The suite's Wine server ends with the suite, also when a test fails or the
# run is interrupted.
stop_wine() { WINEPREFIX="$root/build/win32/wineprefix" wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT
trap 'exit 130' INT TERM
vorlume_wine_prefix
# One Wine server for the whole suite, started here and kept until the end:
# each test is a Wine process of its own and would otherwise wait for Wine to
# start again. (The server keeps the output it was started with open.)
wineserver -p >/dev/null 2>&1
# Xvfb has no window manager, so the test program's windows are not left to
# one: Wine would wait two seconds for a manager at each window it hides.
wine reg add 'HKCU\Software\Wine\AppDefaults\vorlume-tests.exe\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset win32 -j "$jobs"
stop_wine

echo "== fuzz targets"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
bash tests/fuzz/run.sh build/fuzz "${VORLUME_FUZZ_SECONDS:-30}"

if [ -d tests/e2e ] && ls tests/e2e/*.sh >/dev/null 2>&1; then
  echo "== end to end"
  for t in tests/e2e/*.sh; do bash "$t"; done
fi
echo "== update server"
python3 -m unittest discover -s tools/update-server

echo "== all tests passed"
