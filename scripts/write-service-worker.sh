#!/usr/bin/env bash
# Writes SITE/service-worker.js from web/service-worker.js with the SHA-256 of
# every other file of the built page in SITE and the build's name made from
# them, so that the worker keeps exactly this build's files (scripts/build-web.sh
# calls it last, when the site is whole).
#   write-service-worker.sh SITE
# Prints the build's name.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
worker=$here/../web/service-worker.js
{ (($# == 1)) && [[ -d $1 ]]; } || {
  echo "usage: $0 SITE" >&2
  exit 2
}
site=$1
# Written beside the site, not in it, while its files are listed.
written=$(mktemp)
trap 'rm -f "$written"' EXIT
kept_files() {
  (cd "$site" && find . -type f ! -name service-worker.js -printf '%P\n' | LC_ALL=C sort | xargs -d '\n' sha256sum)
}
build_name=$(kept_files | sha256sum | cut -c1-16)
{
  sed '/^const buildFiles = {};$/,$d' "$worker"
  echo 'const buildFiles = {'
  kept_files | while read -r digest name; do printf "  '%s': '%s',\n" "$name" "$digest"; done
  echo '};'
  sed '1,/^const buildFiles = {};$/d' "$worker" | sed "s/^const buildName = .*/const buildName = '$build_name';/"
} >"$written"
grep -q "^const buildName = '$build_name';" "$written" || {
  echo "$0: the build's name was not written into service-worker.js" >&2
  exit 1
}
chmod 644 "$written"
mv "$written" "$site/service-worker.js"
echo "$build_name"
