# Sourced by common.sh. libwebp for both builds, as libjpeg-turbo (jpeg_turbo.sh):
#  - natively, Debian's development package;
#  - for Windows, Debian's source package of the same version, cross-built once with
#    MinGW-w64 and CMake, static, the libraries only (libwebp, libwebpdemux, and
#    libwebpmux, with which the tests write animated files and Exif chunks), into a cache
#    folder outside the repository keyed by that version. CMake finds it through the
#    link $ORVANE_DEPS_CACHE/libwebp-mingw64 (or $ORVANE_WEBP_ROOT).

ORVANE_WEBP_PACKAGES=(libwebp-dev dpkg-dev cmake make g++-mingw-w64-x86-64-posix)

# Sets ORVANE_WEBP_ROOT to the Windows build of libwebp, building it first when the
# cache does not hold this version yet.
orvane_require_webp() {
  orvane_require_packages "${ORVANE_WEBP_PACKAGES[@]}"
  local version
  version=$(dpkg-query -W -f='${Version}' libwebp-dev)
  local key=${version#*:}
  local prefix="$ORVANE_DEPS_CACHE/libwebp-$key-mingw64"
  local link="$ORVANE_DEPS_CACHE/libwebp-mingw64"
  if [ ! -f "$prefix/.done" ]; then
    orvane_log "building libwebp $version for Windows (once, into $prefix)"
    local work="$ORVANE_DEPS_CACHE/work-libwebp-$key"
    rm -rf "$work" "$prefix"
    mkdir -p "$work"
    local src
    src=$(orvane_fetch_source "libwebp=$version" "$work") || return 1
    # None of its tools: they would look for PNG, JPEG, TIFF and GIF libraries we do not have.
    cmake -S "$src" -B "$work/build" -G "Unix Makefiles" \
      -DCMAKE_TOOLCHAIN_FILE="$ORVANE_ROOT/cmake/mingw-w64-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
      -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF \
      -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF \
      -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF \
      -DWEBP_BUILD_LIBWEBPMUX=ON -DWEBP_ENABLE_SIMD=ON -DWEBP_USE_THREAD=ON \
      >"$work/configure.log" 2>&1 ||
      { cat "$work/configure.log" >&2; return 1; }
    cmake --build "$work/build" --target webp webpdemux libwebpmux --parallel "$ORVANE_JOBS" \
      >"$work/build.log" 2>&1 ||
      { tail -n 40 "$work/build.log" >&2; return 1; }
    mkdir -p "$prefix/include/webp" "$prefix/lib"
    cp "$work/build/libwebp.a" "$work/build/libwebpdemux.a" "$work/build/libwebpmux.a" "$prefix/lib/"
    local header
    for header in decode.h encode.h types.h demux.h mux.h mux_types.h; do
      cp "$src/src/webp/$header" "$prefix/include/webp/"
    done
    # The licences that ship with Orvane's packages.
    mkdir -p "$prefix/licences"
    cp "$src/COPYING" "$prefix/licences/libwebp-COPYING"
    cp "$src/PATENTS" "$prefix/licences/libwebp-PATENTS"
    echo "$version" >"$prefix/.done"
    rm -rf "$work"
  fi
  ln -sfn "$(basename "$prefix")" "$link"
  export ORVANE_WEBP_ROOT="$prefix"
}
