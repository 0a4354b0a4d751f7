#!/usr/bin/env bash
# Stops the server that start-postgres.sh started, by its PID, and removes its folder.
# Usage: stop-postgres.sh WORKDIR
set -u
workdir=${1:?usage: stop-postgres.sh WORKDIR}
[ -d "$workdir" ] || { echo "nothing was started"; exit 0; }
workdir=$(cd "$workdir" && pwd)
[ -f "$workdir/socketdir" ] || { echo "no server of the tests to stop"; exit 0; }
server_dir=$(cat "$workdir/socketdir")
pid=$(cat "$workdir/pid" 2>/dev/null || true)
rm -f "$workdir/socketdir" "$workdir/pid"

# Ours only: a postgres whose data folder is the one this script's start made.
is_ours() {
  [ -n "$1" ] && kill -0 "$1" 2>/dev/null && tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null | grep -qF -- "$server_dir/data"
}

status=0
if is_ours "$pid"; then
  kill -INT "$pid"  # fast shutdown: open sessions end, nothing waits for them
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "PostgreSQL $pid did not stop within 10 s; killing it"
    kill -KILL "$pid"
    status=1
  else
    echo "PostgreSQL $pid stopped"
  fi
fi
case "$server_dir" in
  /tmp/velmar-pg.*) rm -rf "$server_dir" ;;
esac
exit $status
