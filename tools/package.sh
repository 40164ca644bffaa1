#!/usr/bin/env bash
# Installs what is missing, builds, and makes the Debian package
# build/tessaline_<version>_<arch>.deb. Install it with
#   sudo apt install ./build/tessaline_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
cd build
cpack -G DEB
