#!/usr/bin/env python3
"""Candidate pictures from OpenMoji (npm package openmoji, CC BY-SA 4.0).

OpenMoji draws the Unicode emoji in its own look, with a dark outline, and
adds pictures of its own (its "extras"). Twemoji's pictures of the same emoji
are in the pack or were reviewed already, so three kinds of OpenMoji
picture can still take a word of their own:

- its extras of things (animals, food, objects, technology, places, health,
  gardening, the weather and the climate), less the ones that show text,
  brands, flags, people or gloom;
- emoji newer than the Twemoji release the pack uses, picked as the first
  round picked emoji (no faces, people or flags);
- OpenMoji's drawing of an emoji reviewed before that did not enter the
  pack, where nothing any reviewer or its labels called it is a word the pack
  already gives a picture in that language: another drawing may be named
  where Twemoji's was not, but a thing named like a shipped one stays out.

Every picture is cropped to its drawing (OpenMoji draws on a 72-unit page
with a wide margin) as clipart.py crops the Open Clip Art Library, judged by
the same pixel rules, and near-duplicates and pictures of a concept the pack
already has are dropped. openmoji.tsv holds the choices made by eye on the
contact sheets, as clipart.tsv does.

    tools/pack/openmoji.py --out DIR     # render the candidates into DIR with contact sheets

Needs the npm packages (npm ci --prefix tools/pack), python3-pil, python3-numpy
and rsvg-convert (librsvg2-bin).
"""

from __future__ import annotations

import argparse
import json
import sys
from dataclasses import dataclass, field
from pathlib import Path

import clipart

HERE = Path(__file__).resolve().parent
PREFIX = "openmoji/"  # a picture id: this prefix and OpenMoji's hexcode
DECISIONS = HERE / "openmoji.tsv"
EXTRA_GROUPS = ("extras-openmoji", "extras-unicode")
# The extras' subgroups of things; the others are brands, flags, people,
# user-interface signs and geometric symbols.
KEPT_EXTRA_SUBGROUPS = {
    "animals-nature", "food-drink", "gardening", "healthcare", "objects", "technology", "travel-places",
    "climate-environment", "emergency", "symbol-other",
}


@dataclass
class Candidate:
    hexcode: str
    name: str  # the provisional English name: the CLDR label, or OpenMoji's annotation for an extra
    kind: str  # "extra", "newer" or "redrawn" ("reviewed" once its own drawing was)
    labels: dict[str, str] = field(default_factory=dict)  # the CLDR labels by language, for an emoji
    reason: str = ""  # why it is left out; empty while it stays
    stats: dict[str, float] = field(default_factory=dict)
    phash: int = 0

    @property
    def id(self) -> str:
        return PREFIX + self.hexcode


def is_openmoji(picture: str) -> bool:
    return picture.startswith(PREFIX)


def hexcode(picture: str) -> str:
    return picture[len(PREFIX):]


def svg_file(packages: Path, picture: str) -> Path:
    return packages / "openmoji" / "color" / "svg" / f"{hexcode(picture)}.svg"


def read_data(packages: Path) -> list[dict]:
    return json.loads((packages / "openmoji" / "data" / "openmoji.json").read_text(encoding="utf-8"))


# Words of an extra's name that make it a geometric sign, not a thing.
SHAPE_WORDS = set("square squares rectangle triangle hexagon pentagon octagon ellipse circle circled "
                  "star arrow keycap fisheye half".split())


def extra_reason(entry: dict) -> str:
    """Why an extra is left out by its subgroup or words, or ''."""
    if entry.get("skintone"):
        return "a skin-tone variant"
    if entry.get("subgroups") not in KEPT_EXTRA_SUBGROUPS:
        return f"subgroup {entry.get('subgroups')}"
    name = clipart.tokens(entry.get("annotation", ""))
    shape = SHAPE_WORDS.intersection(name)
    if shape:
        return f"a geometric sign ({min(shape)!r})"
    for w in name + clipart.tokens(entry.get("openmoji_tags", "")):
        reason = clipart.RULED_OUT.get(w)
        if reason:
            return f"{reason} ({w!r})"
    return ""


def spoken_words(answers: dict[str, str]) -> dict[str, set[str]]:
    """Every language's words, folded as clipart.pack_words folds them."""
    return {code: clipart.pack_words([[a]]) for code, a in answers.items() if a}


