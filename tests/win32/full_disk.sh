#!/usr/bin/env bash
# Runs the full-disk installation case on a small tmpfs mapped as the Wine
# drive T: of the test prefix; unmounts it again whatever happens.
# Usage: full_disk.sh TESTS_EXE WORK_DIR   (WINEPREFIX set, as root)
set -euo pipefail
exe=$1
mnt=$2/small-drive
link="$WINEPREFIX/dosdevices/t:"
mkdir -p "$mnt"
mount -t tmpfs -o size=24m tmpfs "$mnt"
cleanup() {
  rm -f "$link"
  umount "$mnt" 2>/dev/null || umount -l "$mnt"
  rmdir "$mnt"
}
trap cleanup EXIT
ln -sfn "$mnt" "$link"
export LC_ALL=${LC_ALL:-C.UTF-8}
VORLUME_SMALL_DRIVE=T: wine "$exe" --gtest_color=no \
  --gtest_filter='RealFaults/InstallationFault.LeavesNoResidueAndRetryInstallsCompletely/full_disk'
