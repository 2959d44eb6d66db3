#!/usr/bin/env bash
# Frames per second of the real game in a window under a virtual X display
# (software OpenGL), on the given cores: the title for a while, then play
# with Space and the steering keys held. Prints the per-second frame rates of
# each part and their medians, and the heap allocations per frame made on the
# game's thread (everything it calls included: SDL, the OpenGL driver), and
# the processor time a frame takes over all the game's threads (the driver's
# rasteriser threads included), which is less at the mercy of other programs
# on the same cores than the frame rate is; and the game's peak resident
# memory over the title and play.
#   measure-fps.sh BIN_DIR [CORES] [SECONDS]     e.g. measure-fps.sh build/bin 0,1 10
set -euo pipefail
# shellcheck source=/dev/null
source "$(dirname "${BASH_SOURCE[0]}")/../tests/window/virtual_display.sh"

bin_dir=$(cd "$1" && pwd)
cores=${2:-0,1}
seconds=${3:-10}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)

cleanup() {
  if [[ -n ${game_pid:-} ]]; then kill "$game_pid" 2>/dev/null || true; fi
  if [[ -n ${x_pid:-} ]]; then kill "$x_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

cc -O2 -shared -fPIC -o "$work/swap_counter.so" "$here/tools/fpsprobe/swap_counter.c" -ldl

start_virtual_display "$work"

cd "$bin_dir"
: >"$work/fps.log"
VARKELO_FPS_LOG=$work/fps.log LD_PRELOAD=$work/swap_counter.so SDL_AUDIODRIVER=dummy \
  taskset -c "$cores" ./varkelo >"$work/game.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Varkelo$' | head -n 1)
xdotool windowfocus --sync "$window" 2>/dev/null || true

# Processor time of the whole game so far, in clock ticks.
ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }

sleep 1
lines_before_title=$(wc -l <"$work/fps.log")
ticks_before_title=$(ticks)
sleep "$seconds"
lines_title=$(wc -l <"$work/fps.log")
ticks_title=$(ticks)

# Into the game: Space through the fade, then fire and weave.
xdotool keydown space
sleep 5
lines_before_play=$(wc -l <"$work/fps.log")
ticks_before_play=$(ticks)
for _ in $(seq "$seconds"); do
  xdotool keydown a; sleep 0.5; xdotool keyup a
  xdotool keydown d; sleep 0.5; xdotool keyup d
done
lines_play=$(wc -l <"$work/fps.log")
ticks_play=$(ticks)
peak_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$game_pid/status")
xdotool keyup space
xdotool keydown Escape
sleep 0.3
xdotool keyup Escape
timeout 10 tail --pid="$game_pid" -f /dev/null || kill "$game_pid"
game_pid=

median() { sort -n | awk '{v[NR]=$1} END {if (NR==0) print "-"; else if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }
title=$(sed -n "$((lines_before_title + 1)),${lines_title}p" "$work/fps.log")
play=$(sed -n "$((lines_before_play + 1)),${lines_play}p" "$work/fps.log")
echo "title fps: $(cut -d' ' -f1 <<<"$title" | xargs)"
echo "play fps:  $(cut -d' ' -f1 <<<"$play" | xargs)"
echo "median fps: title $(cut -d' ' -f1 <<<"$title" | median) play $(cut -d' ' -f1 <<<"$play" | median) (cores $cores)"
echo "median allocations per frame: title $(cut -d' ' -f2 <<<"$title" | median) play $(cut -d' ' -f2 <<<"$play" | median)"
tick_ms=$(awk -v hz="$(getconf CLK_TCK)" 'BEGIN {print 1000 / hz}')
per_frame() { awk -v t="$1" -v ms="$tick_ms" '{n += $1} END {if (n > 0) printf "%.1f", t * ms / n; else print "-"}'; }
echo "peak resident memory: $(awk -v kb="$peak_kb" 'BEGIN {printf "%.1f", kb / 1000}') MB ($peak_kb kB)"
echo "processor ms per frame, all threads: title $(per_frame $((ticks_title - ticks_before_title)) <<<"$title") play $(per_frame $((ticks_play - ticks_before_play)) <<<"$play")"
