#!/usr/bin/env bash
# Runs a Windows test executable as if on a display of DPI dots per inch: in a Wine prefix
# of its own (made once, kept in the build tree) whose LogPixels is DPI, on a virtual
# display large enough for the window at that scale, with one wineserver for the run.
# The test learns the DPI to expect from ORVANE_EXPECT_DPI and saves screenshots into
# SCREENSHOTS (ORVANE_SCREENSHOT_DIR).
# Usage: run_at_dpi.sh DPI PREFIX SCREENSHOTS EXE [ARGS...]
set -euo pipefail
dpi=$1 prefix=$(realpath -m "$2") shots=$(realpath -m "$3")
shift 3
root=$(cd "$(dirname "$0")/../.." && pwd)
export ORVANE_WINEPREFIX=$prefix ORVANE_EXPECT_DPI=$dpi ORVANE_SCREENSHOT_DIR=$shots
# Leave the display of the caller alone: the scaled window needs a larger one.
unset DISPLAY
source "$root/scripts/lib/common.sh"
size=$(( 1600 * dpi / 96 ))x$(( 1000 * dpi / 96 ))
orvane_xvfb "$size" "$root/scripts/lib/wine-session" bash -c '
  wine reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d "$ORVANE_EXPECT_DPI" /f >/dev/null 2>&1
  exec wine "$@"' run_at_dpi "$@"
