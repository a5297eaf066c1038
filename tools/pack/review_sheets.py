#!/usr/bin/env python3
"""Numbered picture sheets for the blind naming review of the level pack.

Picks the candidate pictures (every picture of choices.tsv and the Twemoji
animals, plants, food, places, transport, activities and objects, a few body
organs and signs; no faces, people or flags, and one of each set of
near-identical variants), shuffles them in a fixed order so that look-alikes do
not sit side by side, numbers them from 1 and draws sheets that show only the
picture and its number: a reviewer names what they see, never helped by an
answer, an emoji name or another language. The numbering is written to
review/pictures.tsv, which the review files refer to.

    tools/pack/review_sheets.py --out /tmp/review-sheets

A second round (--round 2) draws the pictures of ROUND_TWO, none of them
numbered in the first round: the first round's variants that may take a word
of their own (takeoff and landing, the medals, fog), signs and symbols
(arithmetic, the player's buttons, coloured circles), hands and a few other
body parts. Its numbers go on from the first round's last, so that a number
names one picture across both, and are written to review/pictures-2.tsv.

A third round (--round 3) draws pictures of the Open Clip Art Library
(Debian package openclipart-svg), picked by clipart.py: colour pictures of
one nameable thing, cropped to the drawing, none of a concept the pack
already has. Its rows name an SVG of the library ("openclipart/PATH") instead
of an emoji, with the picture's provisional English name; its numbers go on
from the second round's, written to review/pictures-3.tsv.

A fourth round (--round 4) draws OpenMoji's pictures (npm package openmoji),
picked by openmoji.py: its extras of things, emoji newer than the pack's
Twemoji, and its drawings of emoji reviewed before that did not enter the
pack; numbered on from the third round, written to review/pictures-4.tsv.

A fifth round (--round 5) draws Streamline's icons (npm @iconify-json/
streamline-*), picked by streamline.py; numbered on, to review/pictures-5.tsv.

A sixth round (--round 6) draws the game's own drawings (tools/pack/drawn/),
picked by drawn.py; numbered on, to review/pictures-6.tsv. A seventh round
(--round 7) draws the drawings made after it, the ones no round has shown,
in the same way, to review/pictures-7.tsv, and each round after it (--round
8, 9) the drawings made since the round before, to review/pictures-N.tsv.

Needs the emoji packages (npm ci --prefix tools/pack), rsvg-convert and
optipng (as build_pack.py) and ImageMagick's montage; the later rounds also
python3-pil and python3-numpy, and the third openclipart-svg.
"""

from __future__ import annotations

import argparse
import concurrent.futures
import importlib.util
import json
import random
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import build_pack
import clipart
import drawn
import openmoji
import streamline
import review_verdicts

HERE = Path(__file__).resolve().parent

