# Sourced by common.sh. Real pictures from many makers of cameras and phones, for the
# robustness tests of the picture readers: the test images of Debian's source package
# libimage-exiftool-perl (real Exif blocks, maker notes, embedded thumbnails, turned
# photos), fetched once into a cache folder outside the repository, never committed.

# Sets ORVANE_CAMERA_IMAGES to the folder of those pictures, fetching them first when the
# cache does not hold them yet. Leaves it unset (and says so) when they cannot be had.
orvane_require_camera_images() {
  orvane_require_packages dpkg-dev
  local dir="$ORVANE_DEPS_CACHE/camera-images"
  if [ ! -f "$dir/.done" ]; then
    orvane_log "fetching the test images of libimage-exiftool-perl (once, into $dir)"
    local work="$ORVANE_DEPS_CACHE/work-camera-images"
    rm -rf "$work" "$dir"
    mkdir -p "$work" "$dir"
    local src
    if ! src=$(orvane_fetch_source libimage-exiftool-perl "$work") || [ ! -d "$src/t/images" ]; then
      orvane_log "no test images from libimage-exiftool-perl: the camera image tests will be skipped"
      rm -rf "$work"
      return 0
    fi
    cp "$src"/t/images/* "$dir/"
    date >"$dir/.done"
    rm -rf "$work"
  fi
  export ORVANE_CAMERA_IMAGES="$dir"
}
