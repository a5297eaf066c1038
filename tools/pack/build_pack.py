#!/usr/bin/env python3
"""Builds the shipped level pack (assets/levels) from choices.tsv, Twemoji pictures and CLDR labels.

Rows whose emoji column reads "openclipart/PATH" show a picture of the Open
Clip Art Library instead (Debian package openclipart-svg), cropped to its
drawing as clipart.py renders it; their name column is the picture's
provisional English name and every answer is written out. Rows reading
"openmoji/HEXCODE" show OpenMoji's picture (npm package openmoji), cropped
the same way, with every answer written out too, and rows reading
"streamline/SET/ICON" a Streamline icon (npm @iconify-json/streamline-SET),
and rows reading "drawn/FILE" a drawing made for the game (tools/pack/drawn/).

The pack is built whole in a staging folder beside the output, scrambled and
checked with photowords-content, read back word by word, and only then put in
place of the old pack, so a failed run leaves the shipped pack as it was.

    npm ci --prefix tools/pack        # once: the pinned emoji packages
    cmake --build --preset default --target photowords-content
    tools/pack/build_pack.py          # rebuild assets/levels
    tools/pack/build_pack.py --compare  # rebuild in staging and compare only
"""

from __future__ import annotations

import argparse
import concurrent.futures
import filecmp
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unicodedata
from dataclasses import dataclass, field
from pathlib import Path

import clipart
import drawn
import openmoji
import streamline

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]

# Language order of the word files and of the game's language index.
LANGUAGES = [
    ("en", "e", "English"),
    ("fr", "f", "French"),
    ("ru", "r", "Russian"),
    ("es", "s", "Spanish"),
    ("pt", "p", "Portuguese"),
    ("de", "g", "German"),
    ("it", "i", "Italian"),
]
WORDS_PER_LEVEL = 20
MAX_LEVELS = 60  # the content tool scrambles Level_0 to Level_59
MAX_WORD_LENGTH = 14  # the tile pool has 14 tiles for words of up to 14 characters
PICTURE_SIZE = 256
# Levels players already have: they keep their place and words whatever the
# difficulty figures say; levels added later are dealt after them.
RELEASED_LEVELS = 56
SAME_AS_CLDR = "="
COLUMNS = ["level", "emoji", "name"] + [code for code, _, _ in LANGUAGES]

# Difficulty of an answer: its letters, plus a step for a second word and for
# each letter that is rare in the language (under about 1% of its letters, and
# accented letters other than the everyday ones), which players find last.
SPACE_COST = 3
RARE_LETTER_COST = 2
RARE_LETTERS = {
    "en": "jkqvxz",
    "fr": "jkwxyzâêîôûëïüÿçœæàèù",
    "ru": "фщъэюшжцхё",
    "es": "jkwxzqñüáéíóú",
    "pt": "jkwxyzçãõâêôáéíóúàü",
    "de": "jpqvxyäöüß",  # compared in lower case, so the capital ẞ counts as ß
    "it": "jkwxyqàèéìòù",
}


class PackError(Exception):
    """Bad input or a failed step; the message says which and what to do."""


@dataclass
class Word:
    level: int
    index: int
    emoji: str
    name: str
    line: int
    answers: list[str] = field(default_factory=list)  # by language, as written in the word file


def shown(word: str) -> str:
    """The word as the game shows it: upper-cased letter by letter, each letter keeping its place."""
    out = []
    for c in word:
        u = c.upper()
        out.append(u if len(u) == 1 else c)
    return "".join(out)


def written(word: str) -> str:
    # The game upper-cases letter by letter and so would show a small ß in a
    # capitalised word; the capital ẞ shows right and is one of the German
    # extra letters too.
    return word.replace("ß", "ẞ")


def word_problem(word: str) -> str | None:
    if not word:
        return "is empty"
    if not unicodedata.is_normalized("NFC", word):
        return "is not in composed (NFC) form"
    if len(word.encode("utf-16-le")) // 2 > MAX_WORD_LENGTH:
        return f"has {len(word)} characters; at most {MAX_WORD_LENGTH} fit the tile pool"
    if word != word.strip():
        return "starts or ends with a space"
    if word.count(" ") > 1:
        return "has more than one space; an answer is one word or two"
    bad = sorted({c for c in word if c != " " and not unicodedata.category(c).startswith("L")})
    if bad:
        return "holds " + ", ".join(f"{c!r} (U+{ord(c):04X})" for c in bad) + "; answers are letters only"
    return None


