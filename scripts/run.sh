#!/usr/bin/env bash
# Sets up, builds and runs Vespane locally.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
echo "Vespane is served at http://127.0.0.1:8080/"
cd web && exec npx vite preview --port 8080
