#!/usr/bin/env bash
# Saves pictures of the station window (passed, failed, a chip taken out during its run,
# stopped) in Chinese and English, run on the simulated reader under a virtual X display.
# Usage: scripts/station-screenshots.sh [FOLDER]   (default: build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
folder="$(realpath -m "${1:-build/screenshots}")"

if [ ! -f build/test/build.ninja ]; then
  cmake --preset test >/dev/null
fi
cmake --build build/test --target station_screenshots

mkdir -p "$folder"
# On X, Qt's accessibility bridge leaves a buffer of libdbus behind at exit; that is not ours.
suppressions="$(mktemp)"
trap 'rm -f "$suppressions"' EXIT
echo "leak:libdbus-1.so" >"$suppressions"
QT_QPA_PLATFORM=xcb VELMAR_SCREENSHOT_DIR="$folder" LSAN_OPTIONS="suppressions=$suppressions" \
  xvfb-run -a -s "-screen 0 1280x800x24" build/test/tests/gang/station_screenshots
echo "Screenshots: $folder"
