#!/usr/bin/env bash
# Builds the headless replay tool for WebAssembly (emscripten, run by node)
# and for Windows (MinGW-w64, run by Wine), runs every golden replay and any
# recordings given on the native tool and on both ports (with --trace, --state
# and --checksums, as tests/golden/golden.sh), and compares every
# line of their output and their exit codes with the native tool's.
#   build-headless-ports.sh [OPTIONS]
#     --targets "wasm windows"  the ports to build and run (default: both)
#     --native DIR              a native bin/ folder with varkelo-replay and
#                               Resources/ (default: the headless preset's,
#                               built in build/headless)
#     --recording FILE          also replay this recording (repeatable)
#     --build-only              build, run nothing
# Leaves build-ports/wasm/varkelo-replay.js with its .wasm and
# build-ports/windows/varkelo-replay.exe; run them as
#   node --no-experimental-fetch build-ports/wasm/varkelo-replay.js OPTIONS
#   wine64 build-ports/windows/varkelo-replay.exe OPTIONS
# (Debian keeps wine64 in /usr/lib/wine). Each step says how long it took;
# the outputs of the runs are kept in build-ports/compare/.
# Exit 0 when every run printed exactly the native output and ended with its
# exit code, 1 when any differs, 2 for a wrong command line.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=ports/env.sh
. "$here/ports/env.sh"
repo=$ports_repo
golden=$repo/tests/golden

targets=(wasm windows)
native=
recordings=()
build_only=
while (($# > 0)); do
  case $1 in
  --targets)
    read -r -a targets <<<"$2"
    shift 2
    ;;
  --native)
    native=$(cd "$2" && pwd)
    shift 2
    ;;
  --recording)
    recordings+=("$(realpath "$2")")
    shift 2
    ;;
  --build-only)
    build_only=1
    shift
    ;;
  *)
    ports_usage "${BASH_SOURCE[0]}"
    ;;
  esac
done
for target in "${targets[@]}"; do
  [[ $target == wasm || $target == windows ]] || {
    echo "$0: no target $target (wasm, windows)" >&2
    exit 2
  }
done

