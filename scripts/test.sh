#!/usr/bin/env bash
# Sets up and builds everything with warnings as errors, then runs every test.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh" --tests "$here/build-test" -DVARKELO_WERROR=ON -DVARKELO_BUILD_TESTS=ON
cd "$here/build-test"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
# The same once more under the address and undefined-behaviour sanitizers.
if [[ -z ${VARKELO_SKIP_SANITIZE:-} ]]; then
  "$here/scripts/sanitize.sh"
fi
