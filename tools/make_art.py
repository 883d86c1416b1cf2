#!/usr/bin/env python3
"""Writes the game's own pictures, textures and models, and their entries in assets.json:
the map previews of the menus and lobby, the HUD icons, the crosshair and the blood overlay,
a few tileable surface textures, the banana model, and the materials and post-processing
profiles the renderer reads. Everything is drawn by code, nothing is downloaded."""

import math

from artkit import merge_assets, mix, value_noise, write_obj, write_png
from models import CHARACTER_PARTS, HELD_PARTS, PROP_PARTS

# ----- Map previews: a moor under each ambience's sky -------------------------------------------

PREVIEWS = {
    # name: zenith, horizon, ground, moon colour (or None), eyes
    "preview_dawn": ((70, 40, 60), (230, 140, 90), (40, 30, 24), (250, 210, 150)),
    "preview_night": ((4, 6, 14), (24, 32, 52), (8, 10, 12), (200, 210, 230)),
    "preview_halloween": ((18, 6, 20), (90, 40, 20), (14, 8, 6), (255, 150, 40)),
    "preview_blizzard": ((120, 130, 145), (205, 212, 222), (225, 230, 238), None),
    "preview_underworld": ((30, 2, 2), (120, 20, 10), (25, 6, 4), (255, 60, 30)),
}


def preview(zenith, horizon, ground, moon):
    w, h = 256, 144
    hills = value_noise(7, 24)

    def pixel(x, y):
        c = mix(zenith, horizon, y / (h * 0.7))
        if moon and math.hypot(x - 190, y - 40) < 16:
            c = moon
        line = h * 0.68 + 14 * (hills(x, 0) - 0.5)
        if y > line:
            c = mix(ground, (0, 0, 0), (y - line) / (h - line) * 0.7)
        # Dead trees: thin dark trunks with a few branches.
        for tx in (40, 96, 150):
            if abs(x - tx) < 2 and line - 40 < y <= line + 1:
                c = (5, 4, 4)
            if line - 34 < y < line - 20 and abs((x - tx) - (line - 20 - y) * 0.8) < 1.2:
                c = (5, 4, 4)
        return c + (255,)
    return w, h, pixel


# ----- HUD icons: white shapes on transparency, tinted by the HUD -------------------------------

def icon(shape):
    def pixel(x, y):
        return (255, 255, 255, 255 if shape(x + 0.5, y + 0.5) else 0)
    return 64, 64, pixel


def in_box(x, y, x0, y0, x1, y1):
    return x0 <= x <= x1 and y0 <= y <= y1


ICONS = {
    "icon_pistol": lambda x, y: in_box(x, y, 10, 18, 54, 30) or in_box(x, y, 12, 30, 26, 50) or in_box(x, y, 26, 30, 34, 36),
    "icon_flashlight": lambda x, y: in_box(x, y, 8, 26, 38, 38) or (38 <= x <= 56 and abs(y - 32) <= 6 + (x - 38) * 0.5),
    "icon_run": lambda x, y: math.hypot(x - 38, y - 12) < 6 or abs((x - 32) + (y - 32) * 0.3) < 4 and 18 < y < 42
                              or abs((x - 32) - (y - 42) * 0.8) < 3.5 and 40 < y < 58
                              or abs((x - 26) + (y - 42) * 0.7) < 3.5 and 40 < y < 58,
    "icon_stats": lambda x, y: in_box(x, y, 10, 40, 20, 54) or in_box(x, y, 27, 28, 37, 54) or in_box(x, y, 44, 14, 54, 54),
    "icon_chainsaw": lambda x, y: in_box(x, y, 6, 24, 30, 42) or (in_box(x, y, 30, 28, 60, 38) and (int(x) % 6 < 4 or 30 < y < 37)),
    "icon_knife": lambda x, y: in_box(x, y, 6, 29, 24, 37) or (24 <= x <= 58 and 27 <= y <= 34 - (x - 24) * 0.15),
}


def crosshair():
    def pixel(x, y):
        cx, cy = abs(x - 15.5), abs(y - 15.5)
        on = (cx < 1.1 and 4 < cy < 12) or (cy < 1.1 and 4 < cx < 12)
        return (255, 255, 255, 230 if on else 0)
    return 32, 32, pixel


