#!/usr/bin/env bash
# links-no-gl-or-x.sh PROGRAM...: fails, naming the libraries, when a program
# that only handles files is linked against OpenGL, EGL, GLUT or X.
set -euo pipefail
status=0
for program in "$@"; do
    libraries=$(ldd "$program")
    found=$(grep -Eo 'lib(GL|OpenGL|GLX|GLdispatch|EGL|glut|X11|xcb)[^ ]*\.so[^ ]*' <<<"$libraries" | sort -u) || true
    if [ -n "$found" ]; then
        echo "$(basename "$program") links $(tr '\n' ' ' <<<"$found")"
        status=1
    fi
done
exit $status
