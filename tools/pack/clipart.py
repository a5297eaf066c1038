#!/usr/bin/env python3
"""Candidate pictures from the Open Clip Art Library (Debian package openclipart-svg).

The library holds about 8,100 public-domain SVGs of every kind; a word game
wants colour pictures of one nameable thing. This module applies, as code, the
choices a person makes when leafing through it:

- whole folders that hold no such pictures (people, maps and flags, signs,
  logos, abstract shapes, icon themes) are left out;
- the title, the keywords and the file name rule out text and letters, logos,
  flags, faces of people, religious and gloomy pictures, line art and scenes;
- text that shows in the picture rules it out; an author's caption beside
  the drawing is left out of the render; a bitmap that makes much of the
  picture (a photograph, a traced one) rules it out too;
- every picture is cropped to its drawn content (not the SVG's page), rendered
  at the pack's picture size and judged on the cell's white backdrop by its
  pixels: line art (mostly dark strokes, little filled area), flat grey
  pictures, white ones that vanish on the backdrop (little shows), and long
  thin shapes that would fill a sliver of the cell are left out;
- pictures the eye rejected on the contact sheets are listed with the reason
  in clipart.tsv, which also names pictures whose title is not their
  everyday English name;
- near-duplicates (perceptual hash) and pictures of a concept the pack
  already has (the same word in any language) are dropped, and of pictures
  given the same name only the best stays.

    tools/pack/clipart.py --out DIR     # render the candidates into DIR with a contact sheet per 36

Needs python3-pil and python3-numpy, rsvg-convert (librsvg2-bin) and the
openclipart-svg package.
"""

from __future__ import annotations

import argparse
import concurrent.futures
import re
import subprocess
import sys
import tempfile
import unicodedata
import xml.etree.ElementTree as ET
from dataclasses import dataclass, field
from pathlib import Path

HERE = Path(__file__).resolve().parent
SOURCE = Path("/usr/share/openclipart/svg")  # where Debian's openclipart-svg installs the library
PREFIX = "openclipart/"  # a picture id: this prefix and the SVG's path inside the library
DECISIONS = HERE / "clipart.tsv"
PICTURE_SIZE = 256
MARGIN = 12  # px left free on each side of the drawn content
ALPHA_DRAWN = 16  # alpha above which a pixel counts as drawn, when finding the content's box
RENDER_TIMEOUT = 60  # s; a few SVGs in the library take rsvg-convert minutes

# Folders left out whole: no picture of one nameable thing in them, or only
# pictures the filters below would reject one by one.
LEFT_OUT_FOLDERS = (
    "people", "shapes", "signs_and_symbols", "logos", "buttons", "geography", "special",
    "computer/icons", "computer/folders", "recreation/games/chess", "recreation/games/cards",
    "education/alphabet", "office/forms",
)
# Inside them, folders of objects drawn as objects: the devices of the icon
# themes, the clocks, coins and trophies, the planets, the weather.
KEPT_FOLDERS = (
    "computer/icons/etiquette-theme/devices", "computer/icons/flat-theme/device",
    "signs_and_symbols/clocks", "signs_and_symbols/money",
    "signs_and_symbols/awards", "signs_and_symbols/weather", "geography/astronomy",
)

