"""The game's models, each a function returning a meshkit.Mesh with its pivot where it turns:
a limb at its upper joint hanging down -y, a torso at the waist, a head at the neck, a prop at
its foot. The bodies in tools/bodies.py put one limb object per part under a figure, so the
animator's tracks swing them. Faces look +z (the game's forward)."""

import math

from meshkit import Mesh, limb

# ----- Bodies -------------------------------------------------------------------------------------


def skull(jaw_gap=0.0, brow=0.015):
    """A head from the neck up: a skull narrowed at the temples and a little forward of the
    neck, a brow ridge, a nose and cheekbones. The jaw is its own part."""
    rings = [(0, 0.0, 0.0, 0.05, 0.05), (0, 0.06, 0.01, 0.075, 0.08), (0, 0.1 + jaw_gap, 0.025, 0.1, 0.11),
             (0, 0.16, 0.03, 0.105, 0.12), (0, 0.215, 0.025, 0.1, 0.115), (0, 0.27, 0.01, 0.08, 0.09),
             (0, 0.305, 0.0, 0.04, 0.045)]
    m = Mesh().tube(rings, sides=8, cap_start=True, cap_end=True, twist=math.pi / 8, v_scale=3.0)
    m.block((0, 0.2, 0.135), (0.17, 0.025, 0.03 + brow))          # brow ridge over the eyes
    m.block((0, 0.15, 0.15), (0.03, 0.06, 0.035), taper=0.5)       # nose
    for x in (-0.07, 0.07):
        m.block((x, 0.135, 0.105), (0.04, 0.03, 0.05))             # cheekbones
    return m


def jaw():
    """The lower jaw, hinged under the ears: a wedge forward and down to the chin."""
    m = Mesh().block((0, -0.025, 0.07), (0.15, 0.05, 0.12), taper=0.85, skew=(0, 0.01))
    m.block((0, -0.01, 0.125), (0.1, 0.02, 0.012))                 # a row of teeth
    return m


def torso(hunch=0.08, width=0.24, depth=0.13, torn=True):
    """From the waist (origin) to the base of the neck at y 0.58: broad shoulders over a thin
    belly, the upper chest carried forward by `hunch` (a zombie's stoop)."""
    rings = [(0, 0.0, 0.0, 0.15, 0.1), (0, 0.12, 0.0, 0.14, 0.095), (0, 0.28, hunch * 0.3, 0.18, 0.12),
             (0, 0.44, hunch * 0.7, width, depth), (0, 0.54, hunch, width * 0.95, depth * 0.85),
             (0, 0.6, hunch, 0.07, 0.06)]
    m = Mesh().tube(rings, sides=8, twist=math.pi / 8, v_scale=2.0)
    if torn:
        m.block((-0.09, 0.2, 0.1), (0.08, 0.06, 0.02), taper=0.3)   # a flap of torn cloth
    return m


def pelvis():
    return Mesh().block((0, -0.04, 0), (0.3, 0.16, 0.18), taper=1.15)


def upper_arm(length=0.34, radius=0.055):
    return Mesh().tube(limb(radius, radius * 0.8, length), sides=6, v_scale=2.0)


def forearm(length=0.3, radius=0.045, claws=True):
    """A forearm with its hand: a flat palm and fingers that curl, longer and hooked on a zombie."""
    finger = 0.14 if claws else 0.09
    rings = limb(radius, radius * 0.75, length, bulge=0.008) + [
        (0, -length - 0.04, 0.005, 0.05, 0.022), (0, -length - 0.1, 0.015, 0.052, 0.02),
        (0, -length - 0.1 - finger, 0.04 if claws else 0.02, 0.035, 0.012)]
    m = Mesh().tube(rings, sides=6, v_scale=2.0)
    m.block((0.045, -length - 0.06, 0.02), (0.02, 0.06, 0.02))     # the thumb
    return m


def thigh(length=0.45, radius=0.085):
    return Mesh().tube(limb(radius, radius * 0.7, length), sides=6, v_scale=2.0)


