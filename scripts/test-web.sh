#!/usr/bin/env bash
# Builds the web page, tests its frame clock on displays of every rate and its
# layout on screens of every size (tests/web/frame_clock_test.js and
# layout_test.js, in node) and runs the browser tests (tests/web/web_test.py,
# and phone_test.py in phone emulation, touch only) in
# Debian's chromium, headless with its software WebGL, against the page served
# on 127.0.0.1 by Python's http.server.
#   test-web.sh --native DIR
#     DIR: the desktop build's bin/ (varkelo-replay with --png, Resources/)
# Says how long the build and the tests took.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)
# shellcheck source=ports/env.sh
. "$here/ports/env.sh"
native=
ports_folder_options "${BASH_SOURCE[0]}" native "$@"
[[ -x $native/varkelo-replay ]] || {
  echo "$0: give --native DIR, a desktop build's bin/ with varkelo-replay" >&2
  exit 2
}

"$here/install-missing.sh" chromium chromium-driver python3-selenium python3-pil xvfb xdotool \
  x11-apps imagemagick

start=$SECONDS
site=$repo/build-web
"$here/build-web.sh" --native "$native" --out "$site"
built=$((SECONDS - start))

mkdir -p "$ports_dir/logs"
# A free port, then the server; it goes when this script ends.
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port" >"$ports_dir/logs/web-server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  /usr/bin/python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done

start=$SECONDS
status=0
node "$repo/tests/web/frame_clock_test.js" || status=$?
node "$repo/tests/web/layout_test.js" || status=$?
# Debian's own python3, which has Debian's Selenium.
/usr/bin/python3 "$repo/tests/web/web_test.py" "http://127.0.0.1:$port/" "$native" "$repo/tests/golden" || status=$?
# The hall of fame's page and the web build served by varkelo-server.
if [[ -x $native/varkelo-server ]]; then
  /usr/bin/python3 "$repo/tests/web/hall_of_fame_test.py" "$site" "$native" "$repo/tests/golden" || status=$?
fi
# The page on a phone, touch only, with a server of its own that it stops.
/usr/bin/python3 "$repo/tests/web/phone_test.py" "$site" "$native" || status=$?
echo "web page built in $built s, browser tests took $((SECONDS - start)) s on $(nproc) cores"
exit $status
