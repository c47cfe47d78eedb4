#!/usr/bin/env bash
# Runs every fuzz target of BUILD_DIR for SECONDS each, as many at once as
# there are cores (or VORLUME_FUZZ_JOBS); fails when any target finds a fault.
# Inputs that reach new coverage are merged into the target's corpus in the
# repository (tests/fuzz/corpus/NAME), so the next run starts from them; commit
# what it adds.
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
    mkdir -p "$seeds"
    local before after
    before=$(ls "$seeds" | wc -l)
    "$t" -merge=1 -timeout=10 -rss_limit_mb=2048 "$seeds" "$corpus" >>"$build/$name.log" 2>&1 || echo "merging $name failed"
    after=$(ls "$seeds" | wc -l)
    echo "fuzzed $name for ${seconds}s: no finding; $((after - before)) inputs of new coverage kept"
  else
    tail -50 "$build/$name.log"
    echo "fuzz target $name found a fault"
    return 1
  fi
}

slots=${VORLUME_FUZZ_JOBS:-$(nproc)}
pids=() failed=0
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do sleep 1; done
  fuzz_one "$t" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done
exit $failed