def shin(length=0.44, radius=0.06):
    """A shin and its foot, the sole at -length - 0.06."""
    m = Mesh().tube(limb(radius, radius * 0.75, length, bulge=0.012), sides=6, v_scale=2.0)
    m.block((0, -length - 0.03, 0.06), (0.1, 0.06, 0.24), taper=0.8, skew=(0, 0.02))
    return m


def hunched_back():
    """The creature's spine ridge: a row of knobs along its back."""
    m = Mesh()
    for i in range(4):
        m.block((0, 0.18 + i * 0.11, -0.1 - i * 0.01), (0.05, 0.05, 0.06), taper=0.3)
    return m


# ----- In the hand --------------------------------------------------------------------------------


def pistol_frame():
    """The frame under the slide: the grip raked back, the trigger guard and the dust cover."""
    m = Mesh().block((0, 0.0, 0.05), (0.03, 0.022, 0.16))
    first = len(m.vertices)
    m.block((0, -0.05, 0.0), (0.029, 0.095, 0.045))
    m.transformed(first, rotate_x=-14, offset=(0, 0, -0.012))
    m.block((0, -0.028, 0.05), (0.008, 0.006, 0.05))                 # the trigger guard's bar
    m.block((0, -0.018, 0.075), (0.008, 0.03, 0.006))
    m.block((0, -0.02, 0.04), (0.006, 0.018, 0.006))                 # the trigger
    return m


def pistol_slide():
    """The slide with its sights and ejection port; it runs back on a shot and on the bolt."""
    m = Mesh().block((0, 0.024, 0.055), (0.028, 0.026, 0.17))
    m.block((0, 0.04, 0.13), (0.006, 0.008, 0.008))                  # the front sight
    for x in (-0.009, 0.009):
        m.block((x, 0.04, -0.02), (0.006, 0.008, 0.01))              # the notch of the rear sight
    for i in range(4):
        m.block((0, 0.024, -0.015 + i * 0.008), (0.03, 0.02, 0.003))  # grip serrations
    return m


def pistol_barrel():
    ring = [(0, 0, 0, 0.007, 0.007), (0, 0.02, 0, 0.007, 0.007)]
    m = Mesh().tube(ring, sides=6)
    return m.transformed(0, rotate_x=90, offset=(0, 0.022, 0.14))


def pistol_magazine():
    """The magazine: dropped out of the grip and pushed back in on a reload."""
    m = Mesh().block((0, -0.045, 0.0), (0.022, 0.085, 0.034))
    m.block((0, -0.09, 0.0), (0.026, 0.01, 0.04))                    # the base plate
    m.block((0, 0.0, 0.004), (0.01, 0.008, 0.02))                    # the top round
    return m.transformed(0, rotate_x=-14, offset=(0, -0.005, -0.012))


def knife_blade():
    """A clip-point blade from the guard forward, its edge down."""
    m = Mesh()
    ring = [(0, 0.0, 0, 0.004, 0.016), (0, 0.12, 0, 0.003, 0.015), (0, 0.17, 0.004, 0.002, 0.008),
            (0, 0.2, 0.008, 0.0005, 0.001)]
    m.tube(ring, sides=4)
    m.transformed(0, rotate_x=90, offset=(0, 0, 0.02))
    m.block((0, 0, 0.015), (0.014, 0.05, 0.012))                     # the guard
    return m


def knife_handle():
    ring = [(0, 0.0, 0, 0.013, 0.017), (0, 0.04, 0, 0.015, 0.019), (0, 0.09, 0, 0.013, 0.016),
            (0, 0.1, 0, 0.016, 0.02)]
    m = Mesh().tube(ring, sides=6, v_scale=4.0)
    return m.transformed(0, rotate_x=-90, offset=(0, 0, 0.01))


def hand():
    """A gloved hand closed round a grip, with the cuff of a sleeve behind it."""
    m = Mesh().block((0, -0.03, -0.02), (0.05, 0.08, 0.09))
    for i in range(4):
        m.block((-0.028, -0.005 - i * 0.02, 0.01), (0.02, 0.017, 0.05))  # fingers round the grip
    m.block((0.03, 0.0, 0.02), (0.018, 0.02, 0.05))                      # the thumb
    cuff = [(0, 0, 0, 0.035, 0.035), (0, 0.22, 0, 0.045, 0.045)]
    first = len(m.vertices)
    m.tube(cuff, sides=6)
    m.transformed(first, rotate_x=-80, offset=(0, -0.06, -0.06))
    return m


