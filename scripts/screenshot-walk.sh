#!/usr/bin/env bash
# Walks the window program's main window, menus and dialogs in English under a virtual X
# display, checks their texts (no Chinese, nothing cut off) and saves a PNG of each window.
# Usage: scripts/screenshot-walk.sh [FOLDER]   (default: build/screenshots)
# It builds the walk in the test build (build/test); xvfb-run comes with the test packages.
set -euo pipefail
cd "$(dirname "$0")/.."
folder="$(realpath -m "${1:-build/screenshots}")"

if [ ! -f build/test/build.ninja ]; then
  cmake --preset test >/dev/null
fi
cmake --build build/test --target test_window_walk

rm -rf "$folder"
mkdir -p "$folder"
# On X, Qt's accessibility bridge leaves a buffer of libdbus behind at exit; that is not ours.
suppressions="$(mktemp)"
trap 'rm -f "$suppressions"' EXIT
echo "leak:libdbus-1.so" >"$suppressions"
status=0
QT_QPA_PLATFORM=xcb VELMAR_SCREENSHOT_DIR="$folder" LSAN_OPTIONS="suppressions=$suppressions" \
  xvfb-run -a -s "-screen 0 1280x1024x24" build/test/tests/app/test_window_walk || status=$?
echo "Screenshots: $folder"
exit "$status"
