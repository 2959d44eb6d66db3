#!/usr/bin/env bash
# Runs the real game in a window under a virtual X display: the window opens at
# 960 x 960 and cannot be resized, Space held for a few frames starts the white
# fade, and Escape ends the program with exit code 0. Run with --no-record, it
# leaves no recording behind.
#   window_smoke.sh BIN_DIR
set -euo pipefail

bin_dir=$1
work=$(mktemp -d)
display_number=$((200 + $$ % 700))
display=:$display_number

cleanup() {
  [[ -n ${game_pid:-} ]] && kill "$game_pid" 2>/dev/null || true
  [[ -n ${x_pid:-} ]] && kill "$x_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
x_pid=$!
for _ in $(seq 50); do
  DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
export DISPLAY=$display

cd "$bin_dir"
XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=dummy ./varkelo --no-record >"$work/game.log" 2>&1 &
game_pid=$!

window=$(timeout 20 xdotool search --sync --name '^Varkelo$' | head -n 1)
[[ -n $window ]] || { echo "no window"; exit 1; }
geometry=$(xwininfo -id "$window")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
left=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
top=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
echo "window $window: ${width}x${height} at $left,$top"
[[ $width -eq 960 && $height -eq 960 ]] || { echo "window is not 960 x 960"; exit 1; }
# A fixed-size window tells the window manager its smallest and largest size
# are both 960 x 960.
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
echo "$hints"
grep -q "minimum size: 960 by 960" <<<"$hints" && grep -q "maximum size: 960 by 960" <<<"$hints" ||
  { echo "the window can be resized"; exit 1; }

# The colour of one window pixel as "r,g,b".
pixel() {
  xwd -root -silent | /usr/bin/convert xwd:- -crop "1x1+$((left + $1))+$((top + $2))" \
    -depth 8 txt:- | tail -n 1 | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}

sleep 1
before=$(pixel 480 900)
echo "title pixel: $before"
[[ $before != "255,255,255" ]] || { echo "the title is already white"; exit 1; }

xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool keydown space
sleep 0.2
xdotool keyup space
# 120 frames of fade-out (2 s), then 60 frames of white hold: look until the
# cover is seen, allowing for a slow machine.
covered=
for _ in $(seq 40); do
  sleep 0.2
  covered=$(pixel 480 900)
  [[ $covered == "255,255,255" ]] && break
done
echo "covered pixel: $covered"
[[ $covered == "255,255,255" ]] || { echo "the fade did not cover the window in white"; exit 1; }

# Held for a few frames: a press and release inside one frame is never seen.
xdotool keydown Escape
sleep 0.2
xdotool keyup Escape
for _ in $(seq 100); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$game_pid" 2>/dev/null; then
  echo "Escape did not end the game"
  exit 1
fi
wait "$game_pid"
status=$?
game_pid=
echo "exit code $status"
[[ ! -e $work/data/varkelo ]] || { echo "--no-record left a recording"; exit 1; }
exit "$status"
