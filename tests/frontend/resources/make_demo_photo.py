# Draws the demo scene's picture (Level_0/image/1.png): a sky, a sun and two hills.
# Plain Python, no libraries; run it again only to change the picture.
import math, struct, zlib

W, H = 480, 360

def pixel(x, y):
    t = y / H
    r, g, b = 120 + 90 * t, 170 + 50 * t, 230 - 20 * t      # sky, lighter toward the horizon
    if math.hypot(x - 350, y - 95) < 48:                   # sun
        r, g, b = 255, 214, 90
    hill1 = 250 + 40 * math.sin(x / 70.0)
    hill2 = 290 + 30 * math.sin(x / 45.0 + 1.3)
    if y > hill1:
        r, g, b = 88, 150, 86
    if y > hill2:
        r, g, b = 54, 112, 64
    return bytes((int(r), int(g), int(b)))

rows = b"".join(b"\x00" + b"".join(pixel(x, y) for x in range(W)) for y in range(H))

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
with open("Level_0/image/1.png", "wb") as f:
    f.write(png)
