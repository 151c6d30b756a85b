#!/usr/bin/env bash
# Sets up, builds and runs Vespane locally: the service on 127.0.0.1:8080 with the built pages.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Only the two programs: their tests take minutes to build on a new machine and are not run here.
scripts/build.sh build/release -DVESPANE_BUILD_TESTS=OFF
echo "Vespane is served at http://127.0.0.1:8080/ (mail goes to vespane-data/outbox/)"
# With a display, the desktop program opens too, pointed at the local service once it answers.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  (until curl -sf -o /dev/null http://127.0.0.1:8080/; do sleep 0.2; done
   VESPANE_SERVICE_URL=http://127.0.0.1:8080 exec build/release/desktop/vespane) &
fi
exec build/release/server/vespane-server --listen 127.0.0.1:8080 --data-dir vespane-data \
  --web-root web/dist --public-url http://127.0.0.1:8080
