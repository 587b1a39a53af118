#!/usr/bin/env bash
# Sets up, builds the application (pellora, its plug-in and icons, and the stand-in service
# for --stand-in) and starts Tovo AI; or, with --open-edit or --sample, the editor alone on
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
TOVO_BUILD_TARGETS="pellora harbormate pellora_icons pellora-stand-in" \
  "$root/scripts/build.sh" "$root/build" -DTOVO_BUILD_TESTS=ON -DTOVO_TEST_DRIVER=OFF
app="$root/build/apps/pellora/pellora"
if [ -x "$app" ]; then
  exec "$app" "$@"
fi
echo "Tovo AI: the application built, but there is no pellora executable at $app to start."
