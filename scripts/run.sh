#!/usr/bin/env bash
# Sets up, builds everything and starts Tovo AI.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
app="$root/build/apps/pellora/pellora"
if [ -x "$app" ]; then
  exec "$app" "$@"
fi
echo "Tovo AI: everything built, but there is no pellora executable at $app to start."
