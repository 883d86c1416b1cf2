#!/usr/bin/env python3
"""Writes the game's icon: a blood moon over a dark moor, with a pogrel's two eyes glowing on
the horizon. assets/icon.png (64 px) is the window's icon; packaging/icons/ holds the desktop's
128 and 256 px PNGs and a scalable SVG of the same picture. Pure python (zlib), so it runs
anywhere the game builds."""

import math
import struct
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BASE = 64  # the picture is drawn on a 64-unit square and scaled to each size
WINDOW_ICON = ROOT / "assets" / "icon.png"
DESKTOP_ICONS = ROOT / "packaging" / "icons"

SKY_TOP, SKY_BOTTOM = (38, 10, 18), (8, 6, 14)
MOON = (200, 40, 36)
GROUND_TOP, GROUND_BOTTOM = (14, 16, 12), (4, 4, 4)
EYES = (255, 230, 90)
CORNER = 10
MOON_CENTRE, MOON_RADIUS = (40, 22), 13
EYE_CENTRES, EYE_RADIUS = ((22, 49), (29, 49)), 1.8


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def ground_line(x):
    """The moor: a low rolling line of hills."""
    return 44 + 3 * math.sin(x / 7) + 2 * math.sin(x / 3 + 1)


def pixel(x, y, size):
    scale = BASE / size
    cx, cy = (x + 0.5) * scale, (y + 0.5) * scale
    # A rounded square, so the icon has soft corners on any desktop.
    qx, qy = max(CORNER - cx, cx - (BASE - CORNER), 0), max(CORNER - cy, cy - (BASE - CORNER), 0)
    if math.hypot(qx, qy) > CORNER:
        return (0, 0, 0, 0)
    sky = mix(SKY_TOP, SKY_BOTTOM, cy / BASE)
    moon = math.hypot(cx - MOON_CENTRE[0], cy - MOON_CENTRE[1]) / MOON_RADIUS
    colour = mix(MOON, sky, min(1.0, max(0.0, (moon - 0.85) * 6))) if moon < 1.0 else sky
    ground = ground_line(cx)
    if cy > ground:
        colour = mix(GROUND_TOP, GROUND_BOTTOM, (cy - ground) / (BASE - ground))
    for ex, ey in EYE_CENTRES:
        if math.hypot(cx - ex, cy - ey) < EYE_RADIUS:
            colour = EYES
    return colour + (255,)


def png(size):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = ([pixel(x, y, size) for x in range(size)] for y in range(size))
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def hex_colour(rgb):
    return "#%02x%02x%02x" % rgb


def svg():
    hills = " ".join(f"L{x:.1f},{ground_line(x):.2f}" for x in [i * 0.5 for i in range(BASE * 2 + 1)])
    eyes = "".join(f'<circle cx="{ex}" cy="{ey}" r="{EYE_RADIUS}" fill="{hex_colour(EYES)}"/>' for ex, ey in EYE_CENTRES)
    mx, my = MOON_CENTRE
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="{BASE}" height="{BASE}" viewBox="0 0 {BASE} {BASE}">
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{hex_colour(SKY_TOP)}"/><stop offset="1" stop-color="{hex_colour(SKY_BOTTOM)}"/>
    </linearGradient>
    <linearGradient id="ground" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{hex_colour(GROUND_TOP)}"/><stop offset="1" stop-color="{hex_colour(GROUND_BOTTOM)}"/>
    </linearGradient>
    <radialGradient id="moon">
      <stop offset="0.85" stop-color="{hex_colour(MOON)}"/><stop offset="1" stop-color="{hex_colour(MOON)}" stop-opacity="0"/>
    </radialGradient>
    <clipPath id="tile"><rect width="{BASE}" height="{BASE}" rx="{CORNER}"/></clipPath>
  </defs>
  <g clip-path="url(#tile)">
    <rect width="{BASE}" height="{BASE}" fill="url(#sky)"/>
    <circle cx="{mx}" cy="{my}" r="{MOON_RADIUS}" fill="url(#moon)"/>
    <path d="M0,{BASE} {hills} L{BASE},{BASE} Z" fill="url(#ground)"/>
    {eyes}
  </g>
</svg>
"""


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)
    print(f"wrote {path}")


write(WINDOW_ICON, png(BASE))
for size in (128, 256):
    write(DESKTOP_ICONS / f"dreadmoor-{size}.png", png(size))
write(DESKTOP_ICONS / "dreadmoor.svg", svg().encode())
