#!/usr/bin/env bash
# The desktop game's paused picture, for the browser tests to hold the page's
# against: runs the real game in a window under a virtual X display, starts a
# game with Space, and writes the window's picture while playing and once
# paused with P.
#   desktop_pause.sh BIN_DIR OUT_DIR   writes OUT_DIR/desktop-play.png and
#                                      OUT_DIR/desktop-paused.png
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/../window/virtual_display.sh
source "$here/../window/virtual_display.sh"

bin_dir=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
work=$(mktemp -d)
cleanup() {
  if [[ -n ${game_pid:-} ]]; then kill "$game_pid" 2>/dev/null || true; fi
  if [[ -n ${x_pid:-} ]]; then kill "$x_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

start_virtual_display "$work"
cd "$bin_dir"
XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=dummy ./varkelo --no-record >"$work/game.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Varkelo$' | head -n 1)
[[ -n $window ]] || { echo "$0: no window" >&2; exit 1; }
picture() { xwd -id "$window" -silent | /usr/bin/convert xwd:- "$1"; }
sleep 1
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool keydown space
sleep 0.2
xdotool keyup space
# Through the white fade into play: a corner of the side panel is dark again.
corner_level() {
  xwd -id "$window" -silent | /usr/bin/convert xwd:- -crop 1x1+30+30 -depth 8 txt:- | tail -n 1 |
    sed -E 's/[^(]*\(([0-9]+),([0-9]+),([0-9]+).*/\1 + \2 + \3/' | xargs expr
}
sleep 2
for _ in $(seq 100); do
  (($(corner_level) < 200)) && break
  sleep 0.3
done
sleep 0.5
picture "$out/desktop-play.png"
xdotool key p
sleep 1
picture "$out/desktop-paused.png"
