#!/usr/bin/env python3
"""Decides every answer of the level pack from the blind naming review and writes choices.tsv.

Each reviewer named the numbered pictures (review/pictures.tsv) in one language
without seeing an answer. The review files review/LANG.tsv keep, per picture,
the answer before the review (the pack's answer, or the CLDR label for a new
candidate), the reviewer's word verbatim, the verdict and the answer it gives.
The verdicts follow one rule:

- "match": the reviewer's word is the answer or an accepted spelling of it
  (same letters ignoring case, е for ё, a hyphen dropped); the answer keeps
  the pack's spelling. An unsure match still matches.
- "changed": the reviewer's word differs; it becomes the answer when it passes
  the pack's checks (letters, at most one inner space, at most 14 characters).
  A hyphen is dropped, as the pack writes such words (T-shirt: TSHIRT).
- "no word" or "unusable": the reviewer could not name it ("?"), or the word
  fails those checks (a matching CLDR label too); the picture cannot be in
  the pack.

A picture enters the pack only when it passes in all seven languages. Two
pictures given the same word in a language are confusable and never both
stay: the one that matched its own answer there stays (when none did, the one
with the fewest unsure, then changed, words), the others are dropped. Of the pictures left, the ones with the fewest unsure words
fill whole levels; the rest are kept as spares. The levels are dealt in order
of difficulty (build_pack.difficulty), easy first.

A later round (review/pictures-N.tsv, review/LANG-N.tsv) adds levels after the
shipped ones, which keep their place and words: its passing pictures and the
earlier rounds' spares fill the new levels by the same rule, and a word the
pack already gives a picture in a language is taken (the shipped picture stays).
The third round's pictures are clip art ("openclipart/PATH" in the emoji
column): the answer before the review is the picture's provisional English
name in English and none in the other languages. The fourth round's are
OpenMoji's ("openmoji/HEXCODE"): its drawing of an emoji has the emoji's
labels as the answers before the review, an extra has its provisional name
in English only. The fifth round's are Streamline's icons
("streamline/SET/ICON"), named before the review in English only too, and
so are the sixth and later rounds', the game's own drawings ("drawn/FILE").

    tools/pack/review_verdicts.py                    # from the committed review files
    tools/pack/review_verdicts.py --answers DIR --before OLD_CHOICES
                        # import fresh answers DIR/LANG.tsv, judged against the table before the review
    tools/pack/review_verdicts.py --answers DIR --round 2
                        # import a later round's answers (numbered in review/pictures-2.tsv)
    tools/pack/review_verdicts.py --answers DIR --round 3
                        # the third round's (review/pictures-3.tsv, clip art)
    tools/pack/review_verdicts.py --answers DIR --round 4
                        # the fourth round's (review/pictures-4.tsv, OpenMoji)
    tools/pack/review_verdicts.py --answers DIR --round 5
                        # the fifth round's (review/pictures-5.tsv, Streamline)
    tools/pack/review_verdicts.py --answers DIR --round 6
                        # the sixth round's (review/pictures-6.tsv, the game's own drawings)
"""

from __future__ import annotations

import argparse
import sys
from dataclasses import dataclass, field
from pathlib import Path

import build_pack
import clipart
import drawn
import openmoji
import streamline

HERE = Path(__file__).resolve().parent
REVIEW = HERE / "review"
UNSURE = " (unsure)"
NO_WORD = "?"
# Pictures that passed the naming but show what the game does not (a weapon,
# tobacco, letters or a brand that a filter before the review missed): taken
# out by a person, by number, with the reason. The review files keep their words.
WITHDRAWN = REVIEW / "withdrawn.tsv"
REVIEW_COLUMNS = ["picture", "emoji", "name", "before", "word", "verdict", "answer", "outcome"]
CHOICES_HEADER = """\
# The shipped level pack: one row per picture, a level's rows in word order.
# Written by review_verdicts.py from the blind naming review (review/LANG.tsv);
# see the README's level-pack section before editing it by hand.
# Tab-separated columns: level, emoji (emojibase hexcode), its English CLDR name
# (checked against emojibase-data, so a mistyped code is caught), then the
# answer in English, French, Russian, Spanish, Portuguese, German and Italian.
# "=" takes that language's CLDR label as it is; any other text is the curated
# answer: a common word or two-word phrase, letters and at most one inner space,
# at most 14 characters. build_pack.py orders the levels and the words inside a
# level by difficulty; word 0 of each level is its picture in the level select.
#
# level	emoji	name	en	fr	ru	es	pt	de	it
"""


