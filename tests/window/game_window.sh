# shellcheck shell=bash disable=SC2034  # the variables are for the scripts that source this
# Sourced by the scripts that drive the real game's window under a virtual X
# display (after virtual_display.sh). The game's process is $game_pid, its
# window $window.

# Waits up to 20 s for the game's window, sets $window and gives it the
# keyboard. Says "no WHAT" and fails when none opens.
find_game_window() {
  window=$(timeout 20 xdotool search --sync --name '^Varkelo$' | head -n 1) || true
  [[ -n $window ]] || { echo "no ${1:-window}"; return 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}

# hold KEY SECONDS: a press and release inside one frame is never seen.
hold() {
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
}

# wait_for_game TENTHS: waits for the game to end by itself, its exit code to
# $status; fails when it is still running.
wait_for_game() {
  for _ in $(seq "$1"); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game_pid" 2>/dev/null && { echo "the game did not end"; return 1; }
  status=0
  wait "$game_pid" || status=$?
  game_pid=
}

screenshot() {
  xwd -root -silent | /usr/bin/convert xwd:- "$1"
}
# The colour of one pixel of a picture as "r g b".
pixel_of() {
  /usr/bin/convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | tail -n 1 |
    sed -E 's/[^(]*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/'
}
# Where picture pixel P lands in a square of SIZE window pixels starting at START.
scaled() {
  echo $(($3 + ($1 * 2 + 1) * $2 / 1920))
}
# Where the window really is: left top width height.
window_geometry() {
  local info
  info=$(xwininfo -id "$window")
  echo "$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")" \
    "$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")" \
    "$(awk '/Width:/ {print $2}' <<<"$info")" "$(awk '/Height:/ {print $2}' <<<"$info")"
}

# title_reference BIN_DIR WORK: the title as the replay tool renders it, in
# $reference, and points inside its logo in $logo_points, each in a patch of
# one colour that stays still while the backdrop scrolls.
title_reference() {
  "$1/varkelo-replay" --resources "$1" --frames 2 --png "$2/reference" --png-frames 2 >/dev/null
  reference=$2/reference/frame-000002.png
  logo_points=("160 154" "160 178" "160 226" "184 298")
}
# logo_matches SHOT LEFT TOP SIZE: each logo point of the screenshot, in a
# picture square at LEFT TOP SIZE, matches the reference within a few levels.
logo_matches() {
  local shot=$1 left=$2 top=$3 size=$4 point px py want got
  for point in "${logo_points[@]}"; do
    read -r px py <<<"$point"
    read -r -a want <<<"$(pixel_of "$reference" "$px" "$py")"
    read -r -a got <<<"$(pixel_of "$shot" "$(scaled "$px" "$size" "$left")" "$(scaled "$py" "$size" "$top")")"
    for i in 0 1 2; do
      local d=$((got[i] - want[i]))
      ((d < 0)) && d=$((-d))
      ((d <= 8)) || {
        echo "logo $point in the square at $left,$top of $size: ${got[*]} instead of ${want[*]}"
        return 1
      }
    done
  done
}