def difficulty(answer: str, code: str) -> int:
    rare = RARE_LETTERS[code]
    letters = [c for c in answer.lower() if c != " "]
    return len(letters) + SPACE_COST * answer.count(" ") + RARE_LETTER_COST * sum(c in rare for c in letters)


def picture_difficulty(answers: list[str]) -> float:
    """A picture's difficulty: the mean of its answers' over the seven languages."""
    return sum(difficulty(a, code) for a, (code, _, _) in zip(answers, LANGUAGES)) / len(LANGUAGES)


def level_difficulty(level: list[Word]) -> float:
    return sum(picture_difficulty(w.answers) for w in level) / len(level)


def in_order(levels: list[list[Word]]) -> list[list[Word]]:
    """Words easy to hard inside each level and levels easy to hard, ties in table order; renumbered.

    The released levels stay first and in table order; only the later ones are sorted."""
    ordered = [sorted(level, key=lambda w: picture_difficulty(w.answers)) for level in levels]
    ordered[RELEASED_LEVELS:] = sorted(ordered[RELEASED_LEVELS:], key=level_difficulty)
    for n, level in enumerate(ordered):
        for i, word in enumerate(level):
            word.level, word.index = n, i
    return ordered


def load_labels(packages: Path) -> dict[str, dict[str, str]]:
    labels = {}
    for code, _, language in LANGUAGES:
        path = packages / "emojibase-data" / code / "data.json"
        try:
            entries = json.loads(path.read_text(encoding="utf-8"))
        except (OSError, ValueError) as e:
            raise PackError(f"cannot read the {language} labels {path}: {e}") from e
        labels[code] = {e["hexcode"]: e["label"] for e in entries if "hexcode" in e and "label" in e}
    return labels


def svg_path(packages: Path, emoji: str) -> Path | None:
    # Twemoji names its files by code points in lower case, without the
    # variation selector FE0F unless the sequence needs it.
    base = packages / "@twemoji" / "svg"
    code = emoji.lower()
    for name in (code, "-".join(p for p in code.split("-") if p != "fe0f")):
        if (base / f"{name}.svg").is_file():
            return base / f"{name}.svg"
    return None


def check_packages(packages: Path) -> None:
    """The installed emoji packages must be the versions the lock file pins."""
    lock_path = HERE / "package-lock.json"
    try:
        lock = json.loads(lock_path.read_text(encoding="utf-8"))
    except (OSError, ValueError) as e:
        raise PackError(f"cannot read {lock_path}: {e}") from e
    wanted = json.loads((HERE / "package.json").read_text(encoding="utf-8"))["dependencies"]
    for name in wanted:
        pinned = lock.get("packages", {}).get(f"node_modules/{name}", {}).get("version")
        manifest = packages / name / "package.json"
        try:
            installed = json.loads(manifest.read_text(encoding="utf-8")).get("version")
        except (OSError, ValueError):
            installed = None
        if installed is None:
            raise PackError(f"the npm package {name} is not installed in {packages}; run: npm ci --prefix {rel(HERE)}")
        if installed != pinned:
            raise PackError(
                f"{name} {installed} is installed but the lock file pins {pinned}; run: npm ci --prefix {rel(HERE)}"
            )


def rel(path: Path) -> str:
    try:
        return str(path.resolve().relative_to(Path.cwd().resolve()))
    except ValueError:
        return str(path)


