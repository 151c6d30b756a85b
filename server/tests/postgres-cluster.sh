#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests, from Debian's postgresql package: initdb in a
# temporary folder, reachable only through a Unix socket in that folder, trusted for its own
# user "vespane". As root it runs as the unprivileged "postgres" user, as initdb requires.
#
#   postgres-cluster.sh start STATE      creates and starts a cluster; STATE (a file) names its
#                                        folder, which is also its socket folder
#   postgres-cluster.sh stop STATE       stops it and removes its folder (nothing when absent)
#   postgres-cluster.sh restart STATE [SECONDS]
#                                        stops it fast, waits SECONDS (default 0), starts it
set -euo pipefail

command=${1:?usage: postgres-cluster.sh start|stop|restart STATE [SECONDS]}
state=${2:?usage: postgres-cluster.sh start|stop|restart STATE [SECONDS]}
# Nothing to stop is not an error, even where PostgreSQL was never installed.
if [ "$command" = stop ] && [ ! -f "$state" ]; then exit 0; fi
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bin/initdb" ] || { echo "postgres-cluster.sh: PostgreSQL is not installed (scripts/setup.sh installs it)" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

pg_ctl_in() {
  local dir=$1
  shift
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 "$@"
}

stop() {
  [ -f "$state" ] || return 0
  local dir
  dir=$(head -n 1 "$state")
  if [ -d "$dir/data" ]; then pg_ctl_in "$dir" stop -m immediate >/dev/null 2>&1 || true; fi
  rm -rf "$dir" "$state"
}

start() {
  stop
  local dir
  dir=$(mktemp -d "${TMPDIR:-/tmp}/vespane-pg.XXXXXX")
  echo "$dir" >"$state"
  [ "$(id -u)" = 0 ] && chown postgres: "$dir"
  as_owner "$bin/initdb" -D "$dir/data" -U vespane --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null
  # Durability is not what these tests check; speed of many small databases is.
  cat >>"$dir/data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$dir'
max_connections = 300
fsync = off
synchronous_commit = off
full_page_writes = off
CONF
  pg_ctl_in "$dir" start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
}

case $command in
  start) start ;;
  stop) stop ;;
  restart)
    dir=$(head -n 1 "$state")
    pg_ctl_in "$dir" stop -m fast >/dev/null
    sleep "${3:-0}"
    pg_ctl_in "$dir" start >/dev/null
    ;;
  *) echo "postgres-cluster.sh: unknown command $command" >&2; exit 2 ;;
esac
