"""Tests of the second naming round's candidates: never a picture the first round numbered."""

import json
import shutil
import tempfile
import unittest
from pathlib import Path
from unittest import mock

from pack_support import ROOT  # the tools on the import path

import build_pack  # noqa: E402
import review_sheets  # noqa: E402

REVIEW = ROOT / "tools" / "pack" / "review"


class RoundTwoTest(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="sheets-test-"))
        self.packages = self.tmp / "node_modules"
        (self.packages / "emojibase-data" / "en").mkdir(parents=True)
        (self.packages / "@twemoji" / "svg").mkdir(parents=True)
        entries = [{"hexcode": "2796", "label": "minus", "group": 8}, {"hexcode": "2795", "label": "plus", "group": 8},
                   {"hexcode": "1F6AD", "label": "no smoking", "group": 8},
                   {"hexcode": "1F5FE", "label": "map of Japan", "group": 5}]
        (self.packages / "emojibase-data" / "en" / "data.json").write_text(json.dumps(entries))
        for code in ("2796", "2795", "1f6ad"):
            (self.packages / "@twemoji" / "svg" / f"{code}.svg").write_text("<svg/>")

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def test_candidates_in_emojibase_order_or_a_refusal_that_names_each_bad_one(self):
        cases = [
            ({"plus", "minus"}, [("2796", "minus"), ("2795", "plus")], None),
            ({"plus", "no smoking"}, None, "'no smoking' was numbered in the first round"),
            ({"plus", "pluss"}, None, "'pluss' is no emoji label"),
            ({"plus", "map of Japan"}, None, "'map of Japan' has no Twemoji picture"),
        ]
        for names, want, refusal in cases:
            with self.subTest(names=sorted(names)), mock.patch.object(review_sheets, "ROUND_TWO", names):
                if refusal:
                    with self.assertRaises(build_pack.PackError) as caught:
                        review_sheets.round_two(self.packages, ["1F6AD"])
                    self.assertIn(refusal, str(caught.exception))
                else:
                    self.assertEqual(review_sheets.round_two(self.packages, ["1F6AD"]), want)

    def test_the_first_rounds_pick_of_emoji_in_emojibase_order(self):
        meta = {"groups": {"3": "objects", "8": "symbols", "0": "smileys-emotion"},
                "subgroups": {"1": "tool", "2": "place-religious", "3": "face-smiling"}}
        (self.packages / "emojibase-data" / "meta").mkdir()
        (self.packages / "emojibase-data" / "meta" / "groups.json").write_text(json.dumps(meta))
        entries = [
            {"hexcode": "1F528", "label": "hammer", "group": 3, "subgroup": 1},  # a thing: picked
            {"hexcode": "1F54C", "label": "mosque", "group": 3, "subgroup": 2},  # a left-out subgroup
            {"hexcode": "1F600", "label": "grinning face", "group": 0, "subgroup": 3},  # a face
            {"hexcode": "1F6AD", "label": "no smoking", "group": 8, "subgroup": 1},  # a sign asked for by name
            {"hexcode": "2796", "label": "minus", "group": 8, "subgroup": 1},  # in the pack already
            {"hexcode": "1F9FF", "label": "nazar amulet", "group": 3, "subgroup": 1},  # left out by name
            {"hexcode": "1FA8F", "label": "shovel", "group": 3, "subgroup": 1},  # no Twemoji picture
        ]
        (self.packages / "emojibase-data" / "en" / "data.json").write_text(json.dumps(entries))
        for code in ("1f528", "1f54c", "1f600", "1f9ff"):
            (self.packages / "@twemoji" / "svg" / f"{code}.svg").write_text("<svg/>")
        choices = self.tmp / "choices.tsv"
        choices.write_text("0\t2796\tminus\t=\n", encoding="utf-8")
        self.assertEqual(review_sheets.candidates(self.packages, choices),
                         [("1F528", "hammer"), ("1F6AD", "no smoking"), ("2796", "minus")])

    def test_the_committed_rounds_share_no_picture_and_no_number(self):
        first = review_sheets.numbered(REVIEW / "pictures.tsv")
        second = review_sheets.numbered(REVIEW / "pictures-2.tsv")
        self.assertEqual(len(second), len(review_sheets.ROUND_TWO))
        self.assertFalse({e for _, e in first} & {e for _, e in second})
        self.assertEqual([n for n, _ in second], list(range(max(n for n, _ in first) + 1,
                                                            max(n for n, _ in first) + 1 + len(second))))


if __name__ == "__main__":
    unittest.main()
