#!/usr/bin/env bash
# Fails on an include that goes up a floor of the game layer (src/README.md
# lists the floors). Every `#include "folder/..."` in src/ is checked against
# the floor of the file that holds it; includes on the same floor or below
# are fine.
#   include_floors.sh SRC_DIR
set -euo pipefail
src=$1

# The floor of a folder under src/ (platform's backends sit above its
# interface, so the interface never reaches into a backend).
floor_of() {
    case $1 in
        maths) echo 0 ;;
        platform) echo 0 ;;
        platform/audio | platform/picture) echo 0 ;;
        platform/headless | platform/sdl | platform/web) echo 1 ;;
        core) echo 2 ;;
        player | enemy | render) echo 3 ;;
        app) echo 4 ;;
        shell) echo 5 ;;
        server) echo 6 ;;
        *) echo unknown ;;
    esac
}

bad=0
while IFS= read -r -d '' file; do
    relative=${file#"$src"/}
    here=$(floor_of "$(dirname "$relative")")
    if [[ $here == unknown ]]; then
        echo "$relative: in a folder that has no floor; add it to src/README.md and this script"
        bad=1
        continue
    fi
    while IFS=: read -r line included; do
        [[ $included == */* ]] || continue  # a header beside the file
        there=$(floor_of "$(dirname "$included")")
        if [[ $there == unknown ]]; then
            echo "$relative:$line: includes $included, from a folder that has no floor"
            bad=1
        elif ((there > here)); then
            echo "$relative:$line: includes $included, which is a floor up"
            bad=1
        fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
        sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/')
done < <(find "$src" -name '*.cpp' -print0 -o -name '*.h' -print0)
if ((bad == 0)); then
    echo "every include in $src stays on its floor or goes down"
fi
exit $bad
