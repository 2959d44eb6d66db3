#!/usr/bin/env bash
# Installs from Debian's packages the tool chains of the Windows and browser
# builds, only those that this machine does not have yet. Only the port builds
# and their tests call this; building and playing the game on Linux never does.
#   toolchains.sh windows|web|all
#     windows: MinGW-w64 g++ with posix threads, and Wine to run the result
#     web:     emscripten, and node to run the result
set -euo pipefail

common=(cmake ninja-build pkg-config dpkg-dev xz-utils bzip2 libstb-dev)
# Windows: the compiler and Wine, and for the game zlib (which Debian ships
# built for Windows), meson (libepoxy's build) and zip; a Japanese font for
# the game's messages under Wine, which has none of its own.
windows=(g++-mingw-w64-x86-64-posix wine64 libz-mingw-w64-dev meson zip fonts-vlgothic)
web=(emscripten nodejs)

packages=("${common[@]}")
case ${1:-} in
windows) packages+=("${windows[@]}") ;;
web) packages+=("${web[@]}") ;;
all) packages+=("${windows[@]}" "${web[@]}") ;;
*)
  echo "usage: $0 windows|web|all" >&2
  exit 2
  ;;
esac

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  if [[ $status != "install ok installed" ]]; then
    missing+=("$package")
  fi
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}" >&2
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  as_root=(sudo)
fi
install() {
  # Other builds on this machine may be installing too: wait for dpkg's lock.
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends \
    -o DPkg::Lock::Timeout=600 "${missing[@]}"
}
if ! install; then
  "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 update
  install
fi
