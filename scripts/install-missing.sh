#!/usr/bin/env bash
# Installs, from Debian's packages, those of the given packages that this
# machine does not have yet; does nothing when every one is there. Other
# builds on this machine may be installing too: waits for dpkg's lock, and
# updates the package lists only when an install fails without it.
#   install-missing.sh PACKAGE...
set -euo pipefail

missing=()
for package in "$@"; do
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
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends \
    -o DPkg::Lock::Timeout=600 "${missing[@]}"
}
if ! install; then
  "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 update
  install
fi
