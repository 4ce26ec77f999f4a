# Sourced by common.sh. Short videos, songs and photos of known size, length and date,
# made by Debian's ffmpeg, ImageMagick and exiftool, for the tests of the header readers
# (tests/catalog/media_samples_test.cpp). Made once into the build folder.

# Sets ORVANE_MEDIA_SAMPLES to the folder of those files, making them first when needed.
orvane_require_media_samples() {
  orvane_require_packages ffmpeg imagemagick libimage-exiftool-perl
  local dir="$ORVANE_ROOT/build/media-samples"
  if [ ! -f "$dir/.done" ]; then
    orvane_log "making the media samples (once, into $dir)"
    rm -rf "$dir"
    mkdir -p "$dir"
    orvane_make_media_samples "$dir"
    date >"$dir/.done"
  fi
  export ORVANE_MEDIA_SAMPLES="$dir"
}

# Videos of 3 s at 320 x 240, songs of 3 s, photos of 400 x 300; names tell the test what
# each holds (see the test's table).
orvane_make_media_samples() {
  local dir=$1
  local ff=(ffmpeg -nostdin -hide_banner -loglevel error -y)
  local video=(-f lavfi -i testsrc=duration=3:size=320x240:rate=25)
  local sound=(-f lavfi -i sine=duration=3:sample_rate=44100)
  local when=2021-05-06T07:08:09Z
  "${ff[@]}" "${video[@]}" -pix_fmt yuv420p -metadata creation_time=$when "$dir/clip.mp4"
  "${ff[@]}" "${video[@]}" -pix_fmt yuv420p -movflags +faststart "$dir/clip-faststart.mp4"
  "${ff[@]}" "${video[@]}" -pix_fmt yuv420p -metadata creation_time=$when "$dir/clip.mov"
  "${ff[@]}" "${video[@]}" -pix_fmt yuv420p -movflags +faststart "$dir/clip-faststart.mov"
  "${ff[@]}" -i "$dir/clip-faststart.mp4" -c copy -metadata:s:v:0 rotate=90 "$dir/clip-turned.mp4"
  "${ff[@]}" "${video[@]}" -metadata creation_time=$when "$dir/clip.mkv"
  "${ff[@]}" "${video[@]}" -c:v libvpx -b:v 200k "$dir/clip.webm"
  "${ff[@]}" "${video[@]}" -c:v mpeg4 "$dir/clip.avi"
  "${ff[@]}" "${sound[@]}" -c:a libmp3lame -b:a 128k "$dir/song-cbr.mp3"
  "${ff[@]}" "${sound[@]}" -c:a libmp3lame -q:a 4 "$dir/song-vbr.mp3"
  "${ff[@]}" "${sound[@]}" -c:a libmp3lame -q:a 4 -write_xing 0 "$dir/song-vbr-noxing.mp3"
  "${ff[@]}" "${sound[@]}" "$dir/song.flac"
  "${ff[@]}" "${sound[@]}" "$dir/song.wav"
  "${ff[@]}" "${sound[@]}" -c:a aac -f adts "$dir/song.aac"
  "${ff[@]}" "${sound[@]}" -c:a aac "$dir/song-nocover.m4a"
  convert -size 64x48 gradient:red-blue "$dir/cover.jpg"
  convert -size 40x30 gradient:green-white "$dir/cover.png"
  "${ff[@]}" -i "$dir/song-nocover.m4a" -i "$dir/cover.jpg" -map 0 -map 1 -c copy -disposition:v attached_pic \
    "$dir/song-cover.m4a"
  "${ff[@]}" -i "$dir/song-cbr.mp3" -i "$dir/cover.jpg" -map 0 -map 1 -c copy -id3v2_version 3 \
    -metadata:s:v title="Album cover" -metadata:s:v comment="Cover (front)" "$dir/song-cover-v3.mp3"
  "${ff[@]}" -i "$dir/song-cbr.mp3" -i "$dir/cover.png" -map 0 -map 1 -c copy -id3v2_version 4 \
    -metadata:s:v comment="Cover (front)" "$dir/song-cover-v4.mp3"
  "${ff[@]}" -i "$dir/song.flac" -i "$dir/cover.jpg" -map 0 -map 1 -c copy -disposition:v attached_pic \
    "$dir/song-cover.flac"
  # Photos: JPEG with the date and orientation 6 (stored 400 x 300, upright 300 x 400),
  # only a digitized date, only IFD0's date; PNG, WebP and BMP.
  convert -size 400x300 gradient:yellow-black "$dir/photo-plain.jpg"
  cp "$dir/photo-plain.jpg" "$dir/photo-turned.jpg"
  exiftool -q -overwrite_original -n -Orientation=6 -DateTimeOriginal="2019:12:31 23:59:58" \
    -CreateDate="2019:01:01 00:00:00" "$dir/photo-turned.jpg"
  cp "$dir/photo-plain.jpg" "$dir/photo-digitized.jpg"
  exiftool -q -overwrite_original -CreateDate="2018:02:03 04:05:06" "$dir/photo-digitized.jpg"
  cp "$dir/photo-plain.jpg" "$dir/photo-ifd0date.jpg"
  exiftool -q -overwrite_original -IFD0:ModifyDate="2017:03:04 05:06:07" "$dir/photo-ifd0date.jpg"
  cp "$dir/photo-plain.jpg" "$dir/photo-bigendian.jpg"
  exiftool -q -overwrite_original -ExifByteOrder=MM -n -Orientation=8 -DateTimeOriginal="2016:07:08 09:10:11" \
    "$dir/photo-bigendian.jpg"
  convert -size 400x300 gradient:yellow-black "$dir/photo.png"
  exiftool -q -overwrite_original -n -Orientation=6 -DateTimeOriginal="2015:01:02 03:04:05" "$dir/photo.png"
  convert -size 400x300 gradient:yellow-black -quality 80 "$dir/photo-lossy.webp"
  convert -size 400x300 gradient:yellow-black -define webp:lossless=true "$dir/photo-lossless.webp"
  convert -size 400x300 gradient:yellow-black "BMP3:$dir/photo.bmp"
}

# What exiftool reports for the camera test images (camera_images.sh), for the test that
# compares the header readers with it: $ORVANE_MEDIA_SAMPLES/camera-images.csv.
orvane_describe_camera_images() {
  [ -n "${ORVANE_CAMERA_IMAGES:-}" ] && [ -n "${ORVANE_MEDIA_SAMPLES:-}" ] || return 0
  local files
  mapfile -t files < <(cd "$ORVANE_CAMERA_IMAGES" && ls | grep -iE '\.(jpe?g|png|bmp|webp|mp4|mov|m4a|mkv|webm|avi|mp3|wav|flac|aac)$')
  [ ${#files[@]} -gt 0 ] || return 0
  (cd "$ORVANE_CAMERA_IMAGES" && exiftool -q -q -csv -n -FileType -ImageWidth -ImageHeight -IFD0:Orientation \
    -EXIF:DateTimeOriginal -EXIF:CreateDate -IFD0:ModifyDate -Duration "${files[@]}") \
    >"$ORVANE_MEDIA_SAMPLES/camera-images.csv" || true
}
