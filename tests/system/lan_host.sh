#!/usr/bin/env bash
# LAN discovery between whole programs, inside a network namespace of the test's own (run by
# no-network.py, so the default port is ours): a game started with --host makes a room; a
# second game, playing on a dreadmoor-server of its own, finds that room among its lobby's
# LAN rooms (a broadcast and a loopback query to the default port) and joins it.
set -u
server=$1 game=$2 scripts=$3 work=$4
mkdir -p "$work"
log="$work/server.log"

"$server" --port 27016 --bind 127.0.0.1 > "$log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" "${host:-}" 2>/dev/null; wait 2>/dev/null' EXIT

run() {  # name script options...
  local name=$1 script=$2
  shift 2
  "$game" --headless --realtime --fresh-prefs --prefs "$work/$name.prefs" --scene Conexion \
    --script "$scripts/$script" "$@" > "$work/$name.log" 2>&1
}
run host lan_host.probe --host 27015 & host=$!
run guest lan_guest.probe --server 127.0.0.1:27016 & guest=$!
wait "$guest"; guest_rc=$?
wait "$host"; host_rc=$?

for who in host guest; do echo "--- $who ---"; cat "$work/$who.log"; done
echo "--- server ---"; cat "$log"
[ "$guest_rc" -eq 0 ] && [ "$host_rc" -eq 0 ]
