#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the application need;
# with the argument "fuzz", also clang and its libFuzzer runtime for the fuzz
# targets (scripts/fuzz.sh). Quick when they are all there already: apt-get
# runs only for missing ones.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev libgtk-3-dev libxrandr-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev libavfilter-dev
  libvpx-dev libvorbis-dev libogg-dev libjsoncpp-dev
  libgtest-dev libgmock-dev
  xvfb xauth xdg-utils
)
if [ "${1:-}" = "fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
