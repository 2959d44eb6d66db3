# shellcheck shell=bash disable=SC2034  # the variables are for the scripts that source this
# Sourced by the port build scripts: where things live and how the Windows and
# browser tool chains are called.
#   VARKELO_PORTS_DIR   the build folder of the ports (default: build-ports/)
#   VARKELO_PORTS_DEPS  where the libraries built for the ports and their
#                       sources are kept (default: ~/.cache/varkelo/ports-deps,
#                       as cmake/ports-prefix.cmake); outside the work tree, it
#                       outlives a fresh clone
#   VARKELO_JOBS        parallel build jobs (default: the cores, at most 6)

ports_repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
ports_dir=${VARKELO_PORTS_DIR:-$ports_repo/build-ports}
mkdir -p "$ports_dir"
ports_dir=$(cd "$ports_dir" && pwd)
ports_jobs=${VARKELO_JOBS:-$(($(nproc) < 6 ? $(nproc) : 6))}
ports_deps=${VARKELO_PORTS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/varkelo/ports-deps}
mkdir -p "$ports_deps"
ports_deps=$(cd "$ports_deps" && pwd)
ports_sources=$ports_deps/src

# The prefix of a target's libraries: windows or wasm.
ports_prefix() {
  echo "$ports_deps/$1/prefix"
}

# The native bin/ with Resources/ and icons/ that the ports take their data
# from: the headless preset's, built (warnings as errors, no tests) when a
# script is given none.
ports_native_build() {
  (cd "$ports_repo" && cmake --preset headless -DVARKELO_BUILD_TESTS=OFF &&
    cmake --build --preset headless --parallel "$ports_jobs")
}
ports_native_bin=$ports_repo/build/headless/bin

