#!/usr/bin/env bash
# Benchmark: the dispatched replace-all against the document's own, and the
# store with and without the preview picture, per file (prints figures; not a
# test). Small files (3 sheets x 20 rows), medium ones (3 sheets x 1,001 rows
# x 10 columns) and large ones (3 sheets x 50,000 rows); then the medium files
# on a busy machine (two busy loops), the way the program replaced before
# (dispatch, preview picture) against the batch's way now (document, none),
# counting the office's deaths and the files that failed twice.
#
# Usage: tools/bench_routes.sh [BUILD_DIR]     (default: build)
#   SMALL=100 MEDIUM=20 LARGE=3 BUSY=60 tools/bench_routes.sh   (0 skips a part)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
small=${SMALL:-100}
medium=${MEDIUM:-20}
large=${LARGE:-3}
busy=${BUSY:-60}
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target bench_routes >/dev/null
work=$(mktemp -d)
loops=()
cleanup() {
  # Only the busy loops this script started, by their ids.
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
bench="$build/bin/bench_routes"
make() { python3 tools/make_spreadsheets.py --count "$2" --sheets 3 --rows "$3" --columns "$4" "$work/$1"; }

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
if ((small > 0)); then
  make small "$small" 20 3
  echo "== small files: 3 sheets x 20 rows x 3 columns"
  "$bench" "$work/small"
fi
if ((medium > 0)); then
  make medium "$medium" 1001 10
  echo "== medium files: 3 sheets x 1,001 rows x 10 columns"
  "$bench" "$work/medium"
fi
if ((large > 0)); then
  make large "$large" 50000 3
  echo "== large files: 3 sheets x 50,000 rows x 3 columns"
  "$bench" "$work/large"
fi
if ((busy > 0)); then
  make busy "$busy" 1001 10
  for _ in 1 2; do
    sh -c 'while :; do :; done' &
    loops+=($!)
  done
  echo "== busy machine (two busy loops): medium files, before"
  "$bench" --only before "$work/busy"
  echo "== busy machine (two busy loops): medium files, after"
  "$bench" --only after "$work/busy"
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
