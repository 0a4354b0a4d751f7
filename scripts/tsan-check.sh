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

# Waits (at most ten minutes: ThreadSanitizer makes velmar slow) until the station's log
# satisfies a condition, failing at once when the station has ended.
wait_for() {  # wait_for WHAT COMMAND...
  local deadline=$((SECONDS + 600))
  until "${@:2}"; do
    if ! kill -0 "$station_pid" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
      cat "$work/station.log"
      echo "tsan-check: the station never showed $1" >&2
      exit 1
    fi
    sleep 0.2
  done
}
# How often the station's log shows a line starting with the text.
lines_starting() { grep -c "^$1" "$work/station.log" || true; }
# How many chips passed, each counted once by its own serial number.
chips_passed() { grep -o '^Seat [1-4]: Passed [0-9a-f]*' "$work/station.log" | sort -u | wc -l; }
passed_at_least() { [ "$(chips_passed)" -ge "$1" ]; }
# Whether the seat's lines starting with the text are more than before.
seat_moved_on() { [ "$(lines_starting "Seat $1: $2")" -gt "$3" ]; }

# Started directly (not through v) so that the signal below reaches velmar itself. Its seats
# hold the chips the gang runs left; it may refuse them, as programmed already.
"$velmar" --lang en --reader "sim:$work/sim" station "$work/master.txt" "${common[@]}" --job station \
  --serial-start 00000000000100 >"$work/station.log" 2>&1 &
station_pid=$!
for seat in 1 2 3 4; do wait_for "a result on seat $seat" seat_moved_on "$seat" "\\(Passed\\|Failed\\)" 0; done
# Each round takes every chip out, waits for every seat to see that, and puts fresh chips in,
# which every seat programs and passes while the others work beside it.
for _ in 1 2; do
  for seat in 1 2 3 4; do
    waiting=$(lines_starting "Seat $seat: Waiting")
    v sim remove --seat "$seat" >/dev/null
    wait_for "seat $seat waiting again" seat_moved_on "$seat" Waiting "$waiting"
  done
  passed=$(($(chips_passed) + 4))
  for seat in 1 2 3 4; do v sim insert --seat "$seat" --type AT88SC0104 >/dev/null; done
  wait_for "$passed chips passed" passed_at_least "$passed"
done
kill -INT "$station_pid"
status=0
wait "$station_pid" || status=$?
station_pid=
checked "$work/station.log" 130 "$status"
echo "tsan-check: no data race in gang --parallel and the station"
