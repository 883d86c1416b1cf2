#!/usr/bin/env bash
# Writes the README's pictures (the menu, the lobby, every map at night with the flashlight
# on, the campaign, a zombie close up) into docs/screenshots/,
# by running the game in its window on a private virtual display with the probe scripts of
# tools/screenshots/. Builds the game first.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target dreadmoor
out=docs/screenshots
mkdir -p "$out"
prefs=$(mktemp -d)
trap 'rm -rf "$prefs"' EXIT
for probe in tools/screenshots/*.probe; do
  name=$(basename "$probe" .probe)
  (cd "$out" && ../../scripts/run-windowed.sh ../../build/release/apps/dreadmoor --fresh-prefs \
      --prefs "$prefs/$name.json" --script "../../$probe" >/dev/null)
  echo "wrote $out/$name.png"
done
