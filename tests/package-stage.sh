#!/usr/bin/env bash
# The package stage of ./test.sh: makes the Debian package from the normal
# build (scripts/package-deb.sh), checks it with lintian (no error),
# dpkg-deb --contents and desktop-file-validate, then installs it with apt
# into a minimal Debian 12 root of its own (debootstrap; its tarball is kept
# in build-package/ for the next run) and runs it there
# (tests/package-in-root.sh, in a mount namespace of its own, so that no
# mount outlives it). The root is removed at the end. Needs root and
# Debian's mirror; prints the stage's time.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup-common.sh
start=$SECONDS
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: the package stage needs root (debootstrap, chroot, mounts); run ./test.sh as root"
    exit 0
fi

quillmere_install_packages "${QUILLMERE_PACKAGE_TEST_PACKAGES[@]}"
scripts/package-deb.sh >/dev/null
deb=$(echo "$PWD"/build/package/quillmere_*.deb)

fail() {
    echo "package stage: $*" >&2
    exit 1
}

echo "-- lintian"
lintian_status=0
report=$(lintian --fail-on error "$deb" 2>&1) || lintian_status=$?
grep -v '^running with root privileges' <<<"$report" || true
[ $lintian_status -eq 0 ] || fail "lintian reports an error"

echo "-- dpkg-deb --contents"
contents=$(dpkg-deb --contents "$deb" | awk '{print substr($6, 2)}')
for file in /usr/bin/msh /usr/bin/quillmere /usr/libexec/quillmere/quillmere_render \
            /usr/share/quillmere/cylinder.msh /usr/share/quillmere/tex4.dib \
            /usr/share/man/man1/msh.1.gz /usr/share/man/man1/quillmere.1.gz \
            /usr/share/doc/quillmere/copyright /usr/share/doc/quillmere/changelog.Debian.gz \
            /usr/share/applications/quillmere.desktop /usr/share/thumbnailers/quillmere.thumbnailer \
            /usr/share/mime/packages/quillmere.xml /usr/share/icons/hicolor/256x256/apps/quillmere.png; do
    grep -qx "$file" <<<"$contents" || fail "the package lacks $file"
done
outside=$(grep -v '^/usr/' <<<"$contents" | grep -vx '/' || true)
[ -z "$outside" ] || fail "the package has files outside /usr: $outside"
version=$(dpkg-deb --field "$deb" Version)
head -1 scripts/debian/changelog | grep -q "^quillmere ($version) " ||
    fail "the package's version $version is not the changelog's latest (scripts/debian/changelog)"

echo "-- desktop-file-validate"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/quillmere.desktop" ||
    fail "desktop-file-validate refuses the desktop entry"

echo "-- apt install into a minimal Debian 12 root"
work=$PWD/build-package
# debootstrap takes no space in the root's path, which a clone's may have.
root=$(mktemp -d -t quillmere-package-root.XXXXXX)
tarball=$work/debian-12-minbase.tar
mkdir -p "$work"
trap 'rm -rf "$unpacked"; rm -rf --one-file-system "$root"' EXIT
if [ -f "$tarball" ]; then
    tar --numeric-owner -C "$root" -xpf "$tarball"
else
    debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$work/debootstrap.log" ||
        fail "debootstrap failed; see $work/debootstrap.log"
    tar --numeric-owner -C "$root" -cpf "$tarball.new" . && mv "$tarball.new" "$tarball"
fi
status=0
unshare --mount --fork tests/package-in-root.sh "$root" "$deb" || status=1
echo "Package stage: $((SECONDS - start)) s"
exit $status
