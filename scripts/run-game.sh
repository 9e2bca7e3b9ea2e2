#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in the current folder
# (the game reads data/ and writes its files relative to where it is started).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh" "$here/build"
exec "$here/build/halvertide"
