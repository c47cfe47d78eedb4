#!/usr/bin/env bash
# End to end: the installed vorlumeUpdater.exe against the reference update
# server through the recorded proxy, its faults, an update of itself, and the
# uninstaller after it (tests/e2e/update.py).
set -euo pipefail
cd "$(dirname "$0")/../.."
exec python3 tests/e2e/scenarios.py update