# Words of a title, file name or keyword that rule a picture out, by reason.
RULED_OUT_WORDS = {
    "text or letters": "text letter letters alphabet abc word words font number numbers digit label sign "
                       "signs banner poster calendar card cards cover menu page sticker badge stamp "
                       "certificate diploma ticket tag licence license caption speech bubble",
    "a logo or flag": "logo logos flag flags emblem coat arms brand trademark insignia",
    "people": "man men woman women boy boys girl girls person people child children kid kids baby face "
              "faces portrait head lady guy player worker soldier king queen prince princess cowboy "
              "pirate clown santa nurse doctor chef family couple mother father bride groom "
              "uomo donna bambino bambina ragazzo ragazza",
    "religious": "church cross crucifix jesus christ god angel angels bible saint islam muslim jewish "
                 "buddha buddhist hindu religious religion pray prayer nativity madonna chiesa",
    "gloomy or violent": "dead death skull skeleton coffin grave tomb blood bloody gun guns rifle pistol "
                         "weapon weapons bomb war army tank missile knife dagger sword swords devil demon "
                         "zombie cigarette smoking drug drugs syringe poison halloween ghost witch monster",
    "line art": "outline outlines lineart line bw blackandwhite silhouette silhouettes coloring colouring "
                "sketch contour stencil woodcut engraving mono monochrome grayscale greyscale",
    "a scene or set": "scene landscape background wallpaper pattern border frame set collection icons "
                      "diagram map chart template example examples texture seamless tile",
}
LOOSE_REASONS = {"text or letters", "a scene or set"}
RULED_OUT = {w: reason for reason, words in RULED_OUT_WORDS.items() for w in words.split()}

# Words of a title that say nothing of the thing drawn.
FILLER = set("""
a an the of and with on in for to de di del della la il lo le da e un una
clip art clipart clip-art icon simple cartoon drawing vector image picture graphic illustration
shaded flat glossy glassy colour color colored coloured old new little small big large
red green blue yellow orange purple pink brown black white grey gray golden gold silver
rr01 r01 01 02 03 04 05 06 07 08 09 1 2 3 4 5 6 7 8 9 0
""".split())

# Pixel statistics that a picture must meet on the white backdrop.
MIN_COVERAGE = 0.10  # of the cell drawn opaque: below this the picture is spindly or line art
MAX_DARK = 0.45  # of the drawn pixels nearly black: above this the picture is ink strokes ...
MIN_COLOURFUL_INKED = 0.25  # ... unless this much of it is coloured (a cartoon's heavy outline) ...
MAX_DARK_INKED = 0.75  # ... and the ink is not most of it
MIN_COLOURFUL = 0.12  # of the drawn pixels in a clear colour ...
MIN_SHADES = 4  # ... unless it is shaded in this many grey levels (an anvil, a pigeon: grey things)
SHADE_SHARE = 0.005  # of the drawn pixels in a grey level for it to count as a shade
MAX_ASPECT = 3.2  # the content's longer side over its shorter one
SHARED_TITLE = 4  # files with one title: the title is a collection's
NEAR_DUPLICATE = 10  # at most this many of the 64 hash bits differ: the same picture twice


@dataclass
class Candidate:
    path: str  # inside the library, e.g. "food/fruit/pear_02.svg"
    title: str = ""
    keywords: list[str] = field(default_factory=list)
    description: str = ""
    name: str = ""  # the provisional English name
    reason: str = ""  # why it is left out; empty while it stays
    stats: dict[str, float] = field(default_factory=dict)
    phash: int = 0
    draws_text: bool = False  # the SVG holds text elements: a caption, or letters in the drawing
    holds_bitmap: bool = False  # the SVG holds a bitmap: a photograph, or a small texture

    @property
    def id(self) -> str:
        return PREFIX + self.path


def is_clipart(picture: str) -> bool:
    return picture.startswith(PREFIX)


def svg_file(source: Path, picture: str) -> Path:
    return source / picture[len(PREFIX):]


def tokens(text: str) -> list[str]:
    text = unicodedata.normalize("NFC", text).casefold().replace("'", " ")
    return [t for t in re.split(r"[^\w]+|_", text) if t]


