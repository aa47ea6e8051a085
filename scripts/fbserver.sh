#!/usr/bin/env bash
# A private Firebird server on 127.0.0.1 for the tests: its own configuration, security
# database, lock folder and SYSDBA password, on a free port.
#   source scripts/fbserver.sh; fb_server_start BASEDIR; ...; fb_server_stop
# After start: FB_PORT, FB_PASS, FB_DATA (a folder the server can open files in).

FB_SYS=${FB_SYS:-/usr/lib/x86_64-linux-gnu/firebird/3.0}
FB_SERVER_BIN=${FB_SERVER_BIN:-/usr/sbin/firebird}

fb_free_port() {
  local port
  for _ in $(seq 1 200); do
    port=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then echo "$port"; return 0; fi
  done
  return 1
}

fb_server_start() {
  FB_BASE=$1
  rm -rf "$FB_BASE"; mkdir -p "$FB_BASE"
  FB_PORT=$(fb_free_port)
  FB_PASS=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
  FB_DATA=$FB_BASE/data
  local root=$FB_BASE/root
  mkdir -p "$root/intl" "$FB_BASE/lock" "$FB_BASE/tmp" "$FB_DATA"
  cp "$FB_SYS/firebird.msg" /etc/firebird/3.0/plugins.conf "$root/"
  cp "$FB_SYS/intl/libfbintl.so" /etc/firebird/3.0/fbintl.conf "$root/intl/"
  cat > "$root/firebird.conf" <<CONF
RemoteServicePort = $FB_PORT
RemoteBindAddress = 127.0.0.1
ServerMode = Super
SecurityDatabase = $root/security3.fdb
AuthServer = Srp
AuthClient = Srp, Srp256, Legacy_Auth
UserManager = Srp
WireCrypt = Enabled
TempDirectories = $FB_BASE/tmp
CONF
  printf 'security.db = %s/security3.fdb\n{\n RemoteAccess = false\n}\n' "$root" > "$root/databases.conf"
  (
    export FIREBIRD=$root FIREBIRD_LOCK=$FB_BASE/lock FIREBIRD_TMP=$FB_BASE/tmp
    local sec=$root/security3.fdb
    echo "create database '$sec';" | isql-fb -q >/dev/null
    gfix -user SYSDBA -write async "$sec"
    isql-fb -q -user SYSDBA -i /usr/share/firebird/3.0/security.sql "$sec" >/dev/null
    isql-fb -q -user SYSDBA "$sec" <<SQL >/dev/null
create or alter user SYSDBA password '$FB_PASS' using plugin Srp; commit;
SQL
    gfix -user SYSDBA -write sync "$sec"
  ) || { echo "fbserver: falha ao preparar o servidor" >&2; return 1; }
  FIREBIRD=$root FIREBIRD_LOCK=$FB_BASE/lock FIREBIRD_TMP=$FB_BASE/tmp \
    "$FB_SERVER_BIN" > "$FB_BASE/server.out" 2>&1 &
  FB_PID=$!
  echo "$FB_PID" > "$FB_BASE/server.pid"
  for _ in $(seq 1 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$FB_PORT") 2>/dev/null; then
      export FB_PORT FB_PASS FB_DATA FB_PID
      return 0
    fi
    kill -0 "$FB_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "fbserver: o servidor não respondeu na porta $FB_PORT" >&2
  cat "$FB_BASE/server.out" >&2
  fb_server_stop
  return 1
}

fb_server_stop() {
  [ -n "${FB_PID:-}" ] || return 0
  kill -TERM "$FB_PID" 2>/dev/null || true
  for _ in $(seq 1 50); do kill -0 "$FB_PID" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$FB_PID" 2>/dev/null || true
  wait "$FB_PID" 2>/dev/null || true
  FB_PID=
}
