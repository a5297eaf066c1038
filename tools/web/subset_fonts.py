#!/usr/bin/env python3
"""Cuts the game's fonts down to what the game shows, as WOFF2 for the page:
the alphabets of its seven languages, the punctuation its texts use and the
symbols it draws (the desktop keeps the full TTFs). The content check's tests
prove that every character of the pack and of the interface texts is still in
the cut.
    subset_fonts.py OUT_DIR FONT.ttf...   writes OUT_DIR/<name>.woff2 for each"""
import os
import sys

try:
    from fontTools import subset
    import brotli  # noqa: F401  (fontTools writes WOFF2 through it)
except ImportError as e:
    sys.exit(f"subset_fonts: {e.name} is missing: install Debian's python3-fonttools and python3-brotli")

# Ranges of code points, both ends included.
CHARACTERS = [
    (0x0020, 0x007E),  # ASCII: English, digits, the scores and the level labels
    (0x00A0, 0x00FF),  # Latin-1: French, Spanish, Portuguese, German, Italian letters, ¡ ¿ « » ×
    (0x0100, 0x017F),  # Latin Extended-A: Œ œ Ÿ and the rest of the Latin letters a word may borrow
    (0x0400, 0x045F),  # Cyrillic: Russian with Ё ё and the letters a loanword may carry
    (0x1E9E, 0x1E9E),  # ẞ, the capital of ß
    (0x2010, 0x2027),  # dashes, quotes, bullets and the ellipsis
    (0x2030, 0x203A),  # ‰ and the single guillemets
    (0x20AC, 0x20AC),  # €
    (0x2190, 0x2195),  # arrows: the back button's ←
    (0x25B6, 0x25B6),  # ▶, the play button
    (0x25C0, 0x25C0),  # ◀
    (0x2713, 0x2716),  # ✓ ✔ ✕ ✖: marks and the close buttons
]


def unicodes():
    return [c for lo, hi in CHARACTERS for c in range(lo, hi + 1)]


def cut(font_path, out_path):
    options = subset.Options()
    options.flavor = "woff2"
    options.layout_features = ["*"]  # kerning and ligatures the browser shapes with
    options.name_IDs = ["*"]         # the licence and the names stay with the font
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.hinting = False          # the canvas draws unhinted at its own sizes
    options.desubroutinize = True
    options.drop_tables += ["FFTM"]  # FontForge's timestamps
    font = subset.load_font(font_path, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=unicodes())
    subsetter.subset(font)
    tmp = out_path + ".tmp"
    subset.save_font(font, tmp, options)
    os.replace(tmp, out_path)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    for path in sys.argv[2:]:
        name = os.path.splitext(os.path.basename(path))[0] + ".woff2"
        cut(path, os.path.join(out_dir, name))


if __name__ == "__main__":
    main()
