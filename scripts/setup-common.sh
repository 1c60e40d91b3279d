# Shared by run.sh and test.sh: installs missing Debian packages and builds.
# Sourced, not run.

# Packages for building and running the viewer, the headless renderer (its
# PNG and GIF files: libpng, giflib) and msh (the importer: assimp).
QUILLMERE_RUN_PACKAGES=(g++ make cmake freeglut3-dev libgl1-mesa-dev libgl1-mesa-dri libegl-dev libpng-dev
                        libgif-dev libassimp-dev libcli11-dev)
# Further packages for the tests: GoogleTest, an X server with the tools
# that drive and read it, clang for the fuzzers, valgrind for the memory check,
# strace to see what a save asks of the system, assimp's own test models,
# on which the smooth normals are held against assimp's, and the desktop's
# tools that read what Quillmere gives it: bubblewrap for the file managers'
# thumbnailer sandbox, desktop-file-validate, update-mime-database and gio.
QUILLMERE_TEST_PACKAGES=(libgtest-dev libx11-dev xvfb xauth xdotool imagemagick strace
                         clang libclang-rt-14-dev valgrind assimp-testmodels
                         bubblewrap desktop-file-utils shared-mime-info libglib2.0-bin)

# For the Debian package: help2man for msh's man page, dpkg-shlibdeps
# (dpkg-dev) for its dependencies; and for its test, lintian, the desktop
# entry's validator, debootstrap for a minimal Debian root to install it in,
# and bubblewrap for the file manager's thumbnailer sandbox.
QUILLMERE_PACKAGE_PACKAGES=(help2man dpkg-dev)
QUILLMERE_PACKAGE_TEST_PACKAGES=(lintian desktop-file-utils debootstrap bubblewrap)

# For Windows: the cross compiler and zip for the package; wine and
# GoogleTest's source, which the cross build compiles, for its tests.
QUILLMERE_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix zip libcli11-dev)
QUILLMERE_WINDOWS_TEST_PACKAGES=(wine64 googletest)

# For the web page: emscripten for its module. npm, for the bundling of its
# script, only where there is no npm command: a machine's own Node.js may
# conflict with Debian's npm package.
QUILLMERE_WEB_PACKAGES=(emscripten)
# For its tests: Debian's chromium, run headless, driven by Debian's Python 3
# through the DevTools protocol (python3-websocket), its pictures read with
# python3-pil.
QUILLMERE_WEB_TEST_PACKAGES=(chromium python3-websocket python3-pil)

quillmere_install_packages() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "Missing packages: ${missing[*]}. Install them as root (apt-get install ${missing[*]}) and try again." >&2
            return 1
        fi
        sudo=(sudo)
    fi
    echo "Installing ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# quillmere_build DIR [cmake options...]
quillmere_build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" "$@"
    cmake --build "$dir" -j "$(nproc)"
}

# quillmere_start_xvfb: starts a private X server with a fixed 24-bit screen
# on the first free display, exports DISPLAY and sets QUILLMERE_XVFB_PID; the
# caller stops it. -noreset: the server would otherwise reset whenever its
# last client left, refusing the next test's connection while it does.
quillmere_start_xvfb() {
    local display_file
    display_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$display_file" 2>/dev/null &
    QUILLMERE_XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$display_file" ] && break
        sleep 0.1
    done
    if [ ! -s "$display_file" ]; then
        kill "$QUILLMERE_XVFB_PID" 2>/dev/null
        rm -f "$display_file"
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$(cat "$display_file")"
    rm -f "$display_file"
}
