#!/usr/bin/env python3
"""Draws one review sheet per level: every photo with its English answer and one other language's.

The answers are read from the pack with photowords-content list, as the game
loads them, so a sheet shows what a player will see. Needs ImageMagick's
montage (Debian package imagemagick).

    tools/pack/contact_sheet.py --language ru          # all levels into build/contact-sheets
    tools/pack/contact_sheet.py --language de --level 3
"""

from __future__ import annotations

import argparse
import re
import shutil
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
LANGUAGES = ["en", "fr", "ru", "es", "pt", "de", "it"]
FONTS = [ROOT / "assets" / "fonts" / "DejaVuSans.ttf", Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")]


def natural_key(name: str) -> list:
    return [int(part) if part.isdigit() else part for part in re.split(r"(\d+)", name)]


def words(tool: Path, pack: Path, level: int, language: int) -> list[str]:
    done = subprocess.run([str(tool), "list", str(pack), str(level), str(language)], capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"contact_sheet: photowords-content list failed: {done.stderr.strip()}")
    return done.stdout.splitlines()


def sheet(tool: Path, pack: Path, level: int, other: str, font: Path | None, out: Path) -> Path:
    photos = sorted((pack / f"Level_{level}" / "image").glob("*.png"), key=lambda p: natural_key(p.stem))
    english = words(tool, pack, level, 0)
    second = words(tool, pack, level, LANGUAGES.index(other))
    if not (len(photos) == len(english) == len(second)):
        print(f"contact_sheet: level {level}: {len(photos)} photos, {len(english)} English and "
              f"{len(second)} {other} words; the sheet pairs them by position", file=sys.stderr)
    args = ["montage"] + (["-font", str(font)] if font else []) + ["-pointsize", "15"]
    for i, photo in enumerate(photos):
        en = english[i] if i < len(english) else "?"
        xx = second[i] if i < len(second) else "?"
        # montage reads % and \ in labels as escapes.
        label = f"{i}  {en}\n{xx}".replace("\\", "\\\\").replace("%", "%%")
        args += ["-label", label, str(photo)]
    path = out / f"level_{level}_{other}.png"
    args += ["-tile", "5x", "-geometry", "150x150+12+8", "-background", "white",
             "-title", f"Level {level}: English and {other}", str(path)]
    subprocess.run(args, check=True)
    return path


def main() -> int:
    parser = argparse.ArgumentParser(description="Render each level's photos with their answers for review.")
    parser.add_argument("--pack", type=Path, default=ROOT / "assets" / "levels")
    parser.add_argument("--language", choices=LANGUAGES[1:], default="fr", help="the second language shown")
    parser.add_argument("--level", type=int, action="append", help="only this level (may be repeated)")
    parser.add_argument("--out", type=Path, default=ROOT / "build" / "contact-sheets")
    parser.add_argument("--tool", type=Path, default=ROOT / "build" / "bin" / "photowords-content")
    args = parser.parse_args()

    if shutil.which("montage") is None:
        sys.exit("contact_sheet: ImageMagick's montage is missing (Debian package imagemagick)")
    if not args.tool.is_file():
        sys.exit(f"contact_sheet: build the content tool first: cmake --build --preset default "
                 f"--target photowords-content")
    levels = args.level or sorted(int(p.name[6:]) for p in args.pack.glob("Level_*") if p.name[6:].isdigit())
    if not levels:
        sys.exit(f"contact_sheet: no Level_n folders in {args.pack}")
    font = next((f for f in FONTS if f.is_file()), None)
    args.out.mkdir(parents=True, exist_ok=True)
    for level in levels:
        print(sheet(args.tool, args.pack, level, args.language, font, args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
