"""Tests of the Streamline candidates: which icons are looked at, picked, and given one more look."""

import shutil
import tempfile
import unittest
from pathlib import Path

from pack_support import CODES, NEED_PIXELS, Image  # the tools on the import path

import clipart  # noqa: E402
import review_sheets  # noqa: E402
import review_verdicts as rv  # noqa: E402
import streamline  # noqa: E402


# A filled, outlined drawing in the middle of a 24-unit icon.
FUNNEL = '<path fill="#fd4" stroke="#191919" d="M4 5h16l-6 7v7h-4v-7z"/>'


def icon_set(**icons):
    return {"width": 24, "height": 24, "icons": {name: {"body": body} for name, body in icons.items()}}


class SelectTest(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="streamline-test-"))

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def test_which_icons_are_looked_at_picked_and_given_one_more_look(self):
        sets = {
            "ultimate-color": icon_set(**{"filter-1": FUNNEL, "arrow-down": FUNNEL, "vinyl-record-player": FUNNEL,
                                          "single-man-hat": FUNNEL, "kettle": FUNNEL, "frog-1": FUNNEL,
                                          "ladle": FUNNEL, "spoon": FUNNEL, "anvil": FUNNEL, "harp": FUNNEL}),
            "color": icon_set(**{"iron": FUNNEL, "iron-flat": FUNNEL, "stool-flat": FUNNEL}),
        }
        decisions = self.tmp / "picked.tsv"
        decisions.write_text("# by eye\n" + "".join(f"{k}\t{v}\n" for k, v in [
            ("ultimate-color/filter-1", "funnel"),
            ("ultimate-color/vinyl-record-player", "turntable"),  # picked whatever its name says
            ("ultimate-color/frog-1", "frog"),
            ("ultimate-color/ladle", "ladle"),
            ("ultimate-color/spoon", "spoon"),
            ("ultimate-color/anvil", "anvil"),
            ("color/iron-flat", "iron"),
        ]), encoding="utf-8")
        # Reviewed before: a ladle (once, failed), a spoon (twice), an anvil whose
        # Italian word is the pack's word for a shipped picture.
        reviewed = {"1F944": [{"en": "spoon"}], "openclipart/spoon.svg": [{"en": "spoon"}],
                    "openclipart/ladle.svg": [{"en": "ladle", "fr": "louche"}],
                    "openclipart/anvil.svg": [{"en": "anvil", "it": "martello"}],
                    "streamline/ultimate-color/harp": [{"en": "lyre"}]}
        pack = {"en": {"frog", "hammer"}, "it": {"martello"}}
        found = {c.id: c for c in streamline.select(sets, set().union(*pack.values()), reviewed, pack, decisions)}
        cases = [
            ("ultimate-color/filter-1", ""),
            ("ultimate-color/arrow-down", "an interface sign ('arrow')"),
            ("ultimate-color/vinyl-record-player", ""),
            ("ultimate-color/single-man-hat", "people"),
            ("ultimate-color/kettle", "not picked by eye"),
            ("ultimate-color/frog-1", "in the pack already ('frog')"),
            ("ultimate-color/ladle", ""),
            ("ultimate-color/spoon", "reviewed twice before"),
            ("ultimate-color/anvil", "named before as a picture in the pack is (openclipart/anvil.svg: it)"),
            ("color/iron-flat", ""),
            ("ultimate-color/harp", "reviewed already in this drawing"),
            ("color/iron", "not picked by eye"),
            ("color/stool-flat", "not picked by eye"),  # a flat icon without a plain twin is looked at
        ]
        for picture, reason in cases:
            with self.subTest(picture=picture):
                got = found[streamline.PREFIX + picture].reason
                self.assertTrue(got.startswith(reason) if reason else got == "", got)
        self.assertEqual(found["streamline/ultimate-color/filter-1"].name, "funnel")
        self.assertEqual(found["streamline/color/iron-flat"].look, "streamline blue")

    def test_a_pick_of_an_icon_the_set_lacks_is_refused(self):
        decisions = self.tmp / "picked.tsv"
        decisions.write_text("ultimate-color/kettle-9\tkettle\n", encoding="utf-8")
        with self.assertRaises(ValueError) as caught:
            streamline.select({"ultimate-color": icon_set(kettle=FUNNEL)}, set(), decisions=decisions)
        self.assertIn("no such icon: streamline/ultimate-color/kettle-9", str(caught.exception))


@NEED_PIXELS
class RenderTest(unittest.TestCase):
    def test_an_icon_is_cropped_to_its_drawing(self):
        with tempfile.TemporaryDirectory(prefix="streamline-render-") as tmp:
            png = Path(tmp) / "funnel.png"
            streamline.render(icon_set(funnel=FUNNEL), "funnel", png)
            with Image.open(png) as im:
                left, top, right, bottom = im.getbbox()
                size = im.size
        self.assertEqual(size, (clipart.PICTURE_SIZE, clipart.PICTURE_SIZE))
        # The funnel spans 16 of 24 units across; cropped, it fills the cell but for the margin.
        self.assertLessEqual(abs(max(right - left, bottom - top) - (clipart.PICTURE_SIZE - 2 * clipart.MARGIN)), 2)


class RoundFiveTest(unittest.TestCase):
    def test_icons_are_named_before_the_review_in_english_only_and_fill_levels_of_their_own(self):
        p = rv.Picture(1100, "streamline/ultimate-color/filter-1", "funnel")
        for i, code in enumerate(CODES):
            self.assertEqual(rv.answer_before(p, i, code, {}, {c: {} for c in CODES}), "funnel" if code == "en" else "")
        # The full-colour and the blue icons are one source.
        self.assertEqual({rv.source_of("streamline/ultimate-color/a"), rv.source_of("streamline/color/b")},
                         {"streamline"})

    def test_the_committed_fifth_round_numbers_on_and_names_only_picked_icons(self):
        if not rv.pictures_file(5).is_file():
            self.skipTest("no fifth round committed")
        earlier = [n for k in (1, 2, 3, 4) for n, _ in review_sheets.numbered(rv.pictures_file(k))]
        fifth = rv.read_pictures(rv.pictures_file(5))
        self.assertEqual([p.number for p in fifth], list(range(max(earlier) + 1, max(earlier) + 1 + len(fifth))))
        picked = streamline.read_decisions()
        self.assertTrue(all(p.emoji in picked and p.name == picked[p.emoji] for p in fifth))
        self.assertEqual(len({p.name for p in fifth}), len(fifth), "one picture per name")


if __name__ == "__main__":
    unittest.main()