def read_choices(path: Path, labels: dict[str, dict[str, str]], packages: Path,
                 clipart_source: Path = clipart.SOURCE) -> list[list[Word]]:
    """Parses and checks the whole table; every problem found is reported at once."""
    try:
        text = path.read_text(encoding="utf-8")
    except (OSError, UnicodeDecodeError) as e:
        raise PackError(f"cannot read {path}: {e}") from e
    problems: list[str] = []
    levels: dict[int, list[Word]] = {}
    seen_emoji: dict[str, int] = {}
    where = rel(path)
    for number, raw in enumerate(text.splitlines(), start=1):
        if not raw.strip() or raw.lstrip().startswith("#"):
            continue
        cells = raw.split("\t")
        at = f"{where}:{number}"
        if len(cells) != len(COLUMNS):
            problems.append(f"{at}: {len(cells)} tab-separated columns, expected {len(COLUMNS)} ({' '.join(COLUMNS)})")
            continue
        level_text, emoji, name = cells[0].strip(), cells[1].strip(), cells[2].strip()
        if not level_text.isdigit():
            problems.append(f"{at}: level {level_text!r} is not a number")
            continue
        level = int(level_text)
        word = Word(level, len(levels.get(level, [])), emoji, name, number)
        levels.setdefault(level, []).append(word)
        at = f"{at} (level {level}, word {word.index}, {emoji} {name})"
        if emoji in seen_emoji:
            problems.append(f"{at}: the picture is used twice (first on line {seen_emoji[emoji]})")
        seen_emoji.setdefault(emoji, number)
        if clipart.is_clipart(emoji):
            if not clipart.svg_file(clipart_source, emoji).is_file():
                problems.append(f"{at}: the clip-art library {clipart_source} has no picture {emoji}"
                                " (Debian package openclipart-svg)")
        elif openmoji.is_openmoji(emoji):
            if not openmoji.svg_file(packages, emoji).is_file():
                problems.append(f"{at}: the openmoji package has no picture {openmoji.hexcode(emoji)}")
        elif drawn.is_drawn(emoji):
            if not drawn.svg_file(emoji).is_file():
                problems.append(f"{at}: there is no drawing {rel(drawn.svg_file(emoji))}")
        elif streamline.is_streamline(emoji):
            icon_set, icon = streamline.split_id(emoji)
            if icon_set not in streamline.LOOKS:
                problems.append(f"{at}: {icon_set!r} is not a Streamline set the pack draws from")
            elif icon not in streamline_icons(packages, icon_set):
                problems.append(f"{at}: @iconify-json/streamline-{icon_set} has no icon {icon}")
        else:
            english = labels["en"].get(emoji)
            if english is None:
                problems.append(f"{at}: emojibase-data has no emoji {emoji}")
                continue
            if english != name:
                problems.append(f"{at}: emoji {emoji} is {english!r} in emojibase-data, not {name!r}; is the code right?")
            if svg_path(packages, emoji) is None:
                problems.append(f"{at}: @twemoji/svg has no picture for {emoji}")
        for (code, _, language), cell in zip(LANGUAGES, cells[3:]):
            cell = cell.strip()
            if cell == SAME_AS_CLDR:
                label = labels[code].get(emoji)
                if label is None:
                    problems.append(f"{at}: emojibase-data has no {language} label; write the {language} answer in the table")
                    word.answers.append("")
                    continue
                cell = label
                source = f"the {language} CLDR label {label!r}"
            else:
                source = f"the {language} answer {cell!r}"
            problem = word_problem(cell)
            if problem:
                hint = "; write an answer in the table" if source.startswith("the " + language + " CLDR") else ""
                problems.append(f"{at}: {source} {problem}{hint}")
            word.answers.append(written(cell))

    numbers = sorted(levels)
    if not numbers:
        problems.append(f"{where}: no levels")
    elif numbers != list(range(len(numbers))):
        missing = sorted(set(range(numbers[-1] + 1)) - set(numbers))
        problems.append(f"{where}: levels must run 0, 1, 2, ... without gaps; missing {missing}")
    if len(numbers) > MAX_LEVELS:
        problems.append(f"{where}: {len(numbers)} levels; the content tool handles at most {MAX_LEVELS}")
    for level in numbers:
        if len(levels[level]) != WORDS_PER_LEVEL:
            problems.append(f"{where}: level {level} has {len(levels[level])} words, every level has {WORDS_PER_LEVEL}")

    # One answer stands for one picture in each language, in the whole pack.
    for i, (_, _, language) in enumerate(LANGUAGES):
        first: dict[str, Word] = {}
        for level in numbers:
            for word in levels[level]:
                if len(word.answers) <= i or not word.answers[i]:
                    continue
                key = shown(word.answers[i])
                if key in first:
                    other = first[key]
                    problems.append(
                        f"{where}:{word.line}: the {language} answer {word.answers[i]!r} is also the answer of "
                        f"level {other.level} word {other.index} (line {other.line})"
                    )
                else:
                    first[key] = word
    if problems:
        raise PackError(f"{len(problems)} problem(s) in the choices:\n  " + "\n  ".join(problems))
    return [levels[n] for n in numbers]


def run(args: list[str], what: str) -> str:
    try:
        done = subprocess.run(args, capture_output=True, text=True, encoding="utf-8")
    except OSError as e:
        raise PackError(f"{what}: cannot run {args[0]}: {e}") from e
    if done.returncode != 0:
        output = (done.stdout + done.stderr).strip()
        raise PackError(f"{what} failed (exit {done.returncode}):\n{output}")
    return done.stdout


def render(svg: Path, png: Path) -> None:
    # Fixed size and no metadata: the same SVG gives the same bytes on every run.
    run(
        ["rsvg-convert", "--width", str(PICTURE_SIZE), "--height", str(PICTURE_SIZE), "--keep-aspect-ratio",
         "--format", "png", "--output", str(png), str(svg)],
        f"rendering {svg.name}",
    )
    run(["optipng", "-quiet", "-o2", "-strip", "all", "--", str(png)], f"optimising {png.name}")


