#!/usr/bin/env bash
# docs-links.sh SOURCE_DIR: fails, naming each, when README.md or a page of
# docs/ links to a file (a picture, a page, LICENSE) that is not there, or to
# a heading that its page lacks (headings by GitHub's anchors: lower case,
# blanks as dashes, punctuation dropped; and <a id="...">). Code blocks'
# text is no link and no heading.
set -euo pipefail
cd "$1"
status=0

anchors_of() {
    awk '/^```/ { code = !code; next } !code' "$1" | sed -n -e 's/^#\{1,6\} //p' | tr '[:upper:]' '[:lower:]' | sed -e 's/[^a-z0-9 _-]//g' -e 's/ /-/g'
    grep -o '<a id="[^"]*"' "$1" | sed -e 's/^<a id="//' -e 's/"$//' || true
}

for page in README.md docs/*.md; do
    links=$(awk '/^```/ { code = !code; next } !code' "$page" | grep -o '](\([^) ]*\))' | sed -e 's/^](//' -e 's/)$//' || true)
    for link in $links; do
        case $link in http://* | https://*) continue ;; esac
        path=${link%%#*}
        target=$page
        [ -z "$path" ] || target=$(dirname "$page")/$path
        if [ ! -e "$target" ]; then
            echo "$page links to $link, which is not there"
            status=1
        elif [ "$link" != "$path" ] && ! anchors_of "$target" | grep -qxF "${link#*#}"; then
            echo "$page links to $link, a heading that $target lacks"
            status=1
        fi
    done
done
exit $status
