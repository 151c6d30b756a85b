#!/usr/bin/env bash
# Sets up, builds and runs Vespane locally: the service on 127.0.0.1:8080 with the built pages.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
echo "Vespane is served at http://127.0.0.1:8080/ (mail goes to vespane-data/outbox/)"
exec build/release/server/vespane-server --listen 127.0.0.1:8080 --data-dir vespane-data \
  --web-root web/dist --public-url http://127.0.0.1:8080
