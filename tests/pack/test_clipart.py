"""Tests of the clip-art candidates: which pictures the filters keep, how they are cropped and named."""

import shutil
import tempfile
import unittest
from pathlib import Path

from pack_support import NEED_PIXELS, Image  # the tools on the import path

import build_pack  # noqa: E402
import clipart  # noqa: E402
import review_sheets  # noqa: E402
import review_verdicts as rv  # noqa: E402


CC = 'xmlns:cc="http://web.resource.org/cc/" xmlns:dc="http://purl.org/dc/elements/1.1/" ' \
     'xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"'


def svg(body: str, title: str = "", keywords=(), size=(400, 400)) -> str:
    subject = "".join(f"<rdf:li>{k}</rdf:li>" for k in keywords)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" {CC} width="{size[0]}" height="{size[1]}">'
            f'<metadata><rdf:RDF><cc:Work><dc:title>{title}</dc:title>'
            f'<dc:subject><rdf:Bag>{subject}</rdf:Bag></dc:subject></cc:Work></rdf:RDF></metadata>'
            f'{body}</svg>')


# A filled, shaded, coloured shape: what a candidate looks like.
APPLE = ('<defs><radialGradient id="g"><stop offset="0" stop-color="#f44"/><stop offset="1" stop-color="#900"/>'
         '</radialGradient></defs><circle cx="200" cy="220" r="120" fill="url(#g)"/>'
         '<rect x="190" y="60" width="20" height="60" fill="#383"/>')


class Library:
    """A small clip-art library in a temporary folder."""

    def __init__(self, files: dict[str, str]):
        self.root = Path(tempfile.mkdtemp(prefix="clipart-test-"))
        for path, text in files.items():
            (self.root / path).parent.mkdir(parents=True, exist_ok=True)
            (self.root / path).write_text(text, encoding="utf-8")

    def close(self):
        shutil.rmtree(self.root)


class MetadataTest(unittest.TestCase):
    def test_names_from_titles_and_file_names(self):
        cases = [
            ("Red Apple", "food/apple_01.svg", "apple"),
            ("Chair by Jane Doe", "buildings/chair_jane_01.svg", "chair"),
            ("by Jane Doe", "office/stapler_jane_d_01.svg", "stapler jane"),
            ("", "recreation/holiday/gift01.svg", "gift"),
            ("Simple cartoon shaded lemon wedge", "food/lemon.svg", "lemon wedge"),
        ]
        for title, path, want in cases:
            with self.subTest(title=title, path=path):
                self.assertEqual(clipart.provisional_name(title, path), want)

    def test_the_filters_a_person_would_apply(self):
        cases = {
            "food/apple.svg": svg(APPLE, "Apple", ["fruit", "menu"]),  # a bakery's keyword rules nothing out
            "people/apple.svg": svg(APPLE, "Apple"),
            "signs_and_symbols/weather/sun.svg": svg(APPLE, "Sun"),  # a kept folder inside a left-out one
            "signs_and_symbols/stop.svg": svg(APPLE, "Stop"),
            "food/menu_card.svg": svg(APPLE, "Menu card"),
            "food/pie.svg": svg(APPLE, "Pie", ["baker", "man"]),
            "animals/frog.svg": svg(APPLE, "Dead frog"),
            "plants/rose.svg": svg(APPLE, "Rose outline"),
            "food/broken.svg": "<svg",
        }
        want = {
            "food/apple.svg": "",
            "people/apple.svg": "folder people",
            "signs_and_symbols/weather/sun.svg": "",
            "signs_and_symbols/stop.svg": "folder signs_and_symbols",
            "food/menu_card.svg": "text or letters ('menu')",
            "food/pie.svg": "people ('man')",
            "animals/frog.svg": "gloomy or violent ('dead')",
            "plants/rose.svg": "line art ('outline')",
            "food/broken.svg": "",  # no metadata: named from the file, judged by its pixels
        }
        library = Library(cases)
        try:
            found = {c.path: c for c in clipart.scan(library.root)}
        finally:
            library.close()
        self.assertEqual({p: c.reason for p, c in found.items()}, want)
        self.assertEqual(found["food/broken.svg"].name, "broken")

    def test_a_concept_the_pack_has_in_any_language(self):
        known = clipart.pack_words([["frog", "grenouille", "лягушка", "rana", "sapo", "Frosch", "rana"],
                                    ["ice cream", "glace", "мороженое", "helado", "sorvete", "Eis", "gelato"]])
        cases = [("frog", True), ("tree frog", True), ("frogs", True), ("rana", True), ("frosch", True),
                 ("icecream", True), ("ice cream", True), ("ice cream cone", False), ("anvil", False)]
        for name, taken in cases:
            with self.subTest(name=name):
                self.assertEqual(bool(clipart.concept_keys(name) & known), taken)


