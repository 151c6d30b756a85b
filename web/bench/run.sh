#!/usr/bin/env bash
# Runs the benchmarks of the pages in headless Chromium; add a name here for each bench/<name>.bench.ts.
# The account benchmark talks to a vespane-server of its own (VESPANE_SERVER_BIN, by default the
# release build) on a free loopback port with an empty data folder. A step that fails is reported
# and the others still run; the script then ends non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
failed=()
step() { "$@" || failed+=("$* (exit $?)"); }

step node bench/run-bench.mjs store-save views-render backup outlying-day

server=${VESPANE_SERVER_BIN:-../build/release/server/vespane-server}
data=$(mktemp -d)
port=$(node -e "const s=require('net').createServer().listen(0,'127.0.0.1',()=>{console.log(s.address().port);s.close()})")
# Its public URL is its own address, the origin the harness's requests come from.
"$server" --listen "127.0.0.1:$port" --data-dir "$data" --web-root dist \
  --public-url "http://127.0.0.1:$port" >/dev/null 2>&1 &
pid=$!
trap 'kill $pid; wait $pid 2>/dev/null || true; rm -rf "$data"' EXIT
for _ in $(seq 100); do
  curl -s -o /dev/null "http://127.0.0.1:$port/api/auth/me" && break
  sleep 0.1
done
VESPANE_BENCH_SERVICE_URL="http://127.0.0.1:$port" step node bench/run-bench.mjs account-sync

# The offline web app against the release build of the service, hosting the shipped pages.
VESPANE_SERVER_BIN="${VESPANE_SERVER_BIN:-$PWD/../build/release/server/vespane-server}" \
  step npx playwright test -c bench/offline-app.config.ts

# The share viewer's size and drawing time, on the shipped pages in dist/.
step npx playwright test -c bench/shared-viewer.config.ts

if [ ${#failed[@]} -gt 0 ]; then
  printf 'failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
