#!/usr/bin/env bash
# Installs what is missing, builds everything and starts Tolv Encoder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$build_dir"

exec "$build_dir/app/TolvEncoder"
