#!/usr/bin/env bash
# Two headless games in a room on a dreadmoor-server; the guest's datagrams run through a
# relay (udp_cut.py) that the test cuts once he plays, and mends once his game has noticed.
# He must come back into his slot by himself (rejoin_host.probe, rejoin_guest.probe).
set -u
. "$(dirname "$0")/server_port.sh"
server=$1 game=$2 scripts=$3 work=$4
mkdir -p "$work"
log="$work/server.log" cut="$work/cut"
: > "$log"
rm -f "$cut" "$work/proxy.port"

# The server notices a silent link after 2 s; the game after its own 10 s.
"$server" --port 0 --bind 127.0.0.1 --link-timeout-ms 2000 --rejoin-grace-s 60 > "$log" 2>&1 &
server_pid=$!
proxy_pid=""
trap 'kill "$server_pid" $proxy_pid 2>/dev/null; wait "$server_pid" 2>/dev/null' EXIT

wait_for_port "$log"
python3 "$scripts/udp_cut.py" "$port" "$work/proxy.port" "$cut" &
proxy_pid=$!
for _ in $(seq 50); do [ -s "$work/proxy.port" ] && break; sleep 0.1; done
proxy=$(cat "$work/proxy.port")

run() {  # name port script
  "$game" --headless --realtime --server "127.0.0.1:$2" --fresh-prefs --prefs "$work/$1.prefs" \
    --scene Conexion --script "$scripts/$3" > "$work/$1.log" 2>&1
}
run host "$port" rejoin_host.probe & host=$!
run guest "$proxy" rejoin_guest.probe & guest=$!

waitfor() {  # file pattern tenths
  for _ in $(seq "$3"); do grep -q "$2" "$1" && return 0; sleep 0.1; done
  return 1
}
waitfor "$log" "joined room 'Rejoin Night' as actor 2" 300 && waitfor "$work/guest.log" "^Scene: Wiki" 300
sleep 2
touch "$cut"
waitfor "$work/guest.log" "taking the place again" 300
rm -f "$cut"

wait "$host"; host_rc=$?
wait "$guest"; guest_rc=$?
for who in host guest; do echo "--- $who ---"; cat "$work/$who.log"; done
echo "--- server ---"; cat "$log"
[ "$host_rc" -eq 0 ] && [ "$guest_rc" -eq 0 ]