def render_clipart(svg: Path, png: Path) -> None:
    # Cropped to the drawing, as the naming review showed it; clipart.py explains.
    _, _, _, draws_text, holds_bitmap = clipart.read_metadata(svg)
    try:
        clipart.render_picture(svg, png, draws_text, holds_bitmap)
    except (subprocess.SubprocessError, OSError, ValueError) as e:
        raise PackError(f"rendering {svg.name}: {e}") from e
    run(["optipng", "-quiet", "-o2", "-strip", "all", "--", str(png)], f"optimising {png.name}")


def render_cropped(svg: Path, png: Path) -> None:
    # Cropped to the drawing as the naming review showed it (OpenMoji leaves a wide margin).
    try:
        clipart.render_picture(svg, png, draws_text=False)
    except (subprocess.SubprocessError, OSError, ValueError) as e:
        raise PackError(f"rendering {svg.name}: {e}") from e
    run(["optipng", "-quiet", "-o2", "-strip", "all", "--", str(png)], f"optimising {png.name}")


def streamline_icons(packages: Path, icon_set: str) -> dict:
    try:
        return streamline.read_set(packages, icon_set)["icons"]
    except (OSError, ValueError, KeyError) as e:
        raise PackError(f"cannot read Streamline's {icon_set} icons: {e}") from e


def render_streamline(where: tuple[Path, str], png: Path) -> None:
    # Cropped to the drawing as the naming review showed it.
    packages, picture = where
    icon_set, icon = streamline.split_id(picture)
    try:
        streamline.render(streamline.read_set(packages, icon_set), icon, png)
    except (subprocess.SubprocessError, OSError, ValueError, KeyError) as e:
        raise PackError(f"rendering {picture}: {e}") from e
    run(["optipng", "-quiet", "-o2", "-strip", "all", "--", str(png)], f"optimising {png.name}")


def need_programs(tool: Path) -> None:
    missing = [f"{p} (Debian package {pkg})" for p, pkg in (("rsvg-convert", "librsvg2-bin"), ("optipng", "optipng"))
               if shutil.which(p) is None]
    if missing:
        raise PackError("missing programs: " + ", ".join(missing))
    if not os.access(tool, os.X_OK):
        raise PackError(
            f"the content tool {rel(tool)} is not built; run: cmake --build --preset default --target photowords-content"
        )