class ReviewError(Exception):
    pass


@dataclass
class Entry:
    """One picture in one language."""
    before: str  # the answer before the review
    word: str  # the reviewer's word, verbatim
    verdict: str = ""
    answer: str = ""  # empty when the picture cannot take this language's word

    @property
    def unsure(self) -> bool:
        return self.word.endswith(UNSURE)


@dataclass
class Picture:
    number: int
    emoji: str
    name: str
    entries: dict[str, Entry] = field(default_factory=dict)  # by language code
    outcome: str = ""

    def unsure_count(self) -> int:
        return sum(e.unsure for e in self.entries.values())

    def changed_count(self) -> int:
        return sum(e.verdict.startswith("changed") for e in self.entries.values())


def spelling_key(word: str) -> str:
    """Two words with the same key are the same word written two accepted ways."""
    return build_pack.shown(word.replace("-", "")).casefold().replace("ё", "е")


def bare(word: str) -> str:
    """The reviewer's word without the unsure mark, a hyphen written as the pack writes it (dropped)."""
    if word.endswith(UNSURE):
        word = word[: -len(UNSURE)]
    return word.strip().replace("-", "")


def judge(entry: Entry) -> None:
    word = bare(entry.word)
    if entry.word.strip() in ("", NO_WORD):
        entry.verdict, entry.answer = "no word", ""
        return
    if spelling_key(word) == spelling_key(entry.before):
        verdict, answer = "match", entry.before.replace("-", "")
    else:
        verdict, answer = f"changed from {entry.before!r}", word
    problem = build_pack.word_problem(answer)
    if problem:
        entry.verdict, entry.answer = f"{verdict}, unusable: {problem}", ""
    else:
        entry.verdict, entry.answer = verdict, answer


def read_pictures(path: Path) -> list[Picture]:
    pictures = []
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
        if raw.startswith("#") or not raw.strip():
            continue
        cells = raw.split("\t")
        if len(cells) != 3 or not cells[0].isdigit():
            raise ReviewError(f"{path}:{number}: expected number<TAB>emoji<TAB>name")
        pictures.append(Picture(int(cells[0]), cells[1], cells[2]))
    return pictures


def pack_answers(choices: Path, labels: dict[str, dict[str, str]]) -> dict[str, list[str]]:
    """The answers of a choices table by emoji, '=' resolved to the CLDR label."""
    found = {}
    for raw in choices.read_text(encoding="utf-8").splitlines():
        cells = raw.split("\t")
        if raw.lstrip().startswith("#") or len(cells) != len(build_pack.COLUMNS):
            continue
        emoji = cells[1].strip()
        found[emoji] = [labels[code].get(emoji, "") if cell.strip() == build_pack.SAME_AS_CLDR else cell.strip()
                        for (code, _, _), cell in zip(build_pack.LANGUAGES, cells[3:])]
    return found


def answer_before(p: Picture, i: int, code: str, before: dict[str, list[str]], labels) -> str:
    """The answer a picture had before the review: the pack's, else the emoji's CLDR label.

    A clip-art candidate has no label: its provisional English name stands
    for the English one, and the other languages have none (every word the
    reviewer writes there is a change)."""
    if p.emoji in before:
        return before[p.emoji][i]
    if clipart.is_clipart(p.emoji) or streamline.is_streamline(p.emoji) or drawn.is_drawn(p.emoji):
        return p.name if code == "en" else ""
    if openmoji.is_openmoji(p.emoji):
        # OpenMoji's drawing of an emoji has the emoji's labels; an extra has none.
        label = labels[code].get(openmoji.hexcode(p.emoji))
        return label if label is not None else (p.name if code == "en" else "")
    return labels[code].get(p.emoji, "")


