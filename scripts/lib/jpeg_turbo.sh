# Sourced by common.sh. libjpeg-turbo for both builds:
#  - natively, Debian's development package;
#  - for Windows, Debian's source package of the same version, cross-built once with
#    MinGW-w64, CMake and nasm (its SIMD), static, into a cache folder outside the
#    repository keyed by that version. CMake finds it through the link
#    $ORVANE_DEPS_CACHE/libjpeg-turbo-mingw64 (or $ORVANE_JPEG_TURBO_ROOT).

ORVANE_DEPS_CACHE=${ORVANE_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvane-deps}
ORVANE_JPEG_TURBO_PACKAGES=(libjpeg62-turbo-dev nasm dpkg-dev cmake make g++-mingw-w64-x86-64-posix)

# Sets ORVANE_JPEG_TURBO_ROOT to the Windows build of libjpeg-turbo, building it first
# when the cache does not hold this version yet.
orvane_require_jpeg_turbo() {
  orvane_require_packages "${ORVANE_JPEG_TURBO_PACKAGES[@]}"
  local version
  version=$(dpkg-query -W -f='${Version}' libjpeg62-turbo-dev)
  local upstream=${version#*:}
  upstream=${upstream%-*}
  local key=${version#*:}
  local prefix="$ORVANE_DEPS_CACHE/libjpeg-turbo-$key-mingw64"
  local link="$ORVANE_DEPS_CACHE/libjpeg-turbo-mingw64"
  if [ ! -f "$prefix/.done" ]; then
    orvane_log "building libjpeg-turbo $version for Windows (once, into $prefix)"
    local work="$ORVANE_DEPS_CACHE/work-libjpeg-turbo-$key"
    rm -rf "$work" "$prefix"
    mkdir -p "$work"
    local src
    src=$(orvane_fetch_source "libjpeg-turbo=$version" "$work") || return 1
    cmake -S "$src" -B "$work/build" -G "Unix Makefiles" \
      -DCMAKE_TOOLCHAIN_FILE="$ORVANE_ROOT/cmake/mingw-w64-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON -DREQUIRE_SIMD=ON \
      -DCMAKE_ASM_NASM_COMPILER=nasm >"$work/configure.log" 2>&1 ||
      { cat "$work/configure.log" >&2; return 1; }
    # The library alone: its tools and tests are not needed here.
    cmake --build "$work/build" --target jpeg-static --parallel "$ORVANE_JOBS" >"$work/build.log" 2>&1 ||
      { tail -n 40 "$work/build.log" >&2; return 1; }
    mkdir -p "$prefix/include" "$prefix/lib"
    cp "$work/build/libjpeg.a" "$prefix/lib/"
    cp "$work/build/jconfig.h" "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$prefix/include/"
    # The licences that ship with Orvane's packages.
    mkdir -p "$prefix/licences"
    cp "$src/LICENSE.md" "$prefix/licences/libjpeg-turbo-LICENSE.md"
    cp "$src/README.ijg" "$prefix/licences/libjpeg-turbo-README.ijg"
    echo "$version" >"$prefix/.done"
    rm -rf "$work"
  fi
  ln -sfn "$(basename "$prefix")" "$link"
  export ORVANE_JPEG_TURBO_ROOT="$prefix"
}
