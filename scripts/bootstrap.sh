#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the host need.
# Only what is missing is installed; runs apt as root or through sudo.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-ibase libqt6opengl6-dev qt6-translations-l10n
  libgl-dev
  firebird3.0-server-core firebird3.0-utils firebird3.0-server firebird-dev libfbclient2
  libsodium-dev
  libzint-dev qt6-charts-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "bootstrap: instalando ${missing[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "bootstrap: faltam pacotes (${missing[*]}) e não há sudo; instale-os como root" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
# firebird3.0-server asks for a SYSDBA password through debconf; leave it unset (the tests run a private instance).
echo "firebird3.0-server shared/firebird/enabled boolean false" | $SUDO debconf-set-selections 2>/dev/null || true
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
