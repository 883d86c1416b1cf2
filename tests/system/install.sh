#!/usr/bin/env bash
# `cmake --install` into a temporary prefix places both programs, the assets, the desktop
# entry with its metadata and icons, the manual pages, the server's unit and settings; the
# installed game runs from another folder, also after the whole prefix has moved, finding its
# assets beside itself.
set -u
build=$1 probe=$2 work=$3
rm -rf "$work" && mkdir -p "$work/elsewhere"
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" > "$work/install.log" 2>&1 || { cat "$work/install.log"; fail "install failed"; }
for f in bin/dreadmoor bin/dreadmoor-server share/dreadmoor/assets/scenes.json share/applications/dreadmoor.desktop \
         share/icons/hicolor/64x64/apps/dreadmoor.png share/icons/hicolor/128x128/apps/dreadmoor.png \
         share/icons/hicolor/256x256/apps/dreadmoor.png share/icons/hicolor/scalable/apps/dreadmoor.svg \
         share/metainfo/org.example.dreadmoor.metainfo.xml share/doc/dreadmoor/copyright \
         share/man/man6/dreadmoor.6.gz share/man/man6/dreadmoor-server.6.gz \
         lib/systemd/system/dreadmoor-server.service etc/dreadmoor/server.conf; do
  [ -e "$work/prefix/$f" ] || fail "not installed: $f"
done
# The manual pages come from the programs' own --help.
zcat "$work/prefix/share/man/man6/dreadmoor.6.gz" | grep -qF -- '\-\-server' || fail "the game's manual page lacks --server"
zcat "$work/prefix/share/man/man6/dreadmoor-server.6.gz" | grep -qF -- '\-\-config' || fail "the server's manual page lacks --config"
unit="$work/prefix/lib/systemd/system/dreadmoor-server.service"
grep -q "^ExecStart=$work/prefix/bin/dreadmoor-server --config $work/prefix/etc/dreadmoor/server.conf --admin-socket " \
  "$unit" || fail "the unit does not run the installed server"
grep -q "^Type=notify$" "$unit" || fail "the unit does not wait for the server's readiness"
grep -q "^ExecStop=/bin/sh -c '$work/prefix/bin/dreadmoor-server admin --socket .* drain && while kill -0" "$unit" || fail "the unit does not drain on stop"

mv "$work/prefix" "$work/moved"
cd "$work/elsewhere"
env -u DREADMOOR_ASSETS "$work/moved/bin/dreadmoor" --headless --fresh-prefs --prefs prefs.json --log game.log \
  --script "$probe" > run.log 2>&1; rc=$?
cat run.log
[ "$rc" -eq 0 ] || fail "the installed game failed ($rc)"
grep -q "^dreadmoor: assets from $work/moved/share/dreadmoor/assets$" run.log || fail "the assets did not come from the prefix"

# The sample settings are the server's own: it starts with them.
"$work/moved/bin/dreadmoor-server" --config "$work/moved/etc/dreadmoor/server.conf" --port 0 --bind 127.0.0.1 \
  > server.log 2>&1 & pid=$!
for _ in $(seq 50); do grep -q "Listening on UDP port" server.log && break; sleep 0.1; done
kill "$pid"; wait "$pid"; rc=$?
cat server.log
grep -q "Listening on UDP port" server.log || fail "the server did not start with the sample settings"
[ "$rc" -eq 0 ] || fail "the server stopped with status $rc"
echo "install: all good"
