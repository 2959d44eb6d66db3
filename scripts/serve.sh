#!/usr/bin/env bash
# Builds and starts the hall of fame: varkelo-server, built with no SDL and no
# OpenGL (the headless preset, in build/headless), serving the game's web page at /play/ (build-web/,
# built first when it is missing or older than the sources). Options after
# the script's own go to the server (varkelo-server --help); by default it
# answers on http://127.0.0.1:8023/ and keeps its runs under
# $XDG_DATA_HOME/varkelo-server.
#   serve.sh [--no-web] [server options...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)
build=$repo/build/headless
site=$repo/build-web
web=1
if [[ ${1:-} == --no-web ]]; then
  web=
  shift
fi

(cd "$repo" && cmake --preset headless >/dev/null &&
  cmake --build --preset headless --parallel "$(nproc)" --target varkelo-server)

options=()
if [[ -n $web ]]; then
  newest_source=$(find "$repo/src" "$repo/web" "$repo/tools/assetgen" "$repo/CMakeLists.txt" -type f \
    -newer "$site/varkelo.wasm" -print -quit 2>/dev/null || true)
  if [[ ! -f $site/varkelo.wasm || ! -f $site/index.html || -n $newest_source ]]; then
    "$here/build-web.sh" --native "$build/bin"
  fi
  options+=(--web "$site")
fi
exec "$build/bin/varkelo-server" "${options[@]}" "$@"