def read_metadata(path: Path) -> tuple[str, list[str], str, bool, bool]:
    """(title, keywords, description, draws text, holds a bitmap) of an SVG; empty when it cannot be parsed."""
    try:
        root = ET.parse(path).getroot()
    except (ET.ParseError, OSError, ValueError):
        return "", [], "", False, False
    dc = "{http://purl.org/dc/elements/1.1/}"
    rdf = "{http://www.w3.org/1999/02/22-rdf-syntax-ns#}"
    svg = "{http://www.w3.org/2000/svg}"
    title, description, keywords = "", "", []
    for work in root.iter("{http://web.resource.org/cc/}Work"):
        node = work.find(dc + "title")
        title = (node.text or "").strip() if node is not None else ""
        node = work.find(dc + "description")
        description = (node.text or "").strip() if node is not None else ""
        subject = work.find(dc + "subject")
        if subject is not None:
            keywords = [(li.text or "").strip() for li in subject.iter(rdf + "li") if (li.text or "").strip()]
        break
    if not title:
        node = root.find(svg + "title")
        title = (node.text or "").strip() if node is not None else ""
    draws_text = any("".join(el.itertext()).strip()
                     for tag in ("text", "flowRoot") for el in root.iter(svg + tag))
    holds_bitmap = next(root.iter(svg + "image"), None) is not None
    return title, keywords, description, draws_text, holds_bitmap


def provisional_name(title: str, path: str) -> str:
    """The everyday name a title or file name gives, without author, colour or drawing style."""
    words = tokens(title)
    if "by" in words:  # "Chair by Jane Doe"; some titles are only "by" and the author
        words = words[:words.index("by")]
    words = [t for t in words if t not in FILLER and not t.isdigit()]
    if not words:
        stem = Path(path).stem
        # File names are the title, then the author's name cut short, then a number.
        words = [re.sub(r"\d+$", "", t) for t in tokens(stem)]  # "gift01" is a gift
        words = [t for t in words if t and t not in FILLER and not any(ch.isdigit() for ch in t)][:2]
    return " ".join(words[:3])


def metadata_reason(c: Candidate) -> str:
    folder = c.path.rsplit("/", 1)[0] if "/" in c.path else ""
    def under(parent: str) -> bool:
        return folder == parent or folder.startswith(parent + "/")

    for left in LEFT_OUT_FOLDERS:
        if under(left) and not any(under(kept) for kept in KEPT_FOLDERS):
            return f"folder {left}"
    # The title and the file name say what is drawn; keywords also say what it is
    # about (a bakery's "menu", "signs" of spring), so they rule out only people,
    # faith, gloom, logos and line art.
    named = tokens(c.title) + tokens(Path(c.path).stem)
    about = [t for k in c.keywords for t in tokens(k)]
    for w in named + [t for t in about if RULED_OUT.get(t) not in LOOSE_REASONS]:
        if w in RULED_OUT:
            return f"{RULED_OUT[w]} ({w!r})"
    if not c.name:
        return "no name in title or file name"
    return ""


def scan(source: Path) -> list[Candidate]:
    """Every SVG of the library in path order, with its metadata and the verdict of the metadata filters."""
    found = []
    for path in sorted(source.rglob("*.svg")):
        rel_path = path.relative_to(source).as_posix()
        title, keywords, description, draws_text, holds_bitmap = read_metadata(path)
        c = Candidate(rel_path, title, keywords, description, draws_text=draws_text, holds_bitmap=holds_bitmap)
        c.name = provisional_name(title, rel_path)
        c.reason = metadata_reason(c)
        found.append(c)
    # A title many files share names the collection ("various cliparts", an icon
    # theme), not the thing: those take their name from the file name.
    shared: dict[str, int] = {}
    for c in found:
        shared[c.title.casefold()] = shared.get(c.title.casefold(), 0) + 1
    for c in found:
        if c.title and shared[c.title.casefold()] >= SHARED_TITLE:
            c.name = provisional_name("", c.path)
            if c.reason == "no name in title or file name" and c.name:
                c.reason = ""
    return found