def default_font() -> Path | None:
    for candidate in (ROOT / "assets" / "fonts" / "DejaVuSans.ttf",
                      Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")):
        if candidate.is_file():
            return candidate
    return None


def build(levels: list[list[Word]], packages: Path, resources: Path, jobs: int,
          clipart_source: Path = clipart.SOURCE) -> None:
    renders = []
    for n, level in enumerate(levels):
        text = resources / f"Level_{n}" / "text"
        image = resources / f"Level_{n}" / "image"
        text.mkdir(parents=True)
        image.mkdir(parents=True)
        for word in level:
            lines = "".join(f"{key}: {answer}\n" for (_, key, _), answer in zip(LANGUAGES, word.answers))
            (text / f"{word.index}.txt").write_bytes(lines.encode("utf-8"))
            if clipart.is_clipart(word.emoji):
                renders.append((render_clipart, clipart.svg_file(clipart_source, word.emoji), image / f"{word.index}.png"))
            elif openmoji.is_openmoji(word.emoji):
                renders.append((render_cropped, openmoji.svg_file(packages, word.emoji), image / f"{word.index}.png"))
            elif drawn.is_drawn(word.emoji):
                renders.append((render_cropped, drawn.svg_file(word.emoji), image / f"{word.index}.png"))
            elif streamline.is_streamline(word.emoji):
                renders.append((render_streamline, (packages, word.emoji), image / f"{word.index}.png"))
            else:
                renders.append((render, svg_path(packages, word.emoji), image / f"{word.index}.png"))
    manifest = {"levels": len(levels), "wordsPerLevel": WORDS_PER_LEVEL}
    (resources / "pack.json").write_text(json.dumps(manifest, indent=2) + "\n", encoding="utf-8")
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for future in [pool.submit(how, svg, png) for how, svg, png in renders]:
            future.result()


def scramble_and_check(tool: Path, project: Path, resources: Path, levels: list[list[Word]], font: Path | None) -> None:
    expected = sum(len(level) for level in levels)
    out = run([str(tool), "scramble", str(project)], "photowords-content scramble")
    summary = out.strip().splitlines()[-1] if out.strip() else ""
    if summary != f"scrambled {expected}, already scrambled 0, left alone 0":
        raise PackError(f"photowords-content scramble should have scrambled {expected} new files; it said: {summary!r}")
    check = [str(tool), "check", str(resources)] + (["--font", str(font)] if font else [])
    print(run(check, "photowords-content check").strip().splitlines()[-1])
    # Read every level back the way the game loads it.
    for n, level in enumerate(levels):
        for i, (_, _, language) in enumerate(LANGUAGES):
            got = run([str(tool), "list", str(resources), str(n), str(i)], "photowords-content list").splitlines()
            want = [shown(word.answers[i]) for word in level]
            if got != want:
                raise PackError(f"level {n} reads back in {language} as {got}, expected {want}")


def differences(new: Path, shipped: Path) -> list[str]:
    """Every file that is missing, extra or different, relative to the pack root."""
    def files(root: Path) -> set[str]:
        return {p.relative_to(root).as_posix() for p in root.rglob("*") if p.is_file()}

    a, b = files(new), files(shipped)
    found = [f"only in the new pack: {x}" for x in sorted(a - b)]
    found += [f"only in the shipped pack: {x}" for x in sorted(b - a)]
    found += [f"differs: {x}" for x in sorted(a & b) if not filecmp.cmp(new / x, shipped / x, shallow=False)]
    return found


def replace(resources: Path, out: Path) -> None:
    old = None
    if out.exists():
        old = Path(tempfile.mkdtemp(prefix=".levels-old-", dir=out.parent)) / "levels"
        out.rename(old)
    try:
        resources.rename(out)
    except OSError:
        if old is not None:
            old.rename(out)
        raise
    if old is not None:
        shutil.rmtree(old.parent)


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(description="Build the shipped level pack from choices.tsv and the emoji packages.")
    parser.add_argument("--choices", type=Path, default=HERE / "choices.tsv", help="the table of pictures and answers")
    parser.add_argument("--packages", type=Path, default=HERE / "node_modules", help="where npm ci put the packages")
    parser.add_argument("--out", type=Path, default=ROOT / "assets" / "levels", help="the pack to replace")
    parser.add_argument("--tool", type=Path, default=ROOT / "build" / "bin" / "photowords-content",
                        help="the content tool")
    parser.add_argument("--clipart", type=Path, default=clipart.SOURCE,
                        help="the Open Clip Art Library's SVG folder (Debian package openclipart-svg)")
    parser.add_argument("--font", type=Path, help="font for the glyph check (default: the bundled DejaVu Sans)")
    parser.add_argument("--compare", action="store_true",
                        help="build in staging and compare with the shipped pack; change nothing")
    parser.add_argument("--validate-only", action="store_true", help="check the choices and stop")
    parser.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1), help="pictures rendered at once")
    args = parser.parse_args(argv)

    try:
        check_packages(args.packages)
        labels = load_labels(args.packages)
        levels = in_order(read_choices(args.choices, labels, args.packages, args.clipart))
        print(f"{len(levels)} levels of {WORDS_PER_LEVEL} words in {len(LANGUAGES)} languages")
        for n, level in enumerate(levels):
            words = [picture_difficulty(w.answers) for w in level]
            print(f"Level_{n}: difficulty {level_difficulty(level):.2f} "
                  f"(words {words[0]:.2f} to {words[-1]:.2f}: {level[0].name} ... {level[-1].name})")
        if args.validate_only:
            return 0
        need_programs(args.tool)
        font = args.font or default_font()
        if font is not None and not font.is_file():
            raise PackError(f"no font file {font}")
        out = args.out.resolve()
        out.parent.mkdir(parents=True, exist_ok=True)
        staging = Path(tempfile.mkdtemp(prefix=".levels-staging-", dir=out.parent))
        try:
            project = staging / "project"
            resources = project / "Resources"
            build(levels, args.packages, resources, max(1, args.jobs), args.clipart)
            scramble_and_check(args.tool, project, resources, levels, font)
            if args.compare:
                if not out.is_dir():
                    raise PackError(f"there is no shipped pack at {rel(out)} to compare with")
                found = differences(resources, out)
                for line in found:
                    print(line)
                print("the shipped pack is reproduced byte for byte" if not found
                      else f"{len(found)} difference(s) from the shipped pack")
                return 0 if not found else 1
            replace(resources, out)
        finally:
            shutil.rmtree(staging, ignore_errors=True)
        print(f"wrote {rel(out)}")
        return 0
    except PackError as e:
        print(f"build_pack: error: {e}", file=sys.stderr)
        print("build_pack: the shipped pack is unchanged", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
