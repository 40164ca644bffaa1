#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite, the tests
# against the real LibreOffice included (label "office").
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@"
