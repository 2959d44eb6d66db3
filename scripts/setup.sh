#!/usr/bin/env bash
# Installs the Debian packages that building and playing the game need and
# this machine does not have yet, then configures and builds. With --tests it
# also installs what the tests, benchmarks and checks need; with
# --install-only it stops after installing.
#   setup.sh [--tests] [--install-only] [BUILD_DIR [extra cmake options...]]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
with_tests=
install_only=
while [[ ${1:-} == --* ]]; do
  case $1 in
    --tests) with_tests=1 ;;
    --install-only) install_only=1 ;;
    *) echo "setup.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libpng-dev libmpg123-dev libepoxy-dev
  libmp3lame-dev libstb-dev libgl1-mesa-dri libegl-mesa0
  libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev
)
# SDL2_mixer only for the tests, which hold the game's sound decoding against
# its decoder.
test_packages=(
  libsdl2-mixer-dev git libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev clang-format
  xvfb xdotool x11-apps xfonts-base x11-utils imagemagick openbox desktop-file-utils
  python3 postgresql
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

[[ -n $install_only ]] && exit 0
build_dir=$1
shift
cmake -S "$here" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
