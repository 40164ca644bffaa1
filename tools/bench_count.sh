#!/usr/bin/env bash
# Benchmark: the cost of counting the matching cells before each dispatched
# replace-all, and of the checks after a replacement, against the time of a
# whole file, for the window's route and the batch's (prints figures; not a
# test).
# Small files (3 sheets x 20 rows) and medium ones (3 sheets x 1,000 rows).
#
# Usage: tools/bench_count.sh [BUILD_DIR]     (default: build)
#   FILES=100 MEDIUM_FILES=20 tools/bench_count.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
files=${FILES:-100}
medium_files=${MEDIUM_FILES:-20}
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target bench_count >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 tools/make_spreadsheets.py --count "$files" --sheets 3 --rows 20 "$work/small"
echo "== small files: 3 sheets x 20 rows"
"$build/bin/bench_count" "$work/small"
if ((medium_files > 0)); then
  python3 tools/make_spreadsheets.py --count "$medium_files" --sheets 3 --rows 1000 "$work/medium"
  echo "== medium files: 3 sheets x 1,000 rows"
  "$build/bin/bench_count" "$work/medium"
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
