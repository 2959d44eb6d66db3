#!/usr/bin/env bash
# Ends the real game from outside, under a virtual X display: SIGTERM, SIGINT,
# SIGHUP (its terminal closed) and SIGQUIT in play quit cleanly with exit code
# 0 and a whole recording, SIGPIPE is ignored, SIGHUP ignored from the start
# (nohup) stays ignored, a recording cut off by SIGKILL still plays and
# verifies, SIGTERM, SIGHUP and the OK button end the game promptly while the
# load-failure message box is open, leaving no recording, and without any display the game says so and exits 1 instead of
# running where no one sees it.
#   stop_signals.sh BIN_DIR
set -uo pipefail

bin_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
failed=0

cleanup() {
  [[ -n ${game_pid:-} ]] && kill -KILL "$game_pid" 2>/dev/null
  [[ -n ${x_pid:-} ]] && kill "$x_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  failed=1
}

# Xvfb picks a free display number itself and writes it out once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
x_pid=$!
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  sleep 0.1
done
display=:$(head -n 1 "$work/display")

# Waits up to 5 s for the game to end; sets status to its exit code, or to
# "running".
wait_for_end() {
  status=running
  for _ in $(seq 50); do
    if ! kill -0 "$game_pid" 2>/dev/null; then
      wait "$game_pid"
      status=$?
      game_pid=
      return
    fi
    sleep 0.1
  done
}

# Starts the game in $1 and waits for a window with the title $2. Its
# recordings go to $data/varkelo/replays; $3, when given, is run in the shell
# before the game (a trap).
data=$work/data
start_game() {
  (cd "$1" && eval "${3:-}" && exec env DISPLAY="$display" XDG_DATA_HOME="$data" \
    SDL_AUDIODRIVER=dummy ./varkelo) \
    >"$work/game.log" 2>&1 &
  game_pid=$!
  for _ in $(seq 200); do
    DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -q "\"$2\": " && return
    sleep 0.1
  done
  fail "no window named $2: $(cat "$work/game.log")"
}

# The window opens before the pictures and sounds are loaded, and a run
# that ends before its first frame leaves no recording: give the game time to
# start, as a slow build (the sanitizers') needs.
into_play() {
  sleep 3
}

# The one recording in $data; the replay tool's exit code, and what it said,
# go to $replayed and $work/replay.log.
check_recording() {
  local files=("$data"/varkelo/replays/*.rec)
  if [[ ${#files[@]} -ne 1 || ! -f ${files[0]} ]]; then
    fail "$1: expected one recording, found ${#files[@]}"
    replayed=none
    return
  fi
  recording=${files[0]}
  (cd "$bin_dir" && ./varkelo-replay --input "$recording") >"$work/replay.log" 2>&1
  replayed=$?
}

for signal in TERM INT HUP QUIT; do
  data=$work/data-$signal
  start_game "$bin_dir" Varkelo
  into_play
  kill -s "$signal" "$game_pid"
  wait_for_end
  echo "SIG$signal in play: $status"
  [[ $status == 0 ]] || fail "SIG$signal in play ended with $status"
  [[ $status == running ]] && kill -KILL "$game_pid"
  check_recording "SIG$signal"
  [[ $replayed == 0 ]] || fail "SIG$signal: the replay tool ended with $replayed"
  tail -n 1 "$recording" | grep -q '^# end [0-9]*$' || fail "SIG$signal: no end line"
  # Only the line that says what the tool checked.
  if [[ $(wc -l <"$work/replay.log") != 1 ]] ||
    ! grep -q '^varkelo-replay: .*\.rec: \(verified\|nothing was verified\): ' "$work/replay.log"; then
    fail "SIG$signal: the tool said $(cat "$work/replay.log")"
  fi
done

# SIGPIPE changes nothing; nor does SIGHUP when it was ignored at the start.
for case in "PIPE:" "HUP:trap '' HUP"; do
  signal=${case%%:*}
  data=$work/data-ignored-$signal
  start_game "$bin_dir" Varkelo "${case#*:}"
  into_play
  kill -s "$signal" "$game_pid"
  sleep 1
  if kill -0 "$game_pid" 2>/dev/null; then
    kill -s TERM "$game_pid"
    wait_for_end
    echo "SIG$signal ignored, then SIGTERM: $status"
    [[ $status == 0 ]] || fail "SIGTERM after SIG$signal ended with $status"
  else
    wait "$game_pid"
    fail "SIG$signal (${case#*:}) ended the game with $?"
    game_pid=
  fi
done

# Killed outright after its first checksum (frame 600, ten seconds in): the
# recording has no end line, and plays to its last line all the same.
data=$work/data-KILL
start_game "$bin_dir" Varkelo
for _ in $(seq 300); do
  grep -qs '^# checksum 600 ' "$data"/varkelo/replays/*.rec && break
  sleep 0.1
done
kill -s KILL "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=
check_recording SIGKILL
echo "SIGKILL: the tool ended with $replayed: $(cat "$work/replay.log")"
[[ $replayed == 0 ]] || fail "SIGKILL: the replay tool ended with $replayed"
grep -q '^varkelo-replay: .*: the recording is cut off after line [0-9]*, frame 600 ' \
  "$work/replay.log" || fail "SIGKILL: the tool did not say where the recording was cut off"

# A copy of the game without one picture: the message box waits for a click.
# However the box ends (SIGTERM, the terminal closed, its OK button), the game ends
# promptly with exit code 1 and leaves no recording: not one frame ran.
mkdir -p "$work/broken"
cp "$bin_dir/varkelo" "$work/broken/"
cp -r "$bin_dir/Resources" "$work/broken/"
rm "$work/broken/Resources/Images/Game/gameUI.png"
for ending in TERM HUP OK; do
  data=$work/data-box-$ending
  start_game "$work/broken" "Not found texture"
  sleep 0.5
  if [[ $ending == OK ]]; then
    # Its one button, in the middle of its bottom row.
    box=$(DISPLAY=$display xwininfo -root -tree |
      sed -n 's/^ *\(0x[0-9a-f]*\) "Not found texture": ()  \([0-9]*\)x\([0-9]*\)+.*/\1 \2 \3/p')
    read -r id width height <<<"$box"
    DISPLAY=$display xdotool mousemove --window "$id" $((width / 2)) $((height - 25)) click 1
  else
    kill -s "$ending" "$game_pid"
  fi
  wait_for_end
  echo "$ending with the message box open: $status"
  [[ $status == 1 ]] || fail "$ending with the message box open ended with $status"
  [[ $status == running ]] && kill -KILL "$game_pid"
  sleep 0.2
  DISPLAY=$display xwininfo -root -tree | grep -q '"Not found texture": ' &&
    fail "$ending: the message box is still open"
  left=$(find "$data" -name '*.rec' 2>/dev/null)
  [[ -z $left ]] || fail "$ending with the message box open left a recording: $left"
done

# No display at all, and no driver asked for by name.
(cd "$bin_dir" &&
  exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
    XDG_DATA_HOME="$work/data" \
    timeout 20 ./varkelo) >"$work/nodisplay.log" 2>&1
status=$?
echo "no display: $status"
[[ $status == 1 ]] || fail "without a display the game ended with $status"
grep -q "No display could be opened" "$work/nodisplay.log" ||
  fail "without a display the game said: $(cat "$work/nodisplay.log")"

exit "$failed"
