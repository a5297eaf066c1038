"""Tests of the level-pack generator: what it refuses, and that it replaces a pack whole or not at all."""

import contextlib
import io
import json
import os
import shutil
import stat
import sys
import tempfile
import unittest
from unittest import mock
from pathlib import Path

from pack_support import CODES, ROOT  # the tools on the import path

import build_pack  # noqa: E402

TOOL = Path(os.environ.get("PW_CONTENT_TOOL", ROOT / "build" / "bin" / "photowords-content"))
LOCK = json.loads((ROOT / "tools" / "pack" / "package-lock.json").read_text(encoding="utf-8"))
MANIFEST = json.loads((ROOT / "tools" / "pack" / "package.json").read_text(encoding="utf-8"))
STEMS = {"en": "alpha", "fr": "beta", "ru": "гамма", "es": "delta", "pt": "épsilon", "de": "zeta", "it": "eta"}

# A stand-in for rsvg-convert: writes a valid 1x1 PNG to --output.
FAKE_RSVG = """#!{python}
import sys, struct, zlib
out = sys.argv[sys.argv.index("--output") + 1]
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = b"\\x89PNG\\r\\n\\x1a\\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"\\x00\\x00\\x00\\x00\\x00")) + chunk(b"IEND", b"")
open(out, "wb").write(png)
"""

# A content tool that scrambles as asked but whose check always finds a fault.
FAKE_TOOL_FAILING_CHECK = """#!{python}
import sys
if sys.argv[1] == "scramble":
    print("scrambled 20, already scrambled 0, left alone 0")
    sys.exit(0)
print("Level_0/text/3.txt: the font cannot show U+0416 of the Russian word")
sys.exit(1)
"""


def script(path: Path, text: str) -> Path:
    path.write_text(text.format(python=sys.executable), encoding="utf-8")
    path.chmod(path.stat().st_mode | stat.S_IXUSR)
    return path


def label(code: str, k: int) -> str:
    return STEMS[code] + "abcdefghijklmnopqrstuvwxyz"[k]


