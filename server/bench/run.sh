#!/usr/bin/env bash
# Benchmarks the service over loopback with wrk: download and upload of a 1 MB sync copy
# (16 connections) with 10,000 accounts in the SQLite store, against nginx serving the same
# 1 MB answer from disk in the same run; then /api/auth/me for 100 clients alone and under
# attack (200 slow connections and a flood of 20 logins per second from ever new addresses) and
# while eight clients upload 0.5 MiB arrays of small objects beside that attack; the parse time
# of a 1 MiB array of small objects against a flat body of the same size; and the peak memory of
# a service with a 256 MiB memory budget under 120 held 25 MiB uploads.
# Prints medians of several runs and the ratios.
# Expects the release build (scripts/build.sh). Usage: run.sh [runs] [seconds-per-run]
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
runs=${1:-5}
seconds=${2:-8}
binary=$root/build/release/server/vespane-server
[ -x "$binary" ] || { echo "build the service first (scripts/build.sh)" >&2; exit 1; }

work=$(mktemp -d)
server_pid=""
nginx_pid=""
attack_pid=""
uploads_pid=""
held_pid=""
cleanup() {
  [ -n "$attack_pid" ] && kill "$attack_pid" 2>/dev/null && wait "$attack_pid" 2>/dev/null
  [ -n "$uploads_pid" ] && kill "$uploads_pid" 2>/dev/null && wait "$uploads_pid" 2>/dev/null
  [ -n "$held_pid" ] && kill "$held_pid" 2>/dev/null && wait "$held_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

source server/bench/wrk-common.sh

# The service, its bench account and 10,000 other accounts with small copies and a session each.
# It trusts this machine as its proxy, so that the login flood can come from ever new addresses.
port=$(free_port)
mkdir -p "$work/data" "$work/web"
"$binary" --listen "127.0.0.1:$port" --data-dir "$work/data" --web-root "$work/web" \
  --trusted-proxy 127.0.0.1 >"$work/server.log" 2>&1 &
server_pid=$!
base=http://127.0.0.1:$port
wait_for "$base/api/auth/me"
sqlite3 "$work/data/vespane.sqlite3" <<'SQL' >/dev/null
PRAGMA busy_timeout=5000;
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
INSERT INTO accounts (email, email_key, first_name, password_hash, encryption_salt, email_verified, created_at)
SELECT 'user' || i || '@example.org', 'user' || i || '@example.org', 'User', '$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHRzYWx0c2FsdA$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g',
       'c2FsdHNhbHRzYWx0c2FsdA==', 1, 0 FROM n;
INSERT INTO sessions (token_hash, account_id, expires_at)
SELECT lower(hex(randomblob(32))), id, 4102444800000 FROM accounts;
INSERT INTO sync_copies (account_id, answer, updated_at)
SELECT id, '{"e2e":true,"encryptedData":"' || hex(randomblob(512)) || '","updatedAt":"2025-01-05T09:03:07.042Z"}',
       '2025-01-05T09:03:07.042Z' FROM accounts;
COMMIT;
SQL
curl -s -c "$work/cookies" -H 'Content-Type: application/json' \
  -d '{"firstName":"Bench","email":"bench@example.org","password":"bench-password"}' \
  "$base/api/auth/register" >/dev/null
cookie=$(awk '$6 == "vespane_session" { print "vespane_session=" $7 }' "$work/cookies")
[ -n "$cookie" ] || { echo "registration failed" >&2; exit 1; }

# A 1 MB encrypted copy (Base64 text as the pages send it).
python3 - "$work/upload.json" <<'PY'
import base64, json, os, sys
blob = ":".join(base64.b64encode(os.urandom(n)).decode() for n in (12, 16, 786400))
open(sys.argv[1], "w").write(json.dumps({"encryptedData": blob}))
PY
curl -sf -b "$cookie" -H 'Content-Type: application/json' --data-binary "@$work/upload.json" \
  "$base/api/sync/upload" >/dev/null
curl -sf -b "$cookie" -o "$work/download.json" "$base/api/sync/download"
echo "accounts in the store: $(sqlite3 "$work/data/vespane.sqlite3" 'SELECT COUNT(*) FROM accounts')," \
  "copy: $(stat -c %s "$work/upload.json") bytes up, $(stat -c %s "$work/download.json") bytes down"

# nginx serving the same answer from disk, as its own process.
nginx_port=$(free_port)
mkdir -p "$work/nginx/html" "$work/nginx/logs"
cp "$work/download.json" "$work/nginx/html/download.json"
# nginx workers may run as another user than the one that made the temporary folder.
chmod 755 "$work" "$work/nginx" "$work/nginx/html"
chmod 644 "$work/nginx/html/download.json"
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes auto;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  sendfile on;
  tcp_nopush on;
  keepalive_requests 100000;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/nginx/html;
    default_type application/json;
  }
}
CONF
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" -g 'daemon off;' &
nginx_pid=$!
wait_for "http://127.0.0.1:$nginx_port/download.json"

cat >"$work/upload.lua" <<LUA
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.headers["Cookie"] = "$cookie"
local f = io.open("$work/upload.json", "rb")
wrk.body = f:read("*a")
f:close()
LUA

