#!/usr/bin/env bash
# Two dreadmoor-servers share one lobby through a real redis-server of their own on loopback:
# a game connected to the first server lists and joins a room created on the second.
set -u
server=$1 game=$2 scripts=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null' EXIT

# Starts "$@" with a port from a random try of the dynamic range, until one binds.
# Sets started_port and started_pid.
start_on_free_port() {  # name ready-pattern command... (PORT in the command is replaced)
  local name=$1 ready=$2; shift 2
  for _ in $(seq 20); do
    local port=$((20000 + RANDOM % 20000))
    local args=("${@//PORT/$port}")
    "${args[@]}" > "$work/$name.log" 2>&1 &
    local pid=$!
    for _ in $(seq 50); do
      if grep -q "$ready" "$work/$name.log"; then started_port=$port; started_pid=$pid; pids+=("$pid"); return 0; fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  done
  echo "$name did not start:"; cat "$work/$name.log"; exit 1
}

start_on_free_port redis "Ready to accept connections" \
  redis-server --port PORT --bind 127.0.0.1 --save "" --appendonly no --dir "$work"
redis_port=$started_port
start_on_free_port server1 "Listening on UDP port" \
  "$server" --bind 127.0.0.1 --port PORT --directory "127.0.0.1:$redis_port"
port1=$started_port
start_on_free_port server2 "Listening on UDP port" \
  "$server" --bind 127.0.0.1 --port PORT --directory "127.0.0.1:$redis_port"
port2=$started_port

run() {  # name port script
  "$game" --headless --realtime --server "127.0.0.1:$2" --fresh-prefs --prefs "$work/$1.prefs" \
    --scene Conexion --script "$scripts/$3" > "$work/$1.log" 2>&1
}
run creator "$port2" fleet_creator.probe & creator=$!
run joiner "$port1" fleet_joiner.probe & joiner=$!
wait "$creator"; creator_rc=$?
wait "$joiner"; joiner_rc=$?

for who in creator joiner server1 server2; do echo "--- $who ---"; cat "$work/$who.log"; done
[ "$creator_rc" -eq 0 ] && [ "$joiner_rc" -eq 0 ] || exit 1
# The join really happened on the second server, after the first sent the player there.
grep -q "sent to 127.0.0.1:$port2 for room 'Far Room'" "$work/server1.log" || { echo "no redirect logged"; exit 1; }
grep -q "joined room 'Far Room' as actor 2" "$work/server2.log" || { echo "no join on the second server"; exit 1; }

listed() { [ -n "$(redis-cli -p "$redis_port" --scan --pattern "dreadmoor:server:127.0.0.1:$1")" ]; }

# A server that dies drops out of the fleet's lobby within seconds.
kill -9 "$started_pid"
for _ in $(seq 60); do listed "$port2" || break; sleep 0.1; done
listed "$port2" && { echo "the dead server is still listed"; exit 1; }

# A drained one leaves the lobby at once and stops by itself, its rooms being empty.
server1_pid=${pids[1]}
kill -USR1 "$server1_pid"
for _ in $(seq 50); do kill -0 "$server1_pid" 2>/dev/null || break; sleep 0.1; done
wait "$server1_pid"; drained_rc=$?
grep -q "Drained: no players left" "$work/server1.log" || { echo "the first server did not drain"; exit 1; }
listed "$port1" && { echo "the drained server is still listed"; exit 1; }
[ "$drained_rc" -eq 0 ]
