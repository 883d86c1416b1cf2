#!/usr/bin/env bash
# Runs the three fuzz targets side by side for MINUTES minutes (default 10): wire_fuzz (what the
# server decodes and handles), client_fuzz (what the client handles) and game_fuzz (what another
# player of a room sends the game). They are built with clang's libFuzzer in build/fuzz (Debian:
# apt-get install clang libclang-rt-14-dev). Each grows a working copy of its corpus under
# build/fuzz/corpus/NAME; anything it finds (crash-*, leak-*, timeout-*, oom-*) lands in
# build/fuzz/findings/NAME/ and makes the script end with status 1.
set -uo pipefail
minutes=${1:-10}
if ! [[ "$minutes" =~ ^[0-9]+$ ]] || [ "$minutes" -eq 0 ]; then
  echo "usage: scripts/fuzz.sh [MINUTES]   (a whole number of minutes, 10 unless given)" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz
if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: the fuzzers need clang and its libFuzzer: apt-get install clang libclang-rt-14-dev" >&2
  exit 2
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDREADMOOR_BENCHMARKS=OFF > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 2; }
cmake --build "$build" -j "${JOBS:-6}" --target wire_fuzz client_fuzz game_fuzz || exit 2

# name | seed corpus under tests/fuzz (none: the target's own seeds) | longest input
targets=("wire|corpus|20000" "client|client_corpus|1100000" "game||20000")
pids=()
for spec in "${targets[@]}"; do
  IFS='|' read -r name seeds max_len <<< "$spec"
  corpus=$build/corpus/$name findings=$build/findings/$name
  mkdir -p "$corpus" "$findings"
  args=(-max_len="$max_len" -max_total_time=$((minutes * 60)) -artifact_prefix="$findings/" -print_final_stats=1 "$corpus")
  [ -n "$seeds" ] && args+=("$root/tests/fuzz/$seeds")
  echo "fuzz.sh: ${name}_fuzz for $minutes min, log in $build/$name.log"
  "$build/tests/fuzz/${name}_fuzz" "${args[@]}" > "$build/$name.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  name=${targets[$i]%%|*}
  if wait "${pids[$i]}"; then
    echo "fuzz.sh: ${name}_fuzz ran clean: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/$name.log" | grep -o '[0-9]*$') runs"
  else
    echo "fuzz.sh: ${name}_fuzz FOUND something: see $build/$name.log and $build/findings/$name/"
    status=1
  fi
done
exit $status
