#!/usr/bin/env bash
# Runs the real game in a window under a virtual X display of the given size,
# with a window manager that keeps a 32-pixel panel free at the top:
#   - the window opens square, at 960 x 960 where that fits below the panel
#     with its frame, otherwise as large as fits, and can be resized;
#   - the title shows the whole 960 x 960 picture scaled into it (a few logo
#     pixels, compared with the replay tool's rendering, at their scaled
#     places);
#   - another window taking the focus pauses the game until P;
#   - F11 fills the screen with the picture, centred between black bars,
#     and Alt+Enter brings the window back;
#   - P shows the paused picture, dimmed and still; P again resumes;
#   - made wide and low by hand, the window shows the picture between bars;
#   - Space held for a few frames starts the white fade, and Escape ends the
#     program with exit code 0; run with --no-record, it leaves no recording.
#   window_smoke.sh BIN_DIR [WIDTHxHEIGHT]
set -euo pipefail
# shellcheck source=SCRIPTDIR/virtual_display.sh
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.sh"
# shellcheck source=SCRIPTDIR/game_window.sh
source "$(dirname "${BASH_SOURCE[0]}")/game_window.sh"

bin_dir=$(cd "$1" && pwd)
screen=${2:-1280x1024}
screen_width=${screen%x*}
screen_height=${screen#*x}
panel=32
work=$(mktemp -d)

cleanup() {
  if [[ -n ${game_pid:-} ]]; then kill "$game_pid" 2>/dev/null || true; fi
  if [[ -n ${other_pid:-} ]]; then kill "$other_pid" 2>/dev/null || true; fi
  if [[ -n ${wm_pid:-} ]]; then kill "$wm_pid" 2>/dev/null || true; fi
  if [[ -n ${x_pid:-} ]]; then kill "$x_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$*"
  exit 1
}

start_virtual_display "$work" "$screen"

cat >"$work/rc.xml" <<RC
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>$panel</top><bottom>0</bottom><left>0</left><right>0</right></margins>
</openbox_config>
RC
openbox --config-file "$work/rc.xml" >"$work/wm.log" 2>&1 &
wm_pid=$!
for _ in $(seq 50); do
  xprop -root _NET_WORKAREA 2>/dev/null | grep -q " $panel," && break
  sleep 0.1
done

title_reference "$bin_dir" "$work"

cd "$bin_dir"
XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=dummy ./varkelo --no-record >"$work/game.log" 2>&1 &
game_pid=$!

find_game_window || exit 1

# The frame of the window: left right top bottom.
frame_extents() {
  xprop -id "$window" _NET_FRAME_EXTENTS | sed -E 's/.*= //; s/,//g'
}
# Wait for the frame, then the window's place. The game fits its window again
# a frame or two after the window manager has framed it, and a slow machine
# (a sanitizer build) may take seconds for it, so the frame is read again
# until it is there.
settled_frame() {
  local extents
  for _ in $(seq 200); do
    extents=$(frame_extents)
    [[ $extents =~ ^[0-9]+\ [0-9]+\ [0-9]+\ [0-9]+$ ]] && { echo "$extents"; return 0; }
    sleep 0.1
  done
  return 1
}
settled_frame >/dev/null || fail "the window manager never framed the window"
sleep 0.5
read -r left top width height <<<"$(window_geometry)"
extents=$(settled_frame) || fail "the window lost its frame"
read -r frame_left frame_right frame_top frame_bottom <<<"$extents"
echo "window $window: ${width}x${height} at $left,$top, frame $frame_left $frame_right $frame_top $frame_bottom"
room_width=$((screen_width - frame_left - frame_right))
room_height=$((screen_height - panel - frame_top - frame_bottom))
expected=960
((room_width < expected)) && expected=$room_width
((room_height < expected)) && expected=$room_height
[[ $width -eq $expected && $height -eq $expected ]] ||
  fail "the window is ${width}x${height}, not ${expected}x${expected}"
((left - frame_left >= 0 && top - frame_top >= panel &&
  left + width + frame_right <= screen_width && top + height + frame_bottom <= screen_height)) ||
  fail "the window does not fit the screen below the panel"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
if grep -q "maximum size: $width by $height" <<<"$hints"; then
  fail "the window cannot be resized: $hints"
fi

sleep 1
screenshot "$work/title.png"
logo_matches "$work/title.png" "$left" "$top" "$width" || fail "the title is not the scaled picture"

xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"

# The same region of two screenshots taken a moment apart is the same: the
# picture stands still.
stands_still() {
  local region=$1
  screenshot "$work/still-1.png"
  sleep 0.5
  screenshot "$work/still-2.png"
  [[ $(/usr/bin/convert "$work/still-1.png" "$work/still-2.png" -crop "$region" +repage \
    -metric AE -compare -format "%[distortion]" info: 2>/dev/null) == 0 ]]
}
# The first logo point in a picture square at LEFT TOP SIZE is dimmed.
logo_dimmed() {
  local shot=$1 left=$2 top=$3 size=$4 want got px py
  read -r px py <<<"${logo_points[0]}"
  read -r -a want <<<"$(pixel_of "$reference" "$px" "$py")"
  read -r -a got <<<"$(pixel_of "$shot" "$(scaled "$px" "$size" "$left")" "$(scaled "$py" "$size" "$top")")"
  for i in 0 1 2; do
    ((got[i] * 10 <= want[i] * 7)) || { echo "not dimmed: ${got[*]} for ${want[*]}"; return 1; }
  done
}

# Another window taking the focus pauses the game, and it stays paused when
# the focus comes back, until P.
xlogo -geometry 64x64+0+$((panel + 8)) >/dev/null 2>&1 &
other_pid=$!
other=$(timeout 10 xdotool search --sync --class xlogo | head -n 1)
xdotool windowactivate --sync "$other" 2>/dev/null || xdotool windowfocus --sync "$other"
sleep 0.5
window_region=${width}x${height}+${left}+${top}
stands_still "$window_region" || fail "the game goes on without the focus"
logo_dimmed "$work/still-2.png" "$left" "$top" "$width" || fail "no paused picture without the focus"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
sleep 0.3
stands_still "$window_region" || fail "the focus coming back resumed the game"
kill "$other_pid" 2>/dev/null || true
hold p 0.15
sleep 0.5
screenshot "$work/refocused.png"
logo_matches "$work/refocused.png" "$left" "$top" "$width" || fail "P did not resume the game"
stands_still "$window_region" && fail "the title stands still after P"

# Fullscreen: the window covers the screen, the picture as tall as the
# screen between black bars.
hold F11 0.15
for _ in $(seq 30); do
  read -r left top width height <<<"$(window_geometry)"
  [[ $width -eq $screen_width && $height -eq $screen_height ]] && break
  sleep 0.1
done
[[ $left -eq 0 && $top -eq 0 && $width -eq $screen_width && $height -eq $screen_height ]] ||
  fail "F11 gave ${width}x${height} at $left,$top"
sleep 0.5
screenshot "$work/fullscreen.png"
side=$screen_height
bar=$(((screen_width - side) / 2))
logo_matches "$work/fullscreen.png" "$bar" 0 "$side" || fail "the fullscreen picture is not scaled"
if ((bar > 0)); then
  [[ $(pixel_of "$work/fullscreen.png" $((bar / 2)) $((side / 2))) == "0 0 0" ]] ||
    fail "the bars beside the fullscreen picture are not black"
fi

# Paused with P: the picture stands still, dimmed.
hold p 0.15
sleep 0.5
stands_still "${screen_width}x${screen_height}+0+0" || fail "the paused picture moves"
logo_dimmed "$work/still-2.png" "$bar" 0 "$side" || fail "P did not show the paused picture"
hold p 0.15
sleep 0.5
screenshot "$work/resumed.png"
logo_matches "$work/resumed.png" "$bar" 0 "$side" || fail "P did not resume the game"

# Alt+Enter brings the window back.
xdotool keydown alt keydown Return
sleep 0.15
xdotool keyup Return keyup alt
for _ in $(seq 30); do
  read -r left top width height <<<"$(window_geometry)"
  [[ $width -eq $expected ]] && break
  sleep 0.1
done
[[ $width -eq $expected && $height -eq $expected ]] ||
  fail "Alt+Enter did not bring the window back: ${width}x${height}"

# Made wide and low by hand, the window shows the picture as tall as it is,
# between black bars.
xdotool windowsize "$window" 700 500
for _ in $(seq 30); do
  read -r left top width height <<<"$(window_geometry)"
  [[ $width -eq 700 && $height -eq 500 ]] && break
  sleep 0.1
done
[[ $width -eq 700 && $height -eq 500 ]] || fail "the window cannot be resized: ${width}x${height}"
sleep 0.5
screenshot "$work/resized.png"
logo_matches "$work/resized.png" $((left + 100)) "$top" 500 || fail "the resized picture is wrong"
[[ $(pixel_of "$work/resized.png" $((left + 50)) $((top + 250))) == "0 0 0" ]] ||
  fail "the bars beside the resized picture are not black"

# Space starts the white fade over the picture.
before=$(pixel_of "$work/resized.png" $((left + width / 2)) $((top + height * 900 / 960)))
[[ $before != "255 255 255" ]] || fail "the title is already white"
hold space 0.15
# 120 frames of fade-out (2 s), then 60 frames of white hold: look until the
# cover is seen, allowing for a slow machine.
covered=
for _ in $(seq 40); do
  sleep 0.2
  screenshot "$work/cover.png"
  covered=$(pixel_of "$work/cover.png" $((left + width / 2)) $((top + height * 900 / 960)))
  [[ $covered == "255 255 255" ]] && break
done
echo "covered pixel: $covered"
[[ $covered == "255 255 255" ]] || fail "the fade did not cover the window in white"

hold Escape 0.15
wait_for_game 100 || fail "Escape did not end the game"
echo "exit code $status"
[[ ! -e $work/data/varkelo ]] || { echo "--no-record left a recording"; exit 1; }
exit "$status"
