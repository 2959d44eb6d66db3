#!/usr/bin/env bash
# Regenerates the golden replays on purpose: builds the test build, prints how
# each replay's output differs from what is kept, then keeps the new output.
# Say in the commit which frames changed and why.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
cmake --build --preset linux --parallel "$(nproc)" --target varkelo-replay
"$here/tests/golden/golden.sh" "$here/build/linux/bin" --update