# ----- Pickups ------------------------------------------------------------------------------------


def battery_cell():
    """A D cell standing on its foot: the body, then the contact."""
    rings = [(0, 0.0, 0, 0.06, 0.06), (0, 0.005, 0, 0.065, 0.065), (0, 0.235, 0, 0.065, 0.065),
             (0, 0.24, 0, 0.05, 0.05)]
    m = Mesh().tube(rings, sides=10, v_scale=4.0)
    m.tube([(0, 0.24, 0, 0.02, 0.02), (0, 0.26, 0, 0.018, 0.018)], sides=6)
    return m


def magazine_pickup():
    """A full magazine lying on its side, the top round showing."""
    m = Mesh().block((0, 0.025, 0), (0.26, 0.05, 0.07))
    m.block((-0.14, 0.025, 0), (0.03, 0.06, 0.08))
    m.block((0.14, 0.028, 0), (0.03, 0.02, 0.04))
    return m


CHARACTER_PARTS = {
    "fig_skull": (skull, "a head from the neck up"),
    "fig_jaw": (jaw, "a lower jaw, hinged at the origin"),
    "fig_torso_hunched": (torso, "a stooped torso from the waist"),
    "fig_torso": (lambda: torso(hunch=0.0, width=0.22, depth=0.12, torn=False), "an upright torso from the waist"),
    "fig_pelvis": (pelvis, "hips"),
    "fig_upper_arm": (upper_arm, "an upper arm from the shoulder"),
    "fig_forearm_claw": (forearm, "a forearm and a clawed hand from the elbow"),
    "fig_forearm": (lambda: forearm(claws=False), "a forearm and hand from the elbow"),
    "fig_thigh": (thigh, "a thigh from the hip"),
    "fig_shin": (shin, "a shin and foot from the knee"),
    "fig_spine_ridge": (hunched_back, "knobs of a spine"),
}

HELD_PARTS = {
    "pistol_frame": (pistol_frame, "a pistol's frame and grip"),
    "pistol_slide": (pistol_slide, "a pistol's slide with its sights"),
    "pistol_barrel": (pistol_barrel, "a pistol's barrel"),
    "pistol_magazine": (pistol_magazine, "a pistol's magazine in the grip"),
    "knife_blade": (knife_blade, "a knife's blade and guard"),
    "knife_handle": (knife_handle, "a knife's handle"),
    "fp_hand": (hand, "a hand round a grip and its cuff"),
    "battery_cell": (battery_cell, "a battery"),
    "magazine_pickup": (magazine_pickup, "a magazine lying down"),
}


# ----- Props: unit-sized where a block's collider gives their size (they fill the cube from
# -0.5 to 0.5, scaled by the block), in metres where they stand on their own. ------------------

from meshkit import prism  # noqa: E402


def house_walls():
    """A house's walls up to the eaves (the lower 0.65 of its block), a door and a chimney."""
    m = Mesh().block((0, -0.175, 0), (1.0, 0.65, 1.0))
    m.block((0.3, 0.3, 0.25), (0.08, 0.4, 0.08))                     # the chimney
    return m


def house_roof():
    """A gabled roof over the walls, its ridge along x, overhanging a little."""
    m = Mesh()
    prism(m, [(-0.54, 0.15), (0.54, 0.15), (0.0, 0.5)], -0.52, 0.52)
    return _turn_y(m)


def _turn_y(m):
    """Turns a mesh a quarter round y (x becomes z): the gable then faces the street."""
    m.vertices = [(z, y, -x) for x, y, z in m.vertices]
    return m


def house_windows():
    """Shuttered windows and a door, a hair proud of the walls."""
    m = Mesh()
    for x in (-0.3, 0.3):
        m.block((x, -0.05, -0.505), (0.14, 0.14, 0.01))
        m.block((x, -0.05, 0.505), (0.14, 0.14, 0.01))
    m.block((0, -0.3, -0.505), (0.14, 0.4, 0.01))
    return m


