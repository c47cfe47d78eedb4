#!/usr/bin/env bash
# Online demonstration: the reference update server on 127.0.0.1:PORT with the
# data folder the win32 build assembles, and vorlume-setup.exe built for it,
# started under Wine (needs a display). Usage: scripts/demo-online.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-28080}
jobs=$(nproc)
bash scripts/setup.sh
cmake --preset native >/dev/null && cmake --build --preset native -j "$jobs" >/dev/null
cmake --preset win32 >/dev/null && cmake --build --preset win32 -j "$jobs" >/dev/null
[ -n "${DISPLAY:-}" ] || { echo "the online demonstration needs a display (DISPLAY)"; exit 2; }

exe=$(VORLUME_E2E_SERVER_PORT=$port python3 -c '
import sys; sys.path.insert(0, "tests/e2e")
import online; print(online.build_online_program(online.PORT))')
tools/update-server/vorlume-update-server --data build/win32/update-server --port "$port" --verbose &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
mkdir -p build/demo-online
source scripts/wine-env.sh build/demo-online
vorlume_wine_prefix
wine "$exe"
