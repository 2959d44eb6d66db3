#!/usr/bin/env bash
# The Windows game from its zip, under Debian's wine64 on a virtual X display
# with no window manager, for a player whose profile folder and working
# folder have letters beyond ASCII (and beyond any one ANSI code page), in a
# prefix whose PATH holds Wine's system folders alone:
#   - Wine loads the game's and the replay tool's DLLs from its system
#     folder or the package, from nowhere else (such as MinGW's folders);
#   - started from another folder it finds its Resources/, opens its window
#     and shows the title as the Linux game does (a few pixels of both
#     compared); Space starts a game, P pauses it (the picture dims and stands
#     still) and lets it go on, F11 fills the screen and F11 again gives the
#     window back, and Escape then quits with exit 0; the recording it leaves
#     in %APPDATA%\Varkelo\replays verifies with the native replay tool;
#   - Alt+F4 and a logoff in play (the two messages Windows sends, and Wine's
#     own end of the session) end the game with exit 0 and a whole recording,
#     the last of which
#     --play, given its path in the profile, plays to its end;
#   - a crash in play (its thread faults at a bad address) still leaves a
#     recording that ends on the signal and verifies;
#   - Ctrl+C ends varkelo-replay.exe, its output whole up to a frame's end;
#   - a copy without one picture shows the load-failure message box with the
#     Linux game's text, its body's text and its button on the screen, and
#     ends with 1 once the box is closed, or when the session ends while it is
#     open.
# The pictures of the title, play, pause, fullscreen and the box are kept
# beside the zip, in wine-pictures/.
#   windows_game.sh ZIP LINUX_BIN_DIR
# LINUX_BIN_DIR holds the Linux game, varkelo-replay and Resources/.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/../window/virtual_display.sh
source "$here/../window/virtual_display.sh"
# shellcheck source=SCRIPTDIR/../../scripts/ports/env.sh
source "$here/../../scripts/ports/env.sh"

zip=$(realpath "$1")
linux=$(cd "$2" && pwd)
pictures=$(dirname "$zip")/wine-pictures
work=$(mktemp -d)
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

