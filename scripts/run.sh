#!/usr/bin/env bash
# Builds the project and starts the host application (embedded database with demo data
# on the first run). Extra arguments go to zqhost.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/build.sh" --target zqhost
exec "${ZQ_BUILD_DIR:-$here/build}/bin/zqhost" "$@"
