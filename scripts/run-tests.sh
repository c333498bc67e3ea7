#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test program (the
# window tests start a virtual X server of their own). Extra arguments go to
# cmake, e.g. scripts/run-tests.sh -DTOLV_SANITIZE=address,undefined with
# BUILD_DIR set; CTEST_ARGS go to ctest, e.g. CTEST_ARGS="-R ^engine$".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$build_dir" "$@"

export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
cd "$build_dir"
ctest --output-on-failure -j "$(nproc)" ${CTEST_ARGS:-}
