#!/usr/bin/env bash
# Configures and builds the project into ${ZQ_BUILD_DIR:-build}; arguments go to
# `cmake --build` (e.g. `--target zqhost`).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/bootstrap.sh"
build=${ZQ_BUILD_DIR:-$here/build}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${ZQ_BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$build" "$@"
