"""Tests of the OpenMoji candidates: which pictures may take a word of their own, and how they are drawn."""

import shutil
import tempfile
import unittest
from pathlib import Path

from pack_support import CODES, NEED_PIXELS, Image  # the tools on the import path

import clipart  # noqa: E402
import openmoji  # noqa: E402
import review_sheets  # noqa: E402
import review_verdicts as rv  # noqa: E402




def extra(hexcode, annotation, subgroup="objects", tags="", skintone=""):
    return {"hexcode": hexcode, "group": "extras-openmoji", "subgroups": subgroup, "annotation": annotation,
            "openmoji_tags": tags, "skintone": skintone}


def emoji(hexcode, annotation):
    return {"hexcode": hexcode, "group": "objects", "subgroups": "tool", "annotation": annotation,
            "openmoji_tags": "", "skintone": ""}


class SelectTest(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="openmoji-test-"))

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def test_which_pictures_may_take_a_word_of_their_own(self):
        # The pack: a frog (in every language), and a spare kept as a bucket.
        pack = {"en": {"frog", "bucket"}, "fr": {"grenouille", "seau"}, "de": {"frosch", "eimer"}}
        labels = {code: {} for code in CODES}
        for code, word in (("en", "harp"), ("fr", "harpe"), ("de", "Harfe")):
            labels[code]["1FA89"] = word
        for code, word in (("en", "bucket"), ("fr", "seau")):
            labels[code]["1FAA3"] = word  # the spare, Twemoji's drawing
        for code, word in (("en", "tent"), ("fr", "tente"), ("de", "Zelt")):
            labels[code]["26FA"] = word  # reviewed, failed in one language
        for code, word in (("en", "black cat"), ("fr", "chat noir")):
            labels[code]["1F408"] = word  # reviewed, and a reviewer called it what the pack's picture is
        labels["en"]["1F9FF"] = "nazar amulet"  # an emoji the first round would not pick
        labels["en"]["1F438"] = "frog face"  # newer, but the same word as the pack's frog in French
        labels["fr"]["1F438"] = "grenouille"
        reviewed = {"1FAA3": [{"en": "bucket"}], "26FA": [{"en": "tent", "es": "tienda de campaña"}],
                    "1F408": [{"en": "cat", "de": "Frosch"}], "openmoji/E001": [{"en": "lawnmower"}]}
        data = [
            extra("E000", "goldfish", "animals-nature"),
            extra("E001", "lawn mower", "gardening", tags="garden, grass"),
            extra("E002", "github", "brand"),
            extra("E003", "nurse", "healthcare", skintone="1F3FB"),
            extra("E004", "red hexagon", "symbol-other"),
            extra("E005", "stop sign", "travel-places"),
            extra("E006", "frogs", "animals-nature"),  # a plural of a pack word
            extra("E007", "kehrwoche", "objects"),
            emoji("1FA89", "harp"),
            emoji("1FAA3", "bucket"),
            emoji("26FA", "tent"),
            emoji("1F408", "black cat"),
            emoji("1F9FF", "nazar amulet"),
            emoji("1F438", "frog face"),
        ]
        decisions = self.tmp / "decisions.tsv"
        decisions.write_text("E007\t-\ta regional custom\nE000\tgold fish\n", encoding="utf-8")
        wanted = {"1FA89", "1F438"}
        found = {c.hexcode: c for c in openmoji.select(
            data, labels, lambda code: code in wanted, reviewed, {"1FAA3"}, pack,
            set().union(*pack.values()), decisions)}
        cases = [
            # hexcode, kind, reason (its start; "" stays in)
            ("E000", "extra", ""),
            ("E001", "reviewed", "reviewed already in this drawing"),
            ("E002", "extra", "subgroup brand"),
            ("E003", "extra", "a skin-tone variant"),
            ("E004", "extra", "a geometric sign"),
            ("E005", "extra", "text or letters"),
            ("E006", "extra", "in the pack already"),
            ("E007", "extra", "by eye: a regional custom"),
            ("1FA89", "newer", ""),
            ("1FAA3", "redrawn", "in the pack already (Twemoji's drawing)"),
            ("26FA", "redrawn", ""),
            ("1F408", "redrawn", "named before as a picture in the pack is (de)"),
            ("1F438", "newer", "in the pack already"),
        ]
        for hexcode, kind, reason in cases:
            with self.subTest(hexcode=hexcode):
                c = found[hexcode]
                self.assertEqual(c.kind, kind)
                self.assertTrue(c.reason.startswith(reason) if reason else c.reason == "", c.reason)
        self.assertNotIn("1F9FF", found, "an emoji the first round leaves out is no candidate")
        self.assertEqual(found["E000"].name, "gold fish")
        self.assertEqual(found["E000"].id, "openmoji/E000")