def _rsvg(svg: Path, png: Path, width: float, height: float, left: float = 0, top: float = 0,
          page: int | None = None, keep_aspect: bool = False) -> None:
    cmd = ["rsvg-convert", "--width", f"{width:.3f}", "--height", f"{height:.3f}"]
    if keep_aspect:
        cmd.append("--keep-aspect-ratio")
    if page is not None:
        cmd += ["--page-width", str(page), "--page-height", str(page), f"--left={left:.3f}", f"--top={top:.3f}"]
    cmd += ["--format", "png", "--output", str(png), str(svg)]
    subprocess.run(cmd, check=True, capture_output=True, timeout=RENDER_TIMEOUT)


def _drawn_box(png: Path):
    """The box of what shows on the white backdrop: a white sheet behind the drawing is no content."""
    from PIL import Image, ImageChops
    with Image.open(png) as im:
        rgba = im.convert("RGBA")
        on_white = Image.alpha_composite(Image.new("RGBA", rgba.size, (255, 255, 255, 255)), rgba)
        r, g, b, _ = ImageChops.invert(on_white.convert("RGB")).convert("RGBA").split()
        ink = ImageChops.lighter(ImageChops.lighter(r, g), b).point(lambda v: 255 if v > ALPHA_DRAWN else 0)
        return ink.getbbox(), im.size


def render_cropped(svg: Path, png: Path, size: int = PICTURE_SIZE, margin: int = MARGIN):
    """Renders the SVG's drawn content, centred, at `size` px with `margin` px free on each side.

    The content's box is found on a render of the whole page, then refined on
    a render of the content alone, since a small drawing on a large page
    shows its edges only roughly at first. Returns the content's box size on
    the first render as fractions of the page (how much of its page it fills)
    and the placement (width, height, left, top, page size) rendered.
    """
    from PIL import Image
    with tempfile.TemporaryDirectory(prefix="clipart-") as tmp:
        first = Path(tmp) / "page.png"
        # The whole page fitted in 1024 px, keeping its shape.
        _rsvg(svg, first, 1024, 1024, keep_aspect=True)
        with Image.open(first) as im:
            page_w, page_h = im.size
        box, _ = _drawn_box(first)
        if box is None:
            raise ValueError("draws nothing")
        fill = ((box[2] - box[0]) / page_w, (box[3] - box[1]) / page_h)
        full_w, full_h = page_w, page_h
        for _ in range(2):
            x0, y0, x1, y1 = box
            scale = (size - 2 * margin) / max(x1 - x0, y1 - y0)
            w, h = full_w * scale, full_h * scale
            left = (size - (x1 - x0) * scale) / 2 - x0 * scale
            top = (size - (y1 - y0) * scale) / 2 - y0 * scale
            # A render of the content alone, with room around it for the rough box's error.
            probe = Path(tmp) / "probe.png"
            _rsvg(svg, probe, w, h, left + size / 2, top + size / 2, page=size * 2)
            found, _ = _drawn_box(probe)
            if found is None:
                raise ValueError("draws nothing")
            # Back to the coordinates of the full-page render.
            box = tuple((v - size / 2 - off) / scale for v, off in zip(found, (left, top, left, top)))
        x0, y0, x1, y1 = box
        scale = (size - 2 * margin) / max(x1 - x0, y1 - y0)
        left = (size - (x1 - x0) * scale) / 2 - x0 * scale
        top = (size - (y1 - y0) * scale) / 2 - y0 * scale
        placement = (full_w * scale, full_h * scale, left, top, size)
        _rsvg(svg, png, *placement[:4], page=size)
    return fill, placement


TEXT_ELEMENT = re.compile(r"<((?:\w+:)?(?:text|flowRoot))\b(?:[^>]*/>|.*?</\1\s*>)", re.S)
TEXT_SHOWS = 40  # pixels that differ with the text and without: the text shows in the cell
BITMAP_ELEMENT = re.compile(r"<((?:\w+:)?image)\b(?:[^>]*/>|.*?</\1\s*>)", re.S)
BITMAP_SHARE = 0.10  # of the drawn pixels from a bitmap: the picture is a photograph, not a drawing