# Emojibase groups drawn from whole, less the names below.
WHOLE_GROUPS = {"animals-nature", "food-drink", "travel-places", "activities", "objects"}
# From the other groups only these pictures: objects and signs, not faces or people.
ALSO = {
    "red heart", "speech balloon", "brain", "anatomical heart", "lungs", "tooth", "bone", "ear", "nose", "eye",
    "mouth", "tongue", "leg", "foot",
    "litter in bin sign", "potable water", "wheelchair symbol", "restroom", "baby symbol",
    "warning", "children crossing", "no entry", "prohibited", "no bicycles", "no smoking",
    "radioactive", "biohazard", "medical symbol", "recycling symbol", "check mark", "cross mark",
}
LEFT_OUT_SUBGROUPS = {"place-religious"}
# Left out: a face or a person, a part of a set of near-identical variants whose
# first member stays (the clock faces, the moon phases, the three globes, the
# book colours, the speaker volumes, ...), pictures of one country's customs
# that few players name, and gloomy ones.
LEFT_OUT = {
    # faces and people
    "jack-o-lantern", "nesting dolls", "joker", "performing arts", "Japanese dolls", "moai", "pig nose",
    "nazar amulet", "hamsa",
    # variants of a picture that stays
    "guide dog", "service dog", "front-facing baby chick", "black bird", "empty nest", "wilted flower",
    "rosette", "globe showing Americas", "globe showing Asia-Australia", "globe with meridians",
    "houses", "derelict house", "sunrise", "sunrise over mountains", "cityscape at dusk",
    "tram car", "light rail", "mountain railway", "high-speed train", "motorized wheelchair",
    "airplane departure", "airplane arrival", "suspension railway", "aerial tramway",
    "horizontal traffic light", "passenger ship", "motor boat", "hourglass not done",
    "new moon", "waxing crescent moon", "first quarter moon", "waxing gibbous moon", "full moon",
    "waning gibbous moon", "last quarter moon", "waning crescent moon", "glowing star",
    "sun behind small cloud", "sun behind large cloud", "sun behind rain cloud",
    "cloud with lightning and rain", "closed umbrella", "umbrella with rain drops", "umbrella on ground",
    "snowman without snow", "fog", "sparkles", "admission tickets", "reminder ribbon",
    "1st place medal", "2nd place medal", "3rd place medal", "softball", "clinking beer mugs",
    "clinking glasses", "fork and knife", "flat shoe", "clutch bag", "briefs", "musical notes",
    "studio microphone", "level slider", "control knobs", "muted speaker", "speaker low volume",
    "speaker medium volume", "bell with slash", "mobile phone with arrow", "low battery", "computer disk",
    "dvd", "trackball", "camera with flash", "magnifying glass tilted right", "green book", "blue book",
    "orange book", "notebook with decorative cover", "ledger", "page with curl", "page facing up",
    "bookmark tabs", "rolled-up newspaper", "label", "yen banknote", "euro banknote", "pound banknote",
    "money with wings", "chart increasing with yen", "e-mail", "incoming envelope", "envelope with arrow",
    "outbox tray", "inbox tray", "closed mailbox with lowered flag", "open mailbox with raised flag",
    "open mailbox with lowered flag", "black nib", "open file folder", "card index dividers", "card index",
    "tear-off calendar", "spiral calendar", "chart decreasing", "linked paperclips", "locked with pen",
    "locked with key", "hammer and pick", "hammer and wrench", "broken chain",
    # one country's customs
    "map of Japan", "mount fuji", "Japanese post office", "Japanese castle", "Tokyo tower", "love hotel",
    "tanabata tree", "pine decoration", "carp streamer", "wind chime", "moon viewing ceremony",
    "red envelope", "mahjong red dragon", "flower playing cards", "oden", "fish cake with swirl", "dango",
    "rice cracker", "moon cake", "sake", "sari", "hair pick", "prayer beads",
    # gloomy
    "cigarette", "coffin", "headstone", "funeral urn",
}
# The second round's candidates, by English CLDR name. Left out, as in the first
# round: faces, people, flags, religious and gloomy pictures, one country's
# customs, and variants whose obvious word is a picture's that stays (the
# coloured books and hearts, the clock faces, most moon phases).
ROUND_TWO = {
    # variants that may take a word of their own
    "black bird", "derelict house", "houses", "sunrise", "cityscape at dusk", "tram car", "mountain railway",
    "high-speed train", "passenger ship", "aerial tramway", "airplane departure", "airplane arrival",
    "full moon", "new moon", "first quarter moon", "cloud with lightning and rain", "fog", "umbrella on ground",
    "sparkles", "reminder ribbon", "rosette", "globe with meridians", "map of Japan",
    "1st place medal", "2nd place medal", "3rd place medal", "softball",
    "clinking beer mugs", "clinking glasses", "fork and knife", "flat shoe", "clutch bag", "briefs",
    "musical notes", "muted speaker", "bell with slash", "computer disk", "dvd", "trackball",
    "camera with flash", "page with curl", "page facing up", "label", "yen banknote", "euro banknote",
    "pound banknote", "e-mail", "inbox tray", "black nib", "chart decreasing", "hammer and wrench",
    # signs
    "ATM sign", "men’s room", "women’s room", "water closet", "passport control", "customs", "baggage claim",
    "no littering", "non-potable water", "no pedestrians", "no mobile phones",
    # symbols
    "up arrow", "down arrow", "left arrow", "right arrow", "clockwise vertical arrows",
    "atom symbol", "peace symbol", "yin yang", "female sign", "male sign",
    "play button", "pause button", "stop button", "record button", "eject button", "fast-forward button",
    "repeat button", "shuffle tracks button", "cinema", "antenna bars", "wireless", "vibration mode",
    "plus", "minus", "multiply", "divide", "heavy equals sign", "infinity",
    "red question mark", "red exclamation mark", "heavy dollar sign", "fleur-de-lis", "trident emblem",
    "check box with check", "eight-spoked asterisk", "curly loop", "trade mark",
    "SOS button", "OK button", "information", "P button", "circled M",
    "red circle", "orange circle", "yellow circle", "green circle", "blue circle", "purple circle",
    "brown circle", "black circle", "white circle", "red triangle pointed up", "large blue diamond",
    "broken heart", "heart with arrow", "two hearts", "love letter", "kiss mark", "collision",
    "sweat droplets", "hole", "ZZZ", "thought balloon",
    # hands and other body parts
    "thumbs up", "thumbs down", "raised fist", "waving hand", "victory hand", "OK hand", "crossed fingers",
    "clapping hands", "folded hands", "handshake", "writing hand", "nail polish", "raised hand",
    "backhand index pointing right", "index pointing up", "sign of the horns", "flexed biceps",
    "mechanical arm", "mechanical leg", "footprints",
}
# Each later round's shuffle, by round: a committed round's numbering must come out again.
ROUND_SEEDS = {2: 20261225, 3: 20270101, 4: 20270102, 5: 20270103, 6: 20270104, 7: 20270105, 8: 20270106,
               9: 20270107}
