#!/usr/bin/env bash
# The long variant of the many-workstations test, on the loopback server scripts/test.sh
# starts: more workstations and more operations than the CI run (8 x 40).
#   bash scripts/estacoes.sh [WORKSTATIONS [OPERATIONS]]      default 16 x 200
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export ZQ_ESTACOES=${1:-16} ZQ_ESTACOES_OPERACOES=${2:-200}
exec bash "$here/scripts/test.sh" -R '^zq_test_reliability_server$' -V --timeout 3600