def import_answers(pictures: list[Picture], answers: Path, choices: Path, labels) -> None:
    before = pack_answers(choices, labels)
    for i, (code, _, language) in enumerate(build_pack.LANGUAGES):
        path = answers / f"{code}.tsv"
        words = {}
        for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
            if not raw.strip():
                continue
            cells = raw.split("\t")
            if len(cells) != 2 or not cells[0].strip().isdigit():
                raise ReviewError(f"{path}:{number}: expected number<TAB>word")
            words[int(cells[0])] = cells[1].strip()
        for p in pictures:
            if p.number not in words:
                raise ReviewError(f"{path}: no {language} word for picture {p.number}")
            p.entries[code] = Entry(build_pack.written(answer_before(p, i, code, before, labels)), words[p.number])


def review_file(code: str, round_number: int) -> Path:
    """A round's review file of one language: LANG.tsv for the first round, LANG-N.tsv for round N."""
    return REVIEW / (f"{code}.tsv" if round_number == 1 else f"{code}-{round_number}.tsv")


def pictures_file(round_number: int) -> Path:
    return REVIEW / ("pictures.tsv" if round_number == 1 else f"pictures-{round_number}.tsv")


def read_review(pictures: list[Picture], round_number: int = 1) -> None:
    by_number = {p.number: p for p in pictures}
    for code, _, language in build_pack.LANGUAGES:
        path = review_file(code, round_number)
        seen = set()
        for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
            if raw.startswith("#") or not raw.strip():
                continue
            cells = raw.split("\t")
            if len(cells) != len(REVIEW_COLUMNS) or not cells[0].isdigit() or int(cells[0]) not in by_number:
                raise ReviewError(f"{path}:{number}: not a review row ({' '.join(REVIEW_COLUMNS)})")
            by_number[int(cells[0])].entries[code] = Entry(cells[3], cells[4])
            seen.add(int(cells[0]))
        if seen != set(by_number):
            raise ReviewError(f"{path}: no {language} row for pictures {sorted(set(by_number) - seen)[:10]}")


def read_withdrawn(path: Path = WITHDRAWN) -> dict[int, str]:
    """Pictures taken out after their review for what they show, by number, with the reason."""
    withdrawn: dict[int, str] = {}
    if not path.is_file():
        return withdrawn
    for line_number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
        if raw.startswith("#") or not raw.strip():
            continue
        cells = raw.split("\t")
        if len(cells) != 2 or not cells[0].isdigit() or not cells[1].strip():
            raise ReviewError(f"{path}:{line_number}: not a row of a number and a reason")
        withdrawn[int(cells[0])] = cells[1].strip()
    return withdrawn


def drop_failing(pictures: list[Picture], withdrawn: dict[int, str] | None = None) -> list[Picture]:
    """Judges every entry; returns the pictures that pass in all seven languages and were not withdrawn."""
    if withdrawn is None:
        withdrawn = read_withdrawn()
    for p in pictures:
        for entry in p.entries.values():
            judge(entry)
    passing = []
    for p in pictures:
        failed = [language for code, _, language in build_pack.LANGUAGES if not p.entries[code].answer]
        if failed:
            p.outcome = "dropped: no usable word in " + ", ".join(failed)
        elif p.number in withdrawn:
            p.outcome = "withdrawn: " + withdrawn[p.number]
        else:
            passing.append(p)
    return passing


def drop_confusable(passing: list[Picture], shipped: list[Picture] = ()) -> list[Picture]:
    """Of pictures that share a word in one language, one stays; a shipped picture always does."""
    losers: dict[int, str] = {}
    for code, _, language in build_pack.LANGUAGES:
        taken = {spelling_key(p.entries[code].answer): p for p in shipped}
        groups: dict[str, list[Picture]] = {}
        for p in passing:
            key = spelling_key(p.entries[code].answer)
            if key in taken:
                losers.setdefault(p.number, f"dropped: confusable with {taken[key].number}, in the pack "
                                            f"({language} {p.entries[code].answer!r})")
            else:
                groups.setdefault(key, []).append(p)
        for group in groups.values():
            if len(group) < 2:
                continue
            keeper = min(group, key=lambda p: (p.entries[code].verdict != "match", p.unsure_count(),
                                               p.changed_count(), p.number))
            for p in group:
                if p is not keeper:
                    others = ", ".join(str(q.number) for q in group if q is not p)
                    losers.setdefault(p.number, f"dropped: confusable with {others} "
                                                f"({language} {p.entries[code].answer!r})")
    for p in passing:
        if p.number in losers:
            p.outcome = losers[p.number]
    return [p for p in passing if p.number not in losers]


