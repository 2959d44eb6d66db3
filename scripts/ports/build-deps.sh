#!/usr/bin/env bash
# Builds the libraries that Debian ships for Linux but not for Windows or the
# browser, from Debian's own source packages, and installs them under
# build-ports/deps/TARGET/prefix (see VARKELO_PORTS_DEPS in env.sh). Each library is rebuilt only when its source
# version, this recipe or the compiler changes.
#   build-deps.sh windows|wasm [LIBRARY...]     (default: sdl2 mpg123)
# LIBRARY: sdl2, mpg123, png (the game and the tool; in the browser after
# zlib); for the game on Windows also sdl2_mixer and epoxy (the last needs
# meson).
# Each build's time goes to build-ports/deps/TARGET/timings.txt.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=env.sh
. "$here/env.sh"

target=${1:-}
shift || true
case $target in
windows) toolchain=windows ;;
wasm) toolchain=web ;;
*)
  echo "usage: $0 windows|wasm [sdl2|mpg123...]" >&2
  exit 2
  ;;
esac
libraries=("$@")
((${#libraries[@]} > 0)) || libraries=(sdl2 mpg123)

"$here/toolchains.sh" "$toolchain"

deps=$ports_deps/$target
prefix=$(ports_prefix "$target")
mkdir -p "$prefix/include" "$prefix/lib/pkgconfig" "$deps/stamps" "$deps/logs"

if [[ $target == windows ]]; then
  compiler_id=$(x86_64-w64-mingw32-g++-posix --version | head -n 1)
  configure_cmake() {
    cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ports_repo/cmake/mingw-w64-x86_64.cmake" \
      -DVARKELO_PORT_PREFIX="$prefix" "$@"
  }
else
  ports_emscripten_env
  compiler_id=$(emcc --version | head -n 1)
  configure_cmake() {
    PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig emcmake cmake -G Ninja \
      -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node);--no-experimental-fetch" \
      -DCMAKE_FIND_ROOT_PATH="$prefix" "$@"
  }
fi

# recipe_sdl2 SOURCE BUILD: configure, build and install into the prefix.
recipe_sdl2() {
  local source=$1 build=$2 options=()
  # Static only, for a single executable (and half the build of both).
  configure_cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_TEST=OFF -DSDL_TESTS=OFF \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON
  cmake --build "$build" --parallel "$ports_jobs"
  cmake --install "$build"
  static_only_pc "$prefix/lib/pkgconfig/sdl2.pc"
}

# With no shared library in the prefix, a plain "pkg-config --libs" (which
# CMake's pkg_check_modules asks) must name what the static one needs too.
static_only_pc() {
  local pc=$1 private
  private=$(sed -n 's/^Libs.private:[[:space:]]*//p' "$pc")
  [[ -n $private ]] || return 0
  awk -v private="$private" '/^Libs:/ { $0 = $0 " " private } /^Libs.private:/ { $0 = "Libs.private:" }
    { print }' "$pc" >"$pc.new"
  mv "$pc.new" "$pc"
}

# Only the decoding library: no output library, no programs, no network.
recipe_mpg123() {
  local source=$1 build=$2
  configure_cmake -S "$source/ports/cmake" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_LIBOUT123=OFF -DBUILD_PROGRAMS=OFF \
    -DNETWORK=OFF -DCMAKE_PROJECT_INCLUDE="$ports_repo/cmake/ports/mpg123-checks.cmake"
  cmake --build "$build" --parallel "$ports_jobs"
  cmake --install "$build"
  if [[ $target == windows ]]; then
    # On Windows it resolves paths with the shell's path functions, which its
    # CMake build does not name.
    sed -i 's/^Libs.private:.*/& -lshlwapi/' "$prefix/lib/pkgconfig/libmpg123.pc"
  fi
  static_only_pc "$prefix/lib/pkgconfig/libmpg123.pc"
}

# zlib for the browser (Windows has Debian's libz-mingw-w64-dev): its own
# configure and make, static only, in a copy of the source (they build in
# place).
recipe_zlib() {
  local source=$1 build=$2
  [[ $target == wasm ]] || {
    echo "$0: zlib is built for the browser only" >&2
    return 1
  }
  mkdir -p "$build"
  cp -a "$source/." "$build/source"
  (
    cd "$build/source"
    emconfigure ./configure --static --prefix="$prefix"
    emmake make -j"$ports_jobs" libz.a
    emmake make install
  )
  # What an earlier build installed goes by this list (see below).
  printf '%s\n' "$prefix/lib/libz.a" "$prefix/include/zlib.h" "$prefix/include/zconf.h" \
    "$prefix/lib/pkgconfig/zlib.pc" "$prefix/share/man/man3/zlib.3" >"$build/install_manifest.txt"
}

# libpng's own build, without its programs and tests, and only the static
# library. On Windows the prefix's pkg-config finds Debian's zlib built for
# it (libz-mingw-w64-dev); in the browser, the zlib built above.
recipe_png() {
  local source=$1 build=$2 options=()
  if [[ $target == windows ]]; then
    [[ -f /usr/x86_64-w64-mingw32/lib/pkgconfig/zlib.pc ]] || {
      echo "$0: no zlib for Windows (Debian package libz-mingw-w64-dev)" >&2
      return 1
    }
    ln -sf /usr/x86_64-w64-mingw32/lib/pkgconfig/zlib.pc "$prefix/lib/pkgconfig/zlib.pc"
  else
    [[ -f $prefix/lib/libz.a ]] || {
      echo "$0: build zlib for the browser first" >&2
      return 1
    }
    options=(-DZLIB_ROOT="$prefix" -DPNG_HARDWARE_OPTIMIZATIONS=OFF)
  fi
  configure_cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF \
    -DPNG_TESTS=OFF -DSKIP_INSTALL_PROGRAMS=ON "${options[@]}"
  cmake --build "$build" --parallel "$ports_jobs"
  cmake --install "$build"
  static_only_pc "$prefix/lib/pkgconfig/libpng16.pc"
}

# write_pc NAME DESCRIPTION VERSION REQUIRES LIBS: a pkg-config file for a
# static library installed in the prefix whose own build writes none.
write_pc() {
  local version
  version=$(grep -o -- '-[0-9][0-9.]*' <<<"$3" | head -n 1)
  cat >"$prefix/lib/pkgconfig/$1.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $2
Version: ${version#-}
Requires: $4
Libs: -L\${libdir} $5
Cflags: -I\${includedir}/SDL2
PC
}

# The sound device and MP3 through libmpg123 (built above) and WAVE, linked
# in; no other formats, no MIDI, no samples.
recipe_sdl2_mixer() {
  local source=$1 build=$2
  configure_cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=OFF \
    -DSDL2MIXER_MP3_MPG123=ON -DSDL2MIXER_MP3_MPG123_SHARED=OFF
  cmake --build "$build" --parallel "$ports_jobs"
  cmake --install "$build"
  write_pc SDL2_mixer "sound mixing for SDL2" "$(basename "$source")" "sdl2 libmpg123" -lSDL2_mixer
}

# The OpenGL loader, with WGL only (no GLX, EGL or X11), static. Its build is
# meson's: the cross file names the same MinGW-w64 tools as the CMake tool
# chain file.
recipe_epoxy() {
  local source=$1 build=$2
  [[ $target == windows ]] || {
    echo "$0: epoxy is built for Windows only" >&2
    return 1
  }
  mkdir -p "$build"
  cat >"$build/cross.ini" <<CROSS
[binaries]
c = 'x86_64-w64-mingw32-gcc-posix'
ar = 'x86_64-w64-mingw32-gcc-ar-posix'
strip = 'x86_64-w64-mingw32-strip'
windres = 'x86_64-w64-mingw32-windres'
pkgconfig = 'pkg-config'

[properties]
pkg_config_libdir = '$prefix/lib/pkgconfig'

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
CROSS
  meson setup "$build/meson" "$source" --cross-file "$build/cross.ini" --prefix "$prefix" \
    --libdir lib --buildtype release --default-library static -Dglx=no -Degl=no -Dx11=false \
    -Dtests=false -Ddocs=false
  meson compile -C "$build/meson" -j "$ports_jobs"
  meson install -C "$build/meson" --no-rebuild
  static_only_pc "$prefix/lib/pkgconfig/epoxy.pc"
}

declare -A debian_package=([sdl2]=libsdl2 [mpg123]=mpg123 [zlib]=zlib [png]=libpng1.6
  [sdl2_mixer]=libsdl2-mixer [epoxy]=libepoxy)

for library in "${libraries[@]}"; do
  [[ -n ${debian_package[$library]:-} ]] || {
    echo "$0: no recipe for $library (known: ${!debian_package[*]})" >&2
    exit 2
  }
  source=$("$here/debian-source.sh" "${debian_package[$library]}" "$ports_sources")
  # A library's pkg-config and CMake files name the prefix it was installed
  # to: one copied from elsewhere is built again.
  key="$(basename "$source") | $compiler_id | $prefix | $(declare -f "recipe_$library" configure_cmake \
    static_only_pc write_pc | sha256sum | cut -c1-16)"
  stamp=$deps/stamps/$library
  if [[ -f $stamp && $(cat "$stamp") == "$key" ]]; then
    echo "ports: $library for $target is up to date ($(basename "$source"))" >&2
    continue
  fi
  build=$deps/build/$library
  # What an earlier build of this library installed goes first.
  if [[ -f $build/install_manifest.txt ]]; then
    xargs -d '\n' rm -f <"$build/install_manifest.txt"
  fi
  rm -rf "$build" "$stamp"
  ports_timed "$deps/logs/$library.log" "$library for $target" "recipe_$library" "$source" "$build"
  printf '%s %s %s s on %s cores (%s jobs)\n' "$(date -u +%FT%TZ)" "$library" \
    "$ports_last_seconds" "$(nproc)" "$ports_jobs" >>"$deps/timings.txt"
  echo "$key" >"$stamp"
done
