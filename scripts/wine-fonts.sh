#!/usr/bin/env bash
# Gives the Wine prefix in WINEPREFIX a font for Chinese text: the Debian font
# goes into the prefix's Fonts folder and is linked behind the faces the
# wizard and the system's dialogs draw with, so their CJK characters show
# instead of boxes. Run once after the prefix is made.
set -euo pipefail
font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
face="WenQuanYi Micro Hei"
[ -f "$font" ] || { echo "no CJK font at $font (Debian package fonts-wqy-microhei)" >&2; exit 1; }
: "${WINEPREFIX:?WINEPREFIX must name the prefix}"
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
cp -f "$font" "$WINEPREFIX/drive_c/windows/Fonts/"

reg=$(mktemp --suffix=.reg)
trap 'rm -f "$reg"' EXIT
python3 - "$reg" "$(basename "$font")" "$face" <<'PY'
import sys
path, file, face = sys.argv[1:]
def multi_sz(*strings):
    data = "".join(s + "\0" for s in strings).encode("utf-16-le") + b"\0\0"
    return "hex(7):" + ",".join("%02x" % b for b in data)
link = multi_sz(file + "," + face)
# Wine keeps the links of "Tahoma" and "Microsoft Sans Serif" itself.
faces = ["Arial", "Liberation Sans", "MS Shell Dlg", "MS Shell Dlg 2", "MS Sans Serif", "Segoe UI"]
lines = ["Windows Registry Editor Version 5.00", "",
         r"[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]"]
lines += ['"%s"=%s' % (f, link) for f in faces]
lines += ["", r"[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\Fonts]",
          '"%s (TrueType)"="%s"' % (face, file), ""]
open(path, "w", encoding="utf-16").write("\r\n".join(lines))
PY
wine regedit /S "Z:${reg//\//\\}" >/dev/null 2>&1
wineserver -w
