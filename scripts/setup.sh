#!/usr/bin/env bash
# Installs the Debian packages that building and playing the game need and
# this machine does not have yet, then configures and builds. With --tests it
# also installs what the tests, benchmarks and checks need.
#   setup.sh [--tests] BUILD_DIR [extra cmake options...]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
with_tests=
if [[ ${1:-} == --tests ]]; then
  with_tests=1
  shift
fi
build_dir=$1
shift

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libmpg123-dev libepoxy-dev
  libmp3lame-dev libstb-dev libgl1-mesa-dri libegl-mesa0
)
test_packages=(
  git libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev clang-format
  xvfb xdotool x11-apps xfonts-base x11-utils imagemagick openbox desktop-file-utils
)
if [[ -n $with_tests ]]; then
  packages+=("${test_packages[@]}")
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  if [[ $status != "install ok installed" ]]; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  as_root=()
  if [[ $(id -u) -ne 0 ]]; then
    as_root=(sudo)
  fi
  "${as_root[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S "$here" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
