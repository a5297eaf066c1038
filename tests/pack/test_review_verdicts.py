"""Tests of the naming-review verdicts: which answers stay, change or fail, which pictures enter the pack."""

import shutil
import tempfile
import unittest
from pathlib import Path

from pack_support import CODES  # the tools on the import path

import build_pack  # noqa: E402
import review_verdicts as rv  # noqa: E402

PER_LEVEL = build_pack.WORDS_PER_LEVEL


def picture(number, before, words=None, emoji=None):
    """A picture whose answer before the review is `before` in every language, named `words` (default: the same)."""
    words = words or {}
    p = rv.Picture(number, emoji or f"E{number}", f"picture {number}")
    for code in CODES:
        p.entries[code] = rv.Entry(before, words.get(code, before))
    return p


def word_for(n):
    # Distinct letter-only words: aab, aac, ... (digits are not letters).
    letters = "bcdefghijklmnopqrstuvwxyz"
    return "w" + letters[n // len(letters)] + letters[n % len(letters)]


class JudgeTest(unittest.TestCase):
    def test_verdicts_of_one_word(self):
        cases = [
            # before, reviewer's word, verdict (start), answer
            ("cat", "cat", "match", "cat"),
            ("cat", "Cat", "match", "cat"),
            ("ёж", "еж", "match", "ёж"),  # е for ё; the pack keeps ё
            ("Fußball", "Fussball", "match", "Fußball"),
            ("squid", "squid (unsure)", "match", "squid"),  # unsure still matches
            ("T-Shirt", "T-Shirt", "match", "TShirt"),  # the hyphen is dropped
            ("yo-yo", "yoyo", "match", "yoyo"),
            ("squid", "octopus", "changed from 'squid'", "octopus"),
            ("onion", "garlic (unsure)", "changed from 'onion'", "garlic"),
            ("hot dog", "хот-дог", "changed from 'hot dog'", "хотдог"),
            ("tent", "?", "no word", ""),
            ("tent", "", "no word", ""),
            ("backpack", "sac à dos", "changed from 'backpack', unusable: has more than one space", ""),
            ("fireworks", "feu d'artifice", "changed from 'fireworks', unusable: holds", ""),
            ("laptop", "ordinateur portable", "changed from 'laptop', unusable: has 19 characters", ""),
            # The reviewer agrees, but the label itself cannot be an answer.
            ("Statue of Liberty", "Statue of Liberty", "match, unusable: has 17 characters", ""),
        ]
        for before, word, verdict, answer in cases:
            with self.subTest(before=before, word=word):
                entry = rv.Entry(before, word)
                rv.judge(entry)
                self.assertTrue(entry.verdict.startswith(verdict), entry.verdict)
                self.assertEqual(entry.answer, answer)


class DecideTest(unittest.TestCase):
    def test_a_picture_that_fails_in_one_language_is_dropped(self):
        pictures = [picture(k + 1, word_for(k)) for k in range(PER_LEVEL)]
        pictures.append(picture(99, "tent", {"pt": "?", "ru": "палатка"}))
        chosen = rv.decide(pictures, None)
        self.assertNotIn(99, [p.number for p in chosen])
        self.assertEqual(pictures[-1].outcome, "dropped: no usable word in Portuguese")
        # A changed word in another language does not drop it by itself.
        self.assertEqual(pictures[-1].entries["ru"].answer, "палатка")

    def test_a_withdrawn_picture_never_enters_whatever_its_words(self):
        pictures = [picture(k + 1, word_for(k)) for k in range(PER_LEVEL + 1)]
        passing = rv.drop_failing(pictures, {3: "a weapon"})
        self.assertNotIn(3, [p.number for p in passing])
        self.assertEqual(pictures[2].outcome, "withdrawn: a weapon")
        self.assertEqual(len(passing), PER_LEVEL)
        with tempfile.TemporaryDirectory() as tmp:
            table = Path(tmp) / "withdrawn.tsv"
            table.write_text("# number, reason\n945\tletters\n\n956\ttobacco\n", encoding="utf-8")
            self.assertEqual(rv.read_withdrawn(table), {945: "letters", 956: "tobacco"})
            self.assertEqual(rv.read_withdrawn(Path(tmp) / "none.tsv"), {})
            for bad in ["945\n", "x\treason\n", "945\t \n", "945\ta\tb\n"]:
                with self.subTest(row=bad):
                    table.write_text(bad, encoding="utf-8")
                    with self.assertRaises(rv.ReviewError):
                        rv.read_withdrawn(table)

    def test_confusable_pictures_never_both_stay(self):
        filler = [picture(k + 10, word_for(k)) for k in range(PER_LEVEL)]
        octopus = picture(1, "octopus")
        squid = picture(2, "squid", {"en": "octopus (unsure)"})  # mixed up in English only
        # Both named "сыр" in Russian and neither was that before: the surer one stays.
        cheese = picture(3, "cheese", {"ru": "сыр"})
        cheese_wedge = picture(4, "wedge", {"ru": "сыр (unsure)"})
        pictures = filler + [octopus, squid, cheese, cheese_wedge]
        chosen = {p.number for p in rv.decide(pictures, None)}
        self.assertEqual(squid.outcome, "dropped: confusable with 1 (English 'octopus')")
        self.assertEqual(cheese_wedge.outcome, "dropped: confusable with 3 (Russian 'сыр')")
        self.assertEqual(len(chosen), PER_LEVEL)
        # 22 pass; the one with a changed word is left a spare, not the sure octopus.
        self.assertIn(1, chosen)
        self.assertNotIn(3, chosen)
        self.assertTrue(cheese.outcome.startswith("spare"))

    def test_whole_levels_of_the_surest_pictures_easiest_first(self):
        pictures = [picture(k + 1, "m" + "a" * (k % 10) + word_for(k)) for k in range(2 * PER_LEVEL + 5)]
        for p in pictures[:5]:
            p.entries["de"].word += rv.UNSURE
        chosen = rv.decide(pictures, None)
        self.assertEqual(len(chosen), 2 * PER_LEVEL)
        self.assertEqual({p.number for p in pictures if p.outcome.startswith("spare")}, {1, 2, 3, 4, 5})
        figures = [rv.picture_difficulty(p) for p in chosen]
        self.assertEqual(figures, sorted(figures))
        self.assertEqual(chosen[PER_LEVEL].outcome, "in pack: level 1")
        self.assertEqual(len(rv.decide(pictures, 1)), PER_LEVEL, "--levels caps the pack")


class LaterRoundTest(unittest.TestCase):
    """A later round adds levels after the shipped ones and never takes a shipped word."""

    def shipped(self):
        pictures = [picture(k + 1, word_for(k)) for k in range(PER_LEVEL + 2)]
        pictures[-1].entries["de"].word += rv.UNSURE
        pictures[-2].entries["de"].word += rv.UNSURE
        chosen = rv.decide(pictures, None)
        return pictures, chosen

    def test_new_levels_come_after_the_shipped_ones_from_new_pictures_and_spares(self):
        first, shipped = self.shipped()
        spares = {p.number for p in first if p.outcome.startswith("spare")}
        self.assertEqual(len(spares), 2)
        # Harder words than the shipped level's: the new level still comes after it.
        new = [picture(100 + k, "x" * 12 + word_for(k)[1:]) for k in range(PER_LEVEL - 1)]
        added = rv.decide_more(shipped, first, new, None)
        self.assertEqual(len(added), PER_LEVEL)
        self.assertTrue(all(p.outcome == "in pack: level 1" for p in added))
        self.assertTrue(spares & {p.number for p in added}, "an earlier spare fills the new level")
        self.assertTrue(all(p.outcome == "in pack: level 0" for p in shipped), "shipped pictures stay put")

    def test_a_word_the_pack_gives_is_taken(self):
        first, shipped = self.shipped()
        taken = shipped[3]
        new = [picture(100 + k, "y" + word_for(k)) for k in range(PER_LEVEL)]
        # Named, in Italian only, with a shipped picture's word, and sure of it.
        clash = picture(200, "zebra", {"it": taken.entries["it"].answer})
        added = rv.decide_more(shipped, first, new + [clash], None)
        self.assertNotIn(clash, added)
        self.assertEqual(clash.outcome, f"dropped: confusable with {taken.number}, in the pack "
                                        f"(Italian {taken.entries['it'].answer!r})")
        self.assertEqual(taken.outcome, "in pack: level 0")

    def test_each_look_fills_levels_of_its_own(self):
        sources = {"twemoji": lambda k: None, "openclipart": lambda k: f"openclipart/food/{k}.svg",
                   "openmoji": lambda k: f"openmoji/E{k:03X}", "streamline": lambda k: f"streamline/color/i{k}",
                   "drawn": lambda k: f"drawn/thing_{k}"}
        SHARED = rv.SHARED_LOOK_ROUND
        cases = [
            # round, new pictures by source: the looks of the levels added, in order; spares left
            (2, {"twemoji": PER_LEVEL, "openclipart": PER_LEVEL}, ["twemoji", "openclipart"], 2),
            (2, {"twemoji": PER_LEVEL - 3, "openclipart": PER_LEVEL + 1}, ["openclipart"], 2 + PER_LEVEL - 3 + 1),
            (2, {"openmoji": 2 * PER_LEVEL + 5, "openclipart": 4}, ["openmoji", "openmoji"], 2 + 5 + 4),
            (2, {"openmoji": PER_LEVEL - 1, "openclipart": PER_LEVEL - 1}, [], 2 + 2 * (PER_LEVEL - 1)),
            # Before the shared look, outlined sources too few alone add nothing; from it, they add a level.
            (SHARED - 1, {"openmoji": 6, "streamline": 6, "drawn": PER_LEVEL - 4}, [], 2 + PER_LEVEL + 8),
            (SHARED, {"openmoji": 6, "streamline": 6, "drawn": PER_LEVEL - 4}, ["outlined"], 2 + 8),
            # Emoji of the flat unoutlined set never join the outlined look.
            (SHARED, {"twemoji": PER_LEVEL - 3, "drawn": 1}, [], 2 + PER_LEVEL - 3 + 1),
        ]
        for round_number, counts, looks, spares in cases:
            with self.subTest(round=round_number, counts=counts):
                first, shipped = self.shipped()
                new = [picture(100 * (1 + s) + k, "yz"[s % 2] + "q" * (s // 2) + word_for(k), emoji=sources[source](k))
                       for s, source in enumerate(sources) for k in range(counts.get(source, 0))]
                added = rv.decide_more(shipped, first, new, None, round_number)
                levels = [added[k:k + PER_LEVEL] for k in range(0, len(added), PER_LEVEL)]
                self.assertEqual([rv.look_of(rv.source_of(level[0].emoji), round_number) for level in levels], looks)
                for level in levels:
                    self.assertEqual(len({rv.look_of(rv.source_of(p.emoji), round_number) for p in level}), 1)
                self.assertEqual(sum(p.outcome.startswith("spare") for p in first + new), spares)

    def test_too_few_passing_pictures_add_no_level(self):
        first, shipped = self.shipped()
        new = [picture(100 + k, "y" + word_for(k)) for k in range(PER_LEVEL - 3)]
        new[0].entries["ru"].word = "?"
        self.assertEqual(rv.decide_more(shipped, first, new, None), [])
        self.assertTrue(new[1].outcome.startswith("spare"))
        self.assertEqual(new[0].outcome, "dropped: no usable word in Russian")


class ReviewFilesTest(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="review-test-"))
        self.old_review = rv.REVIEW
        rv.REVIEW = self.tmp

    def tearDown(self):
        rv.REVIEW = self.old_review
        shutil.rmtree(self.tmp)

    def test_the_written_review_decides_the_same_pack_again(self):
        pictures = [picture(k + 1, word_for(k), {"fr": word_for(k) + "x"}) for k in range(PER_LEVEL + 1)]
        pictures[0].entries["it"].word = "?"
        chosen = rv.decide(pictures, None)
        rv.write_review(pictures)
        again = [rv.Picture(p.number, p.emoji, p.name) for p in pictures]
        rv.read_review(again)
        self.assertEqual([p.number for p in rv.decide(again, None)], [p.number for p in chosen])
        for a, b in zip(pictures, again):
            self.assertEqual([(e.verdict, e.answer) for e in a.entries.values()],
                             [(e.verdict, e.answer) for e in b.entries.values()])
            self.assertEqual(a.outcome, b.outcome)

    def test_a_review_file_missing_a_picture_is_refused(self):
        pictures = [picture(k + 1, word_for(k)) for k in range(3)]
        rv.decide(pictures, None)
        rv.write_review(pictures)
        path = self.tmp / "de.tsv"
        path.write_text("".join(path.read_text(encoding="utf-8").splitlines(keepends=True)[:-1]), encoding="utf-8")
        with self.assertRaisesRegex(rv.ReviewError, r"de.tsv: no German row for pictures \[3\]"):
            rv.read_review([rv.Picture(p.number, p.emoji, p.name) for p in pictures])


class ShippedReviewTest(unittest.TestCase):
    """The committed review files and choices.tsv must tell the same pack."""

    def test_choices_hold_exactly_the_pictures_the_review_put_in_the_pack(self):
        rounds = rv.committed_rounds()
        rv.decide_rounds(rounds, None)
        pictures = [p for r in rounds for p in r]
        reviewed = {}
        for number in range(1, len(rounds) + 1):
            for code in CODES:
                for raw in rv.review_file(code, number).read_text(encoding="utf-8").splitlines():
                    cells = raw.split("\t")
                    if not raw.startswith("#"):
                        reviewed.setdefault(cells[1], {})[code] = (cells[6], cells[7])
        in_pack = {e for e, by in reviewed.items() if by["en"][1].startswith("in pack")}
        rows = {}
        for raw in (rv.HERE / "choices.tsv").read_text(encoding="utf-8").splitlines():
            cells = raw.split("\t")
            if not raw.startswith("#") and len(cells) == len(build_pack.COLUMNS):
                rows[cells[1]] = cells[3:]
        self.assertEqual(set(rows), in_pack)
        self.assertGreaterEqual(len(in_pack), PER_LEVEL)
        for emoji, cells in rows.items():
            for code, cell in zip(CODES, cells):
                answer, outcome = reviewed[emoji][code]
                self.assertTrue(outcome.startswith("in pack"), (emoji, code, outcome))
                if cell != build_pack.SAME_AS_CLDR:
                    self.assertEqual(cell, answer, (emoji, code))
        # The committed verdicts are the ones the rule gives today.
        for p in pictures:
            for code in CODES:
                self.assertEqual(p.entries[code].answer, reviewed[p.emoji][code][0], (p.number, code))
            self.assertEqual(p.outcome, reviewed[p.emoji]["en"][1], p.number)


if __name__ == "__main__":
    unittest.main()
