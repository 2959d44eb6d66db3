#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs
# every test, in named steps, each printing its name and how long it took:
#   install, configure, build (the linux preset, in build/linux), format
#   (clang-format, the includes' floors, shellcheck and the scripts'
#   indentation), unit, integration, golden, window,
#   headless (the headless preset: the replay tool and its tests built with no
#   SDL and no OpenGL, in build/headless),
#   ports (that tool built for WebAssembly and Windows, every golden replay and
#   a recording of the game's compared frame by frame with the native tool),
#   windows (the game's Windows zip built and played under Wine),
#   web (the game's web page built and tested in headless chromium),
#   sanitize
# VARKELO_SKIP_SANITIZE=1 leaves out the sanitizer build and its runs.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$here/build/linux
jobs=$(nproc)

step() {
  local name=$1
  shift
  echo "=== step $name"
  local start=$SECONDS
  "$@"
  echo "=== step $name passed in $((SECONDS - start)) s"
}

suite() {
  (cd "$build" && ctest --output-on-failure --parallel "$jobs" --timeout 600 "$@")
}

# Every test belongs to one of the steps below; one with no step's label would
# never run.
labels='format|unit|integration|golden|window'
every_test_has_a_step() {
  local unlabelled
  unlabelled=$(cd "$build" && ctest -N -LE "$labels" | sed -n 's/^ *Test *#[0-9]*: //p')
  if [[ -n $unlabelled ]]; then
    echo "tests with none of the labels $labels:"
    echo "$unlabelled"
    return 1
  fi
}

total=$SECONDS
step install "$here/scripts/setup.sh" --tests --install-only
cd "$here"
step configure cmake --preset linux -DVARKELO_WERROR=ON -DVARKELO_BUILD_TESTS=ON
step build cmake --build --preset linux --parallel "$jobs"
step format suite -L format
every_test_has_a_step
step unit suite -L unit
step integration suite -L integration
step golden suite -L golden
step window suite -L window
headless() {
  cmake --preset headless -DVARKELO_BUILD_TESTS=ON
  cmake --build --preset headless --parallel "$jobs"
  ctest --preset headless --parallel "$jobs" --timeout 600
}
step headless headless
# The libraries built for the ports are kept out of the work tree, so that
# a fresh clone builds them only when their sources or recipes change.
export VARKELO_PORTS_DEPS=${VARKELO_PORTS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/varkelo/ports-deps}
step ports "$here/scripts/build-headless-ports.sh" --native "$here/build/headless/bin" \
  --recording "$here/tests/golden/native.rec"
# The Windows game: its zip cross-built, and played under Wine.
windows() {
  "$here/scripts/build-windows.sh" --native "$here/build/headless/bin"
  local zip
  zip=$(echo "$here"/build-windows/Varkelo-*-windows-x64.zip)
  # Nothing in it needs a DLL that a clean Windows lacks.
  "$here/tests/windows/windows_dlls.sh" "$zip"
  "$here/tests/windows/windows_game.sh" "$zip" "$build/bin"
}
step windows windows
step web "$here/scripts/test-web.sh" --native "$build/bin"
if [[ -z ${VARKELO_SKIP_SANITIZE:-} ]]; then
  step sanitize "$here/scripts/sanitize.sh"
fi
echo "=== all steps passed in $((SECONDS - total)) s"
