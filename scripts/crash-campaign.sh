#!/usr/bin/env bash
# Crash campaign: runs velmar station and gang --parallel on the simulated reader with a serial
# series, user zones and fuses, hits each run with one fault at a random moment, resolves every
# unfinished chip by seating it again, and checks the chips against the record database.
#
# Usage: crash-campaign.sh --velmar PATH [--rounds N] [--seed S] [--sqlite|--postgres|--both]
#                          [--work DIR] [--keep] [--minutes M] [--faults KIND,...]
#                          [--pace mixed|fast|real]
# Faults: SIGKILL; pg_ctl stop -m immediate (PostgreSQL); the SQLite file removed or made
# immutable; the log's file system filled up (a 64 KiB tmpfs of the campaign's own, when it may
# mount one); two SIGTERMs while fuses are blown.
# Prints one line per round and a summary; exits 1 on any violation, 2 on a usage or setup error.
set -u

script_dir=$(cd "$(dirname "$0")" && pwd)
rounds=10
seed=1
backends=(sqlite postgres)
velmar=""
work=""
keep=0
only_faults=() # with --faults K1,K2, only these kinds (to reproduce one)
minutes=0 # with --minutes M, no round starts after M minutes (each backend gets half)
pace=mixed # the simulated reader's pace: half the runs at the hardware's pace, or all fast or real
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift ;;
    --seed) seed=$2; shift ;;
    --sqlite) backends=(sqlite) ;;
    --postgres) backends=(postgres) ;;
    --both) backends=(sqlite postgres) ;;
    --velmar) velmar=$2; shift ;;
    --work) work=$2; shift ;;
    --keep) keep=1 ;;
    --minutes) minutes=$2; shift ;;
    --faults) IFS=, read -r -a only_faults <<<"$2"; shift ;;
    --pace) pace=$2; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
case "$pace" in mixed | fast | real) ;; *) echo "--pace: mixed, fast or real" >&2; exit 2 ;; esac
[ -x "$velmar" ] || { echo "--velmar PATH: the velmar executable is needed" >&2; exit 2; }
command -v jq >/dev/null || { echo "jq is needed (Debian package jq)" >&2; exit 2; }
RANDOM=$seed

readonly code=dd4297 job=campaign series=0c0000 serial_start=0c000000000000
# Each campaign works in a new folder, inside --work when given.
[ -n "$work" ] && mkdir -p "$work"
work=$(mktemp -d "${work:-/tmp}/velmar-campaign.XXXXXX") || exit 2
sim=$work/sim
out=$work/out        # chips taken out, one seat file each, named by serial number
scratch=$work/verify # a reader folder of its own for checking a chip taken out
mkdir -p "$sim" "$out" "$scratch"

violations=0
declare -A kills=()
declare -A verified=()

declare -A reported=()
# A violation, reported in the round it is first seen (the checks look at every chip each round).
note() {
  local what=$1
  [ -z "${reported[$what]:-}" ] || return 0
  reported[$what]=1
  echo "VIOLATION: round $round: $what" | tee -a "$work/violations.txt"
  violations=$((violations + 1))
}
v() { "$velmar" --lang en "$@"; }
vs() { v --reader "sim:$sim" "$@"; }

