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
  # Chinese texts need a CJK font behind the faces the wizard uses.
  [ -f "$WINEPREFIX/drive_c/windows/Fonts/wqy-microhei.ttc" ] ||
    bash "$(dirname "${BASH_SOURCE[0]}")/wine-fonts.sh"
}
