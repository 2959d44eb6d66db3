#!/usr/bin/env bash
# Builds the game, its tools and its tests once more with AddressSanitizer and
# UndefinedBehaviorSanitizer (no benchmarks), then runs a seeded random-input
# soak of the replay tool and the whole test suite under them. Any report
# fails the run.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$here/build/sanitize

# The sanitize preset: every program built with both sanitizers, and with the
# OpenGL driver kept loaded (see CMakeLists.txt).
"$here/scripts/setup.sh" --tests sanitize -DVARKELO_WERROR=ON -DVARKELO_BUILD_TESTS=ON

export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$here/tests/sanitize/leaks.supp:print_suppressions=0
# The leak checker's tracer, stopping every thread at a program's exit,
# crashes on the software OpenGL driver's rasteriser threads now and then
# ("LeakSanitizer has encountered a fatal error" after the tests passed):
# under the sanitizers the driver draws on the calling thread instead.
export LP_NUM_THREADS=0
# With no session bus named, SDL's start-up has the bus library start one,
# from a child forked inside the sanitized game, and now and then that child
# never answers: the window tests then wait for a window that never opens. A
# bus that is not there fails at once.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/varkelo-no-session-bus

"$here/tests/sanitize/soak.sh" "$build/bin"
cd "$here"
ctest --preset sanitize --parallel "$(nproc)" --timeout 900
