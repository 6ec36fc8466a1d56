#!/usr/bin/env bash
# Draws the Quillmore banner (assets/logo.jpg): a wide dark-teal band with the name and a
# quill stroke. Our own artwork; run again to remake it.
set -euo pipefail
cd "$(dirname "$0")/.."
convert -size 1400x222 gradient:'#0f3d3e'-'#1f6f6b' \
  -fill '#f4e9d8' -stroke none \
  -draw "path 'M 150,190 C 190,120 260,60 350,30 C 300,80 250,130 205,175 Z'" \
  -stroke '#f4e9d8' -strokewidth 4 -draw "line 150,195 215,150" -stroke none \
  -font DejaVu-Serif-Bold -pointsize 110 -fill '#f4e9d8' -annotate +400+150 'Quillmore' \
  -font DejaVu-Sans -pointsize 30 -fill '#cfe3df' -annotate +410+195 'six everyday file and text jobs, one window' \
  -quality 92 assets/logo.jpg
