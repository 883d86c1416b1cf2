#!/usr/bin/env bash
# Writes a program's manual page (section 6: both programs are the game's) from its own --help,
# so the page never drifts from the options the program really takes.
#   make-manpage.sh PROGRAM VERSION "one-line description" OUT.6.gz
set -euo pipefail
program=$1 version=$2 description=$3 out=$4
help2man --no-info --no-discard-stderr --section 6 --version-string "$version" \
  --name "$description" --output "$out.tmp" "$program"
gzip -9n < "$out.tmp" > "$out"
rm "$out.tmp"
