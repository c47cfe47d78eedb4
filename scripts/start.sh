#!/usr/bin/env bash
# Builds vorlume-setup.exe (embedded mode) and starts it under Wine. Without a
# display it runs under Xvfb and saves a screenshot, whose path it prints.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
bash scripts/setup.sh
cmake --preset native >/dev/null && cmake --build --preset native -j "$jobs" >/dev/null
cmake --preset win32 >/dev/null && cmake --build --preset win32 -j "$jobs" --target vorlume-setup >/dev/null
exe=build/win32/src/vorlume-setup.exe
mkdir -p build/run
source scripts/wine-env.sh build/run
vorlume_wine_prefix

if [ -n "${DISPLAY:-}" ]; then
  exec wine "$exe"
fi

shot=$(realpath build/run)/vorlume-setup.png
display=:$(( 90 + RANDOM % 100 ))
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
wine "$exe" &
app=$!
# The wizard's title is the selected language's, so it is found by its first
# word, among the windows that are shown.
find_window() { xdotool search --onlyvisible --name "vorlume" 2>/dev/null | head -1 || true; }
window=
for _ in $(seq 1 60); do
  sleep 1
  window=$(find_window)
  [ -n "$window" ] && break
done
sleep 2
# The wizard window alone when it is found, else the whole screen.
window=$(find_window)
import -window "${window:-root}" "$shot"
echo "screenshot: $shot"
wineserver -k 2>/dev/null || true
wait $app 2>/dev/null || true
