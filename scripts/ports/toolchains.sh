#!/usr/bin/env bash
# Installs from Debian's packages the tool chains of the Windows and browser
# builds, only those that this machine does not have yet. Only the port builds
# and their tests call this; building and playing the game on Linux never does.
#   toolchains.sh windows|web|all
#     windows: MinGW-w64 g++ with posix threads, and Wine to run the result
#     web:     emscripten, and node to run the result
set -euo pipefail

common=(cmake ninja-build pkg-config dpkg-dev xz-utils bzip2)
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

"$(dirname "${BASH_SOURCE[0]}")/../install-missing.sh" "${packages[@]}"