# OpenMoji draws on a 72-unit page and leaves a wide margin.
LEMON = '<ellipse cx="36" cy="38" rx="14" ry="10" fill="#fd0" stroke="#000" stroke-width="2"/>'
TWIG = '<line x1="10" y1="10" x2="62" y2="62" stroke="#3a3" stroke-width="1"/>'


@NEED_PIXELS
class BuildTest(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="openmoji-build-"))
        self.packages = self.tmp / "node_modules"
        folder = self.packages / "openmoji" / "color" / "svg"
        folder.mkdir(parents=True)
        for name, body in (("1F34B", LEMON), ("E0C0", LEMON.replace('cx="36"', 'cx="34"')), ("E0C1", TWIG),
                           ("E0C2", LEMON.replace("#fd0", "#36c").replace('rx="14"', 'rx="10"'))):
            (folder / f"{name}.svg").write_text(
                f'<svg viewBox="0 0 72 72" xmlns="http://www.w3.org/2000/svg">{body}</svg>', encoding="utf-8")

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def test_cropped_to_the_drawing_and_one_of_each_look(self):
        found = [openmoji.Candidate("E0C0", "lemon slice", "extra"), openmoji.Candidate("1F34B", "lemon", "redrawn"),
                 openmoji.Candidate("E0C1", "twig", "extra"), openmoji.Candidate("E0C2", "blue egg", "extra")]
        by_code = {c.hexcode: c for c in openmoji.build(self.packages, self.tmp / "pictures", found, jobs=2)}
        # The extra that draws the emoji again gives way to the emoji.
        self.assertEqual(by_code["1F34B"].reason, "")
        self.assertEqual(by_code["E0C0"].reason, "near-duplicate of 1F34B")
        self.assertTrue(by_code["E0C1"].reason.startswith("line art or spindly"), by_code["E0C1"].reason)
        self.assertEqual(by_code["E0C2"].reason, "")
        with Image.open(self.tmp / "pictures" / "1F34B.png") as im:
            left, top, right, bottom = im.getbbox()
        # The lemon spans 30 of 72 units; cropped, it fills the cell but for the margin.
        self.assertEqual(im.size, (clipart.PICTURE_SIZE, clipart.PICTURE_SIZE))
        self.assertLessEqual(abs((right - left) - (clipart.PICTURE_SIZE - 2 * clipart.MARGIN)), 2)


class RoundFourTest(unittest.TestCase):
    def test_named_before_the_review_by_the_emoji_labels_or_the_english_name(self):
        redrawn = rv.Picture(1001, openmoji.PREFIX + "26FA", "tent")
        added = rv.Picture(1002, openmoji.PREFIX + "E000", "goldfish")
        labels = {code: {"26FA": f"tent-{code}"} for code in CODES}
        for i, code in enumerate(CODES):
            self.assertEqual(rv.answer_before(redrawn, i, code, {}, labels), f"tent-{code}")
            self.assertEqual(rv.answer_before(added, i, code, {}, labels), "goldfish" if code == "en" else "")

    def test_the_committed_fourth_round_numbers_on_and_names_only_openmoji(self):
        if not rv.pictures_file(4).is_file():
            self.skipTest("no fourth round committed")
        earlier = [n for k in (1, 2, 3) for n, _ in review_sheets.numbered(rv.pictures_file(k))]
        fourth = rv.read_pictures(rv.pictures_file(4))
        self.assertEqual([p.number for p in fourth], list(range(max(earlier) + 1, max(earlier) + 1 + len(fourth))))
        self.assertTrue(all(openmoji.is_openmoji(p.emoji) and p.name for p in fourth))
        self.assertEqual(len({p.emoji for p in fourth}), len(fourth))
        _, dropped = clipart.read_decisions(openmoji.DECISIONS)
        self.assertFalse({openmoji.hexcode(p.emoji) for p in fourth} & dropped.keys())


if __name__ == "__main__":
    unittest.main()
