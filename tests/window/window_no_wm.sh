#!/usr/bin/env bash
# The game's window on a laptop's screen with no window manager at all: F11
# makes the window cover the screen by itself, the picture scaled between
# black bars, and F11 again puts it back where it was. No state of its own is
# left behind: once a window manager starts, the first F11 goes fullscreen
# through it and the next comes back.
#   window_no_wm.sh BIN_DIR
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.sh"
source "$(dirname "${BASH_SOURCE[0]}")/game_window.sh"

bin_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
cleanup() {
  if [[ -n ${game_pid:-} ]]; then kill "$game_pid" 2>/dev/null || true; fi
  if [[ -n ${wm_pid:-} ]]; then kill "$wm_pid" 2>/dev/null || true; fi
  if [[ -n ${x_pid:-} ]]; then kill "$x_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$*"
  exit 1
}

screen_width=1366
screen_height=768
start_virtual_display "$work" "${screen_width}x${screen_height}"

title_reference "$bin_dir" "$work"

cd "$bin_dir"
XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=dummy ./varkelo --no-record >"$work/game.log" 2>&1 &
game_pid=$!
find_game_window || exit 1

# The window's geometry once it is WANTED ("left top width height"), within
# three seconds; fails with what it is otherwise.
wait_for_geometry() {
  local now
  for _ in $(seq 30); do
    now=$(window_geometry)
    [[ $now == "$1" ]] && return 0
    sleep 0.1
  done
  echo "the window is at $now, not $1"
  return 1
}
# The picture in the window as it is: a square window shows it whole, one
# that covers the screen shows it as tall as the screen between black bars.
shows_picture() {
  local left top width height bar
  sleep 0.5
  screenshot "$work/$1.png"
  read -r left top width height <<<"$(window_geometry)"
  if ((width == height)); then
    logo_matches "$work/$1.png" "$left" "$top" "$width"
    return
  fi
  bar=$(((width - height) / 2))
  logo_matches "$work/$1.png" $((left + bar)) "$top" "$height" || return 1
  [[ $(pixel_of "$work/$1.png" $((left + bar / 2)) $((top + height / 2))) == "0 0 0" ]] || {
    echo "the bars beside the picture are not black"
    return 1
  }
}
f11() {
  xdotool key --window "$window" F11
}

sleep 1.5
shows_picture started || fail "the picture does not fill the window as it starts"
windowed=$(window_geometry)
covering="0 0 $screen_width $screen_height"

f11
wait_for_geometry "$covering" || fail "F11 without a window manager did not cover the screen"
shows_picture covering || fail "the picture is not scaled into the covered screen"
f11
wait_for_geometry "$windowed" || fail "F11 again did not put the window back"
shows_picture back || fail "the picture does not fill the window put back"

# A window manager starts: the next F11 is fullscreen at once, then back.
openbox >"$work/wm.log" 2>&1 &
wm_pid=$!
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
# Taking the window over takes its focus for a moment, which pauses the
# game: P goes on.
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
sleep 1
managed=$(window_geometry)
shows_picture managed >/dev/null || hold p 0.15
shows_picture managed || fail "the picture is not back in the managed window"
f11
wait_for_geometry "$covering" || fail "the first F11 under a window manager was not fullscreen"
shows_picture fullscreen || fail "the fullscreen picture is not scaled"
f11
wait_for_geometry "$managed" || fail "F11 again under the window manager did not come back"

kill -0 "$game_pid" 2>/dev/null || fail "the game ended: $(cat "$work/game.log")"
echo "F11 covers the screen and comes back, with a window manager and without"
