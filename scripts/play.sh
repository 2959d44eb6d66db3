#!/usr/bin/env bash
# Sets up and builds the game (the linux preset, in build/linux), then starts
# it from the folder that holds Resources/.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh" linux -DVARKELO_BUILD_TESTS=OFF -DVARKELO_WERROR=OFF
cd "$here/build/linux/bin"
exec ./varkelo "$@"