def fill_levels(passing: list[Picture], first_level: int, levels_wanted: int | None) -> list[Picture]:
    """The surest pictures fill whole levels, dealt easiest first from `first_level`; the rest are spares."""
    ranked = sorted(passing, key=lambda p: (p.unsure_count(), p.changed_count(), p.number))
    levels = min(len(ranked) // build_pack.WORDS_PER_LEVEL, build_pack.MAX_LEVELS - first_level)
    if levels_wanted is not None:
        levels = min(levels, levels_wanted)
    chosen = ranked[: levels * build_pack.WORDS_PER_LEVEL]
    for p in ranked[len(chosen):]:
        p.outcome = f"spare: passes, left out of whole levels ({p.unsure_count()} unsure)"
    chosen.sort(key=lambda p: (picture_difficulty(p), p.number))
    for k, p in enumerate(chosen):
        p.outcome = f"in pack: level {first_level + k // build_pack.WORDS_PER_LEVEL}"
    return chosen


def decide(pictures: list[Picture], levels_wanted: int | None) -> list[Picture]:
    """The first round: judges every entry and returns the pictures of the pack, easiest first."""
    return fill_levels(drop_confusable(drop_failing(pictures)), 0, levels_wanted)


def decide_more(shipped: list[Picture], earlier: list[Picture], pictures: list[Picture],
                levels_wanted: int | None, round_number: int = 2) -> list[Picture]:
    """A later round: new levels after the shipped ones, which keep their place and words.

    The new levels draw on the earlier rounds' spares (`earlier`: their pictures; the
    spares among them are the ones left out of whole levels) and on this round's
    pictures that pass. A word the pack already gives a picture in a language is
    taken: a new picture named so is confusable and dropped, and the shipped one stays.
    Pictures of different looks never share a level (see `look_of`).
    """
    spares = [p for p in earlier if p.outcome.startswith("spare")]
    pool = drop_confusable(spares + drop_failing(pictures), shipped)
    chosen: list[Picture] = []
    for look in dict.fromkeys(look_of(source, round_number) for source in SOURCES):
        part = [p for p in pool if look_of(source_of(p.emoji), round_number) == look]
        done = len(chosen) // build_pack.WORDS_PER_LEVEL
        if part and (levels_wanted is None or levels_wanted > done):
            chosen += fill_levels(part, len(shipped) // build_pack.WORDS_PER_LEVEL + done,
                                  None if levels_wanted is None else levels_wanted - done)
    return chosen


SOURCES = ("twemoji", "openclipart", "openmoji", "streamline", "drawn")  # the order in which a round's levels are dealt
# OpenMoji, Streamline and the game's drawings share one look, flat colours in a dark
# outline, and from this round on they fill levels together: too few of each are left
# to fill levels alone. The levels of the rounds before keep their single source.
SHARED_LOOK_ROUND = 9
OUTLINED = ("openmoji", "streamline", "drawn")


def look_of(source: str, round_number: int) -> str:
    """The look by which a round deals a source's pictures into levels."""
    return "outlined" if round_number >= SHARED_LOOK_ROUND and source in OUTLINED else source


def source_of(picture: str) -> str:
    if clipart.is_clipart(picture):
        return "openclipart"
    if openmoji.is_openmoji(picture):
        return "openmoji"
    if streamline.is_streamline(picture):
        # Its full-colour and its blue icons share one maker's shapes and line.
        return "streamline"
    if drawn.is_drawn(picture):
        return "drawn"
    return "twemoji"


def decide_rounds(rounds: list[list[Picture]], levels_wanted: int | None) -> list[Picture]:
    """The pack of all rounds: the first round's levels, then each later round's after them."""
    chosen = decide(rounds[0], levels_wanted)
    if not chosen:
        raise ReviewError(f"no whole level of {build_pack.WORDS_PER_LEVEL} passing pictures; "
                          "choices.tsv and the review files are left as they were")
    for k in range(1, len(rounds)):
        left = None if levels_wanted is None else levels_wanted - len(chosen) // build_pack.WORDS_PER_LEVEL
        chosen += decide_more(chosen, [p for r in rounds[:k] for p in r], rounds[k], left, k + 1)
    return chosen


def committed_rounds() -> list[list[Picture]]:
    """Every round whose review files are committed, in order."""
    rounds = []
    while pictures_file(len(rounds) + 1).is_file() and review_file("en", len(rounds) + 1).is_file():
        pictures = read_pictures(pictures_file(len(rounds) + 1))
        read_review(pictures, len(rounds) + 1)
        rounds.append(pictures)
    return rounds


def picture_difficulty(p: Picture) -> float:
    return build_pack.picture_difficulty([p.entries[code].answer for code, _, _ in build_pack.LANGUAGES])


def write_review(pictures: list[Picture], round_number: int = 1) -> None:
    for code, _, language in build_pack.LANGUAGES:
        which = "" if round_number == 1 else f", round {round_number}"
        lines = [f"# Blind naming review, {language}{which}: the reviewer saw only the numbered picture.\n",
                 "# " + "\t".join(REVIEW_COLUMNS) + "\n"]
        for p in pictures:
            e = p.entries[code]
            lines.append("\t".join([str(p.number), p.emoji, p.name, e.before, e.word, e.verdict, e.answer,
                                    p.outcome]) + "\n")
        review_file(code, round_number).write_text("".join(lines), encoding="utf-8")


def write_choices(chosen: list[Picture], path: Path, labels) -> None:
    lines = [CHOICES_HEADER]
    for k, p in enumerate(chosen):
        level = k // build_pack.WORDS_PER_LEVEL
        if k % build_pack.WORDS_PER_LEVEL == 0:
            lines.append(f"\n# Level {level}\n")
        cells = []
        for code, _, _ in build_pack.LANGUAGES:
            answer = p.entries[code].answer
            label = labels[code].get(p.emoji)
            cells.append(build_pack.SAME_AS_CLDR if label is not None and build_pack.written(label) == answer
                         else answer)
        lines.append("\t".join([str(level), p.emoji, p.name] + cells) + "\n")
    path.write_text("".join(lines), encoding="utf-8")


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(description="Judge the blind naming review and write choices.tsv.")
    parser.add_argument("--answers", type=Path, help="import the reviewers' answers DIR/LANG.tsv (number<TAB>word)")
    parser.add_argument("--round", type=int, default=1,
                        help="with --answers: the round the answers name (its pictures are review/pictures-N.tsv)")
    parser.add_argument("--packages", type=Path, default=HERE / "node_modules")
    parser.add_argument("--choices", type=Path, default=HERE / "choices.tsv", help="the table written")
    parser.add_argument("--before", type=Path,
                        help="with --answers: the pack's table before the review (default: --choices)")
    parser.add_argument("--levels", type=int, help="at most this many levels (default: as many as pass)")
    args = parser.parse_args(argv)
    rounds: list[list[Picture]] = []
    try:
        build_pack.check_packages(args.packages)
        labels = build_pack.load_labels(args.packages)
        if args.answers and not pictures_file(args.round).is_file():
            raise ReviewError(f"{build_pack.rel(pictures_file(args.round))} is missing: no round {args.round}")
        # Every round up to the one imported, or up to the last one whose review is committed.
        while pictures_file(len(rounds) + 1).is_file():
            number = len(rounds) + 1
            pictures = read_pictures(pictures_file(number))
            if args.answers and number == args.round:
                import_answers(pictures, args.answers, args.before or args.choices, labels)
            elif review_file("en", number).is_file() and (not args.answers or number < args.round):
                read_review(pictures, number)
            else:
                break
            rounds.append(pictures)
        if not rounds:
            raise ReviewError("no review to judge")
        chosen = decide_rounds(rounds, args.levels)
    except (ReviewError, build_pack.PackError, OSError, UnicodeDecodeError) as e:
        print(f"review_verdicts: error: {e}", file=sys.stderr)
        return 1
    for number, pictures in enumerate(rounds, start=1):
        write_review(pictures, number)
    write_choices(chosen, args.choices, labels)
    for number, pictures in enumerate(rounds, start=1):
        outcomes: dict[str, int] = {}
        for p in pictures:
            kind = p.outcome.split(":")[0] if not p.outcome.startswith("dropped: confusable") else "confusable"
            outcomes[kind] = outcomes.get(kind, 0) + 1
        print(f"round {number}, {len(pictures)} pictures: "
              + ", ".join(f"{n} {k}" for k, n in sorted(outcomes.items())))
    print(f"{len(chosen) // build_pack.WORDS_PER_LEVEL} levels written to {build_pack.rel(args.choices)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
