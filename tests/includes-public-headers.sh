#!/usr/bin/env bash
# includes-public-headers.sh SOURCE_DIR FOLDER=HEADER,HEADER... ...: fails,
# naming each, when a file outside a FOLDER (one that holds libraries)
# includes a header of that folder that is not among its public HEADERs.
# Files are every .h and .cpp of the source tree but build folders; a header
# belongs to the deepest FOLDER that holds it; an include that names a file
# beside the includer is that file.
set -euo pipefail
source=$1
shift
status=0
declare -A owner public by_name
for listing in "$@"; do
    folder=${listing%%=*}
    IFS=, read -ra headers <<<"${listing#*=}"
    for header in "${headers[@]}"; do
        if [ ! -f "$source/$folder/$header" ]; then
            echo "$folder/CMakeLists.txt lists $header as public, but there is no $folder/$header"
            status=1
        fi
        public[$folder/$header]=1
    done
done
# Shallow folders first, so that a deeper one takes its own headers.
for folder in $(printf '%s\n' "${@%%=*}" | awk '{ print length, $0 }' | sort -n | cut -d' ' -f2-); do
    while IFS= read -r header; do
        owner[$header]=$folder
    done < <(cd "$source" && find "$folder" -name '*.h')
done
for header in "${!owner[@]}"; do
    by_name[${header##*/}]+="$header "
done

cd "$source"
sources=$(find . -path './build*' -prune -o -path './.*' -prune -o \( -name '*.h' -o -name '*.cpp' \) -printf '%P\n')
while IFS= read -r file; do
    while IFS= read -r name; do
        # A name found beside the includer is that file, wherever its path leads.
        beside=$(realpath -m --relative-to=. "$(dirname "$file")/$name")
        if [ -f "$beside" ]; then
            candidates=$beside
        else
            candidates=${by_name[${name##*/}]:-}
        fi
        for header in $candidates; do
            [[ $header == "$beside" || $header == */$name ]] || continue
            [ -n "${owner[$header]:-}" ] || continue
            folder=${owner[$header]}
            [[ $file == $folder/* || -n ${public[$header]:-} ]] && continue
            echo "$file includes $header, which $folder/CMakeLists.txt does not list as public" \
                "(quillmere_public_headers)"
            status=1
        done
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]\([^">]*\)[">].*/\1/p' "$file")
done <<<"$sources"
exit $status
