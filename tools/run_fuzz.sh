#!/usr/bin/env bash
# Builds every fuzzer (tests/fuzz/*_fuzz.cpp) with clang in its own build
# folder and runs each for a few seconds. Fails when a fuzzer does not build
# or finds a crash. Usage: tools/run_fuzz.sh [build-dir] [seconds] [runs]
# CI runs each for 5 seconds; the soak before a release is
#   nice tools/run_fuzz.sh build-fuzz 600 1000000
# (each fuzzer until a million runs or ten minutes, whichever comes first).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${1:-$here/build-fuzz}")"
seconds="${2:-5}"
runs="${3:--1}"

targets=()
for src in "$here"/tests/fuzz/*_fuzz.cpp; do
  [ -e "$src" ] || continue
  targets+=("$(basename "$src" .cpp)")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "run_fuzz: no fuzzers under tests/fuzz" >&2
  exit 1
fi

# The libraries get the fuzzer's coverage hooks too, so that it sees the code under test,
# and the check of float-to-int conversions out of range (a settings file's volume
# percent), which stops the run like a crash.
generator=()
if [ ! -e "$build/CMakeCache.txt" ] && command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi
cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHVT_FUZZ=ON -DHVT_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,float-cast-overflow -fno-sanitize-recover=float-cast-overflow -fno-omit-frame-pointer" >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" write_fuzz_seeds

# No window or sound device: the picture fuzzer draws off screen.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# SDL keeps a few allocations for the life of the process: leaks are not crashes here.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"

# Each fuzzer keeps its corpus in its own folder; a crash leaves its input
# in fuzz-artifacts/<name>/ and fails this script (after every fuzzer ran).
# The fuzzers run side by side, each with its own log, shown once all ended.
run_one() {
  local name="$1"
  local corpus="$build/fuzz-corpus/$name"
  local artifacts="$build/fuzz-artifacts/$name/"
  local kept=()
  # Seed inputs kept with the sources (tests/fuzz/seeds/<name>/), when there are any.
  [ -d "$here/tests/fuzz/seeds/$name" ] && kept+=("$here/tests/fuzz/seeds/$name")
  "$build/tests/$name" -max_total_time="$seconds" -runs="$runs" -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts" "$corpus" "${kept[@]}" > "$build/fuzz-logs/$name.log" 2>&1
}

mkdir -p "$build/fuzz-logs"
pids=()
for name in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus" "$build/fuzz-artifacts/$name/"
  # An empty corpus starts from the fixture writers' small valid files.
  if [ -z "$(ls -A "$corpus")" ]; then
    seeds="$build/fuzz-seeds"
    [ -d "$seeds" ] || "$build/tools/write_fuzz_seeds" "$seeds"
    [ -d "$seeds/$name" ] && cp "$seeds/$name"/* "$corpus"/
  fi
  echo "run_fuzz: $name for ${seconds}s"
  run_one "$name" &
  pids+=("$!")
done
failed=()
for i in "${!targets[@]}"; do
  if ! wait "${pids[$i]}"; then
    failed+=("${targets[$i]}")
  fi
  cat "$build/fuzz-logs/${targets[$i]}.log"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "run_fuzz: crashes in ${failed[*]} (inputs under $build/fuzz-artifacts/)" >&2
  exit 1
fi
echo "run_fuzz: ${targets[*]} ran ${seconds}s each without a crash"