FIRST_DRAWN_ROUND = 6
PER_SHEET_COLUMNS = 6
PER_SHEET_ROWS = 5
SHUFFLE_SEED = 20261224


def emoji_in_choices(path: Path) -> list[str]:
    found = []
    for raw in path.read_text(encoding="utf-8").splitlines():
        cells = raw.split("\t")
        if raw.strip() and not raw.lstrip().startswith("#") and len(cells) > 2:
            found.append(cells[1].strip())
    return found


def first_round_wants(entry: dict, meta: dict) -> bool:
    """Whether the first round's choice of emoji takes this emojibase entry."""
    if "group" not in entry:
        return False
    group = meta["groups"][str(entry["group"])]
    subgroup = meta["subgroups"][str(entry["subgroup"])]
    name = entry["label"]
    return name in ALSO or (
        group in WHOLE_GROUPS and subgroup not in LEFT_OUT_SUBGROUPS and name not in LEFT_OUT
        and "face" not in name and "o’clock" not in name and "-thirty" not in name)


def candidates(packages: Path, choices: Path) -> list[tuple[str, str]]:
    """(emoji, English CLDR name) of every candidate picture, in emojibase order."""
    data = json.loads((packages / "emojibase-data" / "en" / "data.json").read_text(encoding="utf-8"))
    meta = json.loads((packages / "emojibase-data" / "meta" / "groups.json").read_text(encoding="utf-8"))
    shipped = set(emoji_in_choices(choices))
    picked = []
    for entry in data:
        if "group" not in entry:
            continue
        wanted = entry["hexcode"] in shipped or first_round_wants(entry, meta)
        if wanted and build_pack.svg_path(packages, entry["hexcode"]) is not None:
            picked.append((entry["hexcode"], entry["label"]))
    return picked


def round_two(packages: Path, first: list[str]) -> list[tuple[str, str]]:
    """(emoji, English CLDR name) of the second round's candidates, in emojibase order."""
    data = json.loads((packages / "emojibase-data" / "en" / "data.json").read_text(encoding="utf-8"))
    by_name = {entry["label"]: entry["hexcode"] for entry in data if "label" in entry and "group" in entry}
    problems = [f"{name!r} is no emoji label" for name in sorted(ROUND_TWO - by_name.keys())]
    problems += [f"{name!r} was numbered in the first round" for name in sorted(ROUND_TWO & by_name.keys())
                 if by_name[name] in first]
    problems += [f"{name!r} has no Twemoji picture" for name in sorted(ROUND_TWO & by_name.keys())
                 if build_pack.svg_path(packages, by_name[name]) is None]
    if problems:
        raise build_pack.PackError("; ".join(problems))
    return [(entry["hexcode"], entry["label"]) for entry in data
            if "group" in entry and entry.get("label") in ROUND_TWO]


def round_three(packages: Path, choices: Path, source: Path, pictures: Path, jobs: int) -> list[tuple[str, str]]:
    """(picture id, provisional English name) of the third round's clip-art candidates, in library order.

    The candidates' pictures are rendered into `pictures` as they would ship."""
    labels = build_pack.load_labels(packages)
    known = clipart.pack_words(list(review_verdicts.pack_answers(choices, labels).values()))
    found = clipart.build(source, pictures, known, jobs)
    return [(c.id, c.name) for c in found if not c.reason]


