#!/usr/bin/env bash
# Reruns the golden replays and compares every trace, state and checksum line
# with the kept output, then verifies the recordings the game made.
#   golden.sh BIN_DIR            check; prints the first differences and fails
#   golden.sh BIN_DIR --update   print the differences, then keep the new output
set -euo pipefail
bin=$1
update=${2:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
while read -r name options; do
  [[ -z $name || $name == \#* ]] && continue
  # shellcheck disable=SC2086  # the options are words on purpose
  (cd "$bin" && ./varkelo-replay --trace --state --checksums --input "$here/$name.keys" $options) \
    >"$work/$name.out"
  if [[ -f $here/$name.out.gz ]]; then
    gzip -dc "$here/$name.out.gz" >"$work/$name.kept"
  else
    : >"$work/$name.kept"
  fi
  if cmp -s "$work/$name.kept" "$work/$name.out"; then
    echo "$name: same ($(wc -l <"$work/$name.out") lines)"
    continue
  fi
  echo "$name: differs; first differences (kept <, now >):"
  diff "$work/$name.kept" "$work/$name.out" | head -n 40 || true
  echo "$name: $(diff "$work/$name.kept" "$work/$name.out" | grep -c '^[<>]' || true) lines differ," \
    "frames $(diff "$work/$name.kept" "$work/$name.out" | grep '^[<>]' | awk '{print $2}' |
      sort -un | awk 'NR==1{f=$1} {l=$1} END{print f "-" l}')"
  if [[ $update == --update ]]; then
    gzip -9n <"$work/$name.out" >"$here/$name.out.gz"
    echo "$name: kept the new output"
  else
    failed=1
  fi
done <"$here/replays.txt"

# Recordings made by the game itself verify: every checksum in them matches.
for recording in "$here"/*.rec; do
  if (cd "$bin" && ./varkelo-replay --input "$recording"); then
    echo "$(basename "$recording"): verifies"
  else
    echo "$(basename "$recording"): does not verify"
    failed=1
  fi
done
exit $failed
