#!/usr/bin/env bash
# The game's footprint in a real window, and, when Debian's chromium-bsu is
# installed, the same figures of that OpenGL shooter beside it: one virtual X
# display (software OpenGL) for every run, both pinned to the same cores,
# the two programs taking turns round after round, medians of the rounds.
# Each run measures:
#   - start-up: from starting the program to its first frame handed to the
#     window (the first SDL_GL_SwapWindow returning);
#   - the title for SECONDS: frames a second, processor time a frame over all
#     the program's threads, heap allocations a frame on the presenting thread;
#   - then play for SECONDS (the game: Space held and the ship weaving; the
#     peer: Return on its menu, then the same), with the same figures;
#   - the peak resident memory (VmHWM) after that play.
# Prints each round, then the table.
#   measure-side-by-side.sh BIN_DIR [CORES] [SECONDS] [ROUNDS]
#   e.g. measure-side-by-side.sh build/bin 0,1 10 5
# PEER=none leaves the peer out; PEER=PATH names another binary of it.
# BEFORE=BIN_DIR adds another build of the game to every round (e.g. the one
# before a change), measured the same way, as a column of its own.
set -euo pipefail
# shellcheck source=/dev/null
source "$(dirname "${BASH_SOURCE[0]}")/../tests/window/virtual_display.sh"

bin_dir=$(cd "$1" && pwd)
cores=${2:-0,1}
seconds=${3:-10}
rounds=${4:-5}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
peer=${PEER:-/usr/games/chromium-bsu}
[[ $peer != none && -x $peer ]] || peer=
before_dir=${BEFORE:+$(cd "$BEFORE" && pwd)}
work=$(mktemp -d)