cleanup() {
  if [[ -n ${game_pid:-} ]]; then kill "$game_pid" 2>/dev/null || true; fi
  if [[ -n ${WINEPREFIX:-} ]]; then "${wineserver:-true}" -k 2>/dev/null || true; fi
  if [[ -n ${x_pid:-} ]]; then kill "$x_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

start_virtual_display "$work"
ports_wine_env
# Wine names files by their UTF-8 bytes only in a UTF-8 locale.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
# A Wine prefix of its own: an empty profile, so the only recording in it is
# the run's, for a user whose name gives the profile's folder.
export WINEPREFIX=$work/wine USER="Jörg Ünïcødé"
wine64=$(ports_wine64)
wineserver=$(dirname "$wine64")/wineserver
[[ -x $wineserver ]] || wineserver=$(command -v wineserver || echo true)
start=$SECONDS
"$wine64" cmd /c echo %PATH% >"$work/path.txt" 2>"$work/prefix.log"
echo "Wine prefix made in $((SECONDS - start)) s"
# A clean Windows looks for a program's DLLs beside it and in its own system
# folders: so does the prefix, with no MinGW or Debian folder on its PATH.
path=$(tr -d '\r\n' <"$work/path.txt")
echo "the prefix's PATH: $path"
IFS=';' read -r -a folders <<<"$path"
((${#folders[@]} > 0)) || fail "the prefix has no PATH"
for folder in "${folders[@]}"; do
  # shellcheck disable=SC1003  # Windows paths: the backslashes are meant
  [[ ${folder,,} == 'c:\windows' || ${folder,,} == 'c:\windows\'* ]] ||
    fail "the prefix's PATH holds $folder, outside Wine's system folder"
done
# Windows draws the Japanese lines of the load-failure box with the Japanese
# font it links to its message font; Wine links to the same name, which is
# given here a Japanese font of Debian's (fonts-vlgothic), so that the box
# reads as on Windows.
"$wine64" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
  /v 'MS UI Gothic' /d 'VL PGothic' /f >>"$work/prefix.log" 2>&1 ||
  fail "the Japanese font could not be named in the prefix"
replays=$WINEPREFIX/drive_c/users/$USER/AppData/Roaming/Varkelo/replays

# The package and the folder the game is started from: no name in any one
# code page holds both.
games="$work/Spiele ゲーム"
elsewhere="$work/anderswo – Łódź 遊ぶ"
mkdir -p "$games" "$elsewhere" "$pictures"
unzip -q "$zip" -d "$games"
package=$(echo "$games"/Varkelo-*-windows-x64)
[[ -f $package/varkelo.exe && -d $package/Resources ]] || {
  echo "the zip holds no varkelo.exe and Resources/"
  exit 1
}

# The helper that logs off and crashes the game as Windows and a fault would.
poke=$work/poke_game.exe
x86_64-w64-mingw32-g++-posix -O1 -Wall -Wextra -static -o "$poke" "$here/poke_game.cpp"

# With this in WINEDEBUG, Wine says where it loaded each DLL from.
trace_dlls=-all,+loaddll
# check_dlls NAME LOG: every DLL Wine loaded for the program (said in LOG)
# came from Wine's system folder or from the package, none from anywhere else.
check_dlls() {
  local loaded outside
  loaded=$(sed -n 's/^[0-9a-f]*:trace:loaddll:[a-z_]* Loaded L"\(.*\)" at .*/\1/p' "$2" | sort -u)
  [[ -n $loaded ]] || {
    fail "$1: Wine said nothing of the DLLs it loaded"
    return
  }
  # shellcheck disable=SC1003  # Windows paths: the backslashes are meant
  # Wine writes each \ as \\.
  outside=$(grep -viE '^c:\\\\windows\\\\' <<<"$loaded" |
    grep -vE '\\\\Varkelo-[0-9.]*-windows-x64\\\\[^\\]*$' || true)
  echo "$1: $(grep -c '' <<<"$loaded") programs and DLLs loaded, $(grep -c . <<<"$outside") from elsewhere"
  [[ -z $outside ]] || fail "$1: Wine loaded from outside its system folder and the package: $outside"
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
picture() { # picture NAME: the window's picture, kept as wine-pictures/NAME.png
  xwd -id "$window" -silent | convert xwd:- "$pictures/$1.png"
}
same_picture() { # same_picture A B: the two kept pictures have the same pixels
  [[ $(compare -metric AE "$pictures/$1.png" "$pictures/$2.png" null: 2>&1) == 0 ]]
}
geometry() { # the window's size and place on the screen, as WxH+X+Y
  xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print w "x" h "+" x "+" y }'
}
hold() { # hold KEY SECONDS: down for that long, as a player presses it
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
}
# Starts the game from the other folder, with an empty recordings folder,
# and waits for its window.
start_game() {
  rm -rf "$replays"
  (cd "$elsewhere" && WINEDEBUG=${game_debug:-$WINEDEBUG} exec "$wine64" "$package/varkelo.exe") \
    >"$work/game.log" 2>&1 &
  game_pid=$!
  window=$(find_window Varkelo)
  [[ -n $window ]] || {
    echo "the Windows game opened no window"
    cat "$work/game.log"
    exit 1
  }
}
into_play() { # from the title: Space, the fade, and a moment of play
  sleep 3
  hold space 0.2
  sleep 6
  hold d 1
}
# The one recording in the profile verifies with the native tool; its last
# line is its end. check_recording NAME [SIGNAL]: with SIGNAL, the recording
# says the game ended on it; without, it says no signal.
check_recording() {
  local name=$1 signal=${2:-} files=() replay=0
  shopt -s nullglob
  files=("$replays"/*.rec)
  shopt -u nullglob
  if ((${#files[@]} != 1)); then
    fail "$name: expected one recording in $replays, found ${#files[@]}"
    return
  fi
  recording=${files[0]}
  echo "$name: recording $(basename "$recording"), $(grep -c '' "$recording") lines," \
    "ending: $(tail -n 1 "$recording")"
  tail -n 1 "$recording" | grep -q '^# end [0-9]*$' || fail "$name: the recording has no end line"
  grep -q $'\r' "$recording" && fail "$name: the recording has CR LF line ends"
  if [[ -n $signal ]]; then
    grep -qx "# the game ended on signal $signal" "$recording" ||
      fail "$name: the recording does not say the game ended on signal $signal"
  elif grep -q '^# the game ended on signal' "$recording"; then
    fail "$name: the recording says the game ended on a signal"
  fi
  (cd "$linux" && ./varkelo-replay --input "$recording" >"$work/replay.txt" 2>&1) || replay=$?
  echo "$name: the native replay tool on it: exit $replay"
  [[ $replay == 0 ]] || {
    fail "$name: the recording does not verify"
    cat "$work/replay.txt"
  }
}

# Points on the title's logo (its sky, the underline's shimmer and the city's
# lights and water move):
title_points=("320,200" "480,260" "350,310")

# --- The Linux game's title.
(cd "$linux" && exec env SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/linux-data" ./varkelo --no-record) \
  >"$work/linux.log" 2>&1 &
game_pid=$!
window=$(find_window Varkelo)
[[ -n $window ]] || {
  echo "the Linux game opened no window"
  exit 1
}
sleep 3
pixels "$window" "${title_points[@]}" >"$work/linux-title.txt"
kill "$game_pid"
wait_for_game 50

# --- The Windows game, started from another folder: title, play, pause,
# fullscreen and back, Escape.
start=$SECONDS
game_debug=$trace_dlls start_game
echo "window after $((SECONDS - start)) s"
sleep 3
pixels "$window" "${title_points[@]}" >"$work/wine-title.txt"
if cmp -s "$work/linux-title.txt" "$work/wine-title.txt"; then
  echo "title: the same ${#title_points[@]} pixels as the Linux game"
else
  fail "the title's pixels differ from the Linux game's:"
  paste "$work/linux-title.txt" "$work/wine-title.txt"
fi
check_dlls varkelo.exe "$work/game.log"
grep -v '^ALSA lib\|:trace:loaddll:' "$work/game.log" || true
sound=$(grep -c 'runs without sound' "$work/game.log" || true)
((sound <= 1)) || fail "the missing sound was said $sound times"

picture title
hold space 0.2
# The fade to the game lasts 5 s at 60 frames a second, and longer where
# software drawing on a busy machine gives fewer: it is over once a point of
# the side panel keeps its colour, and that is not the fade's white.
panel=
for _ in $(seq 60); do
  sleep 0.5
  now=$(pixels "$window" 700,900)
  [[ $now == "$panel" && $now != *FFFFFF ]] && break
  panel=$now
done
hold d 1
picture play
same_picture title play && fail "Space did not start a game"

xdotool key P
sleep 0.5
picture pause
sleep 0.5
picture pause-later
same_picture play pause && fail "P did not pause the game"
same_picture pause pause-later || fail "the paused picture does not stand still"
xdotool key P
sleep 0.5
picture after-pause
same_picture pause after-pause && fail "P again did not let the game go on"

screen=$(xwininfo -root | awk '/Width:/ { w = $NF } /Height:/ { h = $NF } END { print w "x" h "+0+0" }')
windowed=$(geometry)
xdotool key F11
sleep 1.5
picture fullscreen
[[ $(geometry) == "$screen" ]] || fail "F11 gave $(geometry), not the screen's $screen"
xdotool key F11
sleep 1.5
[[ $(geometry) == "$windowed" ]] || fail "F11 again gave $(geometry), not the window's $windowed"
echo "F11: $windowed, then $screen, then $(geometry)"
hold Escape 0.2
wait_for_game 200
echo "Escape after fullscreen and back: exit $status"
[[ $status == 0 ]] || fail "Escape ended the game with $status"
check_recording Escape
[[ $recording == "$WINEPREFIX/drive_c/users/Jörg Ünïcødé/"* ]] ||
  fail "the recording is not in the profile's folder: $recording"
# The Windows tool, given the recording's Windows path, verifies it too.
windows_path="C:\\users\\$USER\\AppData\\Roaming\\Varkelo\\replays\\$(basename "$recording")"
tool=0
(cd "$package" && WINEDEBUG=$trace_dlls "$wine64" ./varkelo-replay.exe --input "$windows_path" \
  >"$work/tool.txt" 2>"$work/tool.log") || tool=$?
check_dlls varkelo-replay.exe "$work/tool.log"
echo "varkelo-replay.exe --input $windows_path: exit $tool"
[[ $tool == 0 ]] || {
  fail "the Windows tool does not verify the recording in the profile"
  cat "$work/tool.txt"
  grep -v ':trace:loaddll:' "$work/tool.log"
}

# --- A logoff in play: Wine's own end of the session, which sends the two
# messages to every window, and the two messages to the window alone, as
# Windows sends them.
# Alt+F4 first, which closes the window as its close button does.
for logoff in Alt+F4 wineboot messages; do
  start_game
  into_play
  if [[ $logoff == Alt+F4 ]]; then
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool keydown alt keydown F4
    sleep 0.2
    xdotool keyup F4 keyup alt
  elif [[ $logoff == messages ]]; then
    "$wine64" "$poke" end-session Varkelo || fail "the logoff's messages did not reach the game"
  else
    "$wine64" wineboot --end-session || fail "wineboot --end-session failed"
  fi
  wait_for_game 100
  echo "$logoff: exit $status"
  [[ $status == 0 ]] || fail "$logoff ended the game with $status"
  check_recording "$logoff"
done

# --- The last of them played back in the window, named by its Windows path
# in the profile: it plays to its end and the game ends with 0.
played="C:\\users\\$USER\\AppData\\Roaming\\Varkelo\\replays\\$(basename "$recording")"
(cd "$elsewhere" && exec "$wine64" "$package/varkelo.exe" --play "$played") >"$work/play.log" 2>&1 &
game_pid=$!
wait_for_game 600
echo "--play $played: exit $status"
[[ $status == 0 ]] || fail "--play of the profile's recording ended with $status"
grep -q 'the recording played to its end' "$work/play.log" || {
  fail "--play did not play the profile's recording to its end"
  cat "$work/play.log"
}

# --- A crash in play, with D held: the fault's signal ends the game.
start_game
into_play
xdotool keydown d
sleep 0.5
"$wine64" "$poke" crash Varkelo || fail "the crash was not set off"
xdotool keyup d
wait_for_game 100
echo "crash: exit $status"
[[ $status != 0 && $status != running ]] || fail "the crash ended the game with $status"
check_recording crash 11

# --- Ctrl+C on the replay tool, in a run that would take minutes: it ends
# after a frame's state line, as the last thing every frame prints.
(cd "$package" && exec "$wine64" ./varkelo-replay.exe --frames 5184000 --trace --state) \
  >"$work/tool.txt" 2>"$work/tool.log" &
game_pid=$!
for _ in $(seq 100); do
  grep -qs '^600 state ' "$work/tool.txt" && break
  sleep 0.1
done
kill -INT "$game_pid"
wait_for_game 50
last=$(tail -n 1 "$work/tool.txt")
echo "Ctrl+C on the replay tool: exit $status after frame ${last%% *}"
[[ $status != running ]] || fail "Ctrl+C did not end the replay tool"
[[ $status != 0 ]] || fail "the replay tool ended with 0 after Ctrl+C, as if its run were done"
[[ $last =~ ^[0-9]+\ state\ \{.*\}$ ]] || fail "the replay tool's output stops inside a frame"
[[ ! -s $work/tool.log ]] || fail "the replay tool said: $(cat "$work/tool.log")"

# --- A copy without one picture: the message box, with the Linux text;
# closed by Return, or by the end of the session.
# The box as the screen shows it (whatever lies over it), kept as
# wine-pictures/load-failure.png; its body holds text, and its button is
# drawn, when each part is light with dark pixels on it: an empty body is one
# colour, and a box under a black window is black.
check_box() { # check_box WINDOW
  local shot=$pictures/load-failure.png size width height
  import -window root "$work/screen.png"
  size=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print w "x" h "+" x "+" y }')
  convert "$work/screen.png" -crop "$size" +repage "$shot"
  width=${size%%x*}
  height=${size#*x}
  height=${height%%+*}
  # The text lies right of the icon and above the button's band at the bottom.
  box_part "$shot" text "$((width - 70))x$((height - 55))+60+8" 1000
  box_part "$shot" button "$((width - 20))x32+10+$((height - 40))" 40
}
box_part() { # box_part PICTURE NAME REGION LEAST_DARK_PIXELS
  local counts dark light all
  counts=$(convert "$1" -crop "$3" +repage -colorspace Gray \
    \( +clone -threshold 60% -format '%[fx:round(w*h*(1-mean))] ' -write info: +delete \) \
    -threshold 80% -format '%[fx:round(w*h*mean)] %[fx:w*h]' info:)
  read -r dark light all <<<"$counts"
  echo "the box's $2 ($3): $dark dark and $light light pixels of $all"
  ((light * 2 > all && dark >= $4)) ||
    fail "the load-failure box shows no $2: $dark dark and $light light pixels of $all in $3"
}
cp -r "$package" "$work/broken"
rm "$work/broken/Resources/Images/Game/gameUI.png"
for close in Return logoff; do
  (cd "$elsewhere" && exec "$wine64" "$work/broken/varkelo.exe") >"$work/broken.log" 2>&1 &
  game_pid=$!
  box=$(find_window "Not found texture")
  if [[ -z $box ]]; then
    fail "no load-failure message box"
  else
    echo "the load-failure message box is open"
    sleep 0.5
    if [[ $close == Return ]]; then
      check_box "$box"
      xdotool windowfocus --sync "$box" 2>/dev/null || true
      xdotool key --window "$box" Return
    else
      "$wine64" wineboot --end-session || fail "wineboot --end-session failed"
    fi
  fi
  wait_for_game 100
  echo "load failure, box closed by $close: exit $status"
  [[ $status == 1 ]] || fail "the load failure, its box closed by $close, ended with $status"
done
expected="Images/Game/gameUI.png」の読み込みに失敗しました。"
grep -qF "$expected" "$work/broken.log" || {
  fail "the load failure did not say: $expected"
  cat "$work/broken.log"
}
grep -qF "Could not load " "$work/broken.log" || fail "the load failure named no file"

exit "$failed"
