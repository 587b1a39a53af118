#!/usr/bin/env bash
# Sets up, builds everything and starts Tovo AI (or, with --open-edit or --sample, the
# editor alone on one edit file).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The editor alone on one edit file: scripts/run.sh --open-edit FILE [--media DIR], or --sample DIR.
case "${1:-}" in
  --open-edit|--sample) exec "$root/scripts/editor-demo.sh" "$@" ;;
esac
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
app="$root/build/apps/pellora/pellora"
if [ -x "$app" ]; then
  exec "$app" "$@"
fi
echo "Tovo AI: everything built, but there is no pellora executable at $app to start."
