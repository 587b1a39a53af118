#!/usr/bin/env bash
# Sets up, builds the application (pellora, its plug-ins and icons, and, with --stand-in, the
# stand-in service) and starts Tovo AI; or, with --open-edit or --sample, the editor alone on
# one edit file. Tests, fuzzers and benchmarks are test.sh's; an unchanged tree builds nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The editor alone on one edit file: scripts/run.sh --open-edit FILE [--media DIR], or --sample DIR.
case "${1:-}" in
  --open-edit|--sample) exec "$root/scripts/editor-demo.sh" "$@" ;;
esac
"$root/scripts/setup.sh"
# The stand-in service links the test-support libraries, so tests stay configured; only the
# application's targets are built. No test driver: that is a build made for tests.
targets="pellora webauth_engine harbormate pellora_icons"
# The stand-in and the test-support libraries it is made of are built when they are asked
# for, so the first window does not wait on them; the tree is configured the same either way.
for arg in "$@"; do
  if [ "$arg" = --stand-in ]; then
    targets="$targets pellora-stand-in"
  fi
done
TOVO_BUILD_TARGETS="$targets" \
  "$root/scripts/build.sh" "$root/build" -DTOVO_BUILD_TESTS=ON -DTOVO_TEST_DRIVER=OFF
app="$root/build/apps/pellora/pellora"
if [ -x "$app" ]; then
  exec "$app" "$@"
fi
echo "Tovo AI: the application built, but there is no pellora executable at $app to start."