def pack_and_reviewed(packages: Path, choices: Path) -> tuple[dict[str, list[str]], dict[str, list[dict[str, str]]]]:
    """The pack's answers by picture, its levels' and its spares' (spares may fill a later
    level), and every word the reviewers gave each picture reviewed so far, by language,
    as the committed review files give them."""
    labels = build_pack.load_labels(packages)
    answers = dict(review_verdicts.pack_answers(choices, labels))
    reviewed: dict[str, list[dict[str, str]]] = {}
    rounds = review_verdicts.committed_rounds()
    review_verdicts.decide_rounds(rounds, None)  # the outcomes and answers the review gives
    for pictures_of_round in rounds:
        for p in pictures_of_round:
            if p.outcome.startswith("spare"):
                answers[p.emoji] = [p.entries[code].answer for code, _, _ in build_pack.LANGUAGES]
            reviewed[p.emoji] = [{code: e.word.removesuffix(review_verdicts.UNSURE) for code, e in p.entries.items()},
                                 {code: e.answer for code, e in p.entries.items()}]
    return answers, reviewed


def words_by_language(answers: dict[str, list[str]]) -> dict[str, set[str]]:
    """The pack's words of each language, folded as clipart.pack_words folds them."""
    return {code: clipart.pack_words([[row[i]] for row in answers.values()])
            for i, (code, _, _) in enumerate(build_pack.LANGUAGES)}


def openmoji_candidates(packages: Path, choices: Path, pictures: Path, jobs: int) -> list[openmoji.Candidate]:
    """Every OpenMoji picture looked at for the fourth round, rendered into `pictures` when it stays."""
    labels = build_pack.load_labels(packages)
    data = json.loads((packages / "emojibase-data" / "en" / "data.json").read_text(encoding="utf-8"))
    meta = json.loads((packages / "emojibase-data" / "meta" / "groups.json").read_text(encoding="utf-8"))
    by_code = {e["hexcode"]: e for e in data if "hexcode" in e}
    answers, reviewed = pack_and_reviewed(packages, choices)
    found = openmoji.select(openmoji.read_data(packages), labels,
                            lambda code: code in by_code and first_round_wants(by_code[code], meta),
                            reviewed, set(answers), words_by_language(answers), clipart.pack_words(list(answers.values())))
    return openmoji.build(packages, pictures, found, jobs)


def streamline_candidates(packages: Path, choices: Path, pictures: Path, jobs: int) -> list[streamline.Candidate]:
    """Every Streamline icon looked at for the fifth round, rendered into `pictures` when it stays."""
    answers, reviewed = pack_and_reviewed(packages, choices)
    sets = streamline.read_sets(packages)
    found = streamline.select(sets, clipart.pack_words(list(answers.values())), reviewed, words_by_language(answers))
    return streamline.build(sets, pictures, found, jobs)


def drawn_candidates(packages: Path, choices: Path, pictures: Path, jobs: int) -> list[drawn.Candidate]:
    """Every drawing looked at for the sixth round, rendered into `pictures` when it stays."""
    answers, reviewed = pack_and_reviewed(packages, choices)
    found = drawn.select(clipart.pack_words(list(answers.values())), reviewed, words_by_language(answers))
    return drawn.build(pictures, found, jobs=jobs)


def rendered_png(picture: str) -> str:
    """Where a candidate builder of the later rounds renders a picture, inside its folder."""
    if openmoji.is_openmoji(picture):
        return openmoji.hexcode(picture) + ".png"
    if streamline.is_streamline(picture):
        icon_set, icon = streamline.split_id(picture)
        return f"{icon_set}/{icon}.png"
    return picture[len(drawn.PREFIX):] + ".png"


def numbered(path: Path) -> list[tuple[int, str]]:
    """(number, emoji) of a numbering file."""
    rows = []
    for raw in path.read_text(encoding="utf-8").splitlines():
        cells = raw.split("\t")
        if raw.strip() and not raw.startswith("#") and len(cells) == 3 and cells[0].isdigit():
            rows.append((int(cells[0]), cells[1]))
    return rows


