#!/usr/bin/env bash
# Runs the benchmarks of the pages in headless Chromium; add a name here for each bench/<name>.bench.ts.
set -euo pipefail
cd "$(dirname "$0")/.."
node bench/run-bench.mjs store-save views-render outlying-day
