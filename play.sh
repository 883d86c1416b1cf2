#!/usr/bin/env bash
# Installs what is missing, builds the game and the room server, and starts the game. Extra
# arguments go to the game; the server is build/release/apps/dreadmoor-server.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target dreadmoor dreadmoor-server
exec build/release/apps/dreadmoor "$@"
