#!/usr/bin/env bash
# Sets up, builds and runs every test suite; ends with one line "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
results=$root/build/test-results
# CTest starts and stops its own PostgreSQL cluster; this also stops it when the run is cut short.
trap 'server/tests/postgres-cluster.sh stop build/test/server/postgres-cluster.state' EXIT
rm -rf "$results" && mkdir -p "$results"

# A step that is not itself a test suite (lint, build) counts as one failed test when it fails.
step() {
  local name=$1
  shift
  echo "== $name"
  if ! "$@"; then
    echo "$name" >>"$results/failed-steps"
    return 1
  fi
}

# A test suite counts its own failures; it counts as one failed test only when it ended without
# writing its report (it crashed, or could not start).
suite() {
  local name=$1 report=$2
  shift 2
  echo "== $name"
  if ! "$@" && [ ! -s "$report" ]; then
    echo "$name" >>"$results/failed-steps"
    return 1
  fi
}

step setup scripts/setup.sh || { node scripts/summarize-tests.mjs "$results"; exit 1; }
step lint bash -c 'git ls-files -z "*.cpp" "*.h" | xargs -0 clang-format --dry-run --Werror && cd web && npx eslint . && npx prettier --check . && npx tsc --noEmit'
step web-build bash -c 'cd web && npx vite build'
suite web-unit "$results/vitest.json" bash -c "cd web && npx vitest run --reporter=default --reporter=json --outputFile.json='$results/vitest.json'"
step cpp-build bash -c 'cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DVESPANE_SANITIZE=ON >/dev/null && cmake --build build/test -j "$(nproc)"' &&
  suite cpp-tests "$results/ctest.xml" bash -c "cd build/test && ctest --output-on-failure --output-junit '$results/ctest.xml'"
suite web-e2e "$results/playwright.json" bash -c "cd web && CI_JSON_REPORT='$results/playwright.json' npx playwright test --pass-with-no-tests"

node scripts/summarize-tests.mjs "$results"
