#!/bin/bash
# Builds ZORVA500, creates the demo installation on first run and starts the
# program in it. Run as root on a fresh machine, the packages are installed too;
# as an ordinary user, the packages must already be there (sudo scripts/setup-packages.sh).
#
# The demo installation (setup INI, language file and the embedded demo
# database) lives in $ZORVA_HOME, by default ~/ZORVA500, and belongs to the
# user who runs this script.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"

if [ "$(id -u)" -eq 0 ]; then
  bash "$ROOT/scripts/setup-packages.sh"
else
  bash "$ROOT/scripts/setup-packages.sh" || {
    echo "Install the packages first: sudo bash $ROOT/scripts/setup-packages.sh" >&2
    exit 1
  }
fi

# Build where this user may write: a build folder of its own in the repository
# (scripts/test.sh builds with other options in build/), else the user's cache.
BUILD="${ZORVA_BUILD_DIR:-$ROOT/build-run}"
if ! { mkdir -p "$BUILD" 2>/dev/null && [ -w "$BUILD" ]; }; then
  BUILD="${XDG_CACHE_HOME:-$HOME/.cache}/zorva500/build-run"
fi
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVA_BUILD_TESTS=OFF -DZORVA_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target ZORVA500 Tabrevo zorva-createdb

HOME_DIR="${ZORVA_HOME:-$HOME/ZORVA500}"
mkdir -p "$HOME_DIR"
DB="$HOME_DIR/demo.fdb"
# zorva-createdb builds into "$DB.part" and renames it only when it is whole:
# a part left behind, or a database that is not whole, is an installation
# whose creation was interrupted.
if [ -e "$DB.part" ]; then
  echo "The creation of the demo database in $DB was interrupted; it is created again." >&2
  rm -f "$DB.part"
fi
if [ -f "$DB" ] && ! "$BUILD/zorva-createdb" --check "$DB"; then
  echo "Remove $DB (or set ZORVA_HOME to another folder) to create the demo installation again." >&2
  exit 1
fi
if [ ! -f "$DB" ]; then
  echo "Creating the demo database in $DB"
  "$BUILD/zorva-createdb" --demo --sql "$ROOT/sql" "$DB"
fi
# The setup INI holds the database password: readable by its owner only.
if [ ! -f "$HOME_DIR/ZORVA500.INI" ]; then
  (umask 077 && printf '[Database]\r\nPath=%s\r\nusername=SYSDBA\r\npassword=plumtreez\r\n\r\n[users]\r\n' "$DB" > "$HOME_DIR/ZORVA500.INI")
fi
chmod 600 "$HOME_DIR/ZORVA500.INI" 2>/dev/null || true
cp -f "$ROOT/resources/ZORVA500.LNG" "$HOME_DIR/ZORVA500.LNG" 2>/dev/null || true

# Run by root for another account's home (sudo keeping HOME, or ZORVA_HOME set),
# the installation goes to the owner of the folder that holds it, so that
# account can open the database and write the INI afterwards.
if [ "$(id -u)" -eq 0 ]; then
  owner="$(stat -c %u:%g "$(dirname "$HOME_DIR")")"
  if [ "${owner%%:*}" != "0" ]; then
    chown -R "$owner" "$HOME_DIR"
  fi
elif [ ! -w "$DB" ] || [ ! -r "$DB" ]; then
  echo "$DB cannot be read and written by $(id -un); remove it or set ZORVA_HOME to another folder" >&2
  exit 1
fi

cd "$HOME_DIR"
exec "$BUILD/ZORVA500" "$@"
