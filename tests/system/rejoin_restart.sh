#!/usr/bin/env bash
# A game in a room, its dreadmoor-server restarted on the same port: the game reconnects on
# its own, learns from the new server's welcome that this is another start, and goes to the
# lobby with the message that rooms do not survive a restart (rejoin_restart.probe).
set -u
. "$(dirname "$0")/server_port.sh"
server=$1 game=$2 scripts=$3 work=$4
mkdir -p "$work"
log="$work/server.log"
: > "$log"

start_server() {  # port
  "$server" --port "$1" --bind 127.0.0.1 >> "$log" 2>&1 &
  server_pid=$!
}
start_server 0
trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null' EXIT

wait_for_port "$log"

"$game" --headless --realtime --server "127.0.0.1:$port" --fresh-prefs --prefs "$work/player.prefs" \
  --scene Conexion --script "$scripts/rejoin_restart.probe" > "$work/player.log" 2>&1 &
player=$!

# Once the player plays in his room, the server restarts (as systemctl restart does: SIGTERM).
for _ in $(seq 300); do
  grep -q "joined room 'Restart Night'" "$log" && grep -q "^Scene: Wiki" "$work/player.log" && break
  sleep 0.1
done
sleep 1
kill -TERM "$server_pid"; wait "$server_pid"
sleep 2
start_server "$port"

wait "$player"; rc=$?
echo "--- player ---"; cat "$work/player.log"
echo "--- server ---"; cat "$log"
[ "$rc" -eq 0 ]