def without_text(svg: Path, out: Path, element: re.Pattern = TEXT_ELEMENT) -> None:
    """A copy of the SVG without its text elements (an author's caption beside the drawing), or others."""
    out.write_text(element.sub("", svg.read_text(encoding="utf-8", errors="replace")), encoding="utf-8")


def text_pixels(a: Path, b: Path) -> int:
    """How many pixels of two renders of one size differ visibly."""
    import numpy as np
    from PIL import Image
    with Image.open(a) as x, Image.open(b) as y:
        p = np.asarray(x.convert("RGBA"), dtype=np.int16)
        q = np.asarray(y.convert("RGBA"), dtype=np.int16)
    return int((np.abs(p - q).max(axis=2) > 48).sum())


def render_picture(svg: Path, png: Path, draws_text: bool, holds_bitmap: bool = False) -> tuple[float, float]:
    """The picture as the pack shows it: cropped to the drawing, an author's caption left out.

    An SVG with text is rendered without it, then with it at the same place:
    text that shows in the cell is part of the picture (a sign, a label), and
    such a picture is refused. An SVG with a bitmap is rendered with it and
    without: when the bitmap makes much of the picture, it is a photograph
    or a traced one, and refused too (Refused, a ValueError)."""
    with tempfile.TemporaryDirectory(prefix="clipart-text-") as tmp:
        source = svg
        if draws_text:
            source = Path(tmp) / "bare.svg"
            without_text(svg, source)
        fill, placement = render_cropped(source, png)
        if draws_text:
            with_text = Path(tmp) / "with-text.png"
            _rsvg(svg, with_text, *placement[:4], page=placement[4])
            if text_pixels(png, with_text) > TEXT_SHOWS:
                raise Refused("text in the picture")
        if holds_bitmap:
            vector = Path(tmp) / "vector.svg"
            without_text(source, vector, BITMAP_ELEMENT)
            vector_png = Path(tmp) / "vector.png"
            _rsvg(vector, vector_png, *placement[:4], page=placement[4])
            drawn = max(int(pixel_stats(png)["coverage"] * placement[4] ** 2), 1)
            if text_pixels(png, vector_png) > BITMAP_SHARE * drawn:
                raise Refused("a photograph or bitmap inside")
    return fill


class Refused(ValueError):
    pass


def pixel_stats(png: Path) -> dict[str, float]:
    """Coverage, ink, colour and shading of a rendered picture, and its shape's aspect."""
    import numpy as np
    from PIL import Image
    with Image.open(png) as im:
        rgba = np.asarray(im.convert("RGBA"), dtype=np.float32) / 255
    alpha = rgba[..., 3]
    rgb = rgba[..., :3] * alpha[..., None] + (1 - alpha[..., None])  # on the white backdrop
    hi, lo = rgb.max(axis=2), rgb.min(axis=2)
    drawn = lo < 0.92  # what shows on the backdrop; white parts of the drawing do not
    n = max(int(drawn.sum()), 1)
    luma = rgb @ np.array([0.299, 0.587, 0.114], dtype=np.float32)
    saturation = np.where(hi > 0, (hi - lo) / np.maximum(hi, 1e-6), 0)
    ys, xs = np.nonzero(lo < 1 - ALPHA_DRAWN / 255)
    aspect = 99.0
    if len(xs):
        w, h = xs.max() - xs.min() + 1, ys.max() - ys.min() + 1
        aspect = max(w, h) / max(min(w, h), 1)
    return {
        "coverage": n / drawn.size,
        "dark": float(((hi < 0.22) & drawn).sum()) / n,  # black or nearly: ink, not a dark colour
        "colourful": float(((saturation > 0.3) & (hi > 0.25) & drawn).sum()) / n,
        # Grey levels that each hold a share of the picture: shading, not the antialiased edge.
        "shades": float((np.bincount((luma[drawn] * 63).astype(np.int32), minlength=64) >= SHADE_SHARE * n).sum()),
        "aspect": float(aspect),
    }


