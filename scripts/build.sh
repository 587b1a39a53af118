#!/usr/bin/env bash
# Configures and builds into a build folder. Usage: build.sh <build-dir> [cmake args...]
#
# A folder already configured with the same arguments is not configured again: ninja re-runs
# the configure step itself when a CMakeLists.txt (or the set of module folders) changes, so
# an unchanged tree builds nothing. TOVO_RECONFIGURE=1 configures anyway (the layer check
# runs then; test.sh asks for it). TOVO_BUILD_TARGETS="a b" builds only those targets and
# what they need; TOVO_CONFIGURE_ONLY=1 stops after the configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
jobs=${TOVO_JOBS:-$(nproc 2>/dev/null || echo 2)}
# -g1 (line tables) keeps stack traces readable at a third less compile time than -g. The
# optimised trees take no debug info unless -DTOVO_LINE_TABLES=ON (CMakeLists.txt says why).
args=(-G Ninja -DTOVO_WERROR=ON
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
  -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG"
  "$@")
stamp="$dir/.tovo-configure-args"
wanted=$(printf '%s\n' "${args[@]}")
if [ "${TOVO_CONFIGURE_ONLY:-}" = 1 ] || [ "${TOVO_RECONFIGURE:-}" = 1 ] \
  || [ ! -f "$dir/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$wanted" ]; then
  rm -f "$stamp"
  cmake -S "$root" -B "$dir" "${args[@]}" >/dev/null
  printf '%s\n' "$wanted" > "$stamp"
fi
if [ "${TOVO_CONFIGURE_ONLY:-}" = 1 ]; then
  exit 0
fi
targets=()
for target in ${TOVO_BUILD_TARGETS:-}; do
  targets+=(--target "$target")
done
cmake --build "$dir" --parallel "$jobs" "${targets[@]}"
