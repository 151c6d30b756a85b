# Helpers shared by the service's benchmarks; sourced from the repository's root, after
# `work` (the run's folder) and `seconds` (the length of one wrk run) are set.

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_for() { for _ in $(seq 200); do curl -s -o /dev/null "$1" && return 0; sleep 0.05; done; echo "no answer from $1" >&2; return 1; }

# Prints "requests/s p99-ms" of one wrk run with the given number of connections.
measure() {
  local connections=$1
  shift
  wrk -t2 -c"$connections" -d"${seconds}s" --timeout 30s --latency "$@" | awk '
    /Requests\/sec/ { rps = $2 }
    $1 == "99%" { v = $2; ms = v + 0
      if (v ~ /us$/) ms = ms / 1000; else if (v ~ /ms$/) ms = ms; else if (v ~ /s$/) ms = ms * 1000
      p99 = ms }
    / Non-2xx/ { bad = $NF }
    END { if (bad > 0) { print "non-2xx answers: " bad > "/dev/stderr"; exit 1 } printf "%.1f %.2f\n", rps, p99 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Prints the medians of the runs in $work/NAME.txt under LABEL, and keeps them in NAME_rps and
# NAME_p99 (dashes in NAME become underscores).
report() {
  local name=$1 rps p99
  rps=$(cut -d' ' -f1 "$work/$name.txt" | median)
  p99=$(cut -d' ' -f2 "$work/$name.txt" | median)
  printf '%-36s %10.1f req/s  p99 %8.2f ms\n' "$2" "$rps" "$p99"
  printf -v "${name//-/_}_rps" '%s' "$rps"
  printf -v "${name//-/_}_p99" '%s' "$p99"
}
