#!/usr/bin/env bash
# Creates the demo folder scripts/run starts in: real images (JPEG, PNG, BMP) in nested
# folders, some exact copies, some same-size files with different content, and files
# named as videos and songs.
set -euo pipefail
dest=$1
tmp="$dest.partial"
rm -rf "$tmp"
mkdir -p "$tmp/Holidays/Beach" "$tmp/Holidays/Mountains" "$tmp/Family/2024" "$tmp/Family/2025" \
         "$tmp/Screenshots" "$tmp/Videos" "$tmp/Music/Albums/First" "$tmp/Copies"

colors=(crimson orange gold seagreen steelblue slateblue orchid sienna teal tomato navy olive)
n=0
for folder in Holidays/Beach Holidays/Mountains Family/2024 Family/2025; do
  for i in 1 2 3 4 5 6; do
    c1=${colors[$(( (n * 5) % ${#colors[@]} ))]}
    c2=${colors[$(( (n * 7 + 3) % ${#colors[@]} ))]}
    convert -size 640x480 "gradient:$c1-$c2" -gravity center -pointsize 48 -fill white \
      -annotate 0 "$(basename "$folder") $i" "$tmp/$folder/IMG_$(printf '%04d' $((n + 1))).jpg" 2>/dev/null \
      || convert -size 640x480 "gradient:$c1-$c2" "$tmp/$folder/IMG_$(printf '%04d' $((n + 1))).jpg"
    n=$((n + 1))
  done
done
for i in 1 2 3 4 5 6; do
  c=${colors[$i]}
  convert -size 800x600 "radial-gradient:white-$c" -depth 8 "$tmp/Screenshots/Screen $i.png"
done
# Same-size BMP files with different content: uncompressed bitmaps of equal dimensions.
for i in 1 2 3 4; do
  convert -size 200x150 "xc:${colors[$((i + 4))]}" "BMP3:$tmp/Screenshots/swatch_$i.bmp"
done
# Exact copies in other folders.
cp "$tmp/Holidays/Beach/IMG_0001.jpg" "$tmp/Copies/IMG_0001.jpg"
cp "$tmp/Holidays/Beach/IMG_0001.jpg" "$tmp/Copies/beach copy.jpg"
cp "$tmp/Family/2024/IMG_0014.jpg" "$tmp/Copies/IMG_0014 (2).jpg"
cp "$tmp/Screenshots/Screen 2.png" "$tmp/Copies/Screen 2.png"
cp "$tmp/Screenshots/swatch_1.bmp" "$tmp/Copies/swatch_1.bmp"
# Files named as videos and audio (their content is not decoded in the list).
for name in Videos/clip01.mp4 Videos/Clip02.MOV Videos/holiday.mkv Videos/old.avi; do
  head -c $(( (RANDOM % 900 + 100) * 1024 )) /dev/urandom > "$tmp/$name"
done
for name in Music/Albums/First/track01.mp3 Music/Albums/First/track02.flac Music/intro.wav Music/jingle.aac; do
  head -c $(( (RANDOM % 400 + 50) * 1024 )) /dev/urandom > "$tmp/$name"
done
cp "$tmp/Music/intro.wav" "$tmp/Copies/intro.wav"
# A few files in the demo folder itself, so the first (flat) scan shows rows.
cp "$tmp/Holidays/Beach/IMG_0003.jpg" "$tmp/Beach sunset.jpg"
cp "$tmp/Holidays/Mountains/IMG_0009.jpg" "$tmp/Summit.JPG"
cp "$tmp/Screenshots/Screen 4.png" "$tmp/Desktop.png"
cp "$tmp/Screenshots/swatch_3.bmp" "$tmp/Palette.bmp"
cp "$tmp/Videos/clip01.mp4" "$tmp/Birthday.mp4"
cp "$tmp/Music/jingle.aac" "$tmp/Ringtone.aac"
# Files that are not media: never listed.
echo "notes" > "$tmp/readme.txt"
echo "not an image" > "$tmp/Holidays/list.gif.txt"
# Spread the modification times over the last year, with a few from today.
i=0
find "$tmp" -type f | sort | while read -r f; do
  touch -d "-$(( (i * 37) % 360 )) days" "$f"
  i=$((i + 1))
done
touch "$tmp/Holidays/Beach/IMG_0002.jpg" "$tmp/Videos/clip01.mp4"
mv "$tmp" "$dest"
