#!/usr/bin/env bash
# Builds the game as a static web page in build-web/: index.html, its scripts
# and style, varkelo.js, varkelo.wasm and varkelo.data (the packed Resources/
# of the native asset generator), the web app manifest with the generator's
# icons, and the service worker that keeps this build's files for offline play. The tool chain comes from Debian's packages
# (scripts/ports/toolchains.sh), SDL2, libmpg123, zlib and libpng are built for
# the browser from Debian's source packages (scripts/ports/build-deps.sh), and the page
# loads nothing from anywhere else.
#   build-web.sh [--native DIR] [--out DIR]
#     --native DIR   a native bin/ folder with Resources/ (default: the
#                    headless preset's, built in build/headless)
#     --out DIR      where the site goes (default: build-web/)
# Says how long each step took, and the site's size, plain and gzipped.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=ports/env.sh
. "$here/ports/env.sh"
repo=$ports_repo
out=$repo/build-web
native=
ports_folder_options "${BASH_SOURCE[0]}" "native out:make" "$@"

step toolchains "$here/ports/toolchains.sh" web

# Resources/ from the native generator (the same native build as the ports').
if [[ -z $native ]]; then
  step native-build ports_native_build
  native=$ports_native_bin
fi
resources=$native/Resources
[[ -f $resources/.generated ]] || {
  echo "$0: $native has no generated Resources/" >&2
  exit 1
}

step web-deps "$here/ports/build-deps.sh" wasm "${ports_libraries_wasm[@]}"

# The page's game: the web preset, in build/web, with the link options of its
# own in CMakeLists.txt and this Resources/ packed in.
build_web() {
  ports_configure web -DVARKELO_WEB_RESOURCES="$resources"
  ports_build web --target varkelo
}
step web-build build_web

rm -rf "$out"
mkdir -p "$out/icons"
cp "$repo/build/web/bin/varkelo.js" "$repo/build/web/bin/varkelo.wasm" "$repo/build/web/bin/varkelo.data" \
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
