#!/usr/bin/env bash
# Runs every fuzz target of BUILD_DIR for a share of SECONDS; fails on a finding.
set -euo pipefail
build=$1
seconds=${2:-30}
targets=()
for t in "$build"/tests/fuzz_*; do [ -x "$t" ] && targets+=("$t"); done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets built"; exit 1; }
each=$(( seconds / ${#targets[@]} )); [ "$each" -ge 5 ] || each=5
for t in "${targets[@]}"; do
  name=$(basename "$t")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  seeds="$(dirname "$0")/corpus/$name"
  echo "fuzzing $name for ${each}s"
  dirs=("$corpus"); [ -d "$seeds" ] && dirs+=("$seeds")
  "$t" -max_total_time="$each" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
       -artifact_prefix="$build/" "${dirs[@]}" >"$build/$name.log" 2>&1 \
    || { tail -50 "$build/$name.log"; echo "fuzz target $name found a fault"; exit 1; }
done
