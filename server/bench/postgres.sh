#!/usr/bin/env bash
# Benchmarks the service on PostgreSQL over loopback with wrk, in a throwaway cluster:
# - the 1 MB download and upload (16 connections) on PostgreSQL beside SQLite, 1,000 accounts in
#   each store, runs of the two engines taking turns;
# - 1,000 accounts syncing for a fixed time (each request from a random account: three downloads
#   to one upload of a 16 KB copy, 64 connections) through nginx in front of 1, 2 and 4 service
#   processes on one database; the single process is the baseline.
# Prints medians of several runs and the ratios. The cluster is durable as the SQLite store is
# (fsync on; a commit may be lost by a crash of the machine, never half-written).
# Expects the release build (scripts/build.sh). Usage: postgres.sh [runs] [seconds-per-run]
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
runs=${1:-3}
seconds=${2:-8}
binary=$root/build/release/server/vespane-server
[ -x "$binary" ] || { echo "build the service first (scripts/build.sh)" >&2; exit 1; }

work=$(mktemp -d)
# nginx workers and PostgreSQL may run as other users than the one that made the folder.
chmod 755 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  server/tests/postgres-cluster.sh stop "$work/pg.state"
  rm -rf "$work"
}
trap cleanup EXIT

source server/bench/wrk-common.sh

server/tests/postgres-cluster.sh start "$work/pg.state"
socket=$(head -n 1 "$work/pg.state")
psql_on() { psql -q -v ON_ERROR_STOP=1 "postgresql://vespane@/$1?host=$socket" "${@:2}"; }
psql_on postgres -c 'ALTER SYSTEM SET fsync = on' -c 'ALTER SYSTEM SET full_page_writes = on' \
  -c 'ALTER SYSTEM SET synchronous_commit = off' -c 'SELECT pg_reload_conf()' >/dev/null
psql_on postgres -c 'CREATE DATABASE vespane'
database_url="postgresql://vespane@/vespane?host=$socket"

# Starts a service process; its port goes to the named variable. Extra arguments are flags.
start_service() {
  local -n port_out=$1
  shift
  port_out=$(free_port)
  mkdir -p "$work/data-$port_out"
  "$binary" --listen "127.0.0.1:$port_out" --data-dir "$work/data-$port_out" --web-root "$work" \
    "$@" >"$work/server-$port_out.log" 2>&1 &
  pids+=($!)
  wait_for "http://127.0.0.1:$port_out/healthz"
}

# 1,000 accounts, each with a session whose token is in tokens.txt and a 16 KB copy; the same
# SQL serves both engines.
python3 - "$work" <<'PY'
import base64, hashlib, json, os, sys
work = sys.argv[1]
tokens = [base64.urlsafe_b64encode(os.urandom(32)).decode().rstrip("=") for _ in range(1000)]
open(f"{work}/tokens.txt", "w").write("\n".join(tokens) + "\n")
copy = base64.b64encode(os.urandom(12000)).decode()
answer = json.dumps({"e2e": True, "encryptedData": copy, "updatedAt": "2025-01-05T09:03:07.042Z"})
open(f"{work}/sync.json", "w").write(json.dumps({"encryptedData": copy}))
with open(f"{work}/seed.sql", "w") as sql:
    sql.write("BEGIN;\n")
    for i, token in enumerate(tokens):
        email = f"user{i}@example.org"
        sql.write("INSERT INTO accounts (email, email_key, first_name, password_hash, encryption_salt, "
                  f"created_at) VALUES ('{email}', '{email}', 'User', 'unused', 'c2FsdA==', 0);\n")
        sql.write("INSERT INTO sessions (token_hash, account_id, expires_at) VALUES "
                  f"('{hashlib.sha256(token.encode()).hexdigest()}', "
                  f"(SELECT id FROM accounts WHERE email_key = '{email}'), 4102444800000);\n")
    sql.write("INSERT INTO sync_copies (account_id, answer, updated_at) SELECT id, "
              f"'{answer}', '2025-01-05T09:03:07.042Z' FROM accounts;\nCOMMIT;\n")
# A 1 MB encrypted copy (Base64 text as the pages send it).
blob = ":".join(base64.b64encode(os.urandom(n)).decode() for n in (12, 16, 786400))
open(f"{work}/upload.json", "w").write(json.dumps({"encryptedData": blob}))
PY

start_service sqlite_port
start_service postgres_port --database-url "$database_url"
sqlite3 "$work/data-$sqlite_port/vespane.sqlite3" <"$work/seed.sql"
psql_on vespane -f "$work/seed.sql" >/dev/null
echo "accounts: SQLite $(sqlite3 "$work/data-$sqlite_port/vespane.sqlite3" 'SELECT COUNT(*) FROM accounts')," \
  "PostgreSQL $(psql_on vespane -At -c 'SELECT COUNT(*) FROM accounts')"

