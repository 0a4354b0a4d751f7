#!/usr/bin/env bash
# Starts the smart-card service for the PC/SC end-to-end tests: pcscd in the foreground with
# a private reader configuration that gives four vpcd virtual readers, listening for virtual
# cards on ports 35963 to 35966:
#   "Virtual PCD 00 00", "Virtual PCD 00 01"      (vpcd as installed, channel 0x8C7B)
#   "Virtual PCD B 00 00", "Virtual PCD B 00 01"  (a copy of vpcd, channel 0x8C7D)
# Usage: start-pcscd.sh WORKDIR
# Exit 0 when pcscd runs; 77 when these tests cannot have the machine's only pcscd (the
# reason is printed and kept in WORKDIR/status, and the tests then skip); 1 on failure.
# With VELMAR_PCSC_REQUIRED=1 (CI) a reason to skip is a failure.
set -u
workdir=${1:?usage: start-pcscd.sh WORKDIR}
run_dir=/run/pcscd
mkdir -p "$workdir"
workdir=$(cd "$workdir" && pwd)
status_file=$workdir/status
config=$workdir/reader.conf
pid_file=$workdir/pcscd.pid
rm -f "$status_file"

skip() {
  if [ "${VELMAR_PCSC_REQUIRED:-0}" = 1 ]; then
    echo "FAILED (VELMAR_PCSC_REQUIRED=1): $*"
    echo "failed: $*" >"$status_file"
    exit 1
  fi
  echo "SKIPPED: $*"
  echo "skipped: $*" >"$status_file"
  exit 77
}

fail() {
  echo "FAILED: $*"
  echo "failed: $*" >"$status_file"
  exit 1
}

# True when PID is a pcscd that this script started with this work folder's configuration.
is_ours() {
  [ -n "$1" ] && kill -0 "$1" 2>/dev/null && tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null | grep -qF -- "-c $config"
}

wait_gone() {
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

command -v pcscd >/dev/null || skip "pcscd is not installed (Debian package pcscd)"
drop_dir=$(pkg-config --variable=usbdropdir libpcsclite 2>/dev/null || echo /usr/lib/pcsc/drivers)
vpcd_driver=""
for candidate in "$drop_dir/serial/libifdvpcd.so" /usr/lib/pcsc/drivers/serial/libifdvpcd.so \
                 /usr/local/lib/pcsc/drivers/serial/libifdvpcd.so; do
  if [ -f "$candidate" ]; then vpcd_driver=$candidate; break; fi
done
[ -n "$vpcd_driver" ] || skip "vpcd is not installed (Debian package vsmartcard-vpcd)"

# A pcscd of ours left by an interrupted run is stopped; any other one is not ours to stop.
if [ -f "$pid_file" ]; then
  old=$(cat "$pid_file")
  if is_ours "$old"; then
    echo "stopping pcscd $old left by an earlier run"
    kill -TERM "$old"
    wait_gone "$old" || fail "pcscd $old left by an earlier run does not stop"
  fi
  rm -f "$pid_file"
fi
if [ -f "$run_dir/pcscd.pid" ]; then
  running=$(tr -d '\0\n ' <"$run_dir/pcscd.pid" 2>/dev/null)
  if [ -n "$running" ] && kill -0 "$running" 2>/dev/null; then
    skip "a pcscd that these tests did not start is running (pid $running); only one pcscd can run on" \
         "a machine. Stop it (for example: systemctl stop pcscd.socket pcscd) to run the PC/SC tests."
  fi
elif [ -e "$run_dir/pcscd.comm" ]; then
  skip "$run_dir/pcscd.comm exists but no pcscd runs: systemd's pcscd.socket probably holds it." \
       "Stop it (systemctl stop pcscd.socket) to run the PC/SC tests."
fi
if [ "$(id -u)" != 0 ] && [ ! -w "$run_dir" ] && [ ! -w "$(dirname "$run_dir")" ]; then
  skip "pcscd needs to create $run_dir, which only root may do here; run the tests as root (as CI does)"
fi

# Two entries on one library file would share its slots and fail: the second reader pair
# needs its own copy of the driver.
cp "$vpcd_driver" "$workdir/libifdvpcd-second.so" || fail "cannot copy $vpcd_driver"
cat >"$config" <<CONF
FRIENDLYNAME "Virtual PCD"
DEVICENAME   /dev/null:0x8C7B
LIBPATH      $vpcd_driver
CHANNELID    0x8C7B

FRIENDLYNAME "Virtual PCD B"
DEVICENAME   /dev/null:0x8C7D
LIBPATH      $workdir/libifdvpcd-second.so
CHANNELID    0x8C7D
CONF

pcscd -f -c "$config" >"$workdir/pcscd.log" 2>&1 </dev/null &
pid=$!
echo "$pid" >"$pid_file"

# Ready when its socket is there and its pid file names it.
for _ in $(seq 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    rm -f "$pid_file"
    fail "pcscd exited at once: $(cat "$workdir/pcscd.log")"
  fi
  if [ -S "$run_dir/pcscd.comm" ] && [ "$(tr -d '\0\n ' <"$run_dir/pcscd.pid" 2>/dev/null)" = "$pid" ]; then
    echo "running" >"$status_file"
    echo "pcscd $pid runs with four virtual readers on 127.0.0.1 ports 35963-35966 (log: $workdir/pcscd.log)"
    exit 0
  fi
  sleep 0.1
done
kill -TERM "$pid"
rm -f "$pid_file"
fail "pcscd did not come up within 10 s: $(cat "$workdir/pcscd.log")"
