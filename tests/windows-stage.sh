#!/usr/bin/env bash
# The Windows stage of ./test.sh: makes the Windows zip (scripts/windows-zip.sh)
# and checks that it holds the programs, their data files and the licences,
# cross-builds the GL-free unit tests with GoogleTest from Debian's source
# (build-windows-test/) and runs them and msh.exe under wine, then runs the
# zip's quillmere.exe under wine against the Linux viewer (build/'s tests
# labelled wine). One fresh wine prefix, whose server runs for the stage only;
# every wine run has a time limit (tests/run-under-wine.sh). Needs the X
# display that test.sh started, and build/ configured by test.sh with the
# zip's quillmere.exe and this prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup-common.sh

quillmere_install_packages "${QUILLMERE_WINDOWS_TEST_PACKAGES[@]}"
scripts/windows-zip.sh

status=0
echo "-- the zip's contents"
contents=$(python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' \
               build-windows/Quillmere-windows.zip)
for file in quillmere.exe msh.exe cylinder.msh tex4.dib README.txt LICENSE.txt \
            licenses/mingw-w64.txt licenses/gcc-runtime.txt licenses/GPL-3.txt licenses/CLI11.txt; do
    grep -qx "Quillmere/$file" <<<"$contents" || { echo "windows stage: the zip lacks Quillmere/$file" >&2; status=1; }
done

toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
googletest=$PWD/build-windows-test/googletest
cmake -S /usr/src/googletest -B "$googletest" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DBUILD_GMOCK=OFF \
    -DCMAKE_INSTALL_PREFIX="$googletest/installed"
cmake --build "$googletest" -j "$(nproc)"
cmake --install "$googletest" >/dev/null

# A fresh prefix takes a few seconds and 700 MB; the server stays up between
# the runs, which then start in a second or less.
export WINEPREFIX=$PWD/build-windows-test/wine-prefix
/usr/lib/wine/wineserver --kill 2>/dev/null || true  # an earlier stage's server, if it lingers
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
/usr/lib/wine/wineserver --persistent
trap '/usr/lib/wine/wineserver --kill' EXIT
tests/run-under-wine.sh "$WINEPREFIX" 120 wineboot --init

# The build runs msh.exe for the data files, so it comes after the prefix.
quillmere_build build-windows-test -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQUILLMERE_TESTS=ON \
    -DGTest_DIR="$googletest/installed/lib/cmake/GTest" \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$PWD/tests/run-under-wine.sh;$WINEPREFIX;120"

(cd build-windows-test && ctest -j "$(nproc)" --output-on-failure --no-tests=error) || status=1
(cd build && ctest -L wine --output-on-failure --no-tests=error) || status=1
exit $status
