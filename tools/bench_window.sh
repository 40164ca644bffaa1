#!/usr/bin/env bash
# Benchmark: the window's time per small file (less the fixed two-second
# pause) against tessaline-batch --jobs 1 on the same files (prints figures;
# not a test). Goal: the window within 10% of the batch.
#
# Usage: tools/bench_window.sh [BUILD_DIR]     (default: build)
#   FILES=50 ROUNDS=3 tools/bench_window.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
files=${FILES:-50}
rounds=${ROUNDS:-3}
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target bench_window tessaline-batch >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 tools/make_spreadsheets.py --count "$files" --sheets 3 --rows 20 "$work/small"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bin/bench_window" "$build/bin/tessaline-batch" "$work/small" "$rounds"
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
