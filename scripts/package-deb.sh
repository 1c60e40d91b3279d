#!/usr/bin/env bash
# Makes the Debian package build/package/quillmere_VERSION-1_ARCH.deb from the
# normal build (build/, configured here when it is not yet) with CPack's DEB
# generator: the files that `cmake --install` installs, stripped, with
# dependencies from dpkg-shlibdeps. Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup-common.sh

quillmere_install_packages "${QUILLMERE_RUN_PACKAGES[@]}" "${QUILLMERE_PACKAGE_PACKAGES[@]}"
[ -f build/CMakeCache.txt ] || cmake -S . -B build
cmake --build build -j "$(nproc)"
rm -f build/package/quillmere_*.deb
(cd build && cpack -G DEB >/dev/null)
ls "$PWD"/build/package/quillmere_*.deb
