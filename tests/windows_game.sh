#!/usr/bin/env bash
# The Windows game from its zip, under Debian's wine64 on a virtual X display:
# started from another folder it finds its Resources/, opens its window and
# shows the title as the Linux game does (a few pixels of both compared),
# Space starts a game, Escape quits with exit 0, and the recording it leaves
# in %APPDATA%\Varkelo\replays verifies with the native replay tool. A copy
# without one picture shows the load-failure message box with the Linux
# game's text, and ends with 1 once the box is closed.
#   windows_game.sh ZIP LINUX_BIN_DIR
# LINUX_BIN_DIR holds the Linux game, varkelo-replay and Resources/.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=/dev/null
source "$here/virtual_display.sh"
# shellcheck source=../scripts/ports/env.sh
source "$here/../scripts/ports/env.sh"

zip=$(realpath "$1")
linux=$(cd "$2" && pwd)
work=$(mktemp -d)
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

cleanup() {
  [[ -n ${game_pid:-} ]] && kill "$game_pid" 2>/dev/null || true
  [[ -n ${WINEPREFIX:-} ]] && "${wineserver:-true}" -k 2>/dev/null || true
  [[ -n ${x_pid:-} ]] && kill "$x_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_virtual_display "$work"
ports_wine_env
# A Wine prefix of its own: an empty profile, so the only recording in it is
# this run's.
export WINEPREFIX=$work/wine
wine64=$(ports_wine64)
wineserver=$(dirname "$wine64")/wineserver
[[ -x $wineserver ]] || wineserver=$(command -v wineserver || echo true)
start=$SECONDS
"$wine64" cmd /c exit >"$work/prefix.log" 2>&1
echo "Wine prefix made in $((SECONDS - start)) s"

mkdir -p "$work/package" "$work/elsewhere"
unzip -q "$zip" -d "$work/package"
package=$(echo "$work/package"/Varkelo-*-windows-x64)
[[ -f $package/varkelo.exe && -d $package/Resources ]] || {
  echo "the zip holds no varkelo.exe and Resources/"
  exit 1
}

# Waits up to $1 tenths of a second for the game to end; its exit code goes to
# $status ("running" if it did not end).
wait_for_game() {
  for _ in $(seq "$1"); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$game_pid" 2>/dev/null; then
    status=running
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  else
    status=0
    wait "$game_pid" || status=$?
  fi
  game_pid=
}
find_window() { # find_window NAME: the window's id, or nothing after 30 s
  timeout 30 xdotool search --sync --name "^$1\$" 2>/dev/null | head -n 1
}
# The colour of each pixel given as X,Y in the window, as "X,Y:#RRGGBB".
pixels() { # pixels WINDOW X,Y...
  local window=$1 shot=$work/shot-$RANDOM.png
  shift
  xwd -id "$window" -silent | convert xwd:- "$shot"
  for point in "$@"; do
    echo "$point:$(convert "$shot" -format "%[hex:p{$point}]" info:)"
  done
}
# Points on the title's logo (its sky, the underline's shimmer and the city's
# lights and water move):
title_points=(320,200 480,260 350,310)

# --- The Linux game's title.
(cd "$linux" && exec env SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/linux-data" ./varkelo --no-record) \
  >"$work/linux.log" 2>&1 &
game_pid=$!
window=$(find_window Varkelo)
[[ -n $window ]] || { echo "the Linux game opened no window"; exit 1; }
sleep 3
pixels "$window" "${title_points[@]}" >"$work/linux-title.txt"
kill "$game_pid"
wait_for_game 50

# --- The Windows game, started from another folder.
start=$SECONDS
(cd "$work/elsewhere" && exec "$wine64" "$package/varkelo.exe") >"$work/game.log" 2>&1 &
game_pid=$!
window=$(find_window Varkelo)
[[ -n $window ]] || { echo "the Windows game opened no window"; cat "$work/game.log"; exit 1; }
echo "window after $((SECONDS - start)) s"
sleep 3
pixels "$window" "${title_points[@]}" >"$work/wine-title.txt"
if cmp -s "$work/linux-title.txt" "$work/wine-title.txt"; then
  echo "title: the same ${#title_points[@]} pixels as the Linux game"
else
  fail "the title's pixels differ from the Linux game's:"
  paste "$work/linux-title.txt" "$work/wine-title.txt"
fi
grep -v '^ALSA lib' "$work/game.log" || true
sound=$(grep -c 'runs without sound' "$work/game.log" || true)
((sound <= 1)) || fail "the missing sound was said $sound times"

xdotool windowfocus --sync "$window" 2>/dev/null || true
title_picture=$(xwd -id "$window" -silent | md5sum)
xdotool keydown space
sleep 0.2
xdotool keyup space
sleep 6 # the fade to the game
[[ $(xwd -id "$window" -silent | md5sum) != "$title_picture" ]] || fail "Space did not start a game"
xdotool keydown d
sleep 1
xdotool keyup d
# Held for a few frames, as a player presses it.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool keydown Escape
sleep 0.2
xdotool keyup Escape
wait_for_game 200
echo "Escape: exit $status"
[[ $status == 0 ]] || fail "Escape ended the game with $status"

# --- Its recording, in the profile's application data.
shopt -s nullglob
recordings=("$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Varkelo/replays/*.rec)
if ((${#recordings[@]} != 1)); then
  fail "expected one recording in %APPDATA%\\Varkelo\\replays, found ${#recordings[@]}"
else
  recording=${recordings[0]}
  echo "recording: $(basename "$recording"), $(grep -c '' "$recording") lines"
  grep -q '^# end ' "$recording" || fail "the recording has no end line"
  grep -q $'\r' "$recording" && fail "the recording has CR LF line ends"
  replay=0
  (cd "$linux" && ./varkelo-replay --input "$recording" >"$work/replay.txt" 2>&1) || replay=$?
  echo "the native replay tool on it: exit $replay"
  [[ $replay == 0 ]] || { fail "the recording does not verify"; cat "$work/replay.txt"; }
fi

# --- A copy without one picture: the message box, with the Linux text.
cp -r "$package" "$work/broken"
rm "$work/broken/Resources/Images/Game/gameUI.png"
(cd "$work/elsewhere" && exec "$wine64" "$work/broken/varkelo.exe") >"$work/broken.log" 2>&1 &
game_pid=$!
box=$(find_window "Not found texture")
if [[ -z $box ]]; then
  fail "no load-failure message box"
else
  echo "the load-failure message box is open"
  sleep 0.5
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key --window "$box" Return
fi
wait_for_game 100
echo "load failure: exit $status"
[[ $status == 1 ]] || fail "the load failure ended with $status"
expected="Images/Game/gameUI.png」の読み込みに失敗しました。"
grep -qF "$expected" "$work/broken.log" || {
  fail "the load failure did not say: $expected"
  cat "$work/broken.log"
}
grep -qF "Could not load " "$work/broken.log" || fail "the load failure named no file"

exit "$failed"