# ports_configure PRESET [cmake options...]: configures the windows or web
# preset's build folder, build/PRESET, against the libraries built for it.
# One configured against other builds of the libraries, or with another tool
# chain file, starts afresh: CMake keeps what pkg-config said and where the
# libraries were found the first time.
ports_configure() {
  local preset=$1 target key build
  shift
  target=$([[ $preset == web ]] && echo wasm || echo "$preset")
  build=$ports_repo/build/$preset
  key=$(cat "$ports_deps/$target/stamps/"* "$ports_repo"/cmake/*.cmake 2>/dev/null | sha256sum)
  if [[ $(cat "$build/.deps-key" 2>/dev/null) != "$key" ]]; then
    rm -rf "$build"
    mkdir -p "$build"
    echo "$key" >"$build/.deps-key"
  fi
  if [[ $preset == web ]]; then
    ports_emscripten_env
  fi
  (cd "$ports_repo" && cmake --preset "$preset" -DVARKELO_PORT_PREFIX="$(ports_prefix "$target")" "$@")
}
# ports_build PRESET [cmake --build options...]
ports_build() {
  local preset=$1
  shift
  (cd "$ports_repo" && cmake --build --preset "$preset" --parallel "$ports_jobs" "$@")
}

# The libraries each port's build needs, the game's and the replay tool's.
ports_libraries_windows=(sdl2 mpg123 png sdl2_mixer epoxy)
ports_libraries_wasm=(sdl2 mpg123 zlib png)

# Debian's emscripten keeps its prebuilt system libraries in a cache folder
# that is not ours to write, and is frozen: a library variant that is not
# there cannot be built. The builds get a copy of their own, unfrozen, into
# which emcc may add variants built from its own sources (never a port: those
# would be downloaded, and nothing here asks for one).
ports_emscripten_env() {
  local debian_cache version
  debian_cache=$(em-config CACHE 2>/dev/null || echo /usr/share/emscripten/cache)
  # em-config answers with the cache in force, which may be ours already.
  [[ $debian_cache == "$ports_dir/emcache" ]] && debian_cache=/usr/share/emscripten/cache
  version=$(cat /usr/share/emscripten/emscripten-version.txt 2>/dev/null || echo unknown)
  export EM_CACHE=$ports_dir/emcache
  export EM_FROZEN_CACHE= # empty: not frozen
  if [[ $(cat "$EM_CACHE/.copied-from" 2>/dev/null) != "$debian_cache $version" ]]; then
    echo "ports: copying emscripten $version's system libraries to $EM_CACHE" >&2
    rm -rf "$EM_CACHE"
    mkdir -p "$EM_CACHE"
    cp -a --reflink=auto "$debian_cache/." "$EM_CACHE/"
    echo "$debian_cache $version" >"$EM_CACHE/.copied-from"
  fi
  # emcc's JavaScript optimiser needs acorn, which Debian keeps here.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
}

# node for a module built by emscripten 3.1.6: node 20's fetch would make the
# module fetch its .wasm as a URL instead of reading the file.
ports_node=(node --no-experimental-fetch)

# Wine with a prefix of its own, quiet, without the Mono and Gecko installers
# (nothing here needs .NET or the HTML engine). Programs are looked for only
# where a clean Windows looks: WINEPATH (often set to MinGW's folders, whose
# DLLs no Windows has) and WINEDLLPATH add no folder.
ports_wine_env() {
  unset WINEPATH WINEDLLPATH
  export WINEPREFIX=$ports_dir/wine
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
}
ports_wine64() {
  if command -v wine64 >/dev/null; then
    command -v wine64
  elif [[ -x /usr/lib/wine/wine64 ]]; then
    echo /usr/lib/wine/wine64
  else
    echo "ports: no wine64 (Debian package wine64)" >&2
    return 1
  fi
}

# Runs a command with its output in LOG, prints how long it took, and shows the
# log's end if it fails.
ports_timed() {
  local log=$1 label=$2 start status=0
  shift 2
  mkdir -p "$(dirname "$log")"
  start=$(date +%s%N)
  # In the background, so that set -e holds inside the command: it would not
  # in the left-hand side of ||.
  "$@" >"$log" 2>&1 &
  wait $! || status=$?
  ports_last_seconds=$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.1f", ns / 1e9 }')
  if ((status != 0)); then
    echo "ports: $label failed ($status) after $ports_last_seconds s; the end of $log:" >&2
    tail -n 40 "$log" >&2
    return "$status"
  fi
  echo "ports: $label took $ports_last_seconds s" >&2
}

# ports_folder_options SCRIPT NAMES ARGS...: reads the options --NAME DIR of
# the script's command line into variables of those names, each folder made
# absolute; a name written NAME:make is a folder made when it is missing. Any
# other word shows the script's usage.
ports_folder_options() {
  local script=$1 names=" $2 " name
  shift 2
  while (($# > 0)); do
    name=${1#--}
    if [[ $1 == --* && $# -ge 2 && $names == *" $name:make "* ]]; then
      mkdir -p "$2"
    elif [[ $1 != --* || $# -lt 2 || $names != *" $name "* ]]; then
      ports_usage "$script"
    fi
    printf -v "$name" '%s' "$(cd "$2" && pwd)"
    shift 2
  done
}

# step NAME COMMAND...: runs the command with its output in
# $ports_logs/NAME.log (build-ports/logs unless a script says otherwise),
# timed.
ports_logs=$ports_dir/logs
step() {
  ports_step "$ports_logs" "$@"
}

# What a script takes, from its heading comment down to its `set -euo` line,
# on standard error; exits 2. For a command line the script does not take.
ports_usage() {
  sed -n '2,/^set -euo/p' "$1" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
}

# ports_step LOG_DIR NAME COMMAND...: runs the command timed, with its output
# in LOG_DIR/NAME.log, and adds its time to ports_timings; ports_print_timings
# shows them all at the end.
ports_timings=()
ports_step() {
  local logs=$1 name=$2
  shift 2
  ports_timed "$logs/$name.log" "$name" "$@"
  ports_add_timing "$name" "$ports_last_seconds"
}
ports_add_timing() {
  ports_timings+=("$(printf '%-24s %7s s' "$1" "$2")")
}
ports_print_timings() {
  echo "timings on $(nproc) cores, $ports_jobs jobs:"
  printf '  %s\n' "${ports_timings[@]}"
}
