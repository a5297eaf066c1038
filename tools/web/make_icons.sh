#!/bin/sh
# The browser build's app icons, from the game's own art: four photos of the
# first level on their light cells in a 2 x 2 board, on the game's background
# colour. "any" icons fill a rounded square; maskable ones keep the board in
# the central circle every launcher's mask leaves visible (80 % of the side).
# Needs ImageMagick and optipng. Writes frontend/web/icons/.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
photos="$root/assets/levels/Level_0/image"
out="$root/frontend/web/icons"
background='#182440'   # scenekit::kBackground
cell='#ECF0FA'         # scenekit::kSlot
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# board SIDE: the 2 x 2 board, SIDE px square, transparent around its cells.
board() {
  side=$1
  gap=$((side / 24))
  c=$(((side - gap) / 2))
  pad=$((c / 10))
  p=$((c - 2 * pad))
  n=0
  for photo in 5 9 16 19; do
    convert -size ${c}x${c} xc:none -fill "$cell" -draw "roundrectangle 0,0 $((c - 1)),$((c - 1)) $((c / 8)),$((c / 8))" \
      \( "$photos/$photo.png" -resize ${p}x${p} \) -gravity center -composite "$work/cell$n.png"
    n=$((n + 1))
  done
  convert -size ${side}x${side} xc:none \
    "$work/cell0.png" -geometry +0+0 -composite \
    "$work/cell1.png" -geometry +$((c + gap))+0 -composite \
    "$work/cell2.png" -geometry +0+$((c + gap)) -composite \
    "$work/cell3.png" -geometry +$((c + gap))+$((c + gap)) -composite "$work/board$side.png"
}

# icon SIZE KIND FILE
icon() {
  size=$1
  kind=$2
  if [ "$kind" = maskable ]; then
    side=$((size * 56 / 100))   # a square inside the 80 % circle
    convert -size ${size}x${size} xc:"$background" "$work/base.png"
  else
    side=$((size * 74 / 100))
    r=$((size / 6))
    convert -size ${size}x${size} xc:none -fill "$background" \
      -draw "roundrectangle 0,0 $((size - 1)),$((size - 1)) $r,$r" "$work/base.png"
  fi
  board "$side"
  convert "$work/base.png" "$work/board$side.png" -gravity center -composite -strip "$3"
  optipng -quiet -o2 "$3"
}

mkdir -p "$out"
icon 192 any "$out/icon-192.png"
icon 512 any "$out/icon-512.png"
icon 192 maskable "$out/icon-maskable-192.png"
icon 512 maskable "$out/icon-maskable-512.png"
icon 180 maskable "$out/apple-touch-icon.png"   # iOS rounds the square itself
ls -l "$out"
