#!/usr/bin/env python3
"""Candidate pictures drawn for the game (tools/pack/drawn/*.svg).

The art sets the game may ship draw the same Unicode list of things, which
the earlier rounds have reviewed; everyday things outside it (a kettle, a
ladder, a sofa) are drawn for the game in one house style: a 64-unit page,
flat colours with one highlight and one shade, an even dark outline, no
text, people or gloom. drawn.tsv names each drawing's file and its everyday
English word, as the illustrator gave it, or leaves a drawing out with the
reason the eye found on the contact sheets; a drawing not listed there is
not a candidate, and a listed one whose file is missing is an error.

As for the other sources, every drawing is cropped to its drawing and
judged by clipart.py's pixel rules, near-duplicates are dropped, and so are
things the pack already has (the name, whole or its head word, is an answer
of the pack in any language); a thing reviewed before in another drawing
gets one more look, and no more.

    tools/pack/drawn.py --out DIR     # render the candidates into DIR with contact sheets

Needs python3-pil, python3-numpy and rsvg-convert (librsvg2-bin).
"""

from __future__ import annotations

import argparse
import sys
from dataclasses import dataclass, field
from pathlib import Path

import clipart

HERE = Path(__file__).resolve().parent
PREFIX = "drawn/"  # a picture id: this prefix and the drawing's file name without .svg
FOLDER = HERE / "drawn"
DECISIONS = HERE / "drawn.tsv"


@dataclass
class Candidate:
    file: str  # the drawing's file name without .svg, e.g. "watering_can"
    name: str = ""  # its everyday English word
    reason: str = ""
    stats: dict[str, float] = field(default_factory=dict)
    phash: int = 0

    @property
    def id(self) -> str:
        return PREFIX + self.file


def is_drawn(picture: str) -> bool:
    return picture.startswith(PREFIX)


def svg_file(picture: str, folder: Path | None = None) -> Path:
    return (folder or FOLDER) / f"{picture[len(PREFIX):]}.svg"


def read_decisions(path: Path = DECISIONS) -> tuple[dict[str, str], dict[str, str]]:
    """(everyday English word, reason left out) by drawing's file name, from drawn.tsv:
    file<TAB>word, or file<TAB>-<TAB>reason for a drawing the eye left out."""
    names, dropped = {}, {}
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
        if not raw.strip() or raw.startswith("#"):
            continue
        cells = raw.split("\t")
        if (len(cells) != (3 if len(cells) > 1 and cells[1] == "-" else 2) or not cells[0].strip()
                or not cells[-1].strip() or "/" in cells[0]):
            raise ValueError(f"{path}:{number}: expected file<TAB>word or file<TAB>-<TAB>reason")
        if cells[0] in names or cells[0] in dropped:
            raise ValueError(f"{path}:{number}: {cells[0]} is listed twice")
        if cells[1] == "-":
            dropped[cells[0]] = cells[2].strip()
        else:
            names[cells[0]] = cells[1].strip()
    return names, dropped


def select(known: set[str], reviewed: dict[str, list[dict[str, str]]], pack_by_language: dict[str, set[str]],
           folder: Path = FOLDER, decisions: Path = DECISIONS) -> list[Candidate]:
    """Every drawing, with the reason each left-out one is out (before rendering)."""
    names, dropped = read_decisions(decisions)
    files = sorted(p.stem for p in folder.glob("*.svg"))
    missing = sorted((set(names) | set(dropped)) - set(files))
    if missing:
        raise ValueError(f"{decisions}: no drawing {folder.name}/{missing[0]}.svg" +
                         (f" (and {len(missing) - 1} more)" if len(missing) > 1 else ""))
    second_look = clipart.one_more_look(reviewed, pack_by_language)
    found = []
    for file in files:
        c = Candidate(file, names.get(file, ""))
        if c.id in reviewed:
            c.reason = "reviewed already in this drawing"
        elif file in dropped:
            c.reason = "by eye: " + dropped[file]
        elif not c.name:
            c.reason = "not listed in drawn.tsv"
        elif clipart.concept_keys(c.name) & known:
            c.reason = f"in the pack already ({c.name!r})"
        else:
            c.reason = second_look(c.name)
        found.append(c)
    return found


SAME_COLOURS = 0.05  # mean difference of two small copies, of full scale: the same picture twice


def same_colours(a: Path, b: Path) -> bool:
    """Whether two pictures are alike in colour as well as in shape. One style draws every
    thing as a centred outlined shape, so a shape hash alone takes a bracelet for a button."""
    import numpy as np
    from PIL import Image

    def small(path: Path):
        with Image.open(path) as im:
            rgba = im.convert("RGBA")
            white = Image.new("RGBA", rgba.size, (255, 255, 255, 255))
            return np.asarray(Image.alpha_composite(white, rgba).convert("RGB").resize((16, 16)), dtype=np.float32) / 255

    return float(np.abs(small(a) - small(b)).mean()) <= SAME_COLOURS


def build(pictures: Path, found: list[Candidate], folder: Path = FOLDER, jobs: int = 4) -> list[Candidate]:
    """Renders the candidates still in (into `pictures`/FILE.png), applies the pixel rules,
    and keeps one of each name and of each set of near-identical pictures."""
    clipart.render_all(found, lambda c, png: clipart.render_picture(svg_file(c.id, folder), png, draws_text=False),
                       lambda c: pictures / f"{c.file}.png", jobs)
    clipart.keep_one_each(found, lambda c: c.file, label=lambda c: c.id,
                          alike=lambda k, c: same_colours(pictures / f"{k.file}.png", pictures / f"{c.file}.png"))
    return found


def main(argv: list[str] | None = None) -> int:
    import review_sheets
    parser = argparse.ArgumentParser(description="Render the game's own drawings as candidates, with contact sheets.")
    parser.add_argument("--packages", type=Path, default=HERE / "node_modules")
    parser.add_argument("--choices", type=Path, default=HERE / "choices.tsv")
    parser.add_argument("--out", type=Path, required=True)
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args(argv)
    found = review_sheets.drawn_candidates(args.packages, args.choices, args.out / "pictures", args.jobs)
    clipart.print_reasons(found, lambda r: r.split(" (")[0].split(" of ")[0])
    kept = [c for c in found if not c.reason]
    print(f"{len(kept)} candidates of {len(found)} drawings")
    for c in found:
        if c.reason:
            print(f"  {c.file}: {c.reason}")
    rows = [clipart.Candidate(f"{c.file}.svg", name=c.name) for c in kept]
    for path in clipart.contact_sheets(rows, args.out / "pictures", args.out / "sheets"):
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
