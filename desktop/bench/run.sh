#!/usr/bin/env bash
# Benchmarks of the desktop program under Xvfb: start to load event, peak memory of the process
# tree, stripped size, and the bridge's cost per request. Expects scripts/build.sh to have run.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${VESPANE_BUILD_DIR:-build/release}
exec python3 desktop/bench/desktop_bench.py \
  "$build/desktop/vespane" "$build/desktop/vespane_shell_fixture" web/dist