def marker():
    """The campaign's objective marker: an amber ring over a point aiming down at the place."""
    def pixel(x, y):
        r = math.hypot(x - 31.5, y - 22)
        ring = 12 < r < 18
        point = 38 <= y <= 60 and abs(x - 31.5) <= (60 - y) * 0.45
        return (255, 190, 60, 235 if ring or point else 0)
    return 64, 64, pixel


def fade():
    """A plain white square the fade tints black and fades in."""
    return 4, 4, lambda x, y: (255, 255, 255, 255)


def blood_overlay():
    w, h = 256, 144
    spots = value_noise(11, 10)

    def pixel(x, y):
        edge = math.hypot((x - w / 2) / (w / 2), (y - h / 2) / (h / 2))
        a = max(0.0, min(1.0, (edge - 0.55) * 2.2 + (spots(x, y) - 0.5) * 0.8))
        return (120, 4, 4, 220 * a)
    return w, h, pixel


# ----- Surface textures (64 x 64, tiled by the materials) ---------------------------------------

def surface(seed, dark, light, scale=6, streaks=0.0):
    n1, n2 = value_noise(seed, scale), value_noise(seed + 1, scale / 3)

    def pixel(x, y):
        t = n1(x, y) * 0.7 + n2(x, y) * 0.3
        if streaks:
            t = t * (1 - streaks) + streaks * (0.5 + 0.5 * math.sin(x * 0.6 + n1(x, y) * 3))
        return mix(dark, light, t) + (255,)
    return 64, 64, pixel


def rotten_skin(seed, veins):
    """Skin gone bad: blotches of a second tone and dark veins over the base."""
    blotch, vein = value_noise(seed, 5), value_noise(seed + 7, 3)

    def pixel(x, y):
        t = blotch(x, y)
        c = mix((190, 200, 170), (255, 250, 230), t)
        if t < 0.3:
            c = mix(c, (120, 90, 80), (0.3 - t) * 3)
        if abs(vein(x, y) - 0.5) < 0.03 * veins:
            c = mix(c, (70, 40, 50), 0.7)
        return c + (255,)
    return 64, 64, pixel


def rags(seed):
    """Cloth worn to threads: weave, stains, and dark tears."""
    n, tear = value_noise(seed, 3), value_noise(seed + 3, 8)

    def pixel(x, y):
        weave = 0.85 + 0.15 * ((x + y) % 2)
        c = mix((150, 150, 160), (245, 245, 250), n(x, y)) if tear(x, y) > 0.22 else (40, 30, 30)
        if 0.5 < n(x * 0.5, y) < 0.56:
            c = mix(c, (120, 60, 50), 0.6)
        return tuple(v * weave for v in c) + (255,)
    return 64, 64, pixel


def roof_tiles():
    """Overlapping rows of tiles, each row a little offset and each tile its own shade."""
    n = value_noise(9, 2)

    def pixel(x, y):
        row = y // 8
        col = (x + (row % 2) * 4) // 8
        edge = (y % 8) >= 6 or ((x + (row % 2) * 4) % 8) == 0
        t = 0.4 + 0.6 * ((col * 37 + row * 11) % 7) / 6 * 0.5 + n(x, y) * 0.3
        return ((60, 45, 40) if edge else mix((150, 140, 135), (235, 225, 215), t)) + (255,)
    return 64, 64, pixel


def planks():
    n = value_noise(5, 4)

    def pixel(x, y):
        seam = (y % 16) < 1.5 or (x % 64) < 1.5
        grain = 0.5 + 0.5 * math.sin(x * 0.4 + n(x, y) * 4)
        return ((50, 32, 18) if seam else mix((120, 82, 46), (160, 116, 70), grain)) + (255,)
    return 64, 64, pixel


TEXTURES = {
    "tex_ground": surface(21, (200, 190, 170), (255, 250, 235)),
    "tex_snow": surface(22, (225, 230, 240), (255, 255, 255), scale=10),
    "tex_stone": surface(23, (150, 150, 150), (235, 235, 230), scale=4),
    "tex_skin": surface(24, (170, 190, 150), (255, 255, 235), scale=3),
    "tex_cloth": surface(25, (190, 190, 200), (250, 250, 255), scale=2, streaks=0.3),
    "tex_bark": surface(26, (160, 150, 140), (230, 220, 210), scale=3, streaks=0.6),
    "tex_planks": planks(),
    "tex_rot": rotten_skin(31, 1.0),
    "tex_rot_pale": rotten_skin(33, 0.4),
    "tex_rags": rags(35),
    "tex_roof": roof_tiles(),
}


