#!/usr/bin/env bash
# Installs what is missing, builds the application alone (in build/) and
# starts Tolv Encoder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" release app

exec "$root/build/app/TolvEncoder"
