"""The ground of the campaign: five areas in a row, north (+z) from the player's start, each with
its own look. The road runs between stone walls; the woods are wider, hemmed by rocks, with
trees and boulders off the path; the village is a street between wooden houses; the chapel is a
stone hall with a door at each end; the camp on the hill is a palisade round tents and a radio
mast. Each area is one walkable ground block with solid, visible edges; where a narrower area
meets a wider one, a cross wall closes the gap and leaves the narrower one's width open.

The middle of every area (|dx| < PATH_CLEAR) is kept free: that is the way the marker leads."""

import math

from levelkit import component, obj, shape

X = 436.38
GROUND_TOP = 2.17
PATH_CLEAR = 5.0
WALL_HEIGHT = 4.0


class Area:
    def __init__(self, name, z0, z1, half, ground, edge, footsteps="Terrain"):
        self.name, self.z0, self.z1, self.half, self.ground, self.edge = name, z0, z1, half, ground, edge
        self.footsteps = footsteps


AREAS = [
    Area("Road", 40, 320, 12, "ground_dirt", "wall_stone"),
    Area("Woods", 320, 800, 20, "ground_grass", "rock"),
    Area("Village", 800, 1060, 30, "ground_dirt", "wall_wood"),
    Area("Chapel", 1060, 1150, 14, "crate_wood", "wall_stone", footsteps="Untagged"),
    Area("Camp", 1150, 1400, 28, "ground_grass", "wall_wood"),
]


def area_at(z):
    for a in AREAS:
        if a.z0 <= z < a.z1:
            return a
    return AREAS[-1]


def at(z, dx=0.0, dy=0.0):
    return (round(X + dx, 4), round(GROUND_TOP + dy, 4), z)


def solid(name, material, size, position, rotation=None, mesh="box"):
    """A block that stops the player and is seen: a collider and the shape it is drawn as."""
    return obj(name, component("BoxCollider", size=list(size)), shape(mesh, material, size=size), tag="Terrain",
               position=position, rotation=rotation)


def ground(a):
    size = [2 * a.half + 2, 1, a.z1 - a.z0]
    return obj("Ground" + a.name, component("BoxCollider", size=size), component("NavStatic"),
               shape("box", a.ground, size=size, shadows=False), tag=a.footsteps,
               position=at((a.z0 + a.z1) / 2, dy=-0.5))


def edges(a):
    length = a.z1 - a.z0
    middle = (a.z0 + a.z1) / 2
    return [solid(a.name + "WallWest", a.edge, (1, WALL_HEIGHT, length), at(middle, dx=-a.half - 0.5, dy=2)),
            solid(a.name + "WallEast", a.edge, (1, WALL_HEIGHT, length), at(middle, dx=a.half + 0.5, dy=2))]


def cross_wall(name, z, outer, opening, material):
    """A wall across the way at z from `opening` to `outer` on each side."""
    width = outer - opening
    if width <= 0:
        return []
    return [solid(name + side, material, (width + 1, WALL_HEIGHT, 1), at(z, dx=sign * (opening + width / 2 + 0.5), dy=2))
            for side, sign in (("West", -1), ("East", 1))]


def boundaries():
    walls = [solid("WallSouth", AREAS[0].edge, (2 * AREAS[0].half, WALL_HEIGHT, 1), at(AREAS[0].z0 - 0.5, dy=2)),
             solid("WallNorth", AREAS[-1].edge, (2 * AREAS[-1].half + 2, WALL_HEIGHT, 1), at(AREAS[-1].z1 + 0.5, dy=2))]
    for a, b in zip(AREAS, AREAS[1:]):
        wide, narrow = (a, b) if a.half > b.half else (b, a)
        walls += cross_wall("Cross" + a.name + b.name, a.z1, wide.half, narrow.half, wide.edge)
    return walls


# ----- What stands in each area, off the path ------------------------------------------------

