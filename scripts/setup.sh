#!/usr/bin/env bash
# Installs what is missing (Debian 12 packages) and builds the game and its tests.
# Usage: scripts/setup.sh [build-dir] [extra cmake options...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
shift || true

# libx11-dev: the keys held through a focus change; xvfb, x11-xkb-utils
# (xkbcomp) and xdotool: the tests that change a real window's focus.
packages=(g++ clang cmake pkg-config make libsdl2-dev zlib1g-dev libpng-dev libjpeg-dev libogg-dev
  libvorbis-dev libfreetype-dev libfontconfig-dev fonts-ipafont-gothic googletest libgtest-dev
  libbenchmark-dev libclang-rt-14-dev python3 ninja-build libx11-dev xvfb x11-xkb-utils xdotool)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
fi

# Ninja schedules the many small compiles with less overhead than make. A
# folder configured before keeps the generator it was made with.
generator=()
if [ ! -e "$build/CMakeCache.txt" ]; then
  generator=(-G Ninja)
fi
cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" -j"$(nproc)"
