#!/usr/bin/env bash
# Makes the Debian package build/package/quillmere_VERSION-1_ARCH.deb from the
# normal build (build/, configured here as run.sh does when it is not yet,
# and kept as it is when it is, as test.sh leaves it) with CPack's DEB
# generator: the files that `cmake --install` installs, stripped, with
# dependencies from dpkg-shlibdeps. Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup-common.sh

quillmere_install_packages "${QUILLMERE_RUN_PACKAGES[@]}" "${QUILLMERE_PACKAGE_PACKAGES[@]}"
# Configured again all the same, to find help2man if it came just now; a
# configure keeps the options the build has.
options=()
[ -f build/CMakeCache.txt ] || options=(-DQUILLMERE_TESTS=OFF)
quillmere_build build "${options[@]}" >/dev/null
rm -f build/package/quillmere_*.deb
(cd build && cpack -G DEB >/dev/null)
ls "$PWD"/build/package/quillmere_*.deb
