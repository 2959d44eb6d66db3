#!/usr/bin/env bash
# Cross-builds the game and the replay tool for 64-bit Windows with Debian's
# MinGW-w64 (posix threads) and packs them, with the Resources/ of a native
# build, into build-windows/Varkelo-VERSION-windows-x64.zip:
#   varkelo.exe          the game, a windowed program with its icon inside
#   varkelo-replay.exe   the replay tool, a console program
#   Resources/           made by the native generator
#   README.txt           what a Windows player does with it
# Both programs are linked statically, zlib too: no DLL goes beside them, and
# they import only Windows' own (tests/windows/windows_dlls.sh checks the zip). The
# libraries Debian does not ship for Windows (SDL2, libpng, SDL2_mixer,
# libmpg123, libepoxy) are built from Debian's source packages by
# scripts/ports/build-deps.sh and kept (see VARKELO_PORTS_DEPS in
# scripts/ports/env.sh); the tool chain is installed on demand.
#   build-windows.sh [--native DIR]
#     --native DIR   a native bin/ folder with Resources/ and icons/ (default:
#                    the headless preset's, built in build/headless)
# Each step says how long it took. Exit 0 when the zip was written.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)
# The port scripts keep their libraries under build-ports/deps unless told.
# shellcheck source=ports/env.sh
. "$here/ports/env.sh"
out=$repo/build-windows
mkdir -p "$out"

native=
ports_folder_options "${BASH_SOURCE[0]}" native "$@"
# The steps' logs go to build-windows/logs.
ports_logs=$out/logs

step toolchain "$here/ports/toolchains.sh" windows
step deps "$here/ports/build-deps.sh" windows "${ports_libraries_windows[@]}"

# --- Resources/ and the icons from the native generator.
if [[ -z $native ]]; then
  step native ports_native_build
  native=$ports_native_bin
fi
[[ -d $native/Resources && -d $native/icons ]] || {
  echo "$0: $native has no Resources/ and icons/" >&2
  exit 1
}
icons=()
for size in 16 32 48 64 128 256; do
  icons+=("$native/icons/hicolor/${size}x$size/apps/varkelo.png")
done
python3 "$here/make-ico.py" "$out/varkelo.ico" "${icons[@]}"

# --- The game and the tool: the windows preset, in build/windows.
build=$repo/build/windows
cross_build() {
  ports_configure windows -DVARKELO_WINDOWS_ICON="$out/varkelo.ico"
  ports_build windows --target varkelo varkelo-replay
  x86_64-w64-mingw32-strip "$build/bin/varkelo.exe" "$build/bin/varkelo-replay.exe"
}
step cross cross_build

# --- The zip.
version=$(sed -n 's/^project(Varkelo VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
package=Varkelo-$version-windows-x64
pack() {
  local stage=$out/stage/$package
  rm -rf "$out/stage"
  mkdir -p "$stage"
  cp "$build/bin/varkelo.exe" "$build/bin/varkelo-replay.exe" "$stage/"
  cp -r "$native/Resources" "$stage/"
  rm -f "$stage/Resources/.generated"
  # Windows' own editors want CR LF.
  sed 's/$/\r/' "$repo/dist/windows/README.txt" | sed "s/@VERSION@/$version/" >"$stage/README.txt"
  rm -f "$out/$package.zip"
  # The same bytes from the same files: no times or owners in the archive.
  find "$out/stage" -exec touch -h -d @0 {} +
  (cd "$out/stage" && find "$package" -print | LC_ALL=C sort | zip -X -q -9 "$out/$package.zip" -@)
}
step zip pack
echo "wrote $out/$package.zip ($(du -h "$out/$package.zip" | cut -f 1))"
ports_print_timings
