# Sourced by the scripts: a private Wine prefix inside the given build folder.
# Usage: source scripts/wine-env.sh BUILD_DIR
export WINEPREFIX="$(realpath "$1")/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
vorlume_wine_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wineserver -w
  fi
}
