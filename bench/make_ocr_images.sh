#!/usr/bin/env bash
# Makes the image sets of the OCR benchmarks in DIR (ImageMagick 6, fonts-dejavu-core):
#   make_ocr_images.sh mixed DIR   60 images like a folder of real ones, large and small taking turns:
#                                  scans (grey JPEG and PNG and bilevel PNG, 1000x1400 to 1275x1754,
#                                  150 or 300 dpi recorded, slightly skewed, speckled), photos (RGB
#                                  JPEG, 640x480 to 1024x768, tinted uneven light, soft focus, sensor
#                                  noise, 72 dpi JFIF), screenshots (palette PNG and RGB PNG with
#                                  alpha, 320x180 to 480x320, no resolution) and a few pages with no
#                                  text at all.
#   make_ocr_images.sh pages DIR   16 generated pages: 1200x400 PNG with 2 to 4 lines of text.
# Every image is made from a fixed seed, so a set is the same on every run.
set -euo pipefail
set_name=$1
dir=$2
mkdir -p "$dir"

lines=("Invoice number 4711 due on Friday" "Please keep this receipt safe" "The quick brown fox jumps over"
  "the lazy dog near the river bank" "Meeting moved to room 204 at noon" "Total amount 129.95 EUR paid"
  "Dear Mr. O'Neil, pages 3-4 of 'Terms'." "Order #A-77: 12 boxes, 3 crates")

# The -annotate arguments for count lines of text in points, from the top left, starting at line first.
text_lines() {
  local points=$1 count=$2 first=$3 left=$4
  for line in $(seq 0 $((count - 1))); do
    printf '%s\n' -annotate "+$left+$((points * 2 * (line + 1)))" "${lines[(first + line) % ${#lines[@]}]} $first"
  done
}

# How many lines of points fit in height, at most 25.
line_count() {
  local count=$(($1 / ($2 * 2) - 1))
  [ "$count" -le 25 ] || count=25
  [ "$count" -ge 1 ] || count=1
  echo "$count"
}

make_scan() { # i size: grey page, slightly skewed, speckled, with a recorded resolution
  local i=$1 size=$2 width=${2%x*} height=${2#*x}
  local points=$((width / 45 + 6)) dpi=$((i % 4 == 0 ? 300 : 150))
  mapfile -t text < <(text_lines "$points" "$(line_count "$height" "$points")" "$i" 60)
  local page=(convert -seed "$i" -size "$size" xc:'#f4f2ee' -font DejaVu-Serif -fill '#202020' -pointsize "$points"
    "${text[@]}" -background '#f4f2ee' -rotate "0.$((i % 9))" -gravity center -extent "$size"
    -attenuate 0.15 +noise Impulse -colorspace Gray)
  # ImageMagick keeps a PNG grey (or bilevel) only when it gets grey pixels: they go through PGM.
  local png=(convert pgm:- -define png:color-type=0 -units PixelsPerInch -density "$dpi")
  case $((i % 3)) in
    0) "${page[@]}" -units PixelsPerInch -density "$dpi" -quality 82 "$dir/scan$i.jpg" ;;
    1) "${page[@]}" pgm:- | "${png[@]}" -define png:bit-depth=8 "$dir/scan$i.png" ;;
    2) "${page[@]}" -threshold 60% pgm:- | "${png[@]}" -define png:bit-depth=1 "$dir/fax$i.png" ;;
  esac
}

make_photo() { # i size: RGB JPEG of a page under uneven, tinted light
  local i=$1 size=$2 width=${2%x*} height=${2#*x}
  local points=$((width / 28 + 8))
  mapfile -t text < <(text_lines "$points" "$(line_count "$height" "$points")" "$i" 24)
  convert -seed "$i" -size "$size" gradient:'#e8dcc0-#b8b0a0' -font DejaVu-Sans -fill '#2a2a40' \
    -pointsize "$points" "${text[@]}" -blur 0x0.8 -attenuate 0.4 +noise Gaussian \
    -units PixelsPerInch -density 72 -quality 78 "$dir/photo$i.JPG"
}

make_screenshot() { # i size: small palette PNG or RGB PNG with alpha, no resolution recorded
  local i=$1 size=$2 width=${2%x*} height=${2#*x}
  local points=$((width / 24 + 6))
  mapfile -t text < <(text_lines "$points" "$(line_count "$height" "$points")" "$i" 10)
  local page=(convert -size "$size" xc:'#fdfdfd' -font DejaVu-Sans -fill '#103060' -pointsize "$points" "${text[@]}")
  if [ $((i % 2)) -eq 0 ]; then
    "${page[@]}" "PNG8:$dir/screen$i.png"
  else
    "${page[@]}" -alpha set -channel A -evaluate set 90% +channel "PNG32:$dir/window$i.PNG"
  fi
}

case $set_name in
  mixed)
    scans=(1275x1754 1200x1600 1000x1400)
    photos=(640x480 1024x768 800x600)
    screens=(320x180 480x320 360x240)
    for i in $(seq 0 59); do
      case $((i % 5)) in
        0 | 3) make_scan "$i" "${scans[i / 5 % 3]}" ;;
        1) make_photo "$i" "${photos[i / 5 % 3]}" ;;
        2) make_screenshot "$i" "${screens[i / 5 % 3]}" ;;
        4)
          if [ $((i % 20)) -eq 4 ]; then
            convert -seed "$i" -size 800x600 xc:white -attenuate 0.2 +noise Gaussian -depth 8 "$dir/blank$i.png"
          else
            make_photo "$i" "${photos[(i / 5 + 1) % 3]}"
          fi
          ;;
      esac
    done
    ;;
  pages)
    for i in $(seq 1 16); do
      shown=$((2 + i % 3))
      arguments=()
      for line in $(seq 0 $((shown - 1))); do
        arguments+=(-annotate "+40+$((90 + 90 * line))" "${lines[(i + line) % 6]} $i")
      done
      convert -size 1200x400 xc:white -font DejaVu-Sans -pointsize 44 "${arguments[@]}" "$dir/scan$i.png"
    done
    ;;
  *)
    echo "usage: make_ocr_images.sh mixed|pages DIR" >&2
    exit 2
    ;;
esac
