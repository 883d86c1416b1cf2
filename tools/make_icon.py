#!/usr/bin/env python3
"""Writes assets/icon.png, the window's icon: a blood moon over a dark moor, with a pogrel's
two eyes glowing on the horizon. Pure python (zlib), so it runs anywhere the game builds."""

import math
import struct
import zlib
from pathlib import Path

SIZE = 64
OUT = Path(__file__).resolve().parent.parent / "assets" / "icon.png"


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def pixel(x, y):
    cx, cy = x + 0.5, y + 0.5
    # A rounded square, so the icon has soft corners on any desktop.
    corner = 10
    qx, qy = max(corner - cx, cx - (SIZE - corner), 0), max(corner - cy, cy - (SIZE - corner), 0)
    if math.hypot(qx, qy) > corner:
        return (0, 0, 0, 0)
    sky = mix((38, 10, 18), (8, 6, 14), cy / SIZE)
    moon = math.hypot(cx - 40, cy - 22) / 13
    colour = mix((200, 40, 36), sky, min(1.0, max(0.0, (moon - 0.85) * 6))) if moon < 1.0 else sky
    # The moor: a low rolling line of hills.
    ground = 44 + 3 * math.sin(cx / 7) + 2 * math.sin(cx / 3 + 1)
    if cy > ground:
        colour = mix((14, 16, 12), (4, 4, 4), (cy - ground) / (SIZE - ground))
    for ex in (22, 29):
        if math.hypot(cx - ex, cy - 49) < 1.8:
            colour = (255, 230, 90)
    return colour + (255,)


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


OUT.write_bytes(png(SIZE, SIZE, [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]))
print(f"wrote {OUT}")
