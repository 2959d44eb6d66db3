#!/usr/bin/env bash
# A seeded random-input soak of the replay tool: rough random play from every
# few start waves and from the edges of the values the game can reach, each
# run checked line by line for the game's invariants. Any output on standard
# error but the tool's one line for a key script (such as a sanitizer's
# report) or a bad exit code fails the run.
#   soak.sh BIN_DIR [FRAMES_PER_RUN]
set -euo pipefail
bin=$(cd "$1" && pwd)
frames=${2:-5600}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

settings=(
  ""
  "--set money=0"
  "--set hp=1"
  "--set bossHp=1"
  "--set money=2147483647 --set exp=2147483647 --set level=38 --set maxHp=71721 --set hp=71721"
  "--set level=37 --set expToNext=1091389952 --set exp=2147483647 --set money=214748365"
)
waves=(0 4 8 12 15 16)  # 0: from the first wave

runs=()
seed=1
for wave in "${waves[@]}"; do
  for setting in "${settings[@]}"; do
    start=""
    ((wave > 0)) && start="--start-wave $wave"
    runs+=("$seed|$start $setting")
    seed=$((seed + 1))
  done
done

one_run() {
  local seed=${1%%|*} options=${1#*|}
  awk -v SEED="$seed" -v FRAMES="$frames" -f "$here/soak_keys.awk" >"$work/$seed.keys"
  local status=0
  # shellcheck disable=SC2086  # the options are words on purpose
  (cd "$bin" && ./varkelo-replay --seed "$seed" --frames "$frames" --state \
    --input "$work/$seed.keys" $options) >"$work/$seed.out" 2>"$work/$seed.said" || status=$?
  # The one line the tool says of a key script is all it may say.
  grep -v "^varkelo-replay: $work/$seed.keys: nothing was verified: a key script with no checksums, not a recording; [0-9]* frames\? played\$" \
    "$work/$seed.said" >"$work/$seed.err" || true
  if ((status != 0)) || [[ -s $work/$seed.err ]] || [[ $(wc -l <"$work/$seed.said") != 1 ]]; then
    echo "seed $seed ($options): exit $status"
    head -n 40 "$work/$seed.err"
    return 1
  fi
  if ! awk -f "$here/check_states.awk" "$work/$seed.out" >"$work/$seed.check"; then
    echo "seed $seed ($options): invariant broken"
    cat "$work/$seed.check"
    return 1
  fi
  rm -f "$work/$seed.out"
}
export -f one_run
export bin frames here work

started=$(date +%s)
failed=0
# shellcheck disable=SC2016  # $1 is the inner shell's
printf '%s\n' "${runs[@]}" | xargs -d '\n' -P "$(nproc)" -I{} bash -c 'one_run "$1"' _ {} ||
  failed=1
echo "soak: ${#runs[@]} runs of $frames frames ($((${#runs[@]} * frames)) frames)" \
  "in $(($(date +%s) - started)) s"
if ((failed)); then
  echo "soak: FAILED"
  exit 1
fi
echo "soak: every run ended cleanly and kept every invariant"
