#!/usr/bin/env bash
# Builds the game as a static web page in build-web/: index.html, its scripts
# and style, varkelo.js, varkelo.wasm and varkelo.data (the packed Resources/
# of the native asset generator), the web app manifest with the generator's
# icons, and the service worker that keeps this build's files for offline play. The tool chain comes from Debian's packages
# (scripts/ports/toolchains.sh), SDL2, libmpg123, zlib and libpng are built for
# the browser from Debian's source packages (scripts/ports/build-deps.sh), and the page
# loads nothing from anywhere else.
#   build-web.sh [--native DIR] [--out DIR]
#     --native DIR   a native bin/ folder with Resources/ (default: build a
#                    headless one in build-ports/native)
#     --out DIR      where the site goes (default: build-web/)
# Says how long each step took, and the site's size, plain and gzipped.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=ports/env.sh
. "$here/ports/env.sh"
repo=$ports_repo
out=$repo/build-web
native=
while (($# > 0)); do
  case $1 in
  --native)
    native=$(cd "$2" && pwd)
    shift 2
    ;;
  --out)
    mkdir -p "$2"
    out=$(cd "$2" && pwd)
    shift 2
    ;;
  *)
    ports_usage "${BASH_SOURCE[0]}"
    ;;
  esac
done

step() { # step NAME COMMAND...: runs it with its output in build-ports/logs/NAME.log
  ports_step "$ports_dir/logs" "$@"
}

step toolchains "$here/ports/toolchains.sh" web

# Resources/ from the native generator (the same native build as the ports').
native_build() {
  cmake -S "$repo" -B "$ports_dir/native" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVARKELO_HEADLESS_ONLY=ON -DVARKELO_BUILD_TESTS=OFF -DVARKELO_WERROR=ON
  cmake --build "$ports_dir/native" --parallel "$ports_jobs"
}
if [[ -z $native ]]; then
  step native-build native_build
  native=$ports_dir/native/bin
fi
resources=$native/Resources
[[ -f $resources/.generated ]] || {
  echo "$0: $native has no generated Resources/" >&2
  exit 1
}

step web-deps "$here/ports/build-deps.sh" wasm stb sdl2 mpg123 zlib png

# clang warns of a char literal as an array index, which GCC does not.
web_stopgaps=(-Wno-error=char-subscripts)
# The page's game:
#  ASYNCIFY        the game's own frame loop waits for the animation frames;
#  WebGL2 only     the drawing is OpenGL ES 3.0;
#  the library functions SDL's audio calls from its own script;
#  preload-file    Resources/ packed into varkelo.data, in the file system at
#                  /Resources, where the game looks for it.
web_link=(-sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=262144 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web -sFORCE_FILESYSTEM=1
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free" "-sEXPORTED_RUNTIME_METHODS=FS"
  '-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=\$autoResumeAudioContext,\$dynCall'
  --preload-file "$resources@/Resources" --exclude-file "$resources/.generated")
build_web() {
  local prefix build=$ports_dir/web
  prefix=$(ports_prefix wasm)
  ports_emscripten_env
  PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig emcmake cmake -S "$repo" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DVARKELO_BUILD_TESTS=OFF -DVARKELO_WERROR=ON \
    -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_C_STANDARD_INCLUDE_DIRECTORIES="$prefix/include" \
    -DCMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES="$prefix/include" \
    -DCMAKE_CXX_FLAGS="${web_stopgaps[*]}" \
    -DCMAKE_EXE_LINKER_FLAGS="${web_link[*]}"
  # The packed resources are no input CMake knows of: relink when they change.
  if [[ $resources/.generated -nt $build/bin/varkelo.data ]]; then
    rm -f "$build/bin/varkelo.js"
  fi
  cmake --build "$build" --parallel "$ports_jobs" --target varkelo
}
step web-build build_web

rm -rf "$out"
mkdir -p "$out/icons"
cp "$ports_dir/web/bin/varkelo.js" "$ports_dir/web/bin/varkelo.wasm" "$ports_dir/web/bin/varkelo.data" \
  "$repo/web/index.html" "$repo/web/frame-clock.js" "$repo/web/page.js" "$repo/web/layout.js" \
  "$repo/web/touch.js" "$repo/web/touch.css" "$repo/web/install.js" "$repo/web/manifest.webmanifest" "$out/"
for size in 64 128 192 256 512; do
  cp "$native/icons/hicolor/${size}x$size/apps/varkelo.png" "$out/icons/varkelo-$size.png"
done
# The service worker keeps exactly this build's files.
build_name=$("$here/write-service-worker.sh" "$out")

ports_print_timings
echo "the page in $out (build $build_name):"
total=0
gzipped=0
for file in $(find "$out" -type f | LC_ALL=C sort); do
  size=$(stat -c %s "$file")
  packed=$(gzip -9c "$file" | wc -c)
  total=$((total + size))
  gzipped=$((gzipped + packed))
  printf '  %-22s %10d bytes, %10d gzipped\n' "${file#"$out"/}" "$size" "$packed"
done
printf '  %-22s %10d bytes, %10d gzipped\n' total "$total" "$gzipped"