def pixel_reason(stats: dict[str, float], fill: tuple[float, float]) -> str:
    if min(fill) < 0.02:
        return "tiny in its page (stray marks around it)"
    if stats["aspect"] > MAX_ASPECT:
        return f"long and thin ({stats['aspect']:.1f}:1)"
    if stats["coverage"] < MIN_COVERAGE:
        return f"line art or spindly ({stats['coverage']:.0%} of the cell drawn)"
    if stats["dark"] > MAX_DARK_INKED or (stats["dark"] > MAX_DARK and stats["colourful"] < MIN_COLOURFUL_INKED):
        return f"ink strokes ({stats['dark']:.0%} of it nearly black)"
    if stats["colourful"] < MIN_COLOURFUL and stats["shades"] < MIN_SHADES:
        return f"no colour ({stats['colourful']:.0%} coloured, {stats['shades']:.0f} grey levels)"
    return ""


def dhash(png: Path) -> int:
    """A 64-bit difference hash of the picture on the white backdrop: near-identical pictures differ in few bits."""
    from PIL import Image
    with Image.open(png) as im:
        rgba = im.convert("RGBA")
        white = Image.new("RGBA", rgba.size, (255, 255, 255, 255))
        small = Image.alpha_composite(white, rgba).convert("L").resize((9, 8), Image.Resampling.LANCZOS)
        px = list(small.getdata())
    bits = 0
    for row in range(8):
        for col in range(8):
            bits = bits << 1 | (px[row * 9 + col] > px[row * 9 + col + 1])
    return bits


def read_decisions(path: Path = DECISIONS) -> tuple[dict[str, str], dict[str, str]]:
    """(name given, reason left out) by picture path, from clipart.tsv: path<TAB>name or path<TAB>-<TAB>reason."""
    names, dropped = {}, {}
    if not path.is_file():
        return names, dropped
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
        if not raw.strip() or raw.startswith("#"):
            continue
        cells = raw.split("\t")
        if len(cells) < 2 or (cells[1] == "-" and len(cells) != 3):
            raise ValueError(f"{path}:{number}: expected path<TAB>name or path<TAB>-<TAB>reason")
        if cells[1] == "-":
            dropped[cells[0]] = cells[2]
        else:
            names[cells[0]] = cells[1]
    return names, dropped


def concept_keys(name: str) -> set[str]:
    """The words under which a name may already be in the pack: the whole name and its last word."""
    words = name.casefold().split()
    if not words:
        return set()
    keys = {" ".join(words), words[-1]}
    # A plural names the same thing.
    keys |= {k[:-1] for k in keys if k.endswith("s") and len(k) > 3}
    return keys


def pack_words(answers: list[list[str]]) -> set[str]:
    """Every answer of the pack in every language, folded, with the hyphens and spaces as both forms."""
    words = set()
    for row in answers:
        for a in row:
            a = a.casefold().replace("ё", "е").replace("ẞ".casefold(), "ss")
            words |= {a, a.replace(" ", ""), a.replace("-", " ")}
    return words


def one_more_look(reviewed: dict[str, list[dict[str, str]]], pack_by_language: dict[str, set[str]]):
    """A judge of whether a thing reviewed before in another drawing may be reviewed again.

    `reviewed` gives, by picture reviewed before, its words by language (the
    reviewers' and the answers); `pack_by_language` the pack's words by language.
    A thing gets one more look, and no more: not when two pictures reviewed before
    were named so in English, nor when the one that was had a word in some language
    that the pack gives a picture. The judge takes an English name and returns the
    reason it is left out, or ''."""
    by_english: dict[str, list[str]] = {}
    for picture, said in reviewed.items():
        for word in {w for words in said for w in pack_words([[words.get("en", "")]])}:
            by_english.setdefault(word, []).append(picture)

    def judge(name: str) -> str:
        pictures = sorted({p for w in pack_words([[name]]) for p in by_english.get(w, [])})
        if len(pictures) > 1:
            return f"reviewed twice before ({', '.join(pictures[:2])})"
        for picture in pictures:
            hits = sorted({lang for words in reviewed[picture] for lang, word in words.items()
                           if pack_words([[word]]) & pack_by_language.get(lang, set())})
            if hits:
                return f"named before as a picture in the pack is ({picture}: {', '.join(hits)})"
        return ""

    return judge


