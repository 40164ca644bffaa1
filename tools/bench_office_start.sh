#!/usr/bin/env bash
# Builds and runs the office start benchmark: the time from nothing to a
# service manager of a fresh private LibreOffice, several times over.
# Usage: tools/bench_office_start.sh [build folder] [starts]
#   COLD=1 first empties the system's file cache (needs root), so that the
#   first start reads the office from disk as after a reboot.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
starts="${2:-5}"
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target bench_office_start >/dev/null
if [ "${COLD:-0}" = 1 ]; then
  sync
  echo 3 > /proc/sys/vm/drop_caches
  echo "file cache emptied"
fi
"$build/bin/bench_office_start" "$starts"
