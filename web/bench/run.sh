#!/usr/bin/env bash
# Runs the benchmarks of the pages in headless Chromium; add a name here for each bench/<name>.bench.ts.
set -euo pipefail
cd "$(dirname "$0")/.."
node bench/run-bench.mjs store-save views-render
# The offline web app against the release build of the service, hosting the shipped pages.
VESPANE_SERVER_BIN="${VESPANE_SERVER_BIN:-$PWD/../build/release/server/vespane-server}" \
  npx playwright test -c bench/offline-app.config.ts
