#!/bin/sh
# run-under-wine.sh PREFIX SECONDS PROGRAM.exe [ARGS...]: runs a Windows
# program under wine in PREFIX, ended after SECONDS. wine64 itself, not the
# wine wrapper, which adds messages of its own; no debug channels, and no
# offer to install Mono or Gecko, which a test would wait on forever.
prefix=$1
seconds=$2
shift 2
WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" exec timeout -k 5 "$seconds" /usr/lib/wine/wine64 "$@"
