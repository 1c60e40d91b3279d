#!/usr/bin/env bash
# scripts/serve-web.sh [PORT]: serves the page that scripts/build-web.sh
# built on this machine only, at http://127.0.0.1:PORT/ (8080 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -gt 1 ] || ! [[ ${1:-8080} =~ ^[0-9]+$ ]] || [ "${1:-8080}" -lt 1 ] || [ "${1:-8080}" -gt 65535 ]; then
    echo "usage: scripts/serve-web.sh [PORT], PORT a number from 1 to 65535" >&2
    exit 2
fi
port=${1:-8080}
if [ ! -f build-web/page/index.html ]; then
    echo "No page in build-web/page/: build it first with scripts/build-web.sh" >&2
    exit 1
fi
echo "Serving the page at http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 -m http.server --bind 127.0.0.1 --directory build-web/page "$port"