def headstone():
    """A grave: an arched slab on a low plinth, leaning a touch."""
    m = Mesh()
    arch = [(-0.4, -0.3), (0.4, -0.3), (0.4, 0.2)] + [
        (0.4 * math.cos(a), 0.2 + 0.3 * math.sin(a)) for a in (math.pi * k / 6 for k in range(1, 6))] + [(-0.4, 0.2)]
    prism(m, arch, -0.3, 0.3)
    m.transformed(0, rotate_x=-4)
    m.block((0, -0.42, 0), (1.0, 0.16, 1.0))
    return m


def grave_cross():
    m = Mesh().block((0, -0.05, 0), (0.22, 0.9, 0.6))
    m.block((0, 0.18, 0), (0.9, 0.18, 0.6))
    m.block((0, -0.45, 0), (1.0, 0.1, 1.0))
    return m


def rock(seed):
    return lambda: Mesh().lump((0, 0, 0), (0.52, 0.5, 0.52), seed, rough=0.45, rings=5, sides=7)


def broken_pillar():
    """A column snapped off at a slant, on its square base."""
    m = Mesh()
    rings = [(0, -0.42, 0, 0.34, 0.34), (0, 0.3, 0, 0.32, 0.32), (0, 0.42, 0.04, 0.3, 0.3)]
    m.tube(rings, sides=8, cap_start=False, cap_end=False, v_scale=2.0)
    # The top ring (the last nine vertices) snaps off at a slant, jagged.
    for v in range(len(m.vertices) - 9, len(m.vertices)):
        x, y, z = m.vertices[v]
        m.vertices[v] = (x, y + 0.12 * x / 0.3 - 0.05 * (v % 3), z)
    m.block((0, -0.46, 0), (1.0, 0.08, 1.0))
    return m


def fence():
    """A length of fence along x: posts and two rails, one of them broken."""
    m = Mesh()
    for x in (-0.48, -0.16, 0.16, 0.48):
        m.block((x, 0, 0), (0.04, 1.0, 0.9))
    m.block((0, 0.25, 0), (1.0, 0.08, 0.5))
    m.block((-0.25, -0.15, 0), (0.5, 0.08, 0.5))
    return m


def dead_tree(seed):
    """A dead tree about 5 m tall: a leaning trunk and a few bare branches."""
    def make():
        import random as _random
        rnd = _random.Random(seed)
        m = Mesh()
        m.tube([(0, 0, 0, 0.28, 0.28), (0.05, 1.5, 0, 0.2, 0.2), (0.15, 3.2, 0.05, 0.13, 0.13),
                (0.2, 4.6, 0.1, 0.04, 0.04)], sides=6, v_scale=0.5)
        for k in range(4):
            first = len(m.vertices)
            m.tube([(0, 0, 0, 0.07, 0.07), (0, 1.2, 0, 0.025, 0.025), (0.1, 1.7, 0, 0.008, 0.008)], sides=5,
                   v_scale=0.5)
            height = 1.8 + k * 0.7 + rnd.random() * 0.3
            lean = 40 + rnd.random() * 25
            m.transformed(first, rotate_z=lean * (1 if k % 2 else -1), rotate_x=rnd.random() * 40 - 20,
                          offset=(0.05 + 0.04 * k, height, 0))
        return m
    return make


def lamp_post():
    """A street lamp 3.2 m tall: a post, an arm and the lamp's housing."""
    m = Mesh().tube([(0, 0, 0, 0.12, 0.12), (0, 0.25, 0, 0.08, 0.08), (0, 3.2, 0, 0.06, 0.06)], sides=6)
    m.block((0.3, 3.15, 0), (0.65, 0.06, 0.06))
    m.block((0.55, 3.05, 0), (0.22, 0.12, 0.22), taper=0.5)
    return m


def lamp_glass():
    return Mesh().block((0.55, 2.93, 0), (0.16, 0.14, 0.16), taper=1.2)


