#!/usr/bin/env bash
# Runs every benchmark; each prints medians and ratios against a baseline measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
for bench in web/bench/run.sh server/bench/run.sh desktop/bench/run.sh; do
  [ -e "$bench" ] || continue
  echo "== $bench"
  "$bench"
done
