#!/bin/sh
# Installs the Debian packages the build, the tests and the examples need,
# when they are missing. Runs as root on a fresh Debian 12 machine.
set -eu
PACKAGES="cmake make ninja-build g++ clang libclang-rt-14-dev pkg-config python3 libgtest-dev libsqlite3-dev libssl-dev python3-ezdxf libcairo2-dev libpango1.0-dev libpng-dev fonts-wqy-microhei poppler-utils libxlsxwriter-dev libpugixml-dev python3-openpyxl python3-pil python3-matplotlib python3-clang-14 sqlite3 postgresql libpq-dev"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "setup: installing$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends $missing