def main() -> int:
    parser = argparse.ArgumentParser(description="Draw numbered picture sheets for the blind naming review.")
    parser.add_argument("--packages", type=Path, default=HERE / "node_modules")
    parser.add_argument("--choices", type=Path, default=HERE / "choices.tsv")
    parser.add_argument("--round", type=int, choices=(1, *ROUND_SEEDS), default=1)
    parser.add_argument("--numbering", type=Path,
                        help="where the picture numbers are written (default: review/pictures.tsv, "
                             "review/pictures-N.tsv for round N)")
    parser.add_argument("--source", type=Path, default=clipart.SOURCE,
                        help="the Open Clip Art Library's SVG folder (third round)")
    parser.add_argument("--out", type=Path, required=True, help="folder of the sheets")
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()

    missing = [f"{p} (Debian package {pkg})" for p, pkg in
               (("rsvg-convert", "librsvg2-bin"), ("optipng", "optipng"), ("montage", "imagemagick"))
               if shutil.which(p) is None]
    if missing:
        sys.exit("review_sheets: missing programs: " + ", ".join(missing))
    try:
        build_pack.check_packages(args.packages)
    except build_pack.PackError as e:
        sys.exit(f"review_sheets: {e}")
    first_numbering = HERE / "review" / "pictures.tsv"
    if args.round >= 3:
        missing = [f"{m} (Debian package {pkg})" for m, pkg in (("PIL", "python3-pil"), ("numpy", "python3-numpy"))
                   if importlib.util.find_spec(m) is None]
        if args.round == 3 and not args.source.is_dir():
            missing.append(f"{args.source} (Debian package openclipart-svg)")
        if missing:
            sys.exit("review_sheets: missing: " + ", ".join(missing))
    if args.round == 1:
        pictures = candidates(args.packages, args.choices)
        random.Random(SHUFFLE_SEED).shuffle(pictures)
        start = 1
        args.numbering = args.numbering or first_numbering
    else:
        earlier = numbered(first_numbering)
        for k in range(2, args.round):
            earlier += numbered(HERE / "review" / f"pictures-{k}.tsv")
        start = max(n for n, _ in earlier) + 1
        args.numbering = args.numbering or HERE / "review" / f"pictures-{args.round}.tsv"
        try:
            if args.round == 2:
                pictures = round_two(args.packages, [e for _, e in earlier])
            elif args.round == 3:
                rendered = Path(tempfile.mkdtemp(prefix="review-clipart-"))
                pictures = round_three(args.packages, args.choices, args.source, rendered, args.jobs)
            else:
                rendered = Path(tempfile.mkdtemp(prefix="review-pictures-"))
                pick = (drawn_candidates if args.round >= FIRST_DRAWN_ROUND else
                        {4: openmoji_candidates, 5: streamline_candidates}[args.round])
                pictures = [(c.id, c.name) for c in pick(args.packages, args.choices, rendered, args.jobs) if not c.reason]
        except (build_pack.PackError, review_verdicts.ReviewError) as e:
            sys.exit(f"review_sheets: {e}")
        random.Random(ROUND_SEEDS[args.round]).shuffle(pictures)
    args.numbering.parent.mkdir(parents=True, exist_ok=True)
    lines = ["# number\temoji\tname\n"] + [f"{n}\t{e}\t{name}\n"
                                            for n, (e, name) in enumerate(pictures, start=start)]
    args.numbering.write_text("".join(lines), encoding="utf-8")

    args.out.mkdir(parents=True, exist_ok=True)
    columns, rows = (PER_SHEET_COLUMNS, PER_SHEET_ROWS) if args.round < 3 else (6, 6)
    per_sheet = columns * rows
    with tempfile.TemporaryDirectory(prefix="review-pictures-") as tmp:
        pngs = [Path(tmp) / f"{n}.png" for n in range(start, start + len(pictures))]
        if args.round == 3:
            for (e, _), png in zip(pictures, pngs):
                shutil.copyfile(rendered / (e[len(clipart.PREFIX):-4] + ".png"), png)
            shutil.rmtree(rendered)
        elif args.round >= 4:
            for (e, _), png in zip(pictures, pngs):
                shutil.copyfile(rendered / rendered_png(e), png)
            shutil.rmtree(rendered)
        else:
            with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
                jobs = [pool.submit(build_pack.render, build_pack.svg_path(args.packages, e), png)
                        for (e, _), png in zip(pictures, pngs)]
                for job in jobs:
                    job.result()
        font = build_pack.default_font()
        for first in range(0, len(pngs), per_sheet):
            page = first // per_sheet + 1
            cmd = ["montage"] + (["-font", str(font)] if font else []) + ["-pointsize", "22"]
            for n, png in enumerate(pngs[first:first + per_sheet], start=start + first):
                cmd += ["-label", str(n), str(png)]
            path = args.out / (f"sheet_{page:02d}.png" if args.round == 1 else f"round{args.round}_sheet_{page:02d}.png")
            cmd += ["-tile", f"{columns}x", "-geometry", "170x170+14+10", "-background", "white", str(path)]
            subprocess.run(cmd, check=True)
            print(path)
    print(f"{len(pictures)} pictures on {(len(pictures) + per_sheet - 1) // per_sheet} sheets; "
          f"numbers in {build_pack.rel(args.numbering)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
