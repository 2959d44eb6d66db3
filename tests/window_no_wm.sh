#!/usr/bin/env bash
# The game's window on a laptop's screen with no window manager at all: F11
# cannot make the window cover the screen, and the picture must still fill
# the window as it really is, before F11, after it and after F11 again.
#   window_no_wm.sh BIN_DIR
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.sh"
source "$(dirname "${BASH_SOURCE[0]}")/game_window.sh"

bin_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
cleanup() {
  [[ -n ${game_pid:-} ]] && kill "$game_pid" 2>/dev/null || true
  [[ -n ${x_pid:-} ]] && kill "$x_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$*"
  exit 1
}

start_virtual_display "$work" 1366x768

title_reference "$bin_dir" "$work"

cd "$bin_dir"
XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=dummy ./varkelo --no-record >"$work/game.log" 2>&1 &
game_pid=$!
find_game_window || exit 1

# The logo of the screenshot, in the square the window really is, matches the
# reference.
fills_window() {
  local left top width height
  read -r left top width height <<<"$(window_geometry)"
  ((width == height)) || { echo "the window is ${width}x${height}"; return 1; }
  logo_matches "$1" "$left" "$top" "$width"
}

sleep 1.5
screenshot "$work/started.png"
fills_window "$work/started.png" || fail "the picture does not fill the window as it starts"
for pass in first second; do
  xdotool key --window "$window" F11
  sleep 1.5
  screenshot "$work/f11-$pass.png"
  fills_window "$work/f11-$pass.png" || fail "after F11 ($pass time) the picture leaves the window"
done
kill -0 "$game_pid" 2>/dev/null || fail "the game ended: $(cat "$work/game.log")"
echo "the picture fills the window before and after F11 with no window manager"