@NEED_PIXELS
class RenderTest(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="clipart-render-"))

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def write(self, name: str, text: str) -> Path:
        path = self.tmp / name
        path.write_text(text, encoding="utf-8")
        return path

    def box(self, png: Path):
        with Image.open(png) as im:
            self.assertEqual(im.size, (clipart.PICTURE_SIZE, clipart.PICTURE_SIZE))
            return im.getchannel("A").getbbox()

    def test_a_small_drawing_on_a_large_page_fills_the_cell(self):
        # 30 x 60 units in a 2000 x 1000 page, off centre; a white sheet behind it is no content.
        page = svg('<rect width="2000" height="1000" fill="#fff"/>'
                   '<rect x="1500" y="100" width="30" height="60" fill="#2a6"/>', size=(2000, 1000))
        png = self.tmp / "out.png"
        fill, _ = clipart.render_cropped(self.write("small.svg", page), png)
        self.assertAlmostEqual(fill[0], 30 / 2000, delta=0.002)
        with Image.open(png) as im:
            px = im.convert("RGBA")
            green = [(x, y) for x in range(256) for y in range(256) if px.getpixel((x, y))[1] > 150
                     and px.getpixel((x, y))[0] < 100]
        xs, ys = [x for x, _ in green], [y for _, y in green]
        margin = clipart.MARGIN
        self.assertLessEqual(abs(min(ys) - margin), 1)
        self.assertLessEqual(abs(max(ys) - (255 - margin)), 1)
        self.assertLessEqual(abs((min(xs) + max(xs)) / 2 - 127.5), 1.5, "centred")

    def test_a_caption_is_left_out_and_text_in_the_picture_refused(self):
        caption = '<text x="20" y="2900" font-size="40">Drawn by Jane</text>'
        label = '<text x="150" y="230" font-size="60" fill="#fff">ABC</text>'
        plain = self.write("plain.svg", svg(APPLE))
        captioned = self.write("captioned.svg", svg(APPLE + caption, size=(400, 3000)))
        labelled = self.write("labelled.svg", svg(APPLE + label))
        a, b = self.tmp / "a.png", self.tmp / "b.png"
        clipart.render_picture(plain, a, False)
        clipart.render_picture(captioned, b, True)  # cropped to the apple, the caption far below it
        for x, y in zip(self.box(a), self.box(b)):
            self.assertLessEqual(abs(x - y), 1)
        with self.assertRaisesRegex(clipart.Refused, "text in the picture"):
            clipart.render_picture(labelled, self.tmp / "c.png", True)

    def test_pixels_tell_line_art_grey_and_thin_pictures_from_candidates(self):
        cases = [
            ("apple", APPLE, ""),
            ("line art", '<path d="M50 50 L350 60 L200 350 Z M120 120 L280 130" fill="none" stroke="#000" '
                         'stroke-width="4"/>', "line art or spindly"),
            ("ink", '<circle cx="200" cy="200" r="150" fill="#000"/><circle cx="200" cy="200" r="40" fill="#fc0"/>',
             "ink strokes"),
            ("grey", '<circle cx="200" cy="200" r="150" fill="#888"/>', "no colour"),
            ("thin", '<rect x="0" y="190" width="400" height="30" fill="#c33"/>', "long and thin"),
        ]
        for name, body, reason in cases:
            with self.subTest(name):
                png = self.tmp / f"{name}.png"
                fill = clipart.render_picture(self.write(f"{name}.svg", svg(body)), png, False)
                got = clipart.pixel_reason(clipart.pixel_stats(png), fill)
                self.assertTrue(got.startswith(reason) if reason else got == "", got)

    def test_one_picture_per_name_and_per_look_and_decisions_by_eye(self):
        shifted = APPLE.replace('cx="200"', 'cx="205"')
        files = {
            "food/apple_a.svg": svg(APPLE, "Apfel"),
            "food/apple_b.svg": svg(shifted, "Pomme"),  # the same drawing, another name: a near-duplicate
            "food/cherry_1.svg": svg(APPLE.replace("#f44", "#f0f"), "Cherry"),
            "food/cherry_2.svg": svg('<rect x="50" y="50" width="300" height="300" fill="#36c"/>', "Cherry"),
            "food/plum.svg": svg('<rect x="50" y="150" width="300" height="100" fill="#639"/>', "Plum tile"),
            "food/plum_2.svg": svg('<rect x="50" y="50" width="300" height="280" fill="#939"/>', "Plum tile"),
            "food/frog.svg": svg('<rect x="50" y="50" width="100" height="280" fill="#3a3"/>', "Rana"),
        }
        decisions = "\n".join([
            "food/apple_a.svg\tapple",
            "food/plum.svg\t-\tan interface tile",  # holds for the other "plum tile" too
            "food/frog.svg\tfrog",
        ]) + "\n"
        library = Library(files)
        try:
            table = self.write("decisions.tsv", decisions)
            found = {c.path: c for c in clipart.build(library.root, self.tmp / "pictures", {"frog"}, 2, table)}
        finally:
            library.close()
        self.assertEqual(found["food/apple_a.svg"].name, "apple")
        self.assertEqual(sorted(found[p].reason for p in ("food/apple_a.svg", "food/apple_b.svg"))[0], "")
        self.assertTrue(sorted(found[p].reason for p in ("food/apple_a.svg", "food/apple_b.svg"))[1]
                        .startswith("near-duplicate of food/apple_"))
        # Of two pictures of one name, the fuller, more colourful one stays.
        self.assertEqual(found["food/cherry_2.svg"].reason, "")
        self.assertEqual(found["food/cherry_1.svg"].reason, "same name as food/cherry_2.svg")
        self.assertEqual(found["food/plum.svg"].reason, "by eye: an interface tile")
        self.assertEqual(found["food/plum_2.svg"].reason, "by eye: an interface tile (as food/plum.svg)")
        self.assertEqual(found["food/frog.svg"].reason, "in the pack already ('frog')")
        self.assertTrue((self.tmp / "pictures" / "food" / "apple_a.png").is_file())


