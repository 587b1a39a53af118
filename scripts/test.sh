#!/usr/bin/env bash
# Sets up, builds everything and runs every test. With --sanitize it instead builds
# every module with AddressSanitizer and UndefinedBehaviorSanitizer and runs their tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${TOVO_JOBS:-$(nproc 2>/dev/null || echo 2)}
"$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen

if [ "${1:-}" = "--sanitize" ]; then
  dir="$root/build-sanitize"
  "$root/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Debug -DTOVO_SANITIZE=ON \
    -DTOVO_BUILD_BENCHMARKS=OFF
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_init_order=1
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  dir="$root/build"
  "$root/scripts/build.sh" "$dir"
fi
cd "$dir"
ctest --output-on-failure --parallel "$jobs" --timeout 300
