#!/usr/bin/env python3
"""Draws the rounded button faces into assets/images/ as white shapes that the scenes tint.

One picture per face size ("round-420x140.png"), so corners stay round however wide
the button is. Needs rsvg-convert (librsvg2-bin) and optipng.
"""
import subprocess
import sys
import tempfile
from pathlib import Path

# Every rounded face the scenes use, width x height in canvas px.
# (240, 300) and (240, 240): the level cells, tall and square (the level select scrolls).
SIZES = [(140, 140), (160, 160), (220, 110), (240, 240), (240, 300), (320, 140), (260, 140), (280, 100), (300, 110), (360, 140), (380, 140), (420, 140),
         (700, 150), (800, 150), (820, 150), (820, 170), (820, 220), (900, 720), (900, 760), (900, 800), (900, 820),
         (900, 900),
         # The rules card, by the lines of its rules: 4, 5 and 6.
         (900, 614), (900, 670), (900, 726)]


def radius(w, h):
    return min(32, round(h * 0.22))


def main():
    out = Path(__file__).resolve().parents[2] / "assets" / "images"
    out.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for w, h in SIZES:
            r = radius(w, h)
            svg = Path(tmp) / f"{w}x{h}.svg"
            svg.write_text(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
                           f'<rect width="{w}" height="{h}" rx="{r}" ry="{r}" fill="#ffffff"/></svg>\n')
            png = out / f"round-{w}x{h}.png"
            subprocess.run(["rsvg-convert", "--width", str(w), "--height", str(h), str(svg), "-o", str(png)], check=True)
            subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all", "--", str(png)], check=True)
            print(png.name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
