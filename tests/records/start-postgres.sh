#!/usr/bin/env bash
# Starts a private PostgreSQL server for the record store tests: initdb into a new temporary
# folder, listening only on a Unix socket in that folder (no TCP), with trust for local
# connections as the database user "velmar". PostgreSQL refuses to run as root, so under
# root the server runs as the unprivileged user "nobody", its folder owned by that user.
# Usage: start-postgres.sh WORKDIR
# Writes WORKDIR/socketdir (the server's folder, which holds its socket) and WORKDIR/pid.
# Exit 0 when the server runs, 1 on failure (there is no skip: the tests need it).
set -u
workdir=${1:?usage: start-postgres.sh WORKDIR}
mkdir -p "$workdir"
workdir=$(cd "$workdir" && pwd)

fail() {
  echo "FAILED: $*"
  exit 1
}

# A server of ours left by an interrupted run is stopped first.
"$(dirname "$0")/stop-postgres.sh" "$workdir" >/dev/null

bindir=""
for candidate in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
  if [ -x "$candidate/initdb" ] && [ -x "$candidate/pg_ctl" ]; then bindir=$candidate; break; fi
done
[ -n "$bindir" ] || fail "PostgreSQL's initdb is not installed (Debian package postgresql)"

server_dir=$(mktemp -d /tmp/velmar-pg.XXXXXX) || fail "no temporary folder"
as_server_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody: "$server_dir" || fail "cannot give $server_dir to nobody"
  as_server_user=(runuser -u nobody --)
fi
chmod 700 "$server_dir"
echo "$server_dir" >"$workdir/socketdir"

"${as_server_user[@]}" "$bindir/initdb" -D "$server_dir/data" -U velmar --auth=trust --no-sync \
  --encoding=UTF8 --locale=C.UTF-8 >"$workdir/initdb.log" 2>&1 || {
  cat "$workdir/initdb.log"
  fail "initdb failed"
}
"${as_server_user[@]}" "$bindir/pg_ctl" start -w -t 60 -D "$server_dir/data" -l "$server_dir/server.log" \
  -o "-c listen_addresses='' -c unix_socket_directories='$server_dir' -c fsync=off" >"$workdir/pg_ctl.log" 2>&1 || {
  cat "$workdir/pg_ctl.log" "$server_dir/server.log" 2>/dev/null
  fail "the server did not start"
}
# The socket folder must let the tests' processes in: the server's own files stay in data/.
chmod 711 "$server_dir"
head -n 1 "$server_dir/data/postmaster.pid" >"$workdir/pid"
echo "PostgreSQL $(cat "$workdir/pid") listening in $server_dir"
