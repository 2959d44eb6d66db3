#!/usr/bin/env bash
# Sets up and builds the game, then starts it from the folder that holds Resources/.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh" "$here/build" -DVARKELO_BUILD_TESTS=OFF
cd "$here/build/bin"
exec ./varkelo "$@"