def scatter(z0, z1, half, step, seed):
    """Places on both sides of the path, every `step` units, in a fixed pseudo-random pattern."""
    places = []
    z = z0 + step / 2
    i = seed
    while z < z1 - 2:
        for side in (-1, 1):
            i += 1
            wobble = (math.sin(i * 12.9898) * 43758.5453) % 1.0
            dx = side * (PATH_CLEAR + 2 + wobble * (half - PATH_CLEAR - 4))
            places.append((round(z + (wobble - 0.5) * step * 0.6, 2), round(dx, 2)))
        z += step
    return places


def tree(name, z, dx, height):
    trunk = (0.7, height, 0.7)
    return obj(name, component("BoxCollider", size=list(trunk), center=[0, height / 2, 0]),
               shape("cylinder", "tree_bark", size=trunk, center=(0, height / 2, 0)),
               shape("sphere", "ground_grass", size=(4.5, 4.0, 4.5), center=(0, height + 1.2, 0)),
               tag="Terrain", position=at(z, dx=dx))


def woods_props():
    a = AREAS[1]
    trees = [tree("Tree%d" % i, z, dx, 6 + (i % 3) * 1.5) for i, (z, dx) in enumerate(scatter(a.z0 + 6, a.z1, a.half, 12, 3))]
    rocks = [solid("Boulder%d" % i, "rock", (2.2, 1.6, 2.0), at(z, dx=dx * 0.8, dy=0.8), mesh="sphere")
             for i, (z, dx) in enumerate(scatter(a.z0 + 20, a.z1, a.half, 40, 11))]
    return trees + rocks


def house(name, z, dx, width=8, depth=9, height=5):
    return obj(name, component("BoxCollider", size=[width, height, depth], center=[0, height / 2, 0]),
               shape("box", "wall_wood", size=(width, height, depth), center=(0, height / 2, 0)),
               shape("box", "crate_wood", size=(width + 1, 0.6, depth + 1), center=(0, height + 0.3, 0)),
               tag="Terrain", position=at(z, dx=dx))


def village_props():
    a = AREAS[2]
    houses = []
    z = a.z0 + 14
    i = 0
    while z < a.z1 - 12:
        for side in (-1, 1):
            if (i + side) % 5 == 0:
                continue  # a gap between the houses: an alley zombies come out of
            houses.append(house("House%d" % len(houses), z, side * (PATH_CLEAR + 11 + (i % 2) * 3)))
        z += 16
        i += 1
    return houses


def chapel_props():
    a = AREAS[3]
    pews = []
    for i, z in enumerate(range(a.z0 + 14, a.z1 - 14, 8)):
        for side in (-1, 1):
            pews.append(solid("Pew%d%s" % (i, "W" if side < 0 else "E"), "wood_handle", (5, 0.9, 1.0),
                              at(z, dx=side * (PATH_CLEAR + 3), dy=0.45)))
    altar = solid("Altar", "wall_stone", (4, 1.2, 2), at(a.z1 - 8, dx=-9, dy=0.6))
    return pews + [altar]


def tent(name, z, dx):
    return solid(name, "crate_wood", (5, 2.6, 6), at(z, dx=dx, dy=1.3))


# The tents stand clear of the radio and of the ground the last stand is fought on.
TENTS = [(1185, -12), (1190, 14), (1220, -18), (1225, 18), (1375, -15), (1378, 16)]


def camp_props():
    tents = [tent("Tent%d" % i, z, dx) for i, (z, dx) in enumerate(TENTS)]
    mast = solid("RadioMast", "metal_dark", (0.6, 12, 0.6), at(1300, dx=9, dy=6))
    return tents + [mast]


def terrain():
    """Every area's ground, edges and props, and the walls between the areas."""
    grounds = [ground(a) for a in AREAS]
    walls = [w for a in AREAS for w in edges(a)] + boundaries()
    props = woods_props() + village_props() + chapel_props() + camp_props()
    return [*grounds,
            obj("Walls", component("NavStatic", walkable=False), children=walls),
            obj("Props", component("NavStatic", walkable=False), children=props)]
