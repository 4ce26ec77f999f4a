# Shared by scripts/test, scripts/run and scripts/bench: package installation,
# builds, and a Wine environment private to this checkout.
set -euo pipefail

ORVANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
ORVANE_JOBS=${ORVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}

orvane_log() { printf '==> %s\n' "$*" >&2; }

# Installs the Debian packages given that are not installed yet.
orvane_require_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  orvane_log "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# What every build needs: both toolchains, CMake, GoogleTest sources, Wine and a display,
# and NSIS for the installer that the Windows build makes and its test runs.
ORVANE_BUILD_PACKAGES=(cmake make g++ g++-mingw-w64-x86-64-posix googletest
  wine wine64 xvfb xauth python3 ccache nsis)

# The fuzz targets: clang with its sanitizer and libFuzzer runtimes.
ORVANE_FUZZ_PACKAGES=(cmake make clang libclang-rt-dev python3)

# Configures and builds the fuzz preset with the given seconds per CTest entry.
orvane_build_fuzzers() {
  local seconds=$1
  orvane_require_jpeg_turbo
  orvane_require_webp
  orvane_log "building preset fuzz"
  cmake --preset fuzz -S "$ORVANE_ROOT" -DORVANE_FUZZ_SECONDS="$seconds" >/dev/null
  cmake --build --preset fuzz --parallel "$ORVANE_JOBS"
}

orvane_build_preset() {
  local preset=$1
  orvane_require_jpeg_turbo
  orvane_require_webp
  orvane_log "building preset $preset"
  cmake --preset "$preset" -S "$ORVANE_ROOT" >/dev/null
  cmake --build --preset "$preset" --parallel "$ORVANE_JOBS"
}

# Wine: a prefix of our own inside the build tree, no Mono/Gecko prompts, no debug noise.
orvane_wine_env() {
  export WINEPREFIX=${ORVANE_WINEPREFIX:-$ORVANE_ROOT/build/wineprefix}
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=d"}
  export WINEARCH=win64
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    orvane_log "creating the Wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
  fi
}

# Runs a command with one persistent wineserver for its whole duration, so
# that each Wine process does not pay for starting a server of its own.
orvane_with_wineserver() {
  orvane_wine_env
  wineserver -p
  # Start Wine's own background services now, detached from our output: if a
  # test process started them they would inherit its stdout and keep the
  # pipe, and ctest would wait on it forever.
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  local rc=0
  "$@" || rc=$?
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  return $rc
}

# Runs a command on a virtual X display of the given size (e.g. 1600x1000),
# with a resource database as a desktop session has (see xvfb.Xresources).
orvane_xvfb() {
  local size=$1
  shift
  XENVIRONMENT="$ORVANE_ROOT/scripts/lib/xvfb.Xresources" xvfb-run -a -s "-screen 0 ${size}x24" "$@"
}

# Runs a command under a virtual X display unless one is already there.
orvane_with_display() {
  if [ -n "${DISPLAY:-}" ] && [ -z "${ORVANE_FORCE_XVFB:-}" ]; then
    "$@"
  else
    orvane_xvfb 1600x1000 "$@"
  fi
}

source "$ORVANE_ROOT/scripts/lib/deb_source.sh"
source "$ORVANE_ROOT/scripts/lib/jpeg_turbo.sh"
source "$ORVANE_ROOT/scripts/lib/webp.sh"
source "$ORVANE_ROOT/scripts/lib/camera_images.sh"
source "$ORVANE_ROOT/scripts/lib/media_samples.sh"
