#!/usr/bin/env bash
# End to end: the README's "Ship your own release" sequence, then an online
# installation of the program it makes (tests/e2e/ship_release.py).
set -euo pipefail
cd "$(dirname "$0")/../.."
exec python3 tests/e2e/ship_release.py