def select(data: list[dict], labels: dict[str, dict[str, str]], wanted_emoji, reviewed: dict[str, list[dict[str, str]]],
           shipped: set[str], pack_by_language: dict[str, set[str]], known: set[str],
           decisions: Path = DECISIONS) -> list[Candidate]:
    """Every OpenMoji picture of the three kinds, with the reason each left-out one is out.

    `wanted_emoji(hexcode)` says whether an emoji is one the first round would
    pick; `reviewed` gives, by emoji reviewed before, every word its reviewers
    wrote (by language); `shipped` holds the emoji in the pack or kept as spares;
    `pack_by_language` the pack's words by language; `known` all of them."""
    names, dropped = clipart.read_decisions(decisions)
    found: list[Candidate] = []
    for entry in data:
        code = entry["hexcode"]
        if PREFIX + code in reviewed:
            found.append(Candidate(code, entry["annotation"], "reviewed", reason="reviewed already in this drawing"))
            continue
        if entry["group"] in EXTRA_GROUPS:
            c = Candidate(code, entry["annotation"], "extra")
            c.reason = extra_reason(entry)
        elif code in reviewed:
            c = Candidate(code, labels["en"].get(code, entry["annotation"]), "redrawn",
                          {k: v[code] for k, v in labels.items() if code in v})
            if code in shipped:
                c.reason = "in the pack already (Twemoji's drawing)"
            else:
                said = [c.labels] + reviewed[code]
                hits = sorted({lang for words in said for lang, ws in spoken_words(words).items()
                               if ws & pack_by_language.get(lang, set())})
                if hits:
                    c.reason = "named before as a picture in the pack is (" + ", ".join(hits) + ")"
        elif code in labels["en"] and wanted_emoji(code):
            c = Candidate(code, labels["en"][code], "newer", {k: v[code] for k, v in labels.items() if code in v})
        else:
            continue
        if code in names:
            c.name = names[code]
        if code in dropped:
            c.reason = "by eye: " + dropped[code]
        elif not c.reason:
            words = spoken_words(c.labels) if c.labels else {"en": clipart.pack_words([[c.name]])}
            if c.kind == "extra" and clipart.concept_keys(c.name) & known:
                c.reason = f"in the pack already ({c.name!r})"
            elif c.kind != "redrawn" and any(ws & pack_by_language.get(lang, set()) for lang, ws in words.items()):
                c.reason = f"in the pack already ({c.name!r})"
        found.append(c)
    return found


def build(packages: Path, pictures: Path, found: list[Candidate], jobs: int = 4, log=None) -> list[Candidate]:
    """Renders the candidates still in (into `pictures`/HEXCODE.png), applies the pixel rules,
    and keeps one of each name and of each set of near-identical pictures."""
    clipart.render_all(found, lambda c, png: clipart.render_picture(svg_file(packages, c.id), png, draws_text=False),
                       lambda c: pictures / f"{c.hexcode}.png", jobs, log)
    # Of near-identical pictures (an extra and the emoji it varies) the emoji
    # stays, then the most colourful and fullest.
    order = {"redrawn": 0, "newer": 1, "extra": 2}
    clipart.keep_one_each(found, lambda c: (order[c.kind], -(c.stats["colourful"] + c.stats["coverage"]), c.hexcode),
                          label=lambda c: c.hexcode)
    return found


def main(argv: list[str] | None = None) -> int:
    import review_sheets
    parser = argparse.ArgumentParser(description="Render OpenMoji's candidate pictures with contact sheets.")
    parser.add_argument("--packages", type=Path, default=HERE / "node_modules")
    parser.add_argument("--choices", type=Path, default=HERE / "choices.tsv")
    parser.add_argument("--out", type=Path, required=True)
    parser.add_argument("--all", action="store_true", help="sheets of the left-out pictures too, with reasons")
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args(argv)
    found = review_sheets.openmoji_candidates(args.packages, args.choices, args.out / "pictures", args.jobs)
    kept = [c for c in found if not c.reason]
    clipart.print_reasons(found, lambda r: r.split(" (")[0].split(":")[0])
    print(f"{len(kept)} candidates of {len(found)} ("
          + ", ".join(f"{sum(c.kind == k for c in kept)} {k}" for k in ("extra", "newer", "redrawn")) + ")")
    shown = found if args.all else kept
    sheet_rows = [clipart.Candidate(f"{c.hexcode}.svg", name=(c.name if not c.reason else c.reason)[:40])
                  for c in shown]
    for path in clipart.contact_sheets(sheet_rows, args.out / "pictures", args.out / "sheets"):
        print(path)
    (args.out / "candidates.tsv").write_text(
        "".join(f"{c.hexcode}\t{c.kind}\t{c.name}\t{c.reason}\n" for c in found), encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
