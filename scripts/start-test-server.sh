#!/bin/bash
# Starts a Firebird server for the tests (as root), listening on loopback only
# (127.0.0.1), with the SYSDBA
# password the tests use, and a data folder the server can write.
# Prints the environment the tests read (ZORVA_TEST_SERVER...), and
# ZORVA_TEST_SERVER_PID: the server's process id when this run started it,
# empty when a server was already listening (the caller stops only its own).
set -euo pipefail
PORT="${ZORVA_TEST_SERVER_PORT:-3050}"
PASS="${ZORVA_TEST_SERVER_PASSWORD:-masterkey}"
DATA="${ZORVA_TEST_SERVER_DATA:-/tmp/zorva-fbdata}"
LOCK=/tmp/zorva-fbserver-lock
SEC=/var/lib/firebird/3.0/system/security3.fdb

if [ "$(id -u)" -ne 0 ]; then echo "start-test-server.sh must run as root" >&2; exit 1; fi

server_up() { (exec 3<>/dev/tcp/127.0.0.1/"$PORT") 2>/dev/null; }

mkdir -p "$DATA" "$LOCK"
chown firebird:firebird "$DATA" "$LOCK"
chmod 0777 "$DATA"
chmod 0770 "$LOCK"

if ! server_up; then
  # Set the SYSDBA password in the security database while no server runs.
  mkdir -p /tmp/zorva-fbsec-lock
  printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$PASS" |
    FIREBIRD_LOCK=/tmp/zorva-fbsec-lock isql-fb -q -user SYSDBA "$SEC" >/dev/null
  chown firebird:firebird "$SEC"
  # The server reads its settings from an engine folder of its own: the
  # installed one linked, its firebird.conf included, then loopback only and
  # the port (given on the command line, the port would listen on every
  # address whatever the settings say).
  ROOT=/tmp/zorva-fbserver-engine
  SYSROOT=""
  for d in /usr/lib/*/firebird/3.0 /usr/lib/firebird/3.0 /opt/firebird; do
    if [ -f "$d/firebird.conf" ] && [ -d "$d/plugins" ]; then SYSROOT="$d"; break; fi
  done
  if [ -z "$SYSROOT" ]; then echo "Firebird's folder (with firebird.conf) not found" >&2; exit 1; fi
  rm -rf "$ROOT"
  mkdir "$ROOT"
  for f in "$SYSROOT"/*; do
    [ "$(basename "$f")" = firebird.conf ] || ln -s "$f" "$ROOT/$(basename "$f")"
  done
  printf 'include %s/firebird.conf\nRemoteBindAddress = 127.0.0.1\nRemoteServicePort = %s\n' "$SYSROOT" "$PORT" >"$ROOT/firebird.conf"
  chmod 0755 "$ROOT"
  STARTED_PID="$(su -s /bin/sh firebird -c "FIREBIRD=$ROOT FIREBIRD_LOCK=$LOCK setsid /usr/sbin/firebird >/tmp/zorva-fbserver.log 2>&1 < /dev/null & echo \$!")"
  for _ in $(seq 1 100); do
    server_up && break
    sleep 0.1
  done
fi
if ! server_up; then
  echo "Firebird server did not start" >&2
  cat /tmp/zorva-fbserver.log >&2 || true
  [ -n "${STARTED_PID:-}" ] && kill "$STARTED_PID" 2>/dev/null || true
  exit 1
fi
# A server started otherwise may listen beyond loopback: say so.
if [ -z "${STARTED_PID:-}" ] && command -v ss >/dev/null &&
   ss -Hltn "sport = :$PORT" | awk '{print $4}' | grep -qvE '^(127\.[0-9.]+|\[::1\]):'; then
  echo "warning: the server already listening on port $PORT is reachable beyond loopback; stop it and run this script again" >&2
fi
echo "export ZORVA_TEST_SERVER=localhost/$PORT ZORVA_TEST_SERVER_PASSWORD=$PASS ZORVA_TEST_SERVER_DATA=$DATA ZORVA_TEST_SERVER_PID=${STARTED_PID:-}"
