#!/usr/bin/env bash
# tests/package-in-root.sh ROOT DEB, run by tests/package-stage.sh in a mount
# namespace of its own: installs DEB with apt into the Debian root ROOT as a
# user does (no recommends), runs msh render there with no display, runs the
# thumbnailer's Exec line as a file manager does, in a bubblewrap sandbox over
# ROOT's /usr (bubblewrap runs from here: it cannot inside a chroot), checks
# the pictures by their pixels, and removes the package, after which none of
# its files may be left.
set -euo pipefail
root=$1
deb=$2

fail() {
    echo "package stage: $*" >&2
    exit 1
}
# In the root, with a clean environment and no display.
in_root() {
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"
}

mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
cp /etc/resolv.conf "$root/etc/resolv.conf"
install -m 644 "$deb" "$root/tmp/"
in_root apt-get update -q >/dev/null
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "/tmp/${deb##*/}" \
    >"$root/tmp/apt-install.log" || { cat "$root/tmp/apt-install.log"; fail "apt cannot install the package"; }
echo "installed: $(in_root dpkg-query -W -f='${Package} ${Version}' quillmere)"

# picture_shows FILE: the picture is opaque where it shows the model and
# nowhere else (its corners transparent), in the shipped ramp's bands and
# the black outline, or fails naming what it lacks.
picture_shows() {
    local file=$1 colours corners
    colours=$(convert "$file" -alpha on -depth 8 -define histogram:unique-colors=true -format %c histogram:info:-)
    corners=$(convert "$file" -alpha on -format '%[fx:p{0,0}.a+p{w-1,0}.a+p{0,h-1}.a+p{w-1,h-1}.a]' info:)
    [ "$corners" = 0 ] || fail "$file: its corners are not transparent"
    local colour
    # The shipped ramp's middle and bright bands, which the light shows
    # from the front, and the outline.
    for colour in '#E88836FF' '#FFDA80FF' '#000000FF'; do
        grep -q "$colour" <<<"$colours" || fail "$file: no pixel of $colour"
    done
}

echo "-- msh render in the root, with no display"
in_root msh render /usr/share/quillmere/cylinder.msh /tmp/render.png --yaw 30 --pitch 20 \
    --background transparent || fail "msh render fails in the root"
picture_shows "$root/tmp/render.png"
echo "msh render: the cylinder in its bands and outline on a transparent background"

echo "-- the thumbnailer, as the file manager runs it"
{
    thumbnailer=$(find "$root/usr/share/thumbnailers" -name 'quillmere.thumbnailer' 2>/dev/null)
    [ -n "$thumbnailer" ] || fail "the package has no /usr/share/thumbnailers/quillmere.thumbnailer"
    exec_line=$(sed -n 's/^Exec=//p' "$thumbnailer")
    [ -n "$exec_line" ] || fail "$thumbnailer has no Exec line"
    pictures=$(mktemp -d)
    # A tall box standing on the xy plane, as STL files are Z-up by custom.
    tall=$pictures/tall.stl
    facet() {  # the normal, then the three corners
        printf 'facet normal %s %s %s\nouter loop\n' "$1" "$2" "$3"
        printf 'vertex %s %s %s\n' "${@:4:3}" "${@:7:3}" "${@:10:3}"
        printf 'endloop\nendfacet\n'
    }
    quad() {  # the normal, then four corners counter-clockwise from outside
        facet "${@:1:3}" "${@:4:3}" "${@:7:3}" "${@:10:3}"
        facet "${@:1:3}" "${@:4:3}" "${@:10:3}" "${@:13:3}"
    }
    {
        echo 'solid tall'
        quad 1 0 0 .1 -.1 0 .1 .1 0 .1 .1 1 .1 -.1 1
        quad -1 0 0 -.1 .1 0 -.1 -.1 0 -.1 -.1 1 -.1 .1 1
        quad 0 1 0 .1 .1 0 -.1 .1 0 -.1 .1 1 .1 .1 1
        quad 0 -1 0 -.1 -.1 0 .1 -.1 0 .1 -.1 1 -.1 -.1 1
        quad 0 0 1 -.1 -.1 1 .1 -.1 1 .1 .1 1 -.1 .1 1
        quad 0 0 -1 -.1 .1 0 .1 .1 0 .1 -.1 0 -.1 -.1 0
        echo 'endsolid tall'
    } >"$tall"
    # thumbnail IN OUT: the Exec line run on IN as the file manager runs it
    # (GNOME's thumbnailer script): IN alone bound read-only at a fixed
    # name, OUT's folder as /tmp, nothing of this machine but the root's
    # /usr and its library cache, no network, a clean environment.
    thumbnail() {
        local in=$1 out=$2 extension=${1##*.}
        local sandbox_in=/tmp/gnome-desktop-file-to-thumbnail.$extension
        local sandbox_out=/tmp/gnome-desktop-thumbnailer.png
        local command=${exec_line//%i/$sandbox_in}
        command=${command//%o/$sandbox_out}
        command=${command//%s/256}
        local outdir
        outdir=$(mktemp -d)
        # shellcheck disable=SC2086 # the Exec line is split on spaces, as its readers do
        bwrap --ro-bind "$root/usr" /usr --ro-bind "$root/etc/ld.so.cache" /etc/ld.so.cache \
            --symlink usr/bin /bin --symlink usr/sbin /sbin --symlink usr/lib /lib --symlink usr/lib64 /lib64 \
            --proc /proc --dev /dev --chdir / --unshare-all --die-with-parent --clearenv \
            --setenv PATH /usr/bin:/bin --setenv GIO_USE_VFS local \
            --bind "$outdir" /tmp --ro-bind "$in" "$sandbox_in" \
            $command || fail "the thumbnailer fails on ${in##*/}: $command"
        mv "$outdir/gnome-desktop-thumbnailer.png" "$out" || fail "the thumbnailer wrote no picture of ${in##*/}"
        rm -r "$outdir"  # and the empty file on which IN was bound
    }
    thumbnail "$root/usr/share/quillmere/cylinder.msh" "$pictures/cylinder.png"
    picture_shows "$pictures/cylinder.png"
    thumbnail "$tall" "$pictures/tall.png"
    read -r width height < <(convert "$pictures/tall.png" -alpha extract -threshold 0 -trim -format '%w %h\n' info:)
    # Five times as tall as wide, it shows twice as tall from above at an angle;
    # lying, it shows wider than tall.
    [ $((2 * height)) -ge $((3 * width)) ] || fail "the tall STL box lies in its thumbnail (${width}x${height} pixels)"
    echo "thumbnails: the cylinder in its bands and outline, the Z-up box standing (${width}x${height} pixels)"
    rm -rf "$pictures"
}

echo "-- apt remove"
in_root dpkg-query -L quillmere >"$root/tmp/quillmere.list"
in_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q quillmere >/dev/null
left=()
while read -r path; do
    [ -e "$root$path" ] || [ -L "$root$path" ] || continue
    # A folder stays when another package has files in it.
    [ -d "$root$path" ] && [ ! -L "$root$path" ] && in_root dpkg-query -S "$path" >/dev/null 2>&1 && continue
    left+=("$path")
done <"$root/tmp/quillmere.list"
[ ${#left[@]} -eq 0 ] || fail "apt remove leaves ${left[*]}"
echo "removed: none of its $(wc -l <"$root/tmp/quillmere.list") files and folders left"
