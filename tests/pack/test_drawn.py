"""Tests of the game's own drawings as candidates: which are offered, and how they are drawn."""

import shutil
import tempfile
import unittest
from pathlib import Path

from pack_support import CODES, NEED_PIXELS, Image  # the tools on the import path

import clipart  # noqa: E402
import drawn  # noqa: E402
import review_sheets  # noqa: E402
import review_verdicts as rv  # noqa: E402


# A small drawing in the house style: flat colours, a dark outline, in the middle of the page.
CAN = ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64"><g stroke="#2b2b2b" stroke-width="2.5">'
       '<rect x="20" y="22" width="24" height="26" rx="3" fill="{colour}"/></g></svg>')


class Drawings:
    """A folder of drawings and their list, in a temporary folder."""

    def __init__(self, files: dict[str, str], listed: str):
        self.root = Path(tempfile.mkdtemp(prefix="drawn-test-"))
        self.folder = self.root / "drawn"
        self.folder.mkdir()
        for name, text in files.items():
            (self.folder / f"{name}.svg").write_text(text, encoding="utf-8")
        self.decisions = self.root / "drawn.tsv"
        self.decisions.write_text(listed, encoding="utf-8")

    def close(self):
        shutil.rmtree(self.root)


class SelectTest(unittest.TestCase):
    def test_which_drawings_are_offered(self):
        files = {name: CAN.format(colour="#e44") for name in
                 ("kettle", "frog", "spoon", "ladle", "anvil", "sofa", "doodle", "blob")}
        listed = "# file\tword\n" + "".join(f"{n}\t{n}\n" for n in ("kettle", "frog", "spoon", "ladle", "anvil", "sofa"))
        listed += "blob\t-\treads as a stone\n"
        reviewed = {"1F944": [{"en": "spoon"}], "openclipart/spoon.svg": [{"en": "spoon"}],
                    "openclipart/ladle.svg": [{"en": "ladle"}],
                    "openclipart/anvil.svg": [{"en": "anvil", "it": "martello"}],
                    "drawn/sofa": [{"en": "couch"}]}
        pack = {"en": {"frog"}, "it": {"martello"}}
        d = Drawings(files, listed)
        try:
            found = {c.file: c for c in drawn.select(set().union(*pack.values()), reviewed, pack, d.folder, d.decisions)}
        finally:
            d.close()
        cases = [
            ("kettle", ""),
            ("frog", "in the pack already ('frog')"),
            ("spoon", "reviewed twice before"),
            ("ladle", ""),  # one more look in another drawing
            ("anvil", "named before as a picture in the pack is (openclipart/anvil.svg: it)"),
            ("sofa", "reviewed already in this drawing"),
            ("doodle", "not listed in drawn.tsv"),
            ("blob", "by eye: reads as a stone"),
        ]
        for file, reason in cases:
            with self.subTest(file=file):
                got = found[file].reason
                self.assertTrue(got.startswith(reason) if reason else got == "", got)
        self.assertEqual(found["kettle"].id, "drawn/kettle")

    def test_a_listed_drawing_without_its_file_and_a_bad_list_are_refused(self):
        cases = [
            ("kettle\tkettle\nmug\tmug\n", "no drawing drawn/mug.svg"),
            ("kettle\tkettle\nkettle\tteakettle\n", "kettle is listed twice"),
            ("kettle\n", "expected file<TAB>word"),
            ("kettle\t-\n", "expected file<TAB>word"),
        ]
        for listed, refusal in cases:
            with self.subTest(listed=listed):
                d = Drawings({"kettle": CAN.format(colour="#e44")}, listed)
                try:
                    with self.assertRaises(ValueError) as caught:
                        drawn.select(set(), {}, {}, d.folder, d.decisions)
                finally:
                    d.close()
                self.assertIn(refusal, str(caught.exception))


@NEED_PIXELS
class BuildTest(unittest.TestCase):
    def test_cropped_to_the_drawing_and_one_of_each_look(self):
        files = {"tin": CAN.format(colour="#e44"), "box": CAN.format(colour="#e55"),
                 "stick": '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">'
                          '<line x1="4" y1="4" x2="60" y2="60" stroke="#3a3" stroke-width="1"/></svg>'}
        d = Drawings(files, "tin\ttin\nbox\tbox\nstick\tstick\n")
        try:
            found = drawn.select(set(), {}, {}, d.folder, d.decisions)
            by_file = {c.file: c for c in drawn.build(d.root / "pictures", found, d.folder, jobs=2)}
            with Image.open(d.root / "pictures" / "tin.png") as im:
                left, top, right, bottom = im.getbbox()
        finally:
            d.close()
        self.assertEqual(by_file["box"].reason, "")
        self.assertEqual(by_file["tin"].reason, "near-duplicate of drawn/box")
        self.assertTrue(by_file["stick"].reason.startswith("line art or spindly"), by_file["stick"].reason)
        # The tin spans 26 of 64 units; cropped, it fills the cell but for the margin.
        self.assertLessEqual(abs(max(right - left, bottom - top) - (clipart.PICTURE_SIZE - 2 * clipart.MARGIN)), 3)


class RoundSixTest(unittest.TestCase):
    def test_a_drawing_is_named_before_the_review_in_english_only_and_fills_levels_of_its_own(self):
        p = rv.Picture(1200, "drawn/kettle", "kettle")
        for i, code in enumerate(CODES):
            self.assertEqual(rv.answer_before(p, i, code, {}, {c: {} for c in CODES}), "kettle" if code == "en" else "")
        self.assertEqual(rv.source_of("drawn/kettle"), "drawn")

    def test_the_committed_drawings_are_listed_and_their_rounds_number_on(self):
        names, dropped = drawn.read_decisions()
        self.assertEqual(sorted(names | dropped), sorted(p.stem for p in drawn.FOLDER.glob("*.svg")),
                         "every drawing is listed once, and every listed one is drawn")
        numbers = [n for k in range(1, 6) for n, _ in review_sheets.numbered(rv.pictures_file(k))]
        shown = set()
        for k in range(6, 9):
            if not rv.pictures_file(k).is_file():
                break
            with self.subTest(round=k):
                pictures = rv.read_pictures(rv.pictures_file(k))
                self.assertEqual([p.number for p in pictures],
                                 list(range(max(numbers) + 1, max(numbers) + 1 + len(pictures))))
                self.assertTrue(all(drawn.is_drawn(p.emoji) and names[p.emoji[len(drawn.PREFIX):]] == p.name
                                    for p in pictures))
                self.assertFalse(shown & {p.emoji for p in pictures}, "a drawing is shown in one round only")
                numbers += [p.number for p in pictures]
                shown |= {p.emoji for p in pictures}

if __name__ == "__main__":
    unittest.main()
