#!/usr/bin/env bash
# Installs the game into a fresh prefix and starts it from a folder that has
# nothing of the game in it: the installed replay tool finds the installed
# Resources/ by itself (and so does the build's, beside its own), and the
# installed game opens its window with its icon under a virtual X display and
# ends on Escape with exit code 0.
#   install_smoke.sh BUILD_DIR
set -euo pipefail
# shellcheck source=SCRIPTDIR/virtual_display.sh
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.sh"
# shellcheck source=SCRIPTDIR/game_window.sh
source "$(dirname "${BASH_SOURCE[0]}")/game_window.sh"

build_dir=$1
work=$(mktemp -d)
prefix=$work/prefix
elsewhere=$work/elsewhere

cleanup() {
  if [[ -n ${game_pid:-} ]]; then kill "$game_pid" 2>/dev/null || true; fi
  if [[ -n ${x_pid:-} ]]; then kill "$x_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$@"
  exit 1
}

cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log"
mkdir -p "$elsewhere"

# What the prefix holds.
[[ -x $prefix/bin/varkelo ]] || fail "no bin/varkelo"
[[ -x $prefix/bin/varkelo-replay ]] || fail "no bin/varkelo-replay"
pictures=$(find "$prefix/share/varkelo/Resources" -name '*.png' | wc -l)
sounds=$(find "$prefix/share/varkelo/Resources" -name '*.mp3' | wc -l)
echo "installed Resources/: $pictures pictures, $sounds sounds"
[[ $pictures -eq 98 && $sounds -eq 17 ]] || fail "Resources/ is not complete"
[[ ! -e $prefix/share/varkelo/Resources/.generated ]] || fail "the build's stamp was installed"
desktop-file-validate "$prefix/share/applications/varkelo.desktop" || fail "the desktop entry is not valid"
grep -qx 'Exec=varkelo' "$prefix/share/applications/varkelo.desktop" || fail "no desktop entry"
grep -qx 'Icon=varkelo' "$prefix/share/applications/varkelo.desktop" || fail "no icon in the entry"
for size in 16 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/varkelo.png
  [[ -f $icon ]] || fail "no ${size}x${size} icon"
  [[ $(identify -format '%wx%h' "$icon") == "${size}x${size}" ]] || fail "$icon has the wrong size"
done

# The replay tool on the installed Resources/, started from elsewhere: named
# with --resources, and found by the installed tool itself, in a prefix moved
# after it was installed.
cd "$elsewhere"
replay_loads() {
  "$@" --trace --frames 30 >"$work/replay.out" || fail "$* failed"
  loads=$(grep -c ' load\(Image\|Sound\) ' "$work/replay.out")
  echo "$*: $loads files loaded"
  [[ $loads -eq 115 ]] || fail "the replay did not load every file"
}
replay_loads "$build_dir/bin/varkelo-replay" --resources "$prefix/share/varkelo"
replay_loads "$build_dir/bin/varkelo-replay"
mv "$prefix" "$work/moved"
replay_loads "$work/moved/bin/varkelo-replay"
mv "$work/moved" "$prefix"

# The installed game itself.
start_virtual_display "$work"

SDL_AUDIODRIVER=dummy "$prefix/bin/varkelo" >"$work/game.log" 2>&1 &
game_pid=$!
find_game_window || { cat "$work/game.log"; exit 1; }
# The window's icon: width and height, then the pixels.
xprop -id "$window" -notype 32c _NET_WM_ICON >"$work/icon.txt"
icon=$(cut -c 1-200 "$work/icon.txt")
echo "window icon: ${icon:0:60}"
grep -q '_NET_WM_ICON = 64, 64,' <<<"$icon" || fail "the window has no 64 x 64 icon"
# Held for a few frames, so that the game sees it: the title is up by then.
sleep 1
kill -0 "$game_pid" 2>/dev/null || { cat "$work/game.log"; fail "the game ended by itself"; }
hold Escape 0.2
wait_for_game 100 || fail "Escape did not end the game"
cat "$work/game.log"
echo "exit code $status"
exit "$status"
