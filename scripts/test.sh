#!/usr/bin/env bash
# Sets up, builds everything and runs every test: the README's test command, and CI's.
#
#   scripts/test.sh          every module, its tests, its fuzzers and the benchmarks built
#                            with AddressSanitizer and UndefinedBehaviorSanitizer
#                            (build-sanitize/); every test and fuzzer runs there (the
#                            benchmarks are only built: they measure the optimised build/)
#   scripts/test.sh --plain  the optimised build with its tests, run (quicker, no sanitizers)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${TOVO_JOBS:-$(nproc 2>/dev/null || echo 2)}
"$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen

# Trees made for tests carry the test driver the driven tests start pellora with, and are
# configured afresh each time so that the layer check sees every file as it is now.
export TOVO_RECONFIGURE=1

# Runs ctest with a temporary folder and a runtime folder of the run's own. The tests must
# leave the temporary folder as they found it (every test program's scratch folder goes at
# its exit): what is left there is named and fails the run. Only the tests write there, so
# nothing of the system's or of other processes' can be taken for theirs (the system's own
# temporary folder is not compared, for that reason). The runtime folder keeps the tests
# off the session's; the libraries they load make their own folders in it (pulse/,
# dbus-1/), so it is not compared, only removed. The names are short: a local socket's
# path below them has room for 107 bytes.
run_tests() {
  local base status=0 left
  base=$(mktemp -d "${TMPDIR:-/tmp}/tovo-XXXXXX")
  mkdir -m 700 "$base/t" "$base/r"
  TMPDIR="$base/t" XDG_RUNTIME_DIR="$base/r" ctest --output-on-failure --parallel "$jobs" --timeout 900 || status=$?
  left=$(find "$base/t" -mindepth 1 -maxdepth 3 | sed "s|^$base/t/|\$TMPDIR/|") || true
  if [ -n "$left" ]; then
    echo "test.sh: the tests left these behind in their temporary folder ($(wc -l <<<"$left") names):" >&2
    head -n 100 <<<"$left" >&2
    status=1
  fi
  chmod -R u+rwx "$base" 2>/dev/null || true
  rm -rf "$base"
  return $status
}

if [ "${1:-}" = "--plain" ]; then
  "$root/scripts/build.sh" "$root/build-plain" -DTOVO_BUILD_TESTS=ON -DTOVO_TEST_DRIVER=ON
  cd "$root/build-plain"
  run_tests
  exit 0
fi

# The layer check runs when a tree is configured and sees the files that tree lists: the
# optimised tree has no fuzzers, and a build may leave the tests, or the tests and the
# benchmarks (and with them every test-support library), out. Configure those shapes
# too (nothing is built) so that none can break a developer's build unseen.
for shape in "ON ON OFF" "OFF ON OFF" "OFF OFF OFF"; do
  read -r tests benchmarks driver <<<"$shape"
  TOVO_CONFIGURE_ONLY=1 "$root/scripts/build.sh" "$root/build-configure-check" \
    -DTOVO_BUILD_TESTS=$tests -DTOVO_BUILD_BENCHMARKS=$benchmarks -DTOVO_TEST_DRIVER=$driver
done

# Shared libraries: statically linked, every test program, fuzzer and benchmark carried
# its own copy of the stack under it (13 GB of tree; CI's disk ran out).
dir="$root/build-sanitize"
# A road test takes two of ctest's slots, but one on two cores (src/Pellora/CMakeLists.txt).
road_slots=2
if [ "$jobs" -le 2 ]; then
  road_slots=1
fi
"$root/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Debug -DTOVO_SANITIZE=ON -DTOVO_BUILD_BENCHMARKS=ON -DTOVO_SHARED=ON \
  -DTOVO_TEST_DRIVER=ON -DTOVO_ROAD_SLOTS=$road_slots
# clang 14's runtime may take a dynamic TLS block for an old glibc's and read the words
# before it, and its leak check then dies at exit ("Tracer caught signal 11"); glibc since
# 2.25 needs no such reading.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_init_order=1:intercept_tls_get_addr=0
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$dir"
run_tests