def render_all(found: list, render, png_of, jobs: int = 4, log=None, log_every: int = 100) -> None:
    """Renders every candidate still in, `render(c, png)` giving the backdrop fill the
    pixel rules judge against, and gives each its pixel stats, reason and shape hash.
    A candidate that will not render is left out with the error's kind as its reason."""

    def one(c) -> None:
        png = png_of(c)
        png.parent.mkdir(parents=True, exist_ok=True)
        try:
            fill = render(c, png)
            c.stats = pixel_stats(png)
        except Refused as e:
            c.reason = str(e)
            return
        except (subprocess.SubprocessError, OSError, ValueError) as e:
            c.reason = f"does not render ({type(e).__name__})"
            return
        c.reason = pixel_reason(c.stats, fill)
        c.phash = dhash(png)

    live = [c for c in found if not c.reason]
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        for k, _ in enumerate(pool.map(one, live)):
            if log and k % log_every == 0:
                log(f"rendered {k} of {len(live)}")


def keep_one_each(found: list, order, label, name_key=str.casefold, alike=lambda kept, c: True) -> None:
    """Of the candidates still in, taken in `order`, keeps the first of each name and of
    each set of near-identical pictures (by shape hash, and `alike` where a style needs
    more than the shape); the others get the kept one, as `label` gives it, as their reason."""
    kept: list = []
    by_name: dict = {}
    for c in sorted((c for c in found if not c.reason), key=order):
        key = name_key(c.name)
        if key in by_name:
            c.reason = f"same name as {label(by_name[key])}"
            continue
        twin = next((k for k in kept if bin(k.phash ^ c.phash).count("1") <= NEAR_DUPLICATE and alike(k, c)), None)
        if twin is not None:
            c.reason = f"near-duplicate of {label(twin)}"
            continue
        by_name[key] = c
        kept.append(c)


def print_reasons(found: list, kind) -> None:
    """How many candidates were left out for each kind of reason (`kind` of a reason), most first."""
    counts: dict[str, int] = {}
    for c in found:
        if c.reason:
            counts[kind(c.reason)] = counts.get(kind(c.reason), 0) + 1
    for reason, n in sorted(counts.items(), key=lambda kv: -kv[1]):
        print(f"{n:5d} {reason}")


def _singular(name: str) -> str:
    key = name.casefold()
    return key[:-1] if key.endswith("s") and len(key) > 3 else key


def build(source: Path, pictures: Path, known: set[str], jobs: int = 4,
          decisions: Path = DECISIONS, log=None) -> list[Candidate]:
    """All candidates, in path order: the ones that pass every filter have an empty reason
    and a picture rendered in `pictures` (their id's path with .png)."""
    names, dropped = read_decisions(decisions)
    found = scan(source)
    # A decision on one picture holds for the others that its title names the
    # same way (the variants of one drawing, a set's other members), unless
    # they have a decision of their own.
    by_title: dict[str, Candidate] = {}
    for c in found:
        if c.path in names or c.path in dropped:
            by_title.setdefault(c.name, c)
    for c in found:
        decided = c if c.path in names or c.path in dropped else by_title.get(c.name)
        if decided is not None and decided.path in names:
            c.name = names[decided.path]
        if decided is not None and decided.path in dropped:
            c.reason = "by eye: " + dropped[decided.path] + ("" if decided is c else f" (as {decided.path})")
        elif not c.reason and concept_keys(c.name) & known:
            c.reason = f"in the pack already ({c.name!r})"

    render_all(found, lambda c, png: render_picture(source / c.path, png, c.draws_text, c.holds_bitmap),
               lambda c: pictures / (c.path[:-4] + ".png"), jobs, log, log_every=200)
    # One picture per name, and one of each set of near-identical pictures: the most colourful, fullest one.
    keep_one_each(found, order=lambda c: (-(c.stats["colourful"] + c.stats["coverage"]), c.path),
                  label=lambda c: c.path, name_key=_singular)
    return found


