#!/usr/bin/env bash
# How a run ends: SIGINT or SIGTERM in the middle of a script's wait ends it within moments,
# with the signal's conventional status, the preferences saved and the log file written; a scene that fails to load
# ends a headless run with status 1; an unknown --scene names the scenes there are.
set -u
game=$1 assets=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }

printf 'pref int Stopped 1\nframes 1\nwait 600\n' > "$work/wait.probe"
for sig in INT TERM; do
  prefs="$work/$sig.prefs" log="$work/$sig.log"
  "$game" --headless --realtime --fresh-prefs --prefs "$prefs" --log "$work/$sig.file.log" --script "$work/wait.probe" \
    > "$log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do grep -q "^dreadmoor: 1 client" "$log" && break; sleep 0.05; done
  sleep 0.3
  start=$(date +%s%N)
  kill -"$sig" "$pid"
  wait "$pid"; rc=$?
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  cat "$log"
  expected=$(( 128 + $(kill -l "$sig") ))
  [ "$rc" -eq "$expected" ] || fail "SIG$sig: status $rc, expected $expected"
  [ "$ms" -lt 2000 ] || fail "SIG$sig: stopping took $ms ms"
  grep -q '"Stopped"' "$prefs" || fail "SIG$sig: the preferences were not saved"
  grep -q "^dreadmoor: stopped by SIG$sig$" "$log" || fail "SIG$sig: no line says why the run stopped"
  # The log file has the same lines, each after a time stamp.
  grep -Eq "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} dreadmoor: stopped by SIG$sig$" \
    "$work/$sig.file.log" || fail "SIG$sig: the log file lacks the time-stamped line"
done

# A map scene started on its own goes back to the menu, which here does not load.
cp -r "$assets" "$work/assets"
echo '{"scene": "MENU", "objects": [' > "$work/assets/scenes/MENU.json"
"$game" --headless --assets "$work/assets" --fresh-prefs --prefs "$work/load.prefs" --scene Wiki --frames 30 \
  > "$work/load.log" 2>&1; rc=$?
cat "$work/load.log"
[ "$rc" -eq 1 ] || fail "a failed scene load ended with status $rc"
grep -q "Not in a room: a map is played from the lobby" "$work/load.log" || fail "no reason to leave the map"
grep -q "^dreadmoor: a scene failed to load: " "$work/load.log" || fail "no line about the failed load"

"$game" --headless --fresh-prefs --prefs "$work/scene.prefs" --scene Nowhere --frames 1 > "$work/scene.log" 2>&1; rc=$?
cat "$work/scene.log"
[ "$rc" -ne 0 ] || fail "an unknown scene ended with status 0"
grep -q 'no scene "Nowhere" in the build list; the scenes are: Language, MENU, ' "$work/scene.log" ||
  fail "the unknown scene's message does not list the scenes"
echo "stopping: all good"
