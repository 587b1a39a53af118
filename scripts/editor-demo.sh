#!/usr/bin/env bash
# Builds the optimised tree's editor_demo and starts it with the given arguments:
#   scripts/editor-demo.sh --open-edit FILE [--media DIR]
#   scripts/editor-demo.sh --sample DIR     (makes its media with espeak-ng and ffmpeg)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
dir="$root/build-release"
jobs=${TOVO_JOBS:-$(nproc 2>/dev/null || echo 2)}
TOVO_CONFIGURE_ONLY=1 "$root/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOVO_BUILD_TESTS=OFF -DTOVO_BUILD_BENCHMARKS=OFF
cmake --build "$dir" --target editor_demo --parallel "$jobs"
exec "$dir/apps/editor-demo/editor_demo" "$@"