for kind in nginx download upload quiet attacked pressed; do : >"$work/$kind.txt"; done
for run in $(seq "$runs"); do
  measure 16 "http://127.0.0.1:$nginx_port/download.json" >>"$work/nginx.txt"
  measure 16 -H "Cookie: $cookie" "$base/api/sync/download" >>"$work/download.txt"
  measure 16 -s "$work/upload.lua" "$base/api/sync/upload" >>"$work/upload.txt"
  echo "run $run/$runs: nginx $(tail -1 "$work/nginx.txt"), download $(tail -1 "$work/download.txt"), upload $(tail -1 "$work/upload.txt") (req/s p99-ms)"
done
for run in $(seq "$runs"); do
  measure 100 -H "Cookie: $cookie" "$base/api/auth/me" >>"$work/quiet.txt"
  python3 server/bench/hostile-load.py "$port" 200 20 $((seconds + 4)) >>"$work/attack.log" &
  attack_pid=$!
  sleep 3
  measure 100 -H "Cookie: $cookie" "$base/api/auth/me" >>"$work/attacked.txt"
  wait "$attack_pid"
  attack_pid=""
  echo "run $run/$runs: /api/auth/me alone $(tail -1 "$work/quiet.txt"), under attack $(tail -1 "$work/attacked.txt") (req/s p99-ms); $(tail -1 "$work/attack.log")"
  python3 server/bench/hostile-load.py "$port" 200 20 $((seconds + 4)) >>"$work/attack.log" &
  attack_pid=$!
  python3 server/bench/upload-pressure.py uploads "$port" "$cookie" 8 $((seconds + 4)) >>"$work/uploads.log" &
  uploads_pid=$!
  sleep 3
  measure 100 -H "Cookie: $cookie" "$base/api/auth/me" >>"$work/pressed.txt"
  wait "$attack_pid" "$uploads_pid"
  attack_pid=""
  echo "run $run/$runs: /api/auth/me beside 8 uploads of 0.5 MiB object arrays and the attack $(tail -1 "$work/pressed.txt"); $(tail -1 "$work/uploads.log"); $(tail -1 "$work/attack.log")"
done
python3 server/bench/upload-pressure.py parse "$port" "$cookie" "$((runs * 2 + 1))" >"$work/parse.txt"

# A service of its own for the held uploads, so that its peak memory is theirs alone.
budget_mib=256
held_port=$(free_port)
mkdir -p "$work/held-data"
"$binary" --listen "127.0.0.1:$held_port" --data-dir "$work/held-data" --web-root "$work/web" \
  --memory-budget-mib "$budget_mib" >"$work/held-server.log" 2>&1 &
held_pid=$!
wait_for "http://127.0.0.1:$held_port/api/auth/me"
curl -s -c "$work/held-cookies" -H 'Content-Type: application/json' \
  -d '{"firstName":"Bench","email":"bench@example.org","password":"bench-password"}' \
  "http://127.0.0.1:$held_port/api/auth/register" >/dev/null
held_cookie=$(awk '$6 == "vespane_session" { print "vespane_session=" $7 }' "$work/held-cookies")
python3 server/bench/upload-pressure.py held "$held_port" "$held_cookie" "$held_pid" 120 25 >"$work/held.txt"
kill "$held_pid"
wait "$held_pid" 2>/dev/null || true
held_pid=""

echo "== 1 MB sync copy, 16 connections, medians of $runs runs of ${seconds}s"
report nginx "nginx static file (baseline)"
report download "vespane-server download"
report upload "vespane-server upload"
awk -v d="$download_rps" -v n="$nginx_rps" 'BEGIN { printf "download / nginx: %.0f %% (goal: at least 50 %%)\n", 100 * d / n }'
awk -v u="$upload_rps" -v n="$nginx_rps" 'BEGIN { printf "upload / nginx download: %.0f %% (goal: at least 25 %%)\n", 100 * u / n }'
echo "== /api/auth/me, 100 connections, medians of $runs runs of ${seconds}s"
report quiet "alone (baseline)"
report attacked "200 slow + 20 logins/s"
awk -v a="$attacked_rps" -v q="$quiet_rps" -v ap="$attacked_p99" -v qp="$quiet_p99" 'BEGIN {
  printf "under attack / alone: throughput %.0f %% (goal: at least 70 %%), p99 %.2fx (goal: at most 2x)\n", 100 * a / q, ap / qp }'
report pressed "8 object-array uploads + the attack"
awk -v a="$pressed_rps" -v q="$quiet_rps" -v ap="$pressed_p99" -v qp="$quiet_p99" 'BEGIN {
  printf "beside uploads and attack / alone: throughput %.0f %% (goal: at least 70 %%), p99 %.2fx (goal: at most 2x)\n", 100 * a / q, ap / qp }'
echo "== 1 MiB upload read by the full JSON parser, medians of $((runs * 2 + 1)) uploads"
read -r objects_ms flat_ms <"$work/parse.txt"
awk -v o="$objects_ms" -v f="$flat_ms" 'BEGIN {
  printf "array of small objects %.1f ms, flat body (baseline) %.1f ms: %.2fx (goal: at most 2x)\n", o, f, o / f }'
echo "== 120 held uploads of 25 MiB, memory budget $budget_mib MiB"
read -r peak_mib admitted refused <"$work/held.txt"
awk -v p="$peak_mib" -v b="$budget_mib" -v a="$admitted" -v r="$refused" 'BEGIN {
  printf "peak resident %.0f MiB with %d held and %d refused at once (goal: at most %d MiB, the budget plus 64)\n", p, a, r, b + 64 }'
server/bench/postgres.sh "$@"
