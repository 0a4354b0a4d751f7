#!/usr/bin/env bash
# Builds velmar with ThreadSanitizer (preset "tsan") and runs its threaded paths on a simulated
# reader in a temporary folder: gang --parallel with records and serial numbers, the same with
# one seat refusing writes, and a station that programs chips put in and taken out from another
# process until Ctrl-C. Fails when ThreadSanitizer reports anything or a run ends unexpectedly.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset tsan >/dev/null
cmake --build --preset tsan
velmar=build/tsan/src/velmar
work=$(mktemp -d)
station_pid=
cleanup() {
  if [ -n "$station_pid" ]; then kill "$station_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export TSAN_OPTIONS="halt_on_error=0 exitcode=66"
export VELMAR_SECURE_CODE=dd4297
v() { "$velmar" --lang en --reader "sim:$work/sim" "$@"; }
checked() {  # checked LOG EXPECTED_EXIT STATUS
  if grep -q 'WARNING: ThreadSanitizer' "$1"; then
    cat "$1"
    echo "tsan-check: ThreadSanitizer reported a problem (above)" >&2
    exit 1
  fi
  if [ "$3" -ne "$2" ]; then
    cat "$1"
    echo "tsan-check: exit status $3, expected $2" >&2
    exit 1
  fi
}

v read -o "$work/master.txt" --secure-code - >/dev/null
common=(--seats all --user-zones --secure-code - --records "$work/records.db")

status=0
v gang "$work/master.txt" "${common[@]}" --parallel --job gang --serial-start 00000000000001 >"$work/gang.log" 2>&1 || status=$?
checked "$work/gang.log" 0 "$status"

v sim fault --seat 2 refuse-writes >/dev/null
status=0
v gang "$work/master.txt" "${common[@]}" --parallel --job gang >"$work/gang-fault.log" 2>&1 || status=$?
checked "$work/gang-fault.log" 1 "$status"
v sim fault --seat 2 none >/dev/null

# Started directly (not through v) so that the signal below reaches velmar itself.
"$velmar" --lang en --reader "sim:$work/sim" station "$work/master.txt" "${common[@]}" --job station \
  --serial-start 00000000000100 >"$work/station.log" 2>&1 &
station_pid=$!
sleep 8
for round in 1 2; do
  for seat in 1 2 3 4; do v sim remove --seat "$seat" >/dev/null; done
  sleep 2
  for seat in 1 2 3 4; do v sim insert --seat "$seat" --type AT88SC0104 >/dev/null; done
  sleep 8
done
kill -INT "$station_pid"
status=0
wait "$station_pid" || status=$?
station_pid=
checked "$work/station.log" 130 "$status"
echo "tsan-check: no data race in gang --parallel and the station"