def pumpkin():
    """A carved pumpkin, 0.5 across: a ribbed ball and its stalk."""
    m = Mesh()
    rings = []
    for i in range(7):
        phi = math.pi * i / 6
        rings.append((0, 0.2 - 0.2 * math.cos(phi), 0, 0.26 * math.sin(phi) + 0.001, 0.24 * math.sin(phi) + 0.001))
    m.tube(rings, sides=10)
    for v in range(len(m.vertices)):
        x, y, z = m.vertices[v]
        a = math.atan2(z, x)
        k = 1.0 - 0.08 * (0.5 + 0.5 * math.cos(a * 10))
        m.vertices[v] = (x * k, y, z * k)
    m.tube([(0, 0.38, 0, 0.03, 0.03), (0.02, 0.47, 0, 0.015, 0.015)], sides=5)
    return m


def pumpkin_face():
    """The glowing eyes and grin cut into a pumpkin's front."""
    m = Mesh()
    for x in (-0.08, 0.08):
        prism(m, [(x - 0.04, 0.22), (x + 0.04, 0.22), (x, 0.29)], 0.235, 0.25)
    prism(m, [(-0.12, 0.14), (0.12, 0.14), (0.08, 0.1), (-0.08, 0.1)], 0.24, 0.255)
    return m


def bone_pile():
    """Bones and a skull heaped on the ash, 0.6 across."""
    m = Mesh()
    import random as _random
    rnd = _random.Random(5)
    for k in range(6):
        first = len(m.vertices)
        m.tube([(0, -0.2, 0, 0.025, 0.025), (0, 0.2, 0, 0.02, 0.02)], sides=4)
        m.transformed(first, rotate_x=80 + rnd.random() * 20, rotate_z=rnd.random() * 180,
                      offset=(rnd.random() * 0.4 - 0.2, 0.04, rnd.random() * 0.4 - 0.2))
    m.lump((0.05, 0.1, 0.0), (0.1, 0.09, 0.12), 9, rough=0.1, rings=4, sides=6)
    return m


def brazier():
    """An iron fire bowl on three legs, 1.1 m tall."""
    m = Mesh().tube([(0, 0.8, 0, 0.12, 0.12), (0, 0.95, 0, 0.3, 0.3), (0, 1.05, 0, 0.34, 0.34)], sides=8)
    for a in (0, 2.1, 4.2):
        first = len(m.vertices)
        m.tube([(0, 0, 0, 0.03, 0.03), (0, 0.85, 0, 0.03, 0.03)], sides=4)
        m.transformed(first, rotate_z=12, offset=(0.0, 0, 0))
        for v in range(first, len(m.vertices)):
            x, y, z = m.vertices[v]
            m.vertices[v] = (x * math.cos(a) - z * math.sin(a) + 0.2 * math.cos(a), y,
                             x * math.sin(a) + z * math.cos(a) + 0.2 * math.sin(a))
    return m


def embers():
    return Mesh().lump((0, 1.05, 0), (0.26, 0.08, 0.26), 3, rough=0.3, rings=3, sides=7)


PROP_PARTS = {
    "prop_house_walls": (house_walls, "a house's walls, unit-sized"),
    "prop_house_roof": (house_roof, "a gabled roof, unit-sized"),
    "prop_house_windows": (house_windows, "a house's windows and door, unit-sized"),
    "prop_headstone": (headstone, "an arched headstone, unit-sized"),
    "prop_grave_cross": (grave_cross, "a grave's cross, unit-sized"),
    "prop_rock_a": (rock(41), "a rock, unit-sized"),
    "prop_rock_b": (rock(42), "a rock, unit-sized"),
    "prop_rock_c": (rock(43), "a rock, unit-sized"),
    "prop_pillar": (broken_pillar, "a broken column, unit-sized"),
    "prop_fence": (fence, "a length of fence, unit-sized"),
    "prop_dead_tree_a": (dead_tree(51), "a dead tree, 5 m"),
    "prop_dead_tree_b": (dead_tree(52), "a dead tree, 5 m"),
    "prop_lamp_post": (lamp_post, "a street lamp, 3.2 m"),
    "prop_lamp_glass": (lamp_glass, "a street lamp's glass"),
    "prop_pumpkin": (pumpkin, "a pumpkin, 0.5 m"),
    "prop_pumpkin_face": (pumpkin_face, "a pumpkin's carved face"),
    "prop_bones": (bone_pile, "a pile of bones"),
    "prop_brazier": (brazier, "a fire bowl on legs"),
    "prop_embers": (embers, "the embers in a fire bowl"),
}
