#!/usr/bin/env bash
# Configures and builds into a build folder. Usage: build.sh <build-dir> [cmake args...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
jobs=${TOVO_JOBS:-$(nproc 2>/dev/null || echo 2)}
# -g1 (line tables) keeps stack traces readable at a third less compile time than -g.
cmake -S "$root" -B "$dir" -G Ninja -DTOVO_WERROR=ON \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  "$@" >/dev/null
# TOVO_CONFIGURE_ONLY=1 stops after the configure step (and its layer check).
if [ "${TOVO_CONFIGURE_ONLY:-}" = 1 ]; then
  exit 0
fi
cmake --build "$dir" --parallel "$jobs"
