#!/usr/bin/env bash
# Builds the Debian package, installs it with apt, runs the installed programs on a fresh
# database and removes the package again. Runs as root (CI) or through sudo.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZQ_BUILD_DIR:-$here/build}
bash "$here/scripts/build.sh"
(cd "$build" && rm -f zq-cadastros_*.deb && cpack -G DEB >/dev/null)
deb=$(ls "$build"/zq-cadastros_*.deb)

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
work=$(mktemp -d "${TMPDIR:-/tmp}/zq-install.XXXXXX")
chmod 755 "$work"
remove() { $SUDO apt-get remove -y -qq zq-cadastros >/dev/null 2>&1 || true; }
trap 'remove; rm -rf "$work"' EXIT

echo "instalando $(basename "$deb")"
$SUDO apt-get install -y -qq "$deb" >/dev/null

# The installed programs, not the build's: they must find their libraries and the module
# through the install layout.
for p in zqhost zqdb zqestoque zqetiquetas; do
  [ "$(command -v $p)" = /usr/bin/$p ] || { echo "$p não está em /usr/bin" >&2; exit 1; }
  if ldd /usr/bin/$p | grep -q "$build\|not found"; then
    ldd /usr/bin/$p >&2; exit 1
  fi
done

db=$work/instalado.fdb
/usr/bin/zqdb create "$db"
/usr/bin/zqdb demo "$db"
QT_QPA_PLATFORM=offscreen /usr/bin/zqhost --list-registered | tee "$work/classes.txt"
grep -qx TfrmCadClientes "$work/classes.txt"
/usr/bin/zqestoque reprocess --db "$db" --year "$(date +%Y)" --month "$((10#$(date +%m)))"
printf 'DIPIRONA 500 MG\tCOMPRIMIDO\t1\tL123 12/2030\tFABRICANTE\t1001\n' |
  /usr/bin/zqetiquetas --customer 1 --printer /dev/null --dir "$work/label" --no-send
ls "$work"/label/* >/dev/null
/usr/bin/zqdb backup "$db" "$work/instalado.fbk"
/usr/bin/zqdb check "$db"

$SUDO apt-get remove -y -qq zq-cadastros >/dev/null
for f in /usr/bin/zqhost /usr/lib/*/zq/libZQPkgCadastros.so /usr/share/zq/schema; do
  [ ! -e "$f" ] || { echo "$f ficou depois da remoção" >&2; exit 1; }
done
echo "teste de instalação: ok"
