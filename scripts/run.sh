#!/usr/bin/env bash
# Sets up, builds and runs Vespane locally.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
echo "Vespane is served at http://127.0.0.1:8080/"
# With a display, the desktop program opens too, pointed at the local service.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  VESPANE_SERVICE_URL=http://127.0.0.1:8080 build/release/desktop/vespane &
fi
cd web && exec npx vite preview --port 8080
