#!/usr/bin/env bash
# Screenshots of every wizard page in both modes, in English and in German:
# builds vorlume-setup.exe, runs it under Wine on a display of its own and
# clicks through the pages as a user would. The online mode reaches the
# reference update server through the proxy fields. The pictures go to
# build/screenshots/<language>-<mode>-<step>-<page>.png.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
if [ "${VORLUME_SKIP_BUILD:-}" != 1 ]; then
  cmake --preset native >/dev/null && cmake --build --preset native -j "$jobs" >/dev/null
  cmake --preset win32 >/dev/null && cmake --build --preset win32 -j "$jobs" >/dev/null
fi
exe=build/win32/src/vorlume-setup.exe
out=$(realpath -m build/screenshots)
rm -rf "$out" && mkdir -p "$out"

display=:$(( 120 + RANDOM % 100 ))
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
server_log=$(mktemp)
python3 tools/update-server/vorlume-update-server --data build/win32/update-server >"$server_log" &
server=$!
trap 'kill $xvfb $server 2>/dev/null || true; rm -f "$server_log"' EXIT
export DISPLAY=$display
for _ in $(seq 1 50); do [ -s "$server_log" ] && break; sleep 0.1; done
port=$(head -1 "$server_log")

# Window coordinates of the controls (the page sheets start at 4, 96).
continue_button="440 301"   # Continue on every page, Exit on the last one
back_button="304 301"
lower_left_box="16 301"     # online-updates box, terms-of-use box
use_proxy="20 136"
proxy_server="150 159"
proxy_port="437 159"
test_button="429 236"
language_row_y=(114 139)    # English, German

window=""
shot() {  # name
  sleep "${2:-1}"
  import -window "$window" "$out/$1.png"
  echo "$out/$1.png"
}
click() {  # x y [wait]
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep "${3:-1}"
}
type_into() {  # x y text
  click "$1" "$2" 0.3
  xdotool key --window "$window" End key --repeat 60 BackSpace
  xdotool type --window "$window" --delay 20 "$3"
}

run() {  # language index, language name, mode
  local index=$1 language=$2 mode=$3 prefix="$2-$3"
  rm -rf build/screenshots-wine
  source scripts/wine-env.sh build/screenshots-wine >/dev/null
  mkdir -p build/screenshots-wine
  vorlume_wine_prefix
  wine "$exe" &
  local app=$!
  window=""
  for _ in $(seq 1 60); do
    window=$(xdotool search --onlyvisible --name "vorlume" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 1
  done
  [ -n "$window" ] || { echo "no wizard window" >&2; return 1; }
  sleep 2
  click 60 "${language_row_y[$index]}"
  [ "$mode" = online ] && click $lower_left_box
  shot "$prefix-1-language" 0.5
  if [ "$mode" = online ]; then
    click $continue_button 3
    shot "$prefix-2-connection"
    click $use_proxy
    type_into $proxy_server 127.0.0.1
    type_into $proxy_port "$port"
    click $test_button 3
    # The message box with the result, titled with the application's title.
    box=$(xdotool search --onlyvisible --name "^vorlume Installer$" 2>/dev/null | head -1 || true)
    if [ -n "$box" ]; then
      import -window "$box" "$out/$prefix-2-connection-message.png"
      # Its OK button sits centred near the bottom edge.
      eval "$(xdotool getwindowgeometry --shell "$box")"
      xdotool mousemove --window "$box" $((WIDTH / 2)) $((HEIGHT - 18)) click 1
    fi
    sleep 3
    # Continue tests the connection again before the welcome page shows.
    click $continue_button 6
  else
    click $continue_button 2
  fi
  shot "$prefix-3-welcome"
  click $lower_left_box
  click $continue_button
  shot "$prefix-4-settings"
  click $continue_button 10
  if [ "$mode" = online ]; then
    shot "$prefix-5-download"
    click $continue_button 10
  else
    # The check run goes on to the installation; its page shows the lines.
    xdotool mousemove --window "$window" 0 0
  fi
  shot "$prefix-6-installation"
  if [ "$mode" = embedded ]; then
    # Back shows the check page with its lines; its Continue installs again.
    click $back_button 1
    shot "$prefix-5-check"
    click $continue_button 10
  fi
  click $continue_button 2
  shot "$prefix-7-finalization"
  click $continue_button 1
  wait $app 2>/dev/null || true
  wineserver -k 2>/dev/null || true
}

run 0 english embedded
run 0 english online
run 1 german embedded
run 1 german online
rm -rf build/screenshots-wine