def contact_sheets(cands: list[Candidate], pictures: Path, out: Path, per_row: int = 6, rows: int = 6) -> list[Path]:
    """Sheets of the rendered candidates with their index and name, for looking the filters over."""
    from PIL import Image, ImageDraw, ImageFont
    out.mkdir(parents=True, exist_ok=True)
    cell, label = 200, 34
    font_path = HERE.parents[1] / "assets" / "fonts" / "DejaVuSans.ttf"
    font = ImageFont.truetype(str(font_path), 13) if font_path.is_file() else ImageFont.load_default()
    written = []
    per = per_row * rows
    for s in range(0, len(cands), per):
        sheet = Image.new("RGB", (per_row * cell, rows * (cell + label)), "white")
        draw = ImageDraw.Draw(sheet)
        for k, c in enumerate(cands[s:s + per]):
            x, y = (k % per_row) * cell, (k // per_row) * (cell + label)
            png = pictures / (c.path[:-4] + ".png")
            if png.is_file():
                with Image.open(png) as im:
                    pic = im.convert("RGBA").resize((cell - 20, cell - 20), Image.Resampling.LANCZOS)
                sheet.paste(pic, (x + 10, y + 5), pic)
            draw.text((x + 4, y + cell - 8), f"{s + k} {c.name}"[:30], fill="black", font=font)
            draw.text((x + 4, y + cell + 8), c.path.split("/")[-1][:30], fill="gray", font=font)
        path = out / f"contact_{s // per:03d}.png"
        sheet.save(path)
        written.append(path)
    return written


def main(argv: list[str] | None = None) -> int:
    import build_pack
    import review_verdicts
    parser = argparse.ArgumentParser(description="Build and look over the clip-art candidates.")
    parser.add_argument("--source", type=Path, default=SOURCE)
    parser.add_argument("--packages", type=Path, default=HERE / "node_modules")
    parser.add_argument("--out", type=Path, required=True, help="folder for the renders, a report and contact sheets")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--sheets", choices=("kept", "dropped", "none"), default="kept")
    args = parser.parse_args(argv)
    labels = build_pack.load_labels(args.packages)
    known = pack_words(list(review_verdicts.pack_answers(HERE / "choices.tsv", labels).values()))
    cands = build(args.source, args.out / "pictures", known, args.jobs, log=print)
    kept = [c for c in cands if not c.reason]
    report = args.out / "candidates.tsv"
    report.write_text("".join(f"{c.path}\t{c.name}\t{c.reason}\t" + " ".join(
        f"{k}={v:.2f}" for k, v in c.stats.items()) + "\n" for c in cands), encoding="utf-8")
    reasons: dict[str, int] = {}
    for c in cands:
        kind = re.sub(r" \(.*", "", c.reason) if c.reason else "kept"
        kind = kind.split(" of ")[0] if kind.startswith("near-duplicate") else kind
        kind = "same name" if kind.startswith("same name") else kind
        reasons[kind] = reasons.get(kind, 0) + 1
    for kind, n in sorted(reasons.items(), key=lambda kv: -kv[1]):
        print(f"{n:5d}  {kind}")
    if args.sheets != "none":
        shown = kept if args.sheets == "kept" else [c for c in cands if c.reason and c.stats]
        contact_sheets(shown, args.out / "pictures", args.out / f"contact-{args.sheets}")
    print(f"{len(kept)} candidates of {len(cands)}; report in {report}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
