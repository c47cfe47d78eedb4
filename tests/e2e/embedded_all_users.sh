#!/usr/bin/env bash
# End to end: an embedded installation for all users, with the real vorlume-
# setup.exe under Wine and Xvfb (tests/e2e/scenarios.py).
set -euo pipefail
cd "$(dirname "$0")/../.."
exec python3 tests/e2e/scenarios.py all-users unicode-directory
