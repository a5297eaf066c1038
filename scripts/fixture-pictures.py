#!/usr/bin/env python3
"""Draws the test fixtures' photos: for each word file Level_n/text/m.txt under the
given resource folder, a tiny PNG Level_n/image/m.png in a colour of its own."""
import colorsys
import pathlib
import struct
import sys
import zlib

SIZE = 8


def chunk(kind: bytes, data: bytes) -> bytes:
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(rgb, mark) -> bytes:
    rows = b""
    for y in range(SIZE):
        row = bytearray([0])  # filter type: none
        for x in range(SIZE):
            row += bytes(mark if x == y else rgb)  # a diagonal, so the picture is not flat
        rows += bytes(row)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)  # 8-bit RGB
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def main() -> None:
    root = pathlib.Path(sys.argv[1])
    for level in sorted(p for p in root.glob("Level_*") if p.is_dir()):
        number = int(level.name.split("_")[1])
        images = level / "image"
        images.mkdir(exist_ok=True)
        for word in sorted((level / "text").glob("*.txt")):
            index = int(word.stem)
            hue = ((number * 7 + index) * 0.137) % 1.0
            rgb = [round(c * 255) for c in colorsys.hsv_to_rgb(hue, 0.6, 0.9)]
            mark = [round(c * 255) for c in colorsys.hsv_to_rgb(hue, 0.9, 0.4)]
            (images / f"{index}.png").write_bytes(png(rgb, mark))


if __name__ == "__main__":
    main()
