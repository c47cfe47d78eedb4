#!/usr/bin/env bash
# Runs every fuzz target of BUILD_DIR for SECONDS each, as many at once as
# there are cores; fails when any target finds a fault.
set -euo pipefail
build=$1
seconds=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)
targets=()
for t in "$build"/tests/fuzz_*; do [ -x "$t" ] && targets+=("$t"); done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets built"; exit 1; }

fuzz_one() {
  local t=$1 name corpus seeds
  name=$(basename "$t")
  corpus="$build/corpus/$name"
  seeds="$here/corpus/$name"
  mkdir -p "$corpus"
  local dirs=("$corpus"); [ -d "$seeds" ] && dirs+=("$seeds")
  if "$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
         -artifact_prefix="$build/$name-" "${dirs[@]}" >"$build/$name.log" 2>&1; then
    echo "fuzzed $name for ${seconds}s: no finding"
  else
    tail -50 "$build/$name.log"
    echo "fuzz target $name found a fault"
    return 1
  fi
}

slots=$(nproc)
pids=() failed=0
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do sleep 1; done
  fuzz_one "$t" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done
exit $failed