# ----- The banana: a bent, tapered tube -----------------------------------------------------------

def banana():
    rings, sides = 12, 8
    vertices, faces = [], []
    for i in range(rings + 1):
        t = i / rings
        angle = (t - 0.5) * 1.6  # the bend, in radians along the arc
        cx, cy = math.sin(angle) * 0.35, -math.cos(angle) * 0.35 + 0.35
        radius = 0.055 * math.sin(math.pi * (0.08 + 0.84 * t)) + 0.012
        # The ring's plane is across the arc's direction.
        tx, ty = math.cos(angle), math.sin(angle)
        for s in range(sides):
            a = 2 * math.pi * s / sides
            nx, nz = math.cos(a), math.sin(a)
            # Across the arc: its normal in the bend's plane, and z.
            vertices.append((cx - ty * nx * radius, cy + tx * nx * radius, nz * radius))
    for i in range(rings):
        for s in range(sides):
            a, b = i * sides + s, i * sides + (s + 1) % sides
            c, d = a + sides, b + sides
            faces += [(a, b, c), (b, d, c)]
    # Close the two ends.
    for ring, flip in ((0, False), (rings, True)):
        centre = len(vertices)
        base = ring * sides
        vertices.append(tuple(sum(v[k] for v in vertices[base:base + sides]) / sides for k in range(3)))
        for s in range(sides):
            a, b = base + s, base + (s + 1) % sides
            faces.append((centre, a, b) if flip else (centre, b, a))
    return vertices, faces


def main():
    pictures = []
    for name, colours in PREVIEWS.items():
        write_png("pictures/%s.png" % name, *preview(*colours))
        pictures.append(name)
    for name, shape in ICONS.items():
        write_png("pictures/%s.png" % name, *icon(shape))
        pictures.append(name)
    write_png("pictures/crosshair.png", *crosshair())
    write_png("pictures/bloodhud.png", *blood_overlay())
    write_png("pictures/marker.png", *marker())
    write_png("pictures/fade.png", *fade())
    pictures += ["crosshair", "bloodhud", "marker", "fade"]
    for name, art in TEXTURES.items():
        write_png("textures/%s.png" % name, *art)
    merge_assets("picture", [{"name": n, "file": "pictures/%s.png" % n} for n in pictures] +
                 [{"name": n, "file": "textures/%s.png" % n} for n in TEXTURES])

    vertices, faces = banana()
    write_obj("models/banana.obj", vertices, faces, "a banana, 0.7 long, lying along x")
    models = [{"name": "banana", "file": "models/banana.obj"}]
    for parts in (CHARACTER_PARTS, HELD_PARTS, PROP_PARTS):
        models += [make().write(name, comment) for name, (make, comment) in parts.items()]
    merge_assets("model", models)

    merge_assets("material", MATERIALS)
    merge_assets("profile", PROFILES)


