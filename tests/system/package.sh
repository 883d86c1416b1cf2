#!/usr/bin/env bash
# The desktop package as a distribution judges it: the AppStream metadata validates, and the
# .deb that cpack makes passes lintian with no error. Each checker is skipped (exit 77, with a
# message saying which) when it is not installed; scripts/install-deps.sh installs both.
#   package.sh BUILD_DIR SOURCE_DIR WORK_DIR
set -u
build=$1 source=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }
checked=0

if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net --pedantic "$source/packaging/org.example.dreadmoor.metainfo.xml" \
    || fail "the AppStream metadata does not validate"
  checked=1
else
  echo "SKIP: appstreamcli is not installed (package appstream): metadata not validated"
fi

if command -v lintian > /dev/null; then
  cpack -B "$work" --config "$build/CPackConfig.cmake" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
  deb=$(ls "$work"/dreadmoor_*.deb 2> /dev/null | head -1)
  [ -n "$deb" ] || fail "cpack made no .deb"
  contents=$(dpkg-deb --contents "$deb")
  for f in ./usr/games/dreadmoor ./usr/games/dreadmoor-server ./usr/share/man/man6/dreadmoor.6.gz \
           ./usr/share/man/man6/dreadmoor-server.6.gz ./usr/share/doc/dreadmoor/copyright \
           ./usr/share/icons/hicolor/scalable/apps/dreadmoor.svg ./usr/share/metainfo/org.example.dreadmoor.metainfo.xml; do
    grep -q " $f\$" <<< "$contents" || fail "the .deb lacks $f"
  done
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/lib/systemd/system/dreadmoor-server.service | grep -q "^ExecStart=/usr/games/dreadmoor-server " \
    || fail "the packaged unit does not run /usr/games/dreadmoor-server"
  lintian --tag-display-limit 0 "$deb" > "$work/lintian.log" 2>&1; rc=$?
  cat "$work/lintian.log"
  grep -q "^E: " "$work/lintian.log" && fail "lintian reports errors on $(basename "$deb")"
  [ "$rc" -le 2 ] || fail "lintian did not run ($rc)"
  checked=1
else
  echo "SKIP: lintian is not installed: the .deb is not checked"
fi

[ "$checked" -eq 1 ] || exit 77
echo "package: all good"