# The bench account of each engine, with its 1 MB copy; its cookie goes to the named variable.
bench_account() {
  local -n cookie_out=$1
  local base=http://127.0.0.1:$2
  curl -sf -c "$work/cookies-$2" -H 'Content-Type: application/json' \
    -d '{"firstName":"Bench","email":"bench@example.org","password":"bench-password"}' \
    "$base/api/auth/register" >/dev/null
  cookie_out=$(awk '$6 == "vespane_session" { print "vespane_session=" $7 }' "$work/cookies-$2")
  curl -sf -b "$cookie_out" -H 'Content-Type: application/json' --data-binary "@$work/upload.json" \
    "$base/api/sync/upload" >/dev/null
  cat >"$work/upload-$2.lua" <<LUA
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.headers["Cookie"] = "$cookie_out"
local f = io.open("$work/upload.json", "rb")
wrk.body = f:read("*a")
f:close()
LUA
}
bench_account sqlite_cookie "$sqlite_port"
bench_account postgres_cookie "$postgres_port"

# Every request from a random one of the 1,000 accounts: three downloads to one upload.
cat >"$work/mix.lua" <<'LUA'
local tokens = {}
local body
function init(args)
  for line in io.lines(args[1]) do tokens[#tokens + 1] = line end
  local f = io.open(args[2], "rb")
  body = f:read("*a")
  f:close()
  math.randomseed(os.time() + tonumber(tostring({}):match("0x(%x+)"), 16))
end
function request()
  local cookie = "vespane_session=" .. tokens[math.random(#tokens)]
  if math.random(4) == 1 then
    return wrk.format("POST", "/api/sync/upload",
      { ["Content-Type"] = "application/json", ["Cookie"] = cookie }, body)
  end
  return wrk.format("GET", "/api/sync/download", { ["Cookie"] = cookie })
end
LUA

for kind in sqlite-download postgres-download sqlite-upload postgres-upload; do : >"$work/$kind.txt"; done
for run in $(seq "$runs"); do
  for engine in sqlite postgres; do
    port_var=${engine}_port cookie_var=${engine}_cookie
    port=${!port_var} cookie=${!cookie_var}
    measure 16 -H "Cookie: $cookie" "http://127.0.0.1:$port/api/sync/download" >>"$work/$engine-download.txt"
    measure 16 -s "$work/upload-$port.lua" "http://127.0.0.1:$port/api/sync/upload" >>"$work/$engine-upload.txt"
  done
  echo "run $run/$runs: download SQLite $(tail -1 "$work/sqlite-download.txt"), PostgreSQL $(tail -1 "$work/postgres-download.txt");" \
    "upload SQLite $(tail -1 "$work/sqlite-upload.txt"), PostgreSQL $(tail -1 "$work/postgres-upload.txt") (req/s p99-ms)"
done
kill "${pids[0]}" && wait "${pids[0]}" 2>/dev/null || true

# nginx in front of the PostgreSQL processes, as the README sets it up.
nginx_port=$(free_port)
mkdir -p "$work/nginx/logs"
chmod 755 "$work/nginx"
nginx_config() {
  local servers=""
  for port in "$@"; do servers+="    server 127.0.0.1:$port;"$'\n'; done
  cat >"$work/nginx/nginx.conf" <<CONF
worker_processes 2;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  client_max_body_size 25m;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  upstream vespane {
$servers    keepalive 64;
  }
  server {
    listen 127.0.0.1:$nginx_port;
    location / {
      proxy_pass http://vespane;
      proxy_http_version 1.1;
      proxy_set_header Connection "";
      proxy_set_header Host \$host;
    }
  }
}
CONF
}

ports=("$postgres_port")
while [ "${#ports[@]}" -lt 4 ]; do
  start_service extra_port --database-url "$database_url"
  ports+=("$extra_port")
done
for processes in 1 2 4; do
  : >"$work/mix-$processes.txt"
  nginx_config "${ports[@]:0:$processes}"
  nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" -g 'daemon off;' &
  nginx_pid=$!
  pids+=("$nginx_pid")
  wait_for "http://127.0.0.1:$nginx_port/healthz"
  for run in $(seq "$runs"); do
    measure 64 -s "$work/mix.lua" "http://127.0.0.1:$nginx_port" -- "$work/tokens.txt" "$work/sync.json" \
      >>"$work/mix-$processes.txt"
  done
  echo "$processes process(es): $(tr '\n' ' ' <"$work/mix-$processes.txt")(req/s p99-ms per run)"
  kill "$nginx_pid" && wait "$nginx_pid" 2>/dev/null || true
done

echo "== 1 MB sync copy on each engine, 16 connections, medians of $runs runs of ${seconds}s"
report sqlite-download "SQLite download (baseline)"
report postgres-download "PostgreSQL download"
report sqlite-upload "SQLite upload (baseline)"
report postgres-upload "PostgreSQL upload"
awk -v pd="$postgres_download_rps" -v sd="$sqlite_download_rps" -v pu="$postgres_upload_rps" -v su="$sqlite_upload_rps" \
  'BEGIN { printf "PostgreSQL / SQLite: download %.0f %%, upload %.0f %%\n", 100 * pd / sd, 100 * pu / su }'
echo "== 1,000 accounts syncing (3 downloads : 1 upload of 16 KB), 64 connections through nginx, PostgreSQL, medians of $runs runs of ${seconds}s"
report mix-1 "1 process (baseline)"
report mix-2 "2 processes"
report mix-4 "4 processes"
awk -v a="$mix_1_rps" -v b="$mix_2_rps" -v c="$mix_4_rps" \
  'BEGIN { printf "throughput against 1 process: 2 processes %.2fx, 4 processes %.2fx (on %d cores shared with wrk, nginx and PostgreSQL)\n", b / a, c / a, '"$(nproc)"' }'
