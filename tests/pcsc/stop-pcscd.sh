#!/usr/bin/env bash
# Stops the pcscd that start-pcscd.sh started, by its PID, and nothing else.
# Usage: stop-pcscd.sh WORKDIR
set -u
workdir=${1:?usage: stop-pcscd.sh WORKDIR}
[ -d "$workdir" ] || { echo "nothing was started"; exit 0; }
workdir=$(cd "$workdir" && pwd)
pid_file=$workdir/pcscd.pid
rm -f "$workdir/status"
if [ ! -f "$pid_file" ]; then
  echo "no pcscd of the tests to stop"
  exit 0
fi
pid=$(cat "$pid_file")
rm -f "$pid_file"
if ! kill -0 "$pid" 2>/dev/null || ! tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "-c $workdir/reader.conf"; then
  echo "pcscd $pid has already ended"
  exit 0
fi
kill -TERM "$pid"
for _ in $(seq 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "pcscd $pid stopped"
    exit 0
  fi
  sleep 0.1
done
echo "pcscd $pid did not stop within 10 s; killing it"
kill -KILL "$pid"
exit 1
