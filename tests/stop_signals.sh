#!/usr/bin/env bash
# Ends the real game from outside, under a virtual X display: SIGTERM and
# SIGINT in play quit cleanly with exit code 0, SIGTERM ends it promptly while
# the load-failure message box is open, and without any display the game says
# so and exits 1 instead of running where no one sees it.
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

# Starts the game in $1 and waits for a window with the title $2.
start_game() {
  (cd "$1" && exec env DISPLAY="$display" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy \
    ./varkelo) \
    >"$work/game.log" 2>&1 &
  game_pid=$!
  for _ in $(seq 200); do
    DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -q "\"$2\": " && return
    sleep 0.1
  done
  fail "no window named $2"
}

for signal in TERM INT; do
  start_game "$bin_dir" Varkelo
  sleep 0.5
  kill -s "$signal" "$game_pid"
  wait_for_end
  echo "SIG$signal in play: $status"
  [[ $status == 0 ]] || fail "SIG$signal in play ended with $status"
  [[ $status == running ]] && kill -KILL "$game_pid"
done

# A copy of the game without one picture: the message box waits for a click.
mkdir -p "$work/broken"
cp "$bin_dir/varkelo" "$work/broken/"
cp -r "$bin_dir/Resources" "$work/broken/"
rm "$work/broken/Resources/Images/Game/gameUI.png"
start_game "$work/broken" "Not found texture"
kill -s TERM "$game_pid"
wait_for_end
echo "SIGTERM with the message box open: $status"
[[ $status == 1 ]] || fail "SIGTERM with the message box open ended with $status"
[[ $status == running ]] && kill -KILL "$game_pid"
sleep 0.2
DISPLAY=$display xwininfo -root -tree | grep -q '"Not found texture": ' &&
  fail "the message box is still open"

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
