#!/usr/bin/env bash
# Builds the optimised host build and the win32 build, then runs the
# performance benchmark (tests/bench/bench.py; its options pass through,
# e.g. --runs 5, --growth 64,256 or --only-start-up). Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${VORLUME_BENCH_JOBS:-4}
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs" --target vorlume-pack vorlume-bench
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs" --target vorlume-pack
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs" --target vorlume-bench vorlume-bare-window vorlume-setup
source scripts/wine-env.sh build/win32
export LC_ALL=C.UTF-8
vorlume_wine_prefix
exec python3 tests/bench/bench.py --native build/bench --win32 build/win32 "$@"
