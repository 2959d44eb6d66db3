#!/usr/bin/env bash
# The game's window on a laptop's screen with no window manager at all: F11
# cannot make the window cover the screen, and the picture must still fill
# the window as it really is, before F11, after it and after F11 again.
#   window_no_wm.sh BIN_DIR
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.sh"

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

"$bin_dir/varkelo-replay" --resources "$bin_dir" --frames 2 --png "$work/reference" \
  --png-frames 2 >/dev/null
reference=$work/reference/frame-000002.png
# Points inside the title's logo, in the 960-pixel picture, each in a patch
# of one colour that stays still while the backdrop scrolls.
logo_points=("160 154" "160 178" "160 226" "184 298")

cd "$bin_dir"
XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=dummy ./varkelo --no-record >"$work/game.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Varkelo$' | head -n 1)
[[ -n $window ]] || fail "no window"

screenshot() {
  xwd -root -silent | /usr/bin/convert xwd:- "$1"
}
pixel_of() {
  /usr/bin/convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | tail -n 1 |
    sed -E 's/[^(]*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/'
}
scaled() {
  echo $(($3 + ($1 * 2 + 1) * $2 / 1920))
}
# Where the window really is: left top width height.
geometry() {
  local info
  info=$(xwininfo -id "$window")
  echo "$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")" \
    "$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")" \
    "$(awk '/Width:/ {print $2}' <<<"$info")" "$(awk '/Height:/ {print $2}' <<<"$info")"
}
# The logo of the screenshot, in the square the window really is, matches the
# reference within a few levels.
fills_window() {
  local shot=$1 left top width height point want got
  read -r left top width height <<<"$(geometry)"
  ((width == height)) || { echo "the window is ${width}x${height}"; return 1; }
  for point in "${logo_points[@]}"; do
    read -r px py <<<"$point"
    want=($(pixel_of "$reference" "$px" "$py"))
    got=($(pixel_of "$shot" "$(scaled "$px" "$width" "$left")" "$(scaled "$py" "$width" "$top")"))
    for i in 0 1 2; do
      local d=$((got[i] - want[i]))
      ((d < 0)) && d=$((-d))
      ((d <= 8)) || {
        echo "logo $point in the window at $left,$top ${width}x${height}: ${got[*]} instead of ${want[*]}"
        return 1
      }
    done
  done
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
