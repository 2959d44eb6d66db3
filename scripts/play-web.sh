#!/usr/bin/env bash
# Serves the game's web page on this machine: builds build-web/ first when it
# is missing or older than the sources, then serves it on 127.0.0.1 with
# Python's http.server and prints the address to open.
#   play-web.sh [PORT]   (default 8022)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)
port=${1:-8022}
site=$repo/build-web
newest_source=$(find "$repo/src" "$repo/web" "$repo/tools/assetgen" "$repo/CMakeLists.txt" -type f -newer \
  "$site/varkelo.wasm" -print -quit 2>/dev/null || true)
if [[ ! -f $site/varkelo.wasm || ! -f $site/index.html || -n $newest_source ]]; then
  "$here/build-web.sh"
fi
command -v python3 >/dev/null || {
  echo "$0: needs python3 (Debian package python3)" >&2
  exit 1
}
echo "Varkelo is at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
cd "$site"
exec python3 -m http.server --bind 127.0.0.1 "$port"
