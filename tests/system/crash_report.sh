#!/usr/bin/env bash
# A crash leaves a report in the state folder (what killed the game, the last log lines, a
# backtrace with function names and source lines), the game dies of the signal itself, and
# the next start says once where the report is.
set -u
game=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }
export XDG_STATE_HOME=$work/state
report=$work/state/dreadmoor/crash-report.txt

printf 'frames 1\nwait 600\n' > "$work/wait.probe"
"$game" --headless --realtime --fresh-prefs --prefs "$work/prefs" --script "$work/wait.probe" > "$work/run.log" 2>&1 &
pid=$!
for _ in $(seq 100); do grep -q "^dreadmoor: 1 client" "$work/run.log" && break; sleep 0.05; done
sleep 0.2
kill -SEGV "$pid"
wait "$pid"; rc=$?
cat "$work/run.log"
[ "$rc" -eq 139 ] || fail "the crashed game ended with status $rc, not 139 (SIGSEGV)"
[ -f "$report" ] || fail "no report at $report"
cat "$report"
grep -q "stopped by SIGSEGV (Segmentation fault)" "$report" || fail "the report does not name the signal"
grep -q "^  dreadmoor: 1 client(s), in-process room service, seed 1" "$report" || fail "the report lacks the last log lines"
grep -Eq "^  #[0-9 ]+0x[0-9a-f]+ main at .*apps/dreadmoor/main.cpp:[0-9]+" "$report" || fail "the backtrace does not name main and its line"
grep -q "crashed; a report is in $report" "$work/run.log" || fail "the crash did not say where the report is"

"$game" --headless --fresh-prefs --prefs "$work/prefs" --frames 1 > "$work/next.log" 2>&1 || fail "the next start failed"
aside=$(sed -n 's/^dreadmoor: the last run crashed; its report is in //p' "$work/next.log")
[ -n "$aside" ] && [ -f "$aside" ] || fail "the next start did not name the kept report: $(cat "$work/next.log")"
[ ! -e "$report" ] || fail "the report was left where the next crash writes"
"$game" --headless --fresh-prefs --prefs "$work/prefs" --frames 1 2>&1 | grep -q "last run crashed" &&
  fail "a report was announced twice"
echo "the crash was reported"