# The zenith colours of the skies (the horizon takes the fog's colour), then the surfaces.
MATERIALS = [
    {"name": "sky_dusk", "color": "#5a3448", "unlit": True},
    {"name": "sky_night", "color": "#020308", "unlit": True},
    {"name": "sky_blizzard", "color": "#7d8896", "unlit": True},
    {"name": "sky_bloody", "color": "#1a0202", "unlit": True},
    {"name": "ground_dirt", "color": "#5b4a38", "texture": "tex_ground", "tiling": [40, 40]},
    {"name": "ground_snow", "color": "#d8dee8", "texture": "tex_snow", "tiling": [30, 30]},
    {"name": "ground_ash", "color": "#3a1a14", "texture": "tex_ground", "tiling": [40, 40]},
    {"name": "wall_stone", "color": "#6a665e", "texture": "tex_stone", "tiling": [20, 1]},
    {"name": "crate_wood", "color": "#ffffff", "texture": "tex_planks"},
    {"name": "tree_bark", "color": "#3a2e26", "texture": "tex_bark"},
    {"name": "zombie_skin", "color": "#6f7d55", "texture": "tex_rot"},
    {"name": "zombie_cloth", "color": "#6a5e6e", "texture": "tex_rags"},
    # The other two kinds of pogrel: a pale, bloated one in a grey shirt, a burnt one in red rags.
    {"name": "zombie_skin_pale", "color": "#a3aab0", "texture": "tex_rot_pale"},
    {"name": "zombie_cloth_pale", "color": "#5e6468", "texture": "tex_rags"},
    {"name": "burnt_skin", "color": "#5a3a2c", "texture": "tex_rot"},
    {"name": "zombie_cloth_red", "color": "#5a2424", "texture": "tex_rags"},
    {"name": "pogrel_skin", "color": "#8a8a6a", "texture": "tex_rot_pale"},
    {"name": "creature_skin", "color": "#2a1c1e", "texture": "tex_rot"},
    {"name": "creature_hide", "color": "#1c1416", "texture": "tex_rags"},
    {"name": "creature_eyes", "color": "#ff3020", "emissive": "#ff2010", "unlit": True},
    {"name": "zombie_eyes", "color": "#ffdd44", "emissive": "#ffcc33", "unlit": True},
    {"name": "blood", "color": "#5a0808"},
    {"name": "player_cloth", "color": "#2f3b4f", "texture": "tex_cloth"},
    {"name": "player_skin", "color": "#c8a07a", "texture": "tex_skin"},
    {"name": "npc_cloth", "color": "#5a4a2a", "texture": "tex_cloth"},
    {"name": "metal_dark", "color": "#2a2a2e"},
    {"name": "metal_gun", "color": "#3c3e44"},
    {"name": "player_glove", "color": "#3a2e24", "texture": "tex_cloth"},
    {"name": "metal_light", "color": "#9a9ca3"},
    {"name": "wood_handle", "color": "#4a3020"},
    {"name": "banana_peel", "color": "#e8cf3a", "emissive": "#2a2408"},
    {"name": "battery", "color": "#2a6a3a", "emissive": "#06140a"},
    {"name": "ammo_box", "color": "#8a7030"},
    {"name": "lamp_glass", "color": "#fff4d0", "emissive": "#fff0c0", "unlit": True},
    {"name": "moon", "color": "#dfe6ff", "emissive": "#202430", "unlit": True},
    {"name": "fire", "color": "#ff8a20", "emissive": "#ff6010", "unlit": True},
    # The banks along the maps' walls, their ground's colour with the texture laid across the
    # slope's few metres and along its length alike.
    {"name": "bank_ground_grass", "color": "#3d4a2a", "texture": "tex_ground", "tiling": [2, 40]},
    {"name": "bank_ground_dirt", "color": "#5b4a38", "texture": "tex_ground", "tiling": [2, 34]},
    {"name": "bank_ground_snow", "color": "#d8dee8", "texture": "tex_snow", "tiling": [2, 30]},
    {"name": "bank_ground_ash", "color": "#3a1a14", "texture": "tex_ground", "tiling": [2, 37]},
    {"name": "roof_tiles", "color": "#6a3a2c", "texture": "tex_roof", "tiling": [3, 3]},
    {"name": "roof_slate", "color": "#3a3c44", "texture": "tex_roof", "tiling": [3, 3]},
    {"name": "window_warm", "color": "#e0a850", "emissive": "#3a2008"},
    {"name": "window_dark", "color": "#141210"},
    {"name": "pumpkin", "color": "#d06a10", "texture": "tex_skin", "emissive": "#200800"},
    {"name": "bone", "color": "#d8d0b8", "texture": "tex_stone"},
]

# Full profiles grade the picture; lite ones keep only the cheap vignette (and the night's
# lower exposure, so that the lite night is as dark as the full one).
PROFILES = [
    {"name": "pp_full_dawn", "exposure": 1.0, "contrast": 1.08, "saturation": 0.9, "tint": "#ffe8d0", "vignette": 0.4},
    {"name": "pp_full_night", "exposure": 0.8, "contrast": 1.15, "saturation": 0.55, "tint": "#c8d4ff", "vignette": 0.65},
    {"name": "pp_full_blizzard", "exposure": 1.0, "contrast": 0.95, "saturation": 0.6, "tint": "#e4eeff", "vignette": 0.35},
    {"name": "pp_full_bloody", "exposure": 0.95, "contrast": 1.12, "saturation": 0.85, "tint": "#ffb8a8", "vignette": 0.55},
    {"name": "pp_lite_dawn", "vignette": 0.3},
    {"name": "pp_lite_night", "exposure": 0.8, "vignette": 0.5},
    {"name": "pp_lite_blizzard", "vignette": 0.25},
    {"name": "pp_lite_bloody", "vignette": 0.45},
]

if __name__ == "__main__":
    main()
