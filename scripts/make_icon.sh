#!/usr/bin/env bash
# Draws the Quillmore application icon from the banner's motif (assets/logo.jpg): the cream quill
# on the dark-teal gradient, in a rounded square. Writes an SVG and the same drawing as a 256x256
# PNG into assets/icons/. Our own artwork; run again to remake it.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p assets/icons

quill='M 43,194 C 77,135 136,84 213,58 C 170,101 128,143 90,182 Z'
nib=(43 199 98 160)
cream='#f4e9d8'

cat >assets/icons/quillmore.svg <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <defs>
    <linearGradient id="band" gradientUnits="userSpaceOnUse" x1="8" y1="8" x2="248" y2="248">
      <stop offset="0" stop-color="#0f3d3e"/>
      <stop offset="1" stop-color="#1f6f6b"/>
    </linearGradient>
  </defs>
  <rect x="8" y="8" width="240" height="240" rx="44" ry="44" fill="url(#band)"/>
  <path d="$quill" fill="$cream"/>
  <line x1="${nib[0]}" y1="${nib[1]}" x2="${nib[2]}" y2="${nib[3]}" stroke="$cream" stroke-width="5" stroke-linecap="round"/>
</svg>
SVG

# The raster copy is drawn directly: ImageMagick's own SVG reader leaves gradients out.
convert -size 364x364 gradient:'#0f3d3e'-'#1f6f6b' -rotate -45 +repage -gravity center -crop 256x256+0+0 +repage \
  \( -size 256x256 xc:none -fill white -draw 'roundrectangle 8,8 247,247 44,44' \) \
  -compose DstIn -composite -compose Over \
  -fill "$cream" -stroke none -draw "path '$quill'" \
  -stroke "$cream" -strokewidth 5 -draw "line ${nib[0]},${nib[1]} ${nib[2]},${nib[3]}" \
  -strip PNG32:assets/icons/quillmore-256.png
