#!/usr/bin/env bash
# Installs what is missing, builds and runs the test programs of one of the
# builds of CMakePresets.json (the window tests start a virtual X server of
# their own):
#   scripts/run-tests.sh [PRESET [cmake options...]]
# PRESET is release (the default, in build/), asan (AddressSanitizer and
# UndefinedBehaviorSanitizer, in build-asan/) or tsan (ThreadSanitizer, in
# build-tsan/); each runs every test. The options go to cmake's configure
# step; CTEST_ARGS go to ctest, e.g. CTEST_ARGS="-R ^engine$".
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL, when set, are the
# numbers of build jobs and of test programs run at once; by default each is
# the number of cores this script may use.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-release}
shift $(($# > 0 ? 1 : 0))

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$preset" "$preset" "$@"

cd "$root"
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
ctest --preset "$preset" ${CTEST_ARGS:-}
