#!/usr/bin/env bash
# Installs what is missing, builds Quillmere and runs every test: the
# fuzzers of the mesh and bitmap readers (through files, and the bitmap
# decoder in memory) for a minute each, the suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the normal build's suite (with the
# viewer's valgrind memory check) but for its tests under wine, which the
# Windows stage runs (tests/windows-stage.sh: the cross-built unit tests,
# msh.exe, and quillmere.exe beside the Linux viewer, all under wine),
# the package stage (tests/package-stage.sh: the Debian package checked,
# installed with apt into a minimal Debian 12 root and run there), and the
# web stage (tests/web-stage.sh: the page built and driven in headless
# Chromium against the native viewer and msh render).
# Window tests run on an Xvfb started here.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup-common.sh

quillmere_install_packages "${QUILLMERE_RUN_PACKAGES[@]}" "${QUILLMERE_TEST_PACKAGES[@]}" \
    "${QUILLMERE_PACKAGE_PACKAGES[@]}" "${QUILLMERE_PACKAGE_TEST_PACKAGES[@]}" "${QUILLMERE_WEB_TEST_PACKAGES[@]}"
# The Windows stage makes the quillmere.exe and the wine prefix named here.
quillmere_build build -DQUILLMERE_TESTS=ON -DQUILLMERE_STRICT=ON \
    -DQUILLMERE_WINDOWS_VIEWER="$PWD/build-windows/package/Quillmere/quillmere.exe" \
    -DQUILLMERE_WINE_PREFIX="$PWD/build-windows-test/wine-prefix"
quillmere_build build-sanitize -DQUILLMERE_TESTS=ON -DQUILLMERE_SANITIZE=ON -DQUILLMERE_STRICT=ON -DQUILLMERE_BENCH=OFF
quillmere_build build-fuzz -DQUILLMERE_TESTS=OFF -DQUILLMERE_FUZZ=ON -DQUILLMERE_STRICT=ON -DQUILLMERE_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

quillmere_start_xvfb
trap 'kill $QUILLMERE_XVFB_PID 2>/dev/null' EXIT

jobs=$(nproc)
status=0
echo "== Fuzzing the mesh and bitmap readers"
(cd build-fuzz && ctest -j "$jobs" --output-on-failure --no-tests=error) || status=1
echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
(cd build-sanitize && ctest -j "$jobs" --output-on-failure --no-tests=error) || status=1
echo "== Tests"
(cd build && ctest -j "$jobs" -LE wine --output-on-failure --no-tests=error) || status=1
echo "== The Debian package: lintian, installed with apt into a minimal Debian 12 root and run there"
tests/package-stage.sh || status=1
echo "== Windows: the cross-built tests, msh.exe and quillmere.exe under wine"
tests/windows-stage.sh || status=1
echo "== The web page: built, served on 127.0.0.1 and driven in headless Chromium"
tests/web-stage.sh || status=1
exit $status
