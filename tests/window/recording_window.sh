#!/usr/bin/env bash
# Plays the real game in a window under a virtual X display with key presses,
# then checks the recording it left: the replay tool verifies every checksum
# in it, and the game plays it back in the window (F held: fast-forward) to
# its last frame. A second playback is paused with P and stopped with Escape,
# and a copy with one key press moved by a frame stops at its first checksum.
#   recording_window.sh BIN_DIR
set -euo pipefail
# shellcheck source=SCRIPTDIR/virtual_display.sh
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.sh"
# shellcheck source=SCRIPTDIR/game_window.sh
source "$(dirname "${BASH_SOURCE[0]}")/game_window.sh"

bin_dir=$1
work=$(mktemp -d)

cleanup() {
  if [[ -n ${game_pid:-} ]]; then kill "$game_pid" 2>/dev/null || true; fi
  if [[ -n ${x_pid:-} ]]; then kill "$x_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

start_virtual_display "$work"
export XDG_DATA_HOME=$work/data
export SDL_AUDIODRIVER=dummy
cd "$bin_dir"

# Plays a recording in the window fast-forwarded, with F held down, to its
# end or its first mismatch; the exit code goes to $status.
play_fast() {
  ./varkelo --play "$1" >"$work/play.log" 2>&1 &
  game_pid=$!
  find_game_window "playback window" || exit 1
  xdotool keydown f
  wait_for_game 600 || exit 1
  xdotool keyup f
  cat "$work/play.log"
}

./varkelo >"$work/game.log" 2>&1 &
game_pid=$!
find_game_window || exit 1
sleep 1
hold space 0.2          # start: the fade to the game takes 5 s
sleep 5
xdotool keydown space   # fire while steering about
hold d 2
hold a 3
hold w 1
hold 2 0.2
hold s 2
xdotool keyup space
# The recording is written out with each checksum line: the first, of frame
# 600, is due ten seconds into the run, some seconds ago. It must be on disk
# within 20 s more.
shopt -s nullglob
written=
for _ in $(seq 200); do
  files=("$XDG_DATA_HOME"/varkelo/replays/*.rec)
  if [[ ${#files[@]} -eq 1 ]] && grep -q '^# checksum 600 ' "${files[0]}"; then
    written=1
    break
  fi
  sleep 0.1
done
[[ -n $written ]] || { echo "no checksum line was written out while the game ran"; exit 1; }
sleep 1
hold Escape 0.2
wait_for_game 100 || exit 1
[[ $status -eq 0 ]] || { echo "the game ended with $status"; cat "$work/game.log"; exit 1; }

files=("$XDG_DATA_HOME"/varkelo/replays/*.rec)
[[ ${#files[@]} -eq 1 ]] || { echo "expected one recording, found ${#files[@]}"; exit 1; }
recording=${files[0]}
echo "recording: $(basename "$recording")"
head -n 1 "$recording"
end_frame=$(awk '$1 == "#" && $2 == "end" {print $3}' "$recording")
checksums=$(grep -c '^# checksum ' "$recording" || true)
presses=$(grep -Ec '^[0-9]+ down (SPACE|D|A|W|S|ESCAPE)$' "$recording" || true)
echo "end frame $end_frame, $checksums checksum lines, $presses presses"
[[ $checksums -ge 1 ]] || { echo "the recording has no checksum line"; exit 1; }
[[ $presses -ge 6 ]] || { echo "the key presses are not in the recording"; exit 1; }

# Headless: every checksum matches, and the run ends at the recording's end.
./varkelo-replay --input "$recording" --state >"$work/states.txt"
last=$(tail -n 1 "$work/states.txt" | cut -d ' ' -f 1)
[[ $last == "$end_frame" ]] || { echo "the replay ended at frame $last, not $end_frame"; exit 1; }

# In the window, fast-forwarded with F held down.
play_fast "$recording"
[[ $status -eq 0 ]] || { echo "the playback ended with $status"; exit 1; }
grep -q "played to its end at frame $end_frame\$" "$work/play.log" ||
  { echo "the playback did not reach frame $end_frame"; exit 1; }

# At normal speed the picture moves on; P holds it until P again; Escape stops.
picture() { xwd -id "$window" -silent | md5sum; }
./varkelo --play "$recording" >"$work/play.log" 2>&1 &
game_pid=$!
find_game_window "playback window" || exit 1
sleep 2
first=$(picture)
sleep 0.3
[[ $(picture) != "$first" ]] || { echo "the playback does not move"; exit 1; }
hold p 0.1
sleep 0.5
held=$(picture)
sleep 0.7
[[ $(picture) == "$held" ]] || { echo "P did not pause the playback"; exit 1; }
hold p 0.1
sleep 0.5
[[ $(picture) != "$held" ]] || { echo "P again did not go on"; exit 1; }
hold Escape 0.2
wait_for_game 100 || exit 1
[[ $status -eq 0 ]] || { echo "the stopped playback ended with $status"; exit 1; }
! grep -q "played to its end" "$work/play.log" || { echo "Escape did not stop it"; exit 1; }

# The Space press that started the game (the title's fade begins with it),
# moved a frame early: the playback stops at the first checksum.
start=$(grep -m 1 '"fadingOut":1' "$work/states.txt" | cut -d ' ' -f 1)
awk -v f="$start" '!moved && $1 == f && $2 == "down" && $3 == "SPACE" {$1 = f - 1; moved = 1}
  {print}' "$recording" >"$work/moved.rec"
grep -q "^$((start - 1)) down SPACE\$" "$work/moved.rec" ||
  { echo "no Space press at frame $start to move"; exit 1; }
play_fast "$work/moved.rec"
[[ $status -eq 3 ]] || { echo "the moved recording ended with $status, not 3"; exit 1; }
grep -q "^varkelo: the recording does not match at frame 600: " "$work/play.log" ||
  { echo "no mismatch message naming frame 600"; exit 1; }
