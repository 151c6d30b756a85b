#!/usr/bin/env bash
# Sets up, builds and runs every test suite; ends with one line "N passed, N failed".
# Stages that need nothing of each other run side by side: lint and the web unit tests beside the
# C++ build, then CTest (itself running its tests in parallel) beside the browser tests.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
results=$root/build/test-results
# CTest starts and stops its own PostgreSQL cluster; this also stops it when the run is cut short.
trap 'server/tests/postgres-cluster.sh stop build/test/server/postgres-cluster.state' EXIT
rm -rf "$results" && mkdir -p "$results"

# Runs one stage with its output kept in build/test-results/<name>.log, then prints that output
# whole under the stage's name with its time, so that stages running at once do not mix lines.
# A stage that is not itself a test suite (lint, build) counts as one failed test when it fails.
# A suite, given the report it writes, counts its own failures; it counts as one failed test only
# when it ended without writing its report (it crashed, or could not start).
stage() {
  local name=$1 report=$2
  shift 2
  local log=$results/$name.log start=$SECONDS status=0 outcome=passed
  echo "== $name started"
  "$@" >"$log" 2>&1 || status=$?
  if ((status != 0)); then
    outcome="failed (exit $status)"
    [ -n "$report" ] && [ -s "$report" ] || echo "$name" >>"$results/failed-steps"
  fi
  flock "$results/.print" bash -c 'echo "== $1"; cat "$2"; echo "== $1: $3 in $4 s"' _ \
    "$name" "$log" "$outcome" "$((SECONDS - start))"
  return "$status"
}

# Tests that mostly wait (on services, windows, browsers) run several to a core.
jobs=$(($(nproc) * 2))

stage setup "" scripts/setup.sh || { node scripts/summarize-tests.mjs "$results"; exit 1; }
# The C++ build embeds the built pages and the browser tests serve them: these come first.
stage web-build "" bash -c 'cd web && npx vite build'
stage lint "" bash -c 'git ls-files -z "*.cpp" "*.h" | xargs -0 clang-format --dry-run --Werror && cd web && npx eslint . && npx prettier --check . && npx tsc --noEmit' &
stage web-unit "$results/vitest.json" bash -c "cd web && npx vitest run --reporter=default --reporter=json --outputFile.json='$results/vitest.json'" &
# The browser tests need the service the C++ build makes (they report it missing when that build
# failed), so they start when the build is over, beside CTest.
if stage cpp-build "" bash -c 'cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DVESPANE_SANITIZE=ON >/dev/null && cmake --build build/test -j "$(nproc)"'; then
  stage cpp-tests "$results/ctest.xml" bash -c "cd build/test && ctest -j $jobs --output-on-failure --output-junit '$results/ctest.xml'" &
fi
# The service behind the browser tests' configured baseURL listens on a free port, so that a run in
# another work tree on this machine does not collide with it (each test worker starts a service of
# its own on another free port).
E2E_PORT=$(node -e 'const s = require("net").createServer().listen(0, "127.0.0.1", () => { console.log(s.address().port); s.close(); })')
export E2E_PORT
stage web-e2e "$results/playwright.json" bash -c "cd web && CI_JSON_REPORT='$results/playwright.json' npx playwright test --pass-with-no-tests" &
wait

node scripts/summarize-tests.mjs "$results"
