#!/bin/sh
# Runs server_load over a series of room counts and prints the capacity curve as a Markdown
# table (rooms, relayed copies per second, relay latency median and p99, server CPU in all and
# per thread), with the load average of the machine before each run: a figure taken beside
# other work is the machine's, not the server's.
#
#   bench/load/sweep.sh [-t THREADS] [-s SECONDS] [-b SERVER_LOAD] [-a "MORE ARGS"] ROOMS...
#   bench/load/sweep.sh -t 1 100 200 300 400
#   bench/load/sweep.sh -t 6 -a "--server /tmp/old/dreadmoor-server" 1000 2000
#
# Stops early once a run's p99 passes 50 ms (the curve has left the useful range by then), and
# reports a run that failed (setup timeout, server gone) as such instead of a figure.
set -eu

here=$(dirname "$0")
load="$here/../../build/release/bench/load/server_load"
threads=1
seconds=8
extra=""
while getopts "t:s:b:a:" opt; do
  case "$opt" in
    t) threads=$OPTARG ;;
    s) seconds=$OPTARG ;;
    b) load=$OPTARG ;;
    a) extra=$OPTARG ;;
    *) sed -n '2,13p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then
  sed -n '2,13p' "$0" >&2
  exit 2
fi
if [ ! -x "$load" ]; then
  echo "sweep.sh: no load generator at $load (build the release preset, or give -b PATH)" >&2
  exit 1
fi

echo "| Shards | Rooms × 6 | Relayed /s | Median | p99 | Server CPU | Per thread | Load average |"
echo "|---|---|---|---|---|---|---|---|"
for rooms in "$@"; do
  loadavg=$(cut -d' ' -f1 /proc/loadavg)
  # shellcheck disable=SC2086 # the extra arguments are meant to split
  if ! out=$("$load" --rooms "$rooms" --threads "$threads" --seconds "$seconds" $extra 2>&1); then
    echo "| $threads | $rooms | run failed: $(echo "$out" | tail -n 1) | | | | | $loadavg |"
    continue
  fi
  echo "$out" | awk -v rooms="$rooms" -v threads="$threads" -v loadavg="$loadavg" '
    /^relayed to clients/ { relayed = $4 }
    /^relay latency/ { median = $4; p99 = $7 }
    /^server CPU/ { cores = $(NF - 1) }
    /^per thread/ { sub(/^per thread */, ""); perThread = $0 }
    END {
      printf "| %s | %s | %s | %s ms | %s ms | %s cores | %s | %s |\n",
             threads, rooms, relayed, median, p99, cores, perThread, loadavg
      if (p99 + 0 > 50) exit 1
    }' || break
done
