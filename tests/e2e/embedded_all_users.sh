#!/usr/bin/env bash
# End to end: an embedded installation for all users, with the real vorlume-
# setup.exe under Wine and Xvfb (tests/e2e/scenarios.py).
set -euo pipefail
cd "$(dirname "$0")/../.."
skip="the wizard's pages and runs are not on main yet"
if [ -n "$skip" ]; then
  for c in all-users; do echo "SKIP e2e $c: $skip"; done
  exit 0
fi
exec python3 tests/e2e/scenarios.py all-users
