#!/usr/bin/env bash
# Configures and builds the tree: scripts/build.sh BUILD_DIR [cmake options...]
# BUILD_TARGETS, when set, limits the build to those targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$1; shift
cmake -S "$root" -B "$build_dir" "$@" >/dev/null
targets=()
for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build_dir" -j "$(nproc)" "${targets[@]}"
