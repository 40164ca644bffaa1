#!/usr/bin/env bash
# Configures and builds Tessaline into build/ (warnings as errors).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSALINE_WERROR=ON >/dev/null
cmake --build build --parallel "$(nproc)"
