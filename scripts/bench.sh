#!/usr/bin/env bash
# Runs every benchmark; each prints medians and ratios against a baseline measured in the same run.
# A benchmark that fails is reported and the others still run; the run then ends non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
failed=()
for bench in web/bench/run.sh server/bench/run.sh desktop/bench/run.sh; do
  [ -e "$bench" ] || continue
  echo "== $bench"
  "$bench" || failed+=("$bench (exit $?)")
done
if [ ${#failed[@]} -gt 0 ]; then
  printf 'failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
