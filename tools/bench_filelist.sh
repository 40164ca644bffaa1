#!/usr/bin/env bash
# Builds and runs the file-list benchmark: folder scan of 100,000 files in
# 10,000 folders against find, and validation of a 100,000-entry list.
# Usage: tools/bench_filelist.sh [build folder] [work folder]
# The work folder keeps the generated tree between runs (default: a folder
# under /tmp); the build folder defaults to build/.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
work="${2:-${TMPDIR:-/tmp}/tessaline-bench-filelist}"
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target bench_filelist >/dev/null
mkdir -p "$work"
QT_QPA_PLATFORM=offscreen "$build/bin/bench_filelist" "$work"
