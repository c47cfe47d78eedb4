#!/usr/bin/env bash
# End to end: embedded installations for the current user and, in German, for
# all users, each removed again by the installed vorlumeUninstaller.exe; the
# Wine prefix before the installation equals the one after the removal
# (tests/e2e/uninstall.py).
set -euo pipefail
cd "$(dirname "$0")/../.."
exec python3 tests/e2e/scenarios.py uninstall-current-user uninstall-all-users
