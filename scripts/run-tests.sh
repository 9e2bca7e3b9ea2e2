#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite through
# ctest: built with AddressSanitizer and UndefinedBehaviorSanitizer, each
# fuzzer for a few seconds, and last the ordinary build.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

"$here/scripts/setup.sh" "$here/build"

# SDL keeps a few allocations for the life of the process: leaks are not checked.
export ASAN_OPTIONS="detect_leaks=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
"$here/scripts/setup.sh" "$here/build-sanitize" -DHVT_SANITIZE=ON -DHVT_BENCHMARKS=OFF
ctest --test-dir "$here/build-sanitize" -j"$jobs" --output-on-failure

"$here/tools/run_fuzz.sh" "$here/build-fuzz" 5

ctest --test-dir "$here/build" -j"$jobs" --output-on-failure