class RoundThreeTest(unittest.TestCase):
    def test_clip_art_is_named_before_the_review_by_its_english_name_only(self):
        p = rv.Picture(900, clipart.PREFIX + "tools/anvil.svg", "anvil")
        emoji = rv.Picture(901, "1F438", "frog")
        labels = {code: {"1F438": f"frog-{code}"} for code in [c for c, _, _ in build_pack.LANGUAGES]}
        before = {"1F4A5": ["x"] * 7}
        for i, (code, _, _) in enumerate(build_pack.LANGUAGES):
            self.assertEqual(rv.answer_before(p, i, code, before, labels), "anvil" if code == "en" else "")
            self.assertEqual(rv.answer_before(emoji, i, code, before, labels), f"frog-{code}")
        entry = rv.Entry("", "Amboss")
        rv.judge(entry)
        self.assertEqual((entry.verdict, entry.answer), ("changed from ''", "Amboss"))

    def test_the_committed_third_round_numbers_on_and_names_only_clip_art(self):
        earlier = review_sheets.numbered(rv.pictures_file(1)) + review_sheets.numbered(rv.pictures_file(2))
        third = rv.read_pictures(rv.pictures_file(3))
        self.assertEqual([p.number for p in third],
                         list(range(max(n for n, _ in earlier) + 1, max(n for n, _ in earlier) + 1 + len(third))))
        self.assertTrue(all(clipart.is_clipart(p.emoji) and p.name for p in third))
        self.assertEqual(len({p.emoji for p in third}), len(third))
        self.assertEqual(len({p.name for p in third}), len(third), "one picture per name")
        names, dropped = clipart.read_decisions()
        self.assertFalse({p.emoji[len(clipart.PREFIX):] for p in third} & dropped.keys())


if __name__ == "__main__":
    unittest.main()
