#!/usr/bin/env python3
"""Candidate pictures from Streamline's colour icon sets (npm @iconify-json/streamline-*, CC BY 4.0).

The sets are icons for interfaces, most of them arrows, files, charts and
people; a few hundred draw one thing. Two looks come of them, and a level
takes one: the ultimate set draws in full colour with a dark outline, the
color, plump and flex sets draw in one blue. (The freehand set is line art
and the kameleon set puts every icon on a coloured disc: both stay out.)

- icon names with words of the interface, people, brands, money, text,
  shapes, religion or gloom rule an icon out, and of an icon's "-flat" twin
  only one is looked at;
- streamline.tsv names the icons picked by eye on the contact sheets, with
  their everyday English names: the sets have no word lists, so nothing is
  picked unless a person named it. A name only decides what is looked at:
  an icon picked on a sheet of the left-out names (a padlock in "a square",
  a turntable in "a record player") stays whatever its name says;
- every picture is cropped to its drawing and judged by clipart.py's pixel
  rules, and near-duplicates and pictures of a concept the pack already has
  (its English name, whole or its head word, is an answer of the pack in any
  language) are dropped; a thing reviewed before in another drawing gets one
  more look, as openmoji.py gives emoji, and no more.

    tools/pack/streamline.py --out DIR     # render the candidates into DIR with contact sheets

Needs the npm packages (npm ci --prefix tools/pack), python3-pil, python3-numpy
and rsvg-convert (librsvg2-bin).
"""

from __future__ import annotations

import argparse
import json
import re
import sys
import tempfile
from dataclasses import dataclass, field
from pathlib import Path

import clipart

HERE = Path(__file__).resolve().parent
PREFIX = "streamline/"  # a picture id: this prefix, the set and the icon's name
DECISIONS = HERE / "streamline.tsv"
# The sets drawn from, by the look of their pictures.
LOOKS = {
    "ultimate-color": "streamline colour",
    "color": "streamline blue",
    "plump-color": "streamline blue",
    "flex-color": "streamline blue",
}
# Words of an icon's name that rule it out, by reason.
RULED_OUT_WORDS = {
    "an interface sign": "add remove delete subtract plus minus check cross close edit search setting settings cog "
                         "sync refresh upload download share arrow arrows cursor file files folder document chart "
                         "graph analytics stats dashboard browser window app apps layout layouts widget module "
                         "button controls control play pause stop record volume mute slider toggle menu zoom "
                         "expand shrink resize move rotate flip crop select selection transform login logout "
                         "password notification alert warning error information info question help disable "
                         "disabled off enabled block prohibit no not cloud network server database wifi "
                         "bluetooth signal cellular mail email inbox message messages chat bubble",
    "people": "user users person people man woman men women single multiple team boy girl baby face smiley "
              "emoji head hand hands finger gesture human",
    "a logo or brand": "logo brand facebook twitter instagram tiktok youtube google amazon github dribble dropbox "
                       "snapchat tinder osx windows android linkedin spotify binance bitcoin crypto",
    "text or letters": "flag text font paragraph heading align list bullet indent number numbers letter "
                       "alphabetical ascending descending sign signs symbol qr barcode",
    "a shape": "circle square rectangle triangle shape shapes dot dots badge star favorite like heart",
    "religious or gloomy": "skull gun rifle pistol weapon bomb dagger sword grenade death coffin grave tomb "
                           "christianity islam judaism hinduism buddhism religion church mosque synagogue temple "
                           "pray dhammajak hexagram zodiac yin yang",
    "a diagram or work": "hierarchy workflow diagram process strategy business management marketing advertising "
                         "ecommerce pathfinder vector layer layers border composition transparent ai spark",
}
RULED_OUT = {w: reason for reason, words in RULED_OUT_WORDS.items() for w in words.split()}


@dataclass
class Candidate:
    set: str  # e.g. "ultimate-color"
    icon: str  # the icon's name in its set
    name: str = ""  # the everyday English name given by eye
    reason: str = ""
    stats: dict[str, float] = field(default_factory=dict)
    phash: int = 0

    @property
    def id(self) -> str:
        return f"{PREFIX}{self.set}/{self.icon}"

    @property
    def look(self) -> str:
        return LOOKS[self.set]


def is_streamline(picture: str) -> bool:
    return picture.startswith(PREFIX)


def split_id(picture: str) -> tuple[str, str]:
    icon_set, _, icon = picture[len(PREFIX):].partition("/")
    return icon_set, icon


def package(packages: Path, icon_set: str) -> Path:
    return packages / "@iconify-json" / f"streamline-{icon_set}" / "icons.json"


def read_set(packages: Path, icon_set: str) -> dict:
    return json.loads(package(packages, icon_set).read_text(encoding="utf-8"))


def svg_text(data: dict, icon: str) -> str:
    """The icon as an SVG file, as Iconify assembles one from its body."""
    entry = data["icons"][icon]
    width, height = entry.get("width", data.get("width", 16)), entry.get("height", data.get("height", 16))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="{entry.get("left", 0)} {entry.get("top", 0)} '
            f'{width} {height}">{entry["body"]}</svg>')


