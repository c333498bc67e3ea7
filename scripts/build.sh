#!/usr/bin/env bash
# Configures one of the builds of CMakePresets.json and builds what one of its
# build presets names:
#   scripts/build.sh CONFIGURE_PRESET BUILD_PRESET [cmake options...]
# e.g. scripts/build.sh release app. The options go to the configure step.
# CMAKE_BUILD_PARALLEL_LEVEL, when set, is the number of jobs; by default one
# job runs on each core this script may use.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
configure_preset=$1
build_preset=$2
shift 2
cd "$root"
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake --preset "$configure_preset" "$@" >/dev/null
cmake --build --preset "$build_preset"
