#!/usr/bin/env bash
# Command lines a user can get wrong: each is refused (or, for the log file, reported) with a
# clear message and the right status, and none of them hangs or eats the memory.
set -u
game=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
failures=0
mkfifo "$work/fifo"
truncate -s 17M "$work/huge.probe"
touch "$work/file"
printf 'frames 1\n' > "$work/ok.probe"

# expected status | message the output must hold | options after the common ones
cases=(
  '2|--dt: expected a number of seconds above 0 and at most 1, not "nan"|--dt nan'
  '2|--dt: expected a number of seconds above 0 and at most 1, not "inf"|--dt inf'
  '2|--dt: expected a number of seconds above 0 and at most 1, not "0"|--dt 0'
  '2|--dt: expected a number of seconds above 0 and at most 1, not "1.5"|--dt 1.5'
  '0|dreadmoor: 1 client(s)|--dt 1'
  '2|--seed: expected a whole number from 0 to 4294967295, not "-1"|--seed -1'
  '2|--seed: expected a whole number from 0 to 4294967295, not "4294967296"|--seed 4294967296'
  '2|--seed: expected a whole number from 0 to 4294967295, not "+5"|--seed +5'
  '0|seed 4294967295|--seed 4294967295'
  '0|seed 0|--seed 0'
  '2|/dev/zero: a script must be a regular file|--script /dev/zero'
  "2|$work/fifo: a script must be a regular file|--script $work/fifo"
  "2|$work: a script must be a regular file|--script $work"
  "2|$work/huge.probe: the script is larger than 16 MiB|--script $work/huge.probe"
  "2|$work/missing.probe: cannot open the script: No such file or directory|--script $work/missing.probe"
  "0|no log file: cannot open \"$work\": Is a directory; the log goes on on the terminal only|--log $work --script $work/ok.probe"
  "0|no log file: cannot create \"$work/file\": Not a directory; the log goes on on the terminal only|--log $work/file/x.log --script $work/ok.probe"
  '0|no log file: cannot write "/dev/full": No space left on device; the log goes on on the terminal only|--log /dev/full --script '"$work/ok.probe"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r status message options <<< "$entry"
  # shellcheck disable=SC2086  # the options are words
  out=$(timeout 20 "$game" --headless --frames 1 --fresh-prefs --prefs "$work/prefs" $options 2>&1)
  rc=$?
  if [ "$rc" -ne "$status" ] || ! grep -qF -- "$message" <<< "$out"; then
    echo "FAIL: '$options' ended with status $rc (expected $status) and said:"
    echo "$out" | head -5
    echo "  expected: $message"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "every bad input was refused clearly"
[ "$failures" -eq 0 ]