# --- PostgreSQL: a private server, stopped by its own pid when the campaign ends ---
pg_rig=$work/pg
pg_bindir=""
pg_datadir() { echo "$(cat "$pg_rig/socketdir")/data"; }
as_pg_user() { if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi; }
pg_start_again() {
  local dir
  dir=$(cat "$pg_rig/socketdir")
  as_pg_user "$pg_bindir/pg_ctl" start -w -t 60 -D "$dir/data" -l "$dir/server.log" \
    -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off" >/dev/null ||
    { echo "PostgreSQL did not start again" >&2; exit 2; }
  head -n 1 "$dir/data/postmaster.pid" >"$pg_rig/pid"
}
pg_up() {
  "$script_dir/../tests/records/start-postgres.sh" "$pg_rig" >/dev/null || { echo "no PostgreSQL" >&2; exit 2; }
  pg_bindir=$(ls -d /usr/lib/postgresql/*/bin | sort -V -r | head -n 1)
  "$pg_bindir/createdb" -h "$(cat "$pg_rig/socketdir")" -U velmar campaign || exit 2
}
cleanup() {
  [ -n "${run_pid:-}" ] && kill -KILL "$run_pid" 2>/dev/null  # a campaign stopped mid-run
  mountpoint -q "$work/full" 2>/dev/null && umount "$work/full"
  [ -f "$pg_rig/socketdir" ] && "$script_dir/../tests/records/stop-postgres.sh" "$pg_rig" >/dev/null
  [ -n "${records_file:-}" ] && chattr -i "$records_file" 2>/dev/null
  [ "$keep" -eq 1 ] || rm -rf "$work"
}
trap cleanup EXIT

# --- chips ---
seat_file() { echo "$sim/seat$1.chip"; }
# The Nc of a seat file (bytes 19..1f of the configuration), empty for a fresh or no chip.
nc_of() { sed -n 's/^config 00 //p' "$1" | cut -c51-64; }
# "Nc fuses file" for each chip file given, in one process, however many chips the campaign kept.
chip_lines() {
  awk 'FNR == 1 { if (file != "") print nc, fuses, file; file = FILENAME; nc = ""; fuses = "" }
       /^config 00 / { nc = substr($0, 61, 14) }
       /^fuses / { fuses = substr($0, 7) }
       END { if (file != "") print nc, fuses, file }' "$@"
}
fill_seats() {
  local seat
  for seat in 1 2 3 4; do
    grep -q '^type none' "$(seat_file "$seat")" 2>/dev/null && vs sim insert --seat "$seat" --type AT88SC0104 >/dev/null
  done
}
take_out() {  # keeps a numbered chip's file, named by its number, round and seat; empties the seat
  local seat=$1 nc
  nc=$(nc_of "$(seat_file "$seat")")
  case "$nc" in
    "$series"*) cp "$(seat_file "$seat")" "$out/$nc-r$round-s$seat.chip"; vs sim remove --seat "$seat" >/dev/null ;;
  esac
}

# --- the record database ---
records_location() {
  if [ "$backend" = sqlite ]; then echo "$records_file"; else
    echo "postgresql:///campaign?host=$(cat "$pg_rig/socketdir")&user=velmar"
  fi
}
unfinished_json() { v --json records unfinished --records "$(records_location)" --job "$job"; }
closed_json() { v --json records list --records "$(records_location)" --job "$job"; }

# --- one run and its fault ---
# The polls below run many times a second in each campaign, so they start no process: a file
# is read with read, and a nap is a read that times out on a FIFO nobody writes to.
mkfifo "$work/nap"
exec {nap_fd}<>"$work/nap"
nap() { read -r -t "$1" -u "$nap_fd" || :; }
slurp() {  # slurp VAR FILE: the whole file, empty when there is none yet
  printf -v "$1" ''
  [ -f "$2" ] && { IFS= read -r -d '' "$1" <"$2" || :; }
}
fingerprint() {  # fingerprint VAR: the seats' files, whole
  local -n into=$1
  local f part
  into=""
  for f in "$sim"/seat?.chip; do [ -f "$f" ] && slurp part "$f" && into+=$part; done
}
# Whether a station is done with all four chips and waits for new ones: each seat's last line
# is a result, none "Programming".
station_idle() {
  local text line seat
  local -A last=()
  [ "$mode" = station ] && slurp text "$work/run-$round.txt" || return 1
  while IFS= read -r line; do
    [[ $line =~ ^Seat\ ([1-4]):\ (.*)$ ]] && last[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
  done <<<"$text"
  for seat in 1 2 3 4; do
    [ -n "${last[$seat]:-}" ] && [[ ${last[$seat]} != Programming* ]] || return 1
  done
}
# Milliseconds since the epoch, without a process.
now_ms() { local -n into=$1; local t=${EPOCHREALTIME/./}; into=$((10#$t / 1000)); }
# Whether the run has its record database open and is at its chips: it has said which serial
# number comes next.
run_at_work() {
  local text
  slurp text "$work/run-$round.txt"
  [[ $text =~ (^|$'\n')Serial\ numbers: ]]
}
# How long a run is at its chips, by mode and pace, learnt from the runs that no fault cut
# short (the machine's load stretches them); the fault's moment is drawn across that length.
declare -A run_length_ms=()
# Waits until the run is at work and then `delay` ms more, or until the run ended or its station
# is done with its chips (`idle` says so). A run that got that far teaches its length. (A fault
# before the run opened its database would meet a run that has not begun: a removed SQLite file
# is then a new file, announced as such, and not a database lost in the middle of a run.)
wait_for_moment() {
  local delay=$1 now started=""
  while kill -0 "$run_pid" 2>/dev/null; do
    now_ms now
    if [ -z "$started" ]; then run_at_work && started=$now
    elif [ $((now - started)) -ge "$delay" ]; then return 0; fi
    station_idle && { idle=1; break; }
    nap 0.02
  done
  [ -n "$started" ] || return 0
  now_ms now
  local key=$mode-$timing length=$((now - started))
  run_length_ms[$key]=$(((3 * ${run_length_ms[$key]:-$length} + length) / 4))
}
# Waits until a seat's fuse byte left the factory's 07: fuses are being blown.
wait_for_fuses() {
  local deadline=$((SECONDS + 120)) f text
  while kill -0 "$run_pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
    for f in "$sim"/seat?.chip; do
      [ -f "$f" ] && slurp text "$f" || continue
      [[ $text =~ (^|$'\n')fuses\ ([0-9a-f]+) ]] && [ "${BASH_REMATCH[2]}" != 07 ] && return 0
    done
    nap 0.02
  done
}
# Waits for the run's end; a station still running once its seats are quiet is stopped with
# SIGINT (a clean stop at any moment), and SIGKILL only ends a hang.
wait_for_end() {
  local quiet=0 last now deadline=$((SECONDS + 180))
  fingerprint last
  while kill -0 "$run_pid" 2>/dev/null; do
    nap 0.1
    fingerprint now
    if [ "$now" = "$last" ]; then quiet=$((quiet + 1)); else quiet=0; last=$now; fi
    [ $quiet -eq 30 ] && kill -INT "$run_pid" 2>/dev/null
    [ $SECONDS -ge $deadline ] && { kill -KILL "$run_pid" 2>/dev/null; echo "run $round hung: killed"; }
  done
  wait "$run_pid" 2>/dev/null
  run_exit=$?
  run_pid=""
}

# The log's own small file system, filled up at the fault's moment.
full_disk=0
mkdir -p "$work/full"
mount -t tmpfs -o size=64k velmar-campaign "$work/full" 2>/dev/null && full_disk=1
[ $full_disk -eq 1 ] || echo "no tmpfs could be mounted: the campaign runs without the full log disk"
fill_disk() { dd if=/dev/zero of="$work/full/filler" bs=4k >/dev/null 2>&1; }
empty_disk() { rm -f "$work/full/filler" "$work/full/run.log"; }

pick_fault() {
  local kinds=(sigkill sigkill sigterm2)
  [ $full_disk -eq 1 ] && kinds+=(logfull)
  [ ${#only_faults[@]} -eq 0 ] || kinds=("${only_faults[@]}")
  if [ "$backend" = sqlite ]; then kinds+=(dbremoved dbimmutable); else kinds+=(pgstop pgstop); fi
  echo "${kinds[RANDOM % ${#kinds[@]}]}"
}

start_run() {
  local reader="sim:$sim" log=$work/run.log
  local coin=$((RANDOM % 2)) # drawn whatever the pace, so that a seed makes the same other choices
  case "$pace" in
    real) reader="sim:$sim?timing=real" ;;
    mixed) [ $coin -eq 0 ] && reader="sim:$sim?timing=real" ;;
  esac
  [ "$fault" = logfull ] && log=$work/full/run.log
  local common=("$work/master.txt" --secure-code "$code" --seats all --user-zones --blow-fuses --yes
    --log "$log" --records "$(records_location)" --job "$job" --serial-start "$serial_start")
  if [ $((RANDOM % 2)) -eq 0 ]; then mode=station; else mode=gang; fi
  # velmar itself runs in the background (no shell between), so that the faults reach it.
  if [ "$mode" = station ]; then
    "$velmar" --lang en --reader "$reader" station "${common[@]}" --program-seated >"$work/run-$round.txt" 2>&1 &
  else
    "$velmar" --lang en --reader "$reader" gang "${common[@]}" --parallel >"$work/run-$round.txt" 2>&1 &
  fi
  run_pid=$!
  timing=${reader##*timing=}
  [ "$timing" = "$reader" ] && timing=fast
}

# Waits for the fault's moment; a fault whose run had ended by then, or whose station sat idle
# with its chips done, is counted apart, since it hit no chip (it is still made, so that the
# repair after it is the same).
strike() {
  idle=0
  case "$fault" in
    sigterm2) wait_for_fuses ;;
    *) # across the run's length and a tenth beyond, so that the length is still learnt
      local length=${run_length_ms[$mode-$timing]:-4000}
      wait_for_moment $(((RANDOM * 32768 + RANDOM) % (length * 11 / 10))) ;;
  esac
  counted=$fault
  [ $idle -eq 0 ] || counted="$fault-idle"
  kill -0 "$run_pid" 2>/dev/null || counted="$fault-late"
  case "$fault" in
    sigkill) kill -KILL "$run_pid" 2>/dev/null ;;
    sigterm2) kill -TERM "$run_pid" 2>/dev/null; kill -TERM "$run_pid" 2>/dev/null ;;
    pgstop) as_pg_user "$pg_bindir/pg_ctl" -D "$(pg_datadir)" stop -m immediate >/dev/null ;;
    dbremoved) ln "$records_file" "$work/kept.sqlite"; rm -f "$records_file" ;;
    dbimmutable) chattr +i "$records_file" ;;
    logfull) fill_disk ;;
  esac
}

repair() {
  case "$fault" in
    pgstop) pg_start_again ;;
    dbremoved) [ -e "$records_file" ] && note "a new $records_file appeared after its removal"
      mv -f "$work/kept.sqlite" "$records_file"; rm -f "$records_file-journal" ;;
    dbimmutable) chattr -i "$records_file" ;;
    logfull) empty_disk ;;
  esac
}

# --- resolution: every unfinished row is closed from its chip ---
resolve_seat() {  # seat [serial]
  local seat=$1 extra=()
  [ $# -gt 1 ] && extra=(--serial "$2")
  vs --seat "$seat" records resolve "$work/master.txt" --secure-code "$code" --records "$(records_location)" \
    --job "$job" --user-zones --blow-fuses --yes "${extra[@]}" >>"$work/resolve.txt" 2>&1
  echo "exit $? seat $seat ${extra[*]}" >>"$work/resolve.txt"
}
resolve_all() {
  local rows seat nc serial row_seat
  rows=$(unfinished_json | jq -r '(.unfinished // [])[] | "\(.serial // "") \(.seat)"') || return
  for seat in 1 2 3 4; do  # chips that carry an unfinished number
    nc=$(nc_of "$(seat_file "$seat")")
    [ -n "$nc" ] && grep -q "^$nc " <<<"$rows" && resolve_seat "$seat"
  done
  rows=$(unfinished_json | jq -r '(.unfinished // [])[] | "\(.serial // "") \(.seat)"')
  while read -r serial row_seat; do  # numbers that reached no chip: on the seat the row names
    [ -n "$row_seat" ] || continue
    if [ -n "$serial" ]; then resolve_seat "$row_seat" "$serial"; else resolve_seat "$row_seat"; fi
  done <<<"$rows"
}

# --- checks ---
# A burn file for one chip: the master with its serial number as Nc (the third line holds the
# device configuration register, then the Nc).
burn_file_for() {
  local file=$work/burn-$1.txt
  awk -v nc="$1" 'NR == 3 { $0 = substr($0, 1, 2) nc substr($0, 17) } { print }' "$work/master.txt" >"$file"
  echo "$file"
}
# Whether a chip's memory is its image. A fused chip hides its secrets from every reader, so
# the copy checked has its fuses set back: the simulated chip's bytes are compared whole.
verifies() {  # chip file, Nc
  sed 's/^fuses .*/fuses 07/' "$1" >"$scratch/seat1.chip"
  v --reader "sim:$scratch" verify "$(burn_file_for "$2")" --secure-code "$code" --user-zones >/dev/null 2>&1
}
check_round() {
  local closed unfinished chips file nc fuses rows state
  closed=$(closed_json | jq -r '(.records // [])[] | "\(.nc // "-") \(.result)"')
  unfinished=$(unfinished_json | jq -r '(.unfinished // [])[] | "\(.serial // "-") \(.state)"')
  [ -z "$unfinished" ] || note "rows left unfinished after resolution: $(tr '\n' ' ' <<<"$unfinished")"
  local files=()
  for file in "$out"/*.chip "$sim"/seat?.chip; do [ -f "$file" ] && files+=("$file"); done
  chips=""
  [ ${#files[@]} -eq 0 ] || chips=$(chip_lines "${files[@]}" | grep "^$series")
  dup=$(cut -d' ' -f1 <<<"$chips" | sort | uniq -d)
  [ -z "$dup" ] || note "serial numbers on two chips: $dup"
  # Rows per Nc and the first closed row's result, counted once for all chips.
  local -A row_count=() first_result=()
  while read -r nc state; do
    [ -n "$nc" ] || continue
    row_count[$nc]=$((${row_count[$nc]:-0} + 1))
    [ -n "${first_result[$nc]:-}" ] || first_result[$nc]=$state
  done <<<"$closed"
  while read -r nc state; do
    [ -n "$nc" ] && row_count[$nc]=$((${row_count[$nc]:-0} + 1))
  done <<<"$unfinished"
  while read -r nc fuses file; do
    [ -n "$nc" ] || continue
    rows=${row_count[$nc]:-0}
    state=${first_result[$nc]:-}
    [ "$rows" -eq 1 ] || note "chip $nc has $rows rows"
    [ "$fuses" = 07 ] || [ "$state" = passed ] || note "fused chip $nc (fuses $fuses) is '${state:-no row}'"
    if [ "$state" = passed ] && [ -z "${verified[$nc]:-}" ]; then
      verifies "$file" "$nc" && verified[$nc]=1 || note "passed chip $nc does not verify"
    fi
  done <<<"$chips"
}

# --- the campaign ---
prepare() {
  vs sim reset >/dev/null
  vs read -o "$work/master.txt" --secure-code "$code" >/dev/null 2>&1 || exit 2
  # The card manufacturer code and user zone 1 changed, so that a chip written shows it.
  local text
  text=$(cat "$work/master.txt"; echo .)
  text=${text%.}
  printf '%s' "${text:0:26}c0ffee11${text:34:498}0badcafe${text:540}" >"$work/master.txt"
  for seat in 1 2 3 4; do vs sim remove --seat "$seat" >/dev/null; done
  fill_seats
}

run_round() {
  fault=$(pick_fault)
  fill_seats
  start_run
  strike
  wait_for_end
  repair
  resolve_all
  check_round
  local seat
  for seat in 1 2 3 4; do take_out "$seat"; done
  kills[$counted]=$((${kills[$counted]:-0} + 1))
  printf 'round %d  %-8s %-6s %-5s %-12s exit %-3s chips %d  violations %d\n' "$round" "$backend" "$mode" \
    "$timing" "$counted" "$run_exit" "$(ls "$out" | grep -c "^$series")" "$violations"
}

summary() {
  echo "rounds $total_rounds  seed $seed"
  for kind in "${!kills[@]}"; do echo "  $kind ${kills[$kind]}"; done | sort
  echo "chips with a serial number: $total_chips"
  for backend in "${backends[@]}"; do
    echo "$backend rows: $(closed_json | jq -r '[(.records // [])[].result] | group_by(.) | map("\(.[0]) \(length)") | join(", ")')"
    echo "$backend unfinished rows: $(unfinished_json | jq -r '(.unfinished // []) | length')"
  done
  echo "violations $violations"
  [ ! -f "$work/violations.txt" ] || sed 's/^/  /' "$work/violations.txt"
}

round=0
total_rounds=0
total_chips=0
for backend in "${backends[@]}"; do
  records_file=$work/records.sqlite
  [ "$backend" = postgres ] && pg_up
  rm -f "$out"/*.chip
  prepare
  backend_end=$((SECONDS + minutes * 60 / ${#backends[@]}))
  for ((i = 0; i < rounds; i++)); do
    [ "$minutes" -eq 0 ] || [ $SECONDS -lt $backend_end ] || break
    round=$((round + 1))
    total_rounds=$((total_rounds + 1))
    run_round
  done
  total_chips=$((total_chips + $(ls "$out" | grep -c "^$series")))
done
summary
[ "$violations" -eq 0 ]
