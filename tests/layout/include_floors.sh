#!/usr/bin/env bash
# Fails on an include that goes up a floor of the game layer (src/README.md
# lists the floors), and on folders that include each other, on one floor or
# through others: every `#include "folder/..."` in src/ is checked against the
# floor of the file that holds it (the same floor or below is fine), and the
# folders' includes of one another must have no loop.
#   include_floors.sh SRC_DIR
set -euo pipefail
src=$1

# The floor of a folder under src/ (platform's backends sit above its
# interface, so the interface never reaches into a backend).
floor_of() {
  case $1 in
    maths) echo 0 ;;
    platform) echo 0 ;;
    platform/audio | platform/picture | platform/atlas) echo 0 ;;
    platform/headless | platform/system | platform/sound | platform/gl | platform/window) echo 1 ;;
    core) echo 2 ;;
    player | enemy | render) echo 3 ;;
    app) echo 4 ;;
    shell) echo 5 ;;
    server) echo 6 ;;
    *) echo unknown ;;
  esac
}

bad=0
# "folder included-folder" for every include between two folders.
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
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
    if [[ $(dirname "$included") != $(dirname "$relative") ]]; then
      echo "$(dirname "$relative") $(dirname "$included")" >>"$edges"
    fi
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
# tsort names every loop it finds on standard error.
if ! loops=$(sort -u "$edges" | tsort 2>&1 >/dev/null) || [[ -n $loops ]]; then
  echo "folders that include each other:"
  echo "$loops" | sed -n 's/^tsort: //p' | grep -v 'input contains a loop'
  bad=1
fi
if ((bad == 0)); then
  echo "every include in $src stays on its floor or goes down, and no folders include each other"
fi
exit $bad
