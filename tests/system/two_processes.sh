#!/usr/bin/env bash
# Two headless games and a dreadmoor-server on loopback play one room: the first creates it,
# the second joins, each sees the other's avatar, the second dies, respawns and puts his light
# out, which the first sees; a zombie of the first one's chases the second one's copy there, and
# the second one's shots kill it on both screens.
# Other pairs of scripts play other rooms: two_processes.sh SERVER GAME DIR WORK FIRST SECOND.
set -u
. "$(dirname "$0")/server_port.sh"
server=$1 game=$2 scripts=$3 work=$4
first_script=${5:-two_processes_first.probe} second_script=${6:-two_processes_second.probe}
mkdir -p "$work"
log="$work/server.log"

"$server" --port 0 --bind 127.0.0.1 > "$log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null' EXIT

wait_for_port "$log"

run() {  # name script
  "$game" --headless --realtime --server "127.0.0.1:$port" --fresh-prefs --prefs "$work/$1.prefs" \
    --scene Conexion --script "$scripts/$2" > "$work/$1.log" 2>&1
}
run first "$first_script" & first=$!
run second "$second_script" & second=$!
wait "$first"; first_rc=$?
wait "$second"; second_rc=$?

for who in first second; do echo "--- $who ---"; cat "$work/$who.log"; done
echo "--- server ---"; cat "$log"
[ "$first_rc" -eq 0 ] && [ "$second_rc" -eq 0 ]
