#!/usr/bin/env bash
# Writes the sample data tree (placeholder pictures, tones, music and small
# playable stages made by our own code) into <folder>/data/, and nothing
# outside it. Builds the generator in build/ first when it is missing or stale.
# Usage: scripts/make-sample-data.sh <folder> [--archives]
#   --archives  writes one scrambled ".dat" archive per top folder of data/
#               instead of loose files.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 <folder> [--archives]" >&2
  exit 2
fi
build="$here/build"
tool="$build/tools/make_sample_data"
# Configured like scripts/setup.sh does (which also installs what is missing).
[ -f "$build/CMakeCache.txt" ] || cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target make_sample_data >/dev/null
mkdir -p "$1"
exec "$tool" "$@"