def name_reason(icon: str) -> str:
    words = icon.split("-")
    for w in words + [w[:-1] for w in words if w.endswith("s")]:
        if w in RULED_OUT:
            return f"{RULED_OUT[w]} ({w!r})"
    return ""


def read_decisions(path: Path = DECISIONS) -> dict[str, str]:
    """The everyday English name by picture id ("set/icon"), from streamline.tsv: set/icon<TAB>name."""
    names = {}
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
        if not raw.strip() or raw.startswith("#"):
            continue
        cells = raw.split("\t")
        if len(cells) != 2 or "/" not in cells[0] or not cells[1].strip():
            raise ValueError(f"{path}:{number}: expected set/icon<TAB>name")
        names[PREFIX + cells[0]] = cells[1].strip()
    return names


def select(sets: dict[str, dict], known: set[str], reviewed: dict[str, list[dict[str, str]]] = None,
           pack_by_language: dict[str, set[str]] = None, decisions: Path = DECISIONS) -> list[Candidate]:
    """Every icon of the sets, with the reason each left-out one is out (before rendering).

    `known` holds the pack's words in every language. `reviewed` gives, by picture
    reviewed before, its words by language (the reviewers' and the answers), and
    `pack_by_language` the pack's words by language. A thing gets one more look in
    another drawing, as OpenMoji's drawings of emoji got, and no more: not when two
    pictures reviewed before were named so in English, nor when the one that was
    had a word in some language that the pack gives a picture."""
    reviewed = reviewed or {}
    second_look = clipart.one_more_look(reviewed, pack_by_language or {})
    names = read_decisions(decisions)
    found = []
    for icon_set, data in sets.items():
        icons = data["icons"]
        for icon in icons:
            c = Candidate(icon_set, icon)
            twin = icon.removesuffix("-flat")
            if c.id in reviewed:
                c.reason = "reviewed already in this drawing"
            elif icon.endswith("-flat") and twin in icons and c.id not in names:
                c.reason = f"the flat twin of {twin}"
            else:
                c.reason = name_reason(twin) if c.id not in names else ""
            if not c.reason:
                c.name = names.get(c.id, "")
                if not c.name:
                    c.reason = "not picked by eye"
                elif clipart.concept_keys(c.name) & known:
                    c.reason = f"in the pack already ({c.name!r})"
                else:
                    c.reason = second_look(c.name)
            found.append(c)
    unknown = sorted(set(names) - {c.id for c in found})
    if unknown:
        raise ValueError(f"{decisions}: no such icon: {', '.join(unknown[:5])}")
    return found


def render(data: dict, icon: str, png: Path) -> tuple[float, float]:
    """The icon cropped to its drawing, at the pack's picture size."""
    with tempfile.TemporaryDirectory(prefix="streamline-") as tmp:
        svg = Path(tmp) / "icon.svg"
        svg.write_text(svg_text(data, icon), encoding="utf-8")
        return clipart.render_picture(svg, png, draws_text=False)


def build(sets: dict[str, dict], pictures: Path, found: list[Candidate], jobs: int = 4) -> list[Candidate]:
    """Renders the candidates still in (into `pictures`/SET/ICON.png), applies the pixel rules,
    and keeps one of each name and of each set of near-identical pictures."""
    clipart.render_all(found, lambda c, png: render(sets[c.set], c.icon, png),
                       lambda c: pictures / c.set / f"{c.icon}.png", jobs)
    # Full colour first: of one thing in both looks, the colour drawing stays.
    clipart.keep_one_each(found, lambda c: (c.look != "streamline colour", -(c.stats["colourful"] + c.stats["coverage"]), c.id),
                          label=lambda c: c.id)
    return found


def read_sets(packages: Path) -> dict[str, dict]:
    return {icon_set: read_set(packages, icon_set) for icon_set in LOOKS}


def main(argv: list[str] | None = None) -> int:
    import review_sheets
    parser = argparse.ArgumentParser(description="Render Streamline's candidate pictures with contact sheets.")
    parser.add_argument("--packages", type=Path, default=HERE / "node_modules")
    parser.add_argument("--choices", type=Path, default=HERE / "choices.tsv")
    parser.add_argument("--out", type=Path, required=True)
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args(argv)
    found = review_sheets.streamline_candidates(args.packages, args.choices, args.out / "pictures", args.jobs)
    clipart.print_reasons(found, lambda r: re.split(r" \(|:| of ", r)[0])
    kept = [c for c in found if not c.reason]
    print(f"{len(kept)} candidates of {len(found)} ("
          + ", ".join(f"{sum(c.look == look for c in kept)} {look}" for look in sorted(set(LOOKS.values()))) + ")")
    rows = [clipart.Candidate(f"{c.set}/{c.icon}.svg", name=c.name) for c in kept]
    for path in clipart.contact_sheets(rows, args.out / "pictures", args.out / "sheets"):
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
