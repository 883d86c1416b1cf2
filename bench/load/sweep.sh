#!/bin/sh
# Runs server_load over a series of room counts, each point as interleaved runs of
# dreadmoor-server (at each coalescing setting) and of the bare ENet relay with the same
# generator, and prints the medians as a Markdown table: relay latency median and p99 of
# both and their ratio, CPU of both, the server's CPU per datagram against the kernel's floor
# (kernel_floor, run beside), and the load average the runs saw.
#
#   bench/load/sweep.sh [-t THREADS] [-s SECONDS] [-r RUNS] [-c "MS..."] [-b DIR] [-a "MORE ARGS"] ROOMS...
#   bench/load/sweep.sh -t 1 -r 3 100 150 200 250
#   bench/load/sweep.sh -c "0 5 10 20 50" 250 400 600
#
# One socket per client (the generator's default). Stops once the server's p99 passes 50 ms
# at every coalescing setting; a failed run counts as no figure.
set -eu

here=$(dirname "$0")
bin="$here/../../build/release/bench/load"
threads=1
seconds=8
runs=3
coalesce=0
extra=""
while getopts "t:s:r:c:b:a:" opt; do
  case "$opt" in
    t) threads=$OPTARG ;;
    s) seconds=$OPTARG ;;
    r) runs=$OPTARG ;;
    c) coalesce=$OPTARG ;;
    b) bin=$OPTARG ;;
    a) extra=$OPTARG ;;
    *) sed -n '2,14p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then
  sed -n '2,14p' "$0" >&2
  exit 2
fi
for tool in server_load kernel_floor; do
  if [ ! -x "$bin/$tool" ]; then
    echo "sweep.sh: no $tool in $bin (build the release preset, or give -b DIR)" >&2
    exit 1
  fi
done

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One run; prints "p50 p99 cores us_per_datagram read_per_s sent_per_s load" or nothing.
run() {
  # shellcheck disable=SC2086 # the extra arguments are meant to split
  "$bin/server_load" --threads "$threads" --seconds "$seconds" $extra "$@" 2>/dev/null | awk '
    /^relay latency/ { p50 = $4; p99 = $7 }
    /^server CPU/ { cores = $(NF - 1) }
    /^datagrams/ { read = $3; sub(/\/s,/, "", read); sent = $5; sub(/\/s,/, "", sent); us = $6 }
    /^load average/ { load = $3 }
    END { if (p99 != "") print p50, p99, cores, us, read, sent, load }'
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "| Rooms × 6 | Coalesce | Server p50 / p99 | Relay p50 / p99 | Ratio p50 / p99 | Server cores | Relay cores | Server µs / datagram | Floor µs / datagram | Server / floor | Load average |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
for rooms in "$@"; do
  rm -f "$work"/*
  i=0
  while [ "$i" -lt "$runs" ]; do
    for ms in $coalesce; do run --rooms "$rooms" --coalesce-ms "$ms" >> "$work/server.$ms" || true; done
    run --rooms "$rooms" --relay >> "$work/relay" || true
    "$bin/kernel_floor" --destinations $((rooms * 6)) --seconds 2 >> "$work/floor"
    i=$((i + 1))
  done
  send=$(awk '/^send/ { print $2 }' "$work/floor" | median)
  recv=$(awk '/^receive/ { print $2 }' "$work/floor" | median)
  r50=$(awk '{ print $1 }' "$work/relay" 2>/dev/null | median)
  r99=$(awk '{ print $2 }' "$work/relay" 2>/dev/null | median)
  rcores=$(awk '{ print $3 }' "$work/relay" 2>/dev/null | median)
  useful=0
  for ms in $coalesce; do
    f="$work/server.$ms"
    [ -s "$f" ] || { echo "| $rooms | $ms ms | run failed | | | | | | | | |"; continue; }
    s50=$(awk '{ print $1 }' "$f" | median)
    s99=$(awk '{ print $2 }' "$f" | median)
    cores=$(awk '{ print $3 }' "$f" | median)
    us=$(awk '{ print $4 }' "$f" | median)
    floor=$(awk -v s="$send" -v r="$recv" '{ print ($5 * r + $6 * s) / ($5 + $6) }' "$f" | median)
    load=$(awk '{ print $7 }' "$f" "$work/relay" | median)
    awk -v rooms="$rooms" -v ms="$ms" -v s50="$s50" -v s99="$s99" -v r50="$r50" -v r99="$r99" -v cores="$cores" \
        -v rcores="$rcores" -v us="$us" -v floor="$floor" -v load="$load" 'BEGIN {
      printf "| %s | %s ms | %s / %s ms | %s / %s ms | %.2f / %.2f | %s | %s | %s | %.2f | %.2f | %s |\n",
             rooms, ms, s50, s99, r50, r99, (r50 > 0 ? s50 / r50 : 0), (r99 > 0 ? s99 / r99 : 0), cores, rcores, us,
             floor, (floor > 0 ? us / floor : 0), load }'
    if awk -v p="$s99" 'BEGIN { exit !(p + 0 <= 50) }'; then useful=1; fi
  done
  [ "$useful" -eq 1 ] || break
done
