# Sourced by the system tests that start a dreadmoor-server on port 0. wait_for_port LOG waits
# up to 5 s for the log to name the port the server took and sets `port` to it; a server that
# does not start ends the test with its log.
wait_for_port() {  # log
  port=""
  for _ in $(seq 50); do
    port=$(sed -n 's/.*Listening on UDP port \([0-9]*\).*/\1/p' "$1" | head -1)
    [ -n "$port" ] && return 0
    sleep 0.1
  done
  echo "the server did not start:"
  cat "$1"
  exit 1
}
