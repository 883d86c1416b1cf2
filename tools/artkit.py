"""Small helpers for the art the game makes itself: PNG pictures written with zlib alone, OBJ
models, and the asset lists of assets/assets.json (entries are merged by name, so lists that
others write by hand keep their entries)."""

import json
import math
import os
import random
import struct
import zlib

from levelkit import ASSETS


def png_bytes(width, height, rows):
    """rows: height lists of width (r, g, b, a) tuples of 0..255."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def write_png(relative, width, height, pixel):
    """Writes assets/<relative> from pixel(x, y) -> (r, g, b, a)."""
    path = os.path.join(ASSETS, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    rows = [[tuple(max(0, min(255, int(round(c)))) for c in pixel(x, y)) for x in range(width)] for y in range(height)]
    with open(path, "wb") as f:
        f.write(png_bytes(width, height, rows))
    print("wrote", os.path.relpath(path))


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def value_noise(seed, scale):
    """A smooth tileable-enough 2D noise in 0..1 over a grid of `scale` pixels."""
    rnd = random.Random(seed)
    grid = {}

    def at(i, j):
        key = (i % 64, j % 64)
        if key not in grid:
            grid[key] = rnd.random()
        return grid[key]

    def noise(x, y):
        fx, fy = x / scale, y / scale
        i, j = math.floor(fx), math.floor(fy)
        tx, ty = fx - i, fy - j
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        top = at(i, j) + (at(i + 1, j) - at(i, j)) * tx
        bottom = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * tx
        return top + (bottom - top) * ty
    return noise


def write_obj(relative, vertices, faces, comment, uvs=None):
    """vertices: (x, y, z) in the game's space (x right, y up, z forward); faces: index triples
    (a, b, c) whose cross product (b - a) x (c - a) points outwards, as the game's primitives
    are; uvs, if given, one texture coordinate per vertex. OBJ files are right-handed, so z is
    written negated and the faces reversed; the loader undoes both."""
    path = os.path.join(ASSETS, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write("# %s\n# written by tools/make_art.py, %d triangles\n" % (comment, len(faces)))
        for x, y, z in vertices:
            f.write("v %.4f %.4f %.4f\n" % (x, y, -z))
        for u, v in uvs or ():
            f.write("vt %.4f %.4f\n" % (u, v))
        corner = "%d/%d" if uvs else "%d"
        for a, b, c in faces:
            ids = [(i + 1, i + 1) if uvs else (i + 1,) for i in (a, c, b)]
            f.write("f " + " ".join(corner % i for i in ids) + "\n")
    print("wrote", os.path.relpath(path))


def merge_assets(kind, entries):
    """Adds or replaces the named entries of one kind in assets/assets.json."""
    path = os.path.join(ASSETS, "assets.json")
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    current = doc.setdefault(kind, [])
    by_name = {e["name"]: e for e in entries}
    merged = [by_name.get(e["name"], e) for e in current]
    merged += [e for e in entries if e["name"] not in {c["name"] for c in current}]
    doc[kind] = merged
    with open(path, "w", encoding="utf-8") as f:
        f.write("{\n")
        kinds = list(doc.keys())
        for k, key in enumerate(kinds):
            items = doc[key]
            f.write(' "%s": [' % key)
            if items:
                f.write("\n")
                f.write(",\n".join("  " + json.dumps(item, ensure_ascii=False) for item in items))
                f.write("\n ")
            f.write("]" + ("," if k + 1 < len(kinds) else "") + "\n")
        f.write("}\n")