class GeneratorTest(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="pack-test-"))
        self.packages = self.tmp / "node_modules"
        self.emoji = [f"1F3{k:02X}" for k in range(build_pack.WORDS_PER_LEVEL)]
        for name in MANIFEST["dependencies"]:
            (self.packages / name).mkdir(parents=True)
            version = LOCK["packages"][f"node_modules/{name}"]["version"]
            (self.packages / name / "package.json").write_text(json.dumps({"version": version}))
        self.labels = {code: [{"hexcode": e, "label": label(code, k)} for k, e in enumerate(self.emoji)]
                       for code in CODES}
        self.write_labels()
        for e in self.emoji:
            (self.packages / "@twemoji" / "svg" / f"{e.lower()}.svg").write_text("<svg/>")
        bin_dir = self.tmp / "bin"
        bin_dir.mkdir()
        script(bin_dir / "rsvg-convert", FAKE_RSVG)
        script(bin_dir / "optipng", "#!/bin/sh\nexit 0\n")
        self.old_path = os.environ["PATH"]
        os.environ["PATH"] = f"{bin_dir}{os.pathsep}{self.old_path}"
        # The pack in place before the run, which a failed run must leave alone.
        self.out = self.tmp / "assets" / "levels"
        (self.out / "Level_0").mkdir(parents=True)
        (self.out / "Level_0" / "old.txt").write_text("the old pack")
        self.rows = [[0, e, label("en", k)] + ["="] * len(CODES) for k, e in enumerate(self.emoji)]

    def tearDown(self):
        os.environ["PATH"] = self.old_path
        shutil.rmtree(self.tmp)

    def write_labels(self):
        for code in CODES:
            (self.packages / "emojibase-data" / code).mkdir(parents=True, exist_ok=True)
            (self.packages / "emojibase-data" / code / "data.json").write_text(
                json.dumps(self.labels[code], ensure_ascii=False), encoding="utf-8")

    def run_generator(self, *extra, tool=TOOL):
        choices = self.tmp / "choices.tsv"
        choices.write_text("# test table\n" + "".join("\t".join(map(str, r)) + "\n" for r in self.rows),
                           encoding="utf-8")
        err, out = io.StringIO(), io.StringIO()
        with contextlib.redirect_stderr(err), contextlib.redirect_stdout(out):
            code = build_pack.main(["--choices", str(choices), "--packages", str(self.packages),
                                    "--out", str(self.out), "--tool", str(tool), *extra])
        return code, out.getvalue(), err.getvalue()

    def assert_refused(self, code, err, *phrases):
        self.assertEqual(code, 1, err)
        for phrase in phrases:
            self.assertIn(phrase, err)
        self.assertIn("the shipped pack is unchanged", err)
        self.assertEqual((self.out / "Level_0" / "old.txt").read_text(), "the old pack")
        self.assertEqual(sorted(p.name for p in self.out.parent.iterdir()), ["levels"], "staging left behind")

    def assert_rows_checked(self, cases, *extra):
        """Each (row, refusal) in word 4's place: the check passes it, or refuses it saying so."""
        for row, refusal in cases:
            with self.subTest(row=row[:2] + row[3:4]):
                self.rows[4] = [0] + row
                code, _, err = self.run_generator("--validate-only", *extra)
                if refusal:
                    self.assertEqual(code, 1, err)
                    self.assertIn(refusal, err)
                else:
                    self.assertEqual(code, 0, err)

    def test_builds_a_pack_that_reads_back_and_replaces_the_old_one(self):
        code, out, err = self.run_generator()
        self.assertEqual(code, 0, err)
        self.assertFalse((self.out / "Level_0" / "old.txt").exists())
        self.assertEqual(json.loads((self.out / "pack.json").read_text()), {"levels": 1, "wordsPerLevel": 20})
        self.assertEqual(len(list((self.out / "Level_0" / "text").glob("*.txt"))), 20)
        self.assertEqual(len(list((self.out / "Level_0" / "image").glob("*.png"))), 20)
        # Stored scrambled: no plain key line is left in a word file.
        self.assertNotIn("e: alpha", (self.out / "Level_0" / "text" / "0.txt").read_text(encoding="utf-8"))
        self.assertEqual(sorted(p.name for p in self.out.parent.iterdir()), ["levels"])

        code, out, err = self.run_generator("--compare")
        self.assertEqual(code, 0, out + err)
        self.assertIn("reproduced byte for byte", out)
        (self.out / "Level_0" / "image" / "3.png").write_bytes(b"changed")
        code, out, err = self.run_generator("--compare")
        self.assertEqual(code, 1)
        self.assertIn("differs: Level_0/image/3.png", out)
        self.assertEqual((self.out / "Level_0" / "image" / "3.png").read_bytes(), b"changed")

    def two_levels_harder_first(self):
        # Two levels: the table's first one is the harder. Inside each, the
        # table order runs hard to easy, and the last two words tie.
        self.emoji += [f"1F4{k:02X}" for k in range(build_pack.WORDS_PER_LEVEL)]
        for code in CODES:
            self.labels[code] = [{"hexcode": e, "label": f"x{k}"} for k, e in enumerate(self.emoji)]
        self.write_labels()
        for e in self.emoji:
            (self.packages / "@twemoji" / "svg" / f"{e.lower()}.svg").write_text("<svg/>")
        hard = ["q" * (13 - k // 2) for k in range(20)]  # 13, 13, 12, ... q, a rare letter in most languages
        easy = ["b" * (9 - k // 3) for k in range(20)]
        easy[18], easy[19] = "tie", "eit"  # tie with each other, and are the easiest
        self.rows = []
        for level, words in ((0, hard), (1, easy)):
            for k, word in enumerate(words):
                e = self.emoji[level * 20 + k]
                self.rows.append([level, e, f"x{level * 20 + k}"] + [f"{word}{'abcdefghijklmnopqrst'[k]}"] * 7)

    def listed_levels(self):
        return [build_pack.run([str(TOOL), "list", str(self.out), str(n), "0"], "list").splitlines()
                for n in range(2)]

    def test_orders_levels_and_words_easy_to_hard_and_prints_each_level_figure(self):
        self.two_levels_harder_first()
        with mock.patch.object(build_pack, "RELEASED_LEVELS", 0):
            code, out, err = self.run_generator()
        self.assertEqual(code, 0, err)
        listed = self.listed_levels()
        self.assertEqual(listed[0][:2], ["TIES", "EITT"], "ties keep the table order")
        self.assertEqual(listed[0][-3:], ["BBBBBBBBBA", "BBBBBBBBBB", "BBBBBBBBBC"])
        self.assertEqual(listed[1][:2], ["QQQQS", "QQQQT"])
        self.assertEqual(listed[1][-2:], ["QQQQQQQQQQQQQA", "QQQQQQQQQQQQQB"])
        figures = []
        for level in listed:
            words = [build_pack.picture_difficulty([w.lower()] * len(CODES)) for w in level]
            self.assertEqual(words, sorted(words))
            figures.append(sum(words) / len(words))
        self.assertLess(figures[0], figures[1])
        self.assertIn(f"Level_0: difficulty {figures[0]:.2f}", out)
        self.assertIn(f"Level_1: difficulty {figures[1]:.2f}", out)

    def test_a_released_level_keeps_its_place_however_hard(self):
        self.two_levels_harder_first()
        with mock.patch.object(build_pack, "RELEASED_LEVELS", 1):
            code, out, err = self.run_generator()
        self.assertEqual(code, 0, err)
        listed = self.listed_levels()
        self.assertEqual(listed[0][-1], "QQQQQQQQQQQQQB", "the harder released level is still first")
        self.assertEqual(listed[0][:2], ["QQQQS", "QQQQT"], "its words are still dealt easy to hard")
        self.assertEqual(listed[1][:2], ["TIES", "EITT"])

    def test_german_sharp_s_is_written_as_the_capital(self):
        self.rows[4][3 + CODES.index("de")] = "Fußball"
        code, _, err = self.run_generator()
        self.assertEqual(code, 0, err)
        self.assertIn("FUẞBALL", build_pack.run([str(TOOL), "list", str(self.out), "0", "5"], "list").splitlines())

    def test_stops_on_a_missing_picture(self):
        (self.packages / "@twemoji" / "svg" / f"{self.emoji[7].lower()}.svg").unlink()
        code, _, err = self.run_generator()
        self.assert_refused(code, err, f"@twemoji/svg has no picture for {self.emoji[7]}", "word 7")

    def test_clip_art_rows_need_their_svg_and_every_answer_written(self):
        library = self.tmp / "openclipart"
        (library / "tools").mkdir(parents=True)
        (library / "tools" / "anvil.svg").write_text("<svg/>")
        anvil = ["openclipart/tools/anvil.svg", "anvil", "anvil", "enclume", "наковальня", "yunque", "bigorna",
                 "Amboss", "incudine"]
        cases = [
            (anvil, None),
            ([anvil[0], "anvil"] + ["="] * len(CODES), "emojibase-data has no English label"),
            (["openclipart/tools/vice.svg"] + anvil[1:], "has no picture openclipart/tools/vice.svg"),
        ]
        self.assert_rows_checked(cases, "--clipart", str(library))

    def test_openmoji_rows_need_their_svg_and_every_answer_written(self):
        folder = self.packages / "openmoji" / "color" / "svg"
        folder.mkdir(parents=True)
        (folder / "E344.svg").write_text("<svg/>")
        barrow = ["openmoji/E344", "wheelbarrow", "wheelbarrow", "brouette", "тачка", "carretilla", "carrinho",
                  "Schubkarre", "carriola"]
        cases = [
            (barrow, None),
            ([barrow[0], "wheelbarrow"] + ["="] * len(CODES), "emojibase-data has no English label"),
            (["openmoji/E345"] + barrow[1:], "the openmoji package has no picture E345"),
        ]
        self.assert_rows_checked(cases)

    def test_streamline_rows_need_a_known_set_and_its_icon(self):
        folder = self.packages / "@iconify-json" / "streamline-ultimate-color"
        folder.mkdir(parents=True, exist_ok=True)
        (folder / "icons.json").write_text(json.dumps({"icons": {"filter-1": {"body": "<path/>"}}}))
        funnel = ["streamline/ultimate-color/filter-1", "funnel", "funnel", "entonnoir", "воронка", "embudo", "funil",
                  "Trichter", "imbuto"]
        cases = [
            (funnel, None),
            (["streamline/ultimate-color/filter-2"] + funnel[1:], "streamline-ultimate-color has no icon filter-2"),
            (["streamline/freehand-color/filter-1"] + funnel[1:], "'freehand-color' is not a Streamline set"),
            (["streamline/color/filter-1"] + funnel[1:], "cannot read Streamline's color icons"),
        ]
        self.assert_rows_checked(cases)

    def test_a_drawn_row_needs_its_drawing(self):
        kettle = ["kettle", "kettle", "bouilloire", "чайник", "hervidor", "chaleira", "Wasserkocher", "bollitore"]
        cases = [
            (["drawn/kettle"] + kettle, None),
            (["drawn/kettle-that-is-not-drawn"] + kettle, "there is no drawing"),
        ]
        (self.tmp / "kettle.svg").write_text("<svg/>")
        with mock.patch.object(build_pack.drawn, "FOLDER", self.tmp):
            self.assert_rows_checked(cases)

    def test_stops_on_a_label_missing_in_a_language(self):
        del self.labels["fr"][2]["label"]
        self.write_labels()
        code, _, err = self.run_generator()
        self.assert_refused(code, err, "emojibase-data has no French label", self.emoji[2])

    def test_stops_on_answers_the_game_cannot_take(self):
        de = 3 + CODES.index("de")
        self.rows[0][3] = "ice-cream"
        self.rows[1][3 + CODES.index("fr")] = "pomme de terre"
        self.rows[2][de] = "Geschwindigkeit"
        self.rows[3][3 + CODES.index("it")] = "gelato2"
        self.labels["ru"][5]["label"] = "морда льва 2"
        self.write_labels()
        code, _, err = self.run_generator()
        self.assert_refused(code, err, "5 problem(s)", "'-'", "more than one space",
                            "has 15 characters; at most 14", "'2' (U+0032)",
                            "the Russian CLDR label 'морда льва 2'", "write an answer in the table")

    def test_stops_on_a_mistyped_emoji_code(self):
        self.rows[6][2] = "something else"
        code, _, err = self.run_generator()
        self.assert_refused(code, err, f"emoji {self.emoji[6]} is 'alphag' in emojibase-data, not 'something else'")

    def test_stops_on_a_level_of_the_wrong_size(self):
        del self.rows[-1]
        code, _, err = self.run_generator()
        self.assert_refused(code, err, "level 0 has 19 words, every level has 20")

    def test_stops_on_an_answer_used_twice_in_a_language(self):
        self.rows[9][3 + CODES.index("es")] = "gato"
        self.rows[12][3 + CODES.index("es")] = "Gato"
        code, _, err = self.run_generator()
        self.assert_refused(code, err, "the Spanish answer 'Gato' is also the answer of level 0 word 9")

    def test_stops_on_packages_other_than_the_pinned_ones(self):
        (self.packages / "emojibase-data" / "package.json").write_text(json.dumps({"version": "0.0.1"}))
        code, _, err = self.run_generator()
        self.assert_refused(code, err, "emojibase-data 0.0.1 is installed", "npm ci")

    def test_keeps_the_old_pack_when_the_check_fails(self):
        tool = script(self.tmp / "failing-tool", FAKE_TOOL_FAILING_CHECK)
        code, _, err = self.run_generator(tool=tool)
        self.assert_refused(code, err, "photowords-content check failed", "cannot show U+0416")


class DifficultyTest(unittest.TestCase):
    def test_counts_letters_a_second_word_and_rare_letters(self):
        cases = [
            ("cat", "en", 3),
            ("jazz", "en", 4 + 3 * build_pack.RARE_LETTER_COST),
            ("ice cream", "en", 8 + build_pack.SPACE_COST),
            ("Jazz", "en", 4 + 3 * build_pack.RARE_LETTER_COST),  # capitals count as their letter
            ("ёж", "ru", 2 + 2 * build_pack.RARE_LETTER_COST),
            ("кот", "ru", 3),
            (build_pack.written("Fußball"), "de", 7 + build_pack.RARE_LETTER_COST),  # as the word file holds it
            ("Käse", "de", 4 + build_pack.RARE_LETTER_COST),
            ("niño", "es", 4 + build_pack.RARE_LETTER_COST),
            ("pomme", "fr", 5),
        ]
        for answer, code, want in cases:
            with self.subTest(answer=answer, language=code):
                self.assertEqual(build_pack.difficulty(answer, code), want)

    def test_a_picture_weighs_all_seven_languages(self):
        # Easy in English, hard in the others: the mean decides.
        answers = ["cat"] + ["quizzical"] * 6
        self.assertAlmostEqual(build_pack.picture_difficulty(answers),
                               (3 + sum(build_pack.difficulty("quizzical", c) for c in CODES[1:])) / 7)


if __name__ == "__main__":
    unittest.main()