# --- The tool chains, and the libraries the headless tool needs.
toolchain_set=all
((${#targets[@]} == 1)) && toolchain_set=$([[ ${targets[0]} == wasm ]] && echo web || echo windows)
step toolchains "$here/ports/toolchains.sh" "$toolchain_set"

# --- The native tool, which also makes Resources/ with the native generator.
if [[ -z $native ]]; then
  step native-build ports_native_build
  native=$ports_native_bin
fi
[[ -x $native/varkelo-replay && -d $native/Resources ]] || {
  echo "$0: $native has no varkelo-replay and Resources/" >&2
  exit 1
}

# --- The ports: the replay tool of the web and windows presets (for node and
# Wine; the resources come from the native generator).
build_wasm() {
  ports_configure web
  ports_build web --target varkelo-replay
  cp "$repo/build/web/bin/varkelo-replay.js" "$repo/build/web/bin/varkelo-replay.wasm" "$ports_dir/wasm/"
}
build_windows() {
  ports_configure windows
  ports_build windows --target varkelo-replay
  cp "$repo/build/windows/bin/varkelo-replay.exe" "$ports_dir/windows/"
  # It runs on a clean Windows: it needs no DLL that Windows lacks.
  "$repo/tests/windows/windows_dlls.sh" "$ports_dir/windows/varkelo-replay.exe"
}
for target in "${targets[@]}"; do
  mkdir -p "$ports_dir/$target"
  if [[ $target == wasm ]]; then
    libraries=("${ports_libraries_wasm[@]}")
  else
    libraries=("${ports_libraries_windows[@]}")
  fi
  step "$target-deps" "$here/ports/build-deps.sh" "$target" "${libraries[@]}"
  step "$target-build" "build_$target"
done

if [[ -n $build_only ]]; then
  ports_print_timings
  exit 0
fi

# --- The runs. Each port is started from the same folder as the native tool
# and given the native Resources/.
wine64=
if [[ " ${targets[*]} " == *" windows "* ]]; then
  ports_wine_env
  wine64=$(ports_wine64)
  # The first start makes the Wine prefix: not part of any run's time.
  step wine-prefix "$wine64" cmd /c exit
fi
run_native() { (cd "$native" && ./varkelo-replay "$@"); }
run_wasm() { "${ports_node[@]}" "$ports_dir/wasm/varkelo-replay.js" --resources "$native" "$@"; }
run_windows() { "$wine64" "$ports_dir/windows/varkelo-replay.exe" --resources "$native" "$@"; }

compare=$ports_dir/compare
rm -rf "$compare"
mkdir -p "$compare"
failed=0

# The first line where two outputs part, around the first character that
# differs.
show_first_difference() {
  local line
  line=$(cmp "$1" "$2" 2>/dev/null | sed -n 's/.* line \([0-9]*\).*/\1/p' || true)
  [[ -n $line ]] || return 0
  paste -d '\n' <(sed -n "${line}p" "$1") <(sed -n "${line}p" "$2") | awk -v n="$line" '
    NR == 1 { a = $0; next }
    { b = $0; i = 1
      while (i <= length(a) && substr(a, i, 1) == substr(b, i, 1)) i++
      from = i > 60 ? i - 60 : 1
      printf "  line %d, column %d:\n    native: ...%s\n    port:   ...%s\n", n, i,
        substr(a, from, 120), substr(b, from, 120) }'
}

# run_all NAME OPTIONS...: the native tool, then every port, each compared.
run_all() {
  local name=$1 target status expected
  shift
  local out=$compare/$name
  status=0
  run_native "$@" >"$out.native" 2>"$out.native.err" || status=$?
  expected=$status
  for target in "${targets[@]}"; do
    status=0
    local start=$SECONDS
    "run_$target" "$@" >"$out.$target" 2>"$out.$target.err" || status=$?
    local took=$((SECONDS - start)) lines
    lines=$(wc -l <"$out.native")
    if ((status != expected)); then
      echo "$name on $target: exit $status, native $expected ($took s)"
      failed=1
    fi
    if cmp -s "$out.native" "$out.$target"; then
      echo "$name on $target: same ($lines lines, exit $status, $took s)"
      continue
    fi
    failed=1
    local plain=$out.$target.lf
    tr -d '\r' <"$out.$target" >"$plain"
    local ends=""
    grep -q $'\r' "$out.$target" && ends=", with CR LF line ends"
    if cmp -s "$out.native" "$plain"; then
      echo "$name on $target: differs only in its line ends (CR LF) ($lines lines, $took s)"
      continue
    fi
    # Lines start with their frame number, then the operation, "state" or
    # "checksum".
    diff "$out.native" "$plain" | grep '^[<>]' >"$out.$target.diff" || true
    echo "$name on $target: $(awk '$1 == "<" && $3 != "state" && $3 != "checksum"' "$out.$target.diff" | wc -l) trace," \
      "$(awk '$1 == "<" && $3 == "state"' "$out.$target.diff" | wc -l) state and" \
      "$(awk '$1 == "<" && $3 == "checksum"' "$out.$target.diff" | wc -l) checksum lines differ, frames" \
      "$(awk '{ print $2 }' "$out.$target.diff" | sort -un |
        awk 'NR == 1 { f = $1 } { l = $1 } END { print f "-" l }')$ends ($took s)"
    show_first_difference "$out.native" "$plain"
  done
}

runs_start=$(date +%s%N)
while read -r name options; do
  [[ -z $name || $name == \#* ]] && continue
  # shellcheck disable=SC2086  # the options are words on purpose
  run_all "$name" --trace --state --checksums --input "$golden/$name.keys" $options
  # The tool's own output must match the kept one too, or the comparison
  # says nothing.
  if ! gzip -dc "$golden/$name.out.gz" | cmp -s - "$compare/$name.native"; then
    echo "$name: the native tool's output is not the golden one"
    failed=1
  fi
done <"$golden/replays.txt"
for recording in "${recordings[@]}"; do
  # To its last key event or checksum, whichever comes later.
  last=$(awk '$1 ~ /^[0-9]+$/ && $1 > m { m = $1 }
              $1 == "#" && $2 == "checksum" && $3 > m { m = $3 }
              END { print m + 1 }' "$recording")
  run_all "recording-$(basename "$recording")" --trace --state --checksums --input "$recording" \
    --frames "$last"
done
ports_add_timing runs "$(awk -v ns=$(($(date +%s%N) - runs_start)) 'BEGIN { printf "%.1f", ns / 1e9 }')"

ports_print_timings
exit $failed
