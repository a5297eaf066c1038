#!/bin/sh
# Renders the interface icons that come from Twemoji into assets/images/
# (needs `npm ci --prefix tools/pack`, rsvg-convert and optipng).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
svg="$here/node_modules/@twemoji/svg"
out="$here/../../assets/images"
mkdir -p "$out"
# name of the picture, Twemoji code point
for pair in sound_on:1f50a sound_off:1f507 language:1f30d coin:1fa99 lock:1f512 check:2705 hint:1f4a1 skip:23ed hand:1f446 hand_down:1f447; do
  name=${pair%%:*}
  code=${pair#*:}
  rsvg-convert --width 128 --height 128 --keep-aspect-ratio "$svg/$code.svg" -o "$out/$name.png"
  optipng -quiet -o2 -strip all -- "$out/$name.png"
done
