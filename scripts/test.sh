#!/usr/bin/env bash
# Builds the project and runs every test: embedded databases, and a private Firebird
# server on loopback that this script starts and always stops.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZQ_BUILD_DIR:-$here/build}
bash "$here/scripts/build.sh"

source "$here/scripts/fbserver.sh"
fb_base=$(mktemp -d "${TMPDIR:-/tmp}/zq-fbserver.XXXXXX")
trap 'fb_server_stop; rm -rf "$fb_base"' EXIT
fb_server_start "$fb_base/server"
echo "Servidor Firebird de teste em 127.0.0.1:$FB_PORT (pid $FB_PID)"

export ZQ_TEST_FB_SERVER="localhost/$FB_PORT" ZQ_TEST_FB_PASSWORD="$FB_PASS" ZQ_TEST_FB_DIR="$FB_DATA"
export ZQ_REQUIRE_SERVER=1 QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j "${ZQ_TEST_JOBS:-$(nproc)}" "$@"
