#!/usr/bin/env bash
# Builds the archive fuzzer with clang in its own build folder and runs it
# for a few seconds. Usage: tools/run_fuzz.sh [build-dir] [seconds]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${1:-$here/build-fuzz}")"
seconds="${2:-5}"

# The libraries get the fuzzer's coverage hooks too, so that it sees the reader.
cmake -S "$here" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHVT_FUZZ=ON -DHVT_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer" >/dev/null
cmake --build "$build" -j4 --target archive_fuzz

corpus="$build/fuzz-corpus/archive"
artifacts="$build/fuzz-artifacts/"
mkdir -p "$corpus" "$artifacts"
# The fuzzer writes its scratch archive into a temporary folder of its own;
# a crash leaves its input in fuzz-artifacts/ and fails this script.
"$build/tests/archive_fuzz" -max_total_time="$seconds" -rss_limit_mb=2048 -artifact_prefix="$artifacts" "$corpus"
