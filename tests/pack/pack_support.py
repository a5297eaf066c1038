"""What the pack tools' tests share: the tools on the import path, the seven
language codes, and a skip for the tests that render pictures."""

import shutil
import sys
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "pack"))

import build_pack  # noqa: E402

CODES = [code for code, _, _ in build_pack.LANGUAGES]

try:
    import numpy  # noqa: F401
    from PIL import Image
    PIXELS = shutil.which("rsvg-convert") is not None
except ImportError:
    Image = None
    PIXELS = False
NEED_PIXELS = unittest.skipUnless(PIXELS, "needs python3-pil, python3-numpy and rsvg-convert")
