#!/usr/bin/env bash
# Installs what is missing, builds, and makes the Debian package
# build/tessaline_<version>_<arch>.deb. With --install, also installs that
# package with apt (as root, or through sudo), which brings in what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
install=false
case "${1:-}" in
  "") ;;
  --install) install=true ;;
  *) echo "usage: $0 [--install]" >&2; exit 2 ;;
esac

tools/setup.sh
tools/build.sh
(cd build && cpack -G DEB)
package=$(ls -t build/tessaline_*.deb | head -n 1)
echo "Package: $package"

if $install; then
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "./$package"
fi
