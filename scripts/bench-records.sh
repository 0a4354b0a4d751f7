#!/bin/bash
# Times the record commands over SQLite record databases of 10,000, 100,000 and 1,000,000
# chips: records list (text, CSV, JSON), list --since for the last half hour, records stats
# and job verify. Prints seconds and peak memory per command, then the dashboard's answer times:
# its first summary and the slowest of the next ten (the page asks once a second).
#
#   scripts/bench-records.sh [VELMAR] [SIZES...]
#
# VELMAR defaults to the release build (cmake --preset release && cmake --build --preset
# release --target velmar); the test build's sanitizers make it several times slower.
# The databases are kept in $BENCH_DIR (default /tmp/velmar-bench-records) and reused.
set -euo pipefail

velmar=$(realpath "${1:-build/release/src/velmar}")
shift || true
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(10000 100000 1000000)
dir=${BENCH_DIR:-/tmp/velmar-bench-records}
mkdir -p "$dir"
cd "$dir"
export VELMAR_SECURE_CODE=dd4297 VELMAR_LANG=en

# One record written by velmar itself, so that the tables are the program's own.
seed() {
    [[ -f seed.sqlite ]] && return
    rm -rf sim master.txt
    "$velmar" -q --reader "sim:$dir/sim" read --secure-code dd4297 -o master.txt 2>/dev/null
    "$velmar" -q --reader "sim:$dir/sim" write master.txt --records "$dir/seed.sqlite" --job seed --station s1 \
        2>/dev/null
}

# size chips, one every 3 s up to now, over 10 jobs, 8 stations and 4 seats; one in 50 failed.
# One INSERT ... SELECT in one transaction.
fill() {
    local size=$1 file=$2 now
    now=$(date +%s)
    cp seed.sqlite "$file"
    sqlite3 "$file" <<SQL
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $size)
INSERT INTO velmar_chips (time, opened, station, seat, reader, command, job, burn_file_sha256, nc, planned_nc,
                          lot_history_code, state, reason, serial, run)
SELECT $now - ($size - i) * 3, $now - ($size - i) * 3 - 2, 'station' || (i % 8), 1 + i % 4, 'sim:bench', 'station',
       'job' || (i % 10), printf('%064x', 0), printf('%014x', i), printf('%014x', i), '2026121600000001',
       CASE WHEN i % 50 = 0 THEN 'failed' ELSE 'passed' END,
       CASE WHEN i % 50 = 0 THEN 'Verify failed' ELSE '' END, i, 'benchrun' || (i / 1000)
FROM n;
SQL
}

# seconds and peak memory of one command, its output thrown away.
measure() {
    local label=$1 file=$2
    shift 2
    local figures
    /usr/bin/time -o time.txt -f '%e %M' "$velmar" "$@" --records "$file" >/dev/null 2>&1 || true
    figures=$(tail -1 time.txt)
    printf '%-9s %-28s %8ss %8d MB\n' "$size" "$label" "${figures% *}" $((${figures#* } / 1024))
}

# The dashboard over the database: the first answer of /api/summary, then the slowest of ten more.
measure_dashboard() {
    local file=$1 port=18181 pid first slowest=0 t i
    "$velmar" dashboard --records "$file" --listen 127.0.0.1:$port >/dev/null 2>&1 &
    pid=$!
    for i in $(seq 1 100); do curl -s -o /dev/null http://127.0.0.1:$port/ && break; sleep 0.1; done
    first=$(curl -s -o /dev/null -w '%{time_total}' http://127.0.0.1:$port/api/summary)
    for i in $(seq 1 10); do
        t=$(curl -s -o /dev/null -w '%{time_total}' http://127.0.0.1:$port/api/summary)
        slowest=$(echo "if ($t > $slowest) $t else $slowest" | bc)
    done
    kill -TERM "$pid"
    wait "$pid" 2>/dev/null || true
    printf '%-9s %-28s %8.3fs\n' "$size" "dashboard: first summary" "$first"
    printf '%-9s %-28s %8.3fs\n' "$size" "dashboard: slowest of ten" "$slowest"
}

seed
printf '%-9s %-28s %9s %11s\n' records command time memory
for size in "${sizes[@]}"; do
    file=$dir/records-$size.sqlite
    if [[ ! -f $file ]]; then
        start=$(date +%s.%N)
        fill "$size" "$file"
        printf '%-9s %-28s %8.2fs\n' "$size" "(filling the database)" "$(echo "$(date +%s.%N) - $start" | bc)"
    fi
    since=$(date -u -d @$(($(date +%s) - 1800)) +%Y-%m-%dT%H:%M:%SZ)
    measure "records list" "$file" records list
    measure "records list --csv" "$file" records list --csv
    measure "records list --json" "$file" --json records list
    measure "records list --since 30min" "$file" records list --since "$since"
    measure "records stats" "$file" records stats
    measure "job verify job3" "$file" job verify job3
    measure_dashboard "$file"
done