cleanup() {
  if [[ -n ${run_pid:-} ]]; then kill "$run_pid" 2>/dev/null || true; fi
  if [[ -n ${x_pid:-} ]]; then kill "$x_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

cc -O2 -shared -fPIC -o "$work/swap_counter.so" "$here/tools/fpsprobe/swap_counter.c" -ldl
cc -O2 -shared -fPIC -o "$work/first_frame.so" "$here/bench/first_frame_probe.c" -ldl
start_virtual_display "$work"

median() { sort -n | awk '{v[NR]=$1} END {if (NR==0) print "-"; else if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }
range() { sort -n | awk 'NR==1 {lo=$1} {hi=$1} END {if (NR) print lo "-" hi}'; }
tick_ms=$(awk -v hz="$(getconf CLK_TCK)" 'BEGIN {print 1000 / hz}')
# Processor time of the program so far, in clock ticks.
ticks() { awk '{print $14 + $15}' "/proc/$run_pid/stat"; }
# Processor ms a frame from ticks spent and the per-second lines "fps allocations".
per_frame() { awk -v t="$1" -v ms="$tick_ms" '{n += $1} END {if (n > 0) printf "%.1f", t * ms / n; else print "-"}'; }

# Holds the steering keys in turn for SECONDS, half a second each.
weave() {
  local left=$1 right=$2
  for _ in $(seq "$seconds"); do
    xdotool keydown "$left"
    sleep 0.5
    xdotool keyup "$left"
    xdotool keydown "$right"
    sleep 0.5
    xdotool keyup "$right"
  done
}

# One run of the game or the peer; prints
# "startup_ms title_fps play_fps title_allocs play_allocs title_ms play_ms peak_mb".
run_one() {
  local who=$1 log=$work/fps.log first=$work/first.ns
  rm -f "$first"
  : >"$log"
  local started
  if [[ $who == game || $who == before ]]; then
    if [[ $who == game ]]; then cd "$bin_dir"; else cd "$before_dir"; fi
    started=$(date +%s%N)
    VARKELO_FPS_LOG=$log FIRST_FRAME_LOG=$first \
      LD_PRELOAD="$work/swap_counter.so $work/first_frame.so" SDL_AUDIODRIVER=dummy \
      taskset -c "$cores" ./varkelo >"$work/run.log" 2>&1 &
  else
    mkdir -p "$work/home"
    cd "$work/home"
    started=$(date +%s%N)
    HOME=$work/home ALSOFT_DRIVERS=null VARKELO_FPS_LOG=$log FIRST_FRAME_LOG=$first \
      LD_PRELOAD="$work/swap_counter.so $work/first_frame.so" \
      taskset -c "$cores" "$peer" -w -v 3 >"$work/run.log" 2>&1 &
  fi
  run_pid=$!
  for _ in $(seq 200); do
    [[ -s $first ]] && break
    sleep 0.05
  done
  local startup_ms
  startup_ms=$(awk -v a="$started" -v b="$(cat "$first" 2>/dev/null || echo 0)" \
    'BEGIN {if (b > 0) printf "%.0f", (b - a) / 1e6; else print "-"}')
  local window
  window=$(timeout 20 xdotool search --sync --pid "$run_pid" | head -n 1)
  xdotool windowfocus --sync "$window" 2>/dev/null || true

  sleep 1
  local l0 t0 l1 t1 l2 t2 l3 t3
  l0=$(wc -l <"$log")
  t0=$(ticks)
  sleep "$seconds"
  l1=$(wc -l <"$log")
  t1=$(ticks)
  if [[ $who != peer ]]; then
    # Space through the fade, then fire and weave.
    xdotool keydown space
    sleep 5
  else
    xdotool key Return
    sleep 1
    xdotool keydown space
    sleep 4
  fi
  l2=$(wc -l <"$log")
  t2=$(ticks)
  if [[ $who != peer ]]; then weave a d; else weave Left Right; fi
  l3=$(wc -l <"$log")
  t3=$(ticks)
  local peak_kb
  peak_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$run_pid/status")
  xdotool keyup space
  if [[ $who != peer ]]; then
    xdotool keydown Escape
    sleep 0.3
    xdotool keyup Escape
    timeout 10 tail --pid="$run_pid" -f /dev/null || kill "$run_pid"
  else
    kill "$run_pid"
  fi
  wait "$run_pid" 2>/dev/null || true
  run_pid=
  local title play
  title=$(sed -n "$((l0 + 1)),${l1}p" "$log")
  play=$(sed -n "$((l2 + 1)),${l3}p" "$log")
  echo "$startup_ms" \
    "$(cut -d' ' -f1 <<<"$title" | median)" "$(cut -d' ' -f1 <<<"$play" | median)" \
    "$(cut -d' ' -f2 <<<"$title" | median)" "$(cut -d' ' -f2 <<<"$play" | median)" \
    "$(per_frame $((t1 - t0)) <<<"$title")" "$(per_frame $((t3 - t2)) <<<"$play")" \
    "$(awk -v kb="$peak_kb" 'BEGIN {printf "%.1f", kb / 1000}')"
}

: >"$work/game.rounds"
: >"$work/peer.rounds"
: >"$work/before.rounds"
echo "round: start-up ms, fps title/play, allocations a frame title/play, processor ms a frame title/play, peak MB"
for round in $(seq "$rounds"); do
  if [[ -n $before_dir ]]; then
    line=$(run_one before)
    echo "$line" >>"$work/before.rounds"
    echo "round $round before: $line"
  fi
  line=$(run_one game)
  echo "$line" >>"$work/game.rounds"
  echo "round $round game: $line"
  if [[ -n $peer ]]; then
    line=$(run_one peer)
    echo "$line" >>"$work/peer.rounds"
    echo "round $round peer: $line"
  fi
done

# The median of column N of a program's rounds, with the range when asked.
col() { cut -d' ' -f"$2" "$work/$1.rounds" | grep -v '^-$' | median; }
span() { cut -d' ' -f"$2" "$work/$1.rounds" | grep -v '^-$' | range; }
both() { # COLUMN [COLUMN2]: "median (range)" or "median / median"
  local who=$1
  if [[ $who == peer && -z $peer || $who == before && -z $before_dir ]]; then
    echo "-"
  elif [[ $# -eq 3 ]]; then
    echo "$(col "$who" "$2") / $(col "$who" "$3")"
  else
    echo "$(col "$who" "$2") ($(span "$who" "$2"))"
  fi
}
echo
echo "medians of $rounds rounds, cores $cores, $seconds s of title and of play"
echo
row() { # WHAT GOAL COLUMN [COLUMN2]
  local what=$1 goal=$2
  shift 2
  local cells="| $what"
  [[ -n $before_dir ]] && cells+=" | $(both before "$@")"
  cells+=" | $(both game "$@") | $(both peer "$@") | $goal |"
  echo "$cells"
}
if [[ -n $before_dir ]]; then
  echo "| What | before | Varkelo | peer | goal |"
  echo "|---|---|---|---|---|"
else
  echo "| What | Varkelo | peer | goal |"
  echo "|---|---|---|---|"
fi
row "peak resident memory after $seconds s of play, MB" "at most 110" 8
row "start-up to the first shown frame, real window, ms" "at most 100" 1
row "title, processor ms a frame over all threads" "under 16" 6
row "play, processor ms a frame over all threads" "" 7
row "heap allocations a frame on the game's thread, title / play" "at most 15 / 15" 4 5
row "frames a second, title / play" "60 / 60" 2 3
