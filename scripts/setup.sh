#!/usr/bin/env bash
# Installs the Debian packages that building and playing the game need and
# this machine does not have yet, then configures and builds a target of
# CMakePresets.json. With --tests it also installs what the tests, benchmarks
# and checks need; with --install-only it stops after installing.
#   setup.sh [--tests] [--install-only] [PRESET [extra cmake options...]]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
with_tests=
install_only=
while [[ ${1:-} == --* ]]; do
  case $1 in
  --tests) with_tests=1 ;;
  --install-only) install_only=1 ;;
  *)
    echo "setup.sh: unknown option $1" >&2
    exit 2
    ;;
  esac
  shift
done

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libpng-dev libmpg123-dev libepoxy-dev
  libmp3lame-dev libgl1-mesa-dri libegl-mesa0
  libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev
)
# SDL2_mixer only for the tests, which hold the game's sound decoding against
# its decoder; stb only for a benchmark, which holds the picture decoding
# against its own; shellcheck for the scripts' check.
test_packages=(
  libsdl2-mixer-dev git libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev clang-format
  xvfb xdotool x11-apps xfonts-base x11-utils imagemagick openbox desktop-file-utils
  libstb-dev shellcheck python3 postgresql
)
if [[ -n $with_tests ]]; then
  packages+=("${test_packages[@]}")
fi
"$here/scripts/install-missing.sh" "${packages[@]}"

[[ -n $install_only ]] && exit 0
preset=$1
shift
cd "$here"
cmake --preset "$preset" "$@"
cmake --build --preset "$preset" --parallel "$(nproc)"
