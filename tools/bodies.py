"""Figures that move: a small hierarchy of limb objects (hips, spine, head and jaw, two arms and
two legs, each with its lower half) carrying the shaped parts of tools/models.py, and the
keyframed tracks that swing them in the animator state tables. The same rig dresses the
zombies, the regenerated pogrels, the Massacre creature, the companion and the players'
avatars; only its build (stoop, reach, scale, parts) and its materials differ.

A track addresses a limb by its path from the object that carries the Animator, so every
track maker takes that `prefix` ("Body/Hips" when the rig hangs under the animator's "Body"
child, "Hips" when the animator sits on "Body" itself)."""

from levelkit import obj, shape

# Where the hips sit above the feet: a thigh (0.45), a shin (0.44) and a foot (0.06) below the
# hip joints, which sit 0.06 under the hips' pivot.
HIP_HEIGHT = 1.01

BUILDS = {
    # stoop of the spine, arms' rest angle (reaching forward), how far they turn in toward the
    # middle line (the left arm's angle; out when negative), head tilt, torso part, forearm part
    "zombie": {"stoop": 14, "reach": -80, "spread": 8, "head": (-14, 0, 7), "torso": "fig_torso_hunched",
               "forearm": "fig_forearm_claw", "elbow": -12},
    "human": {"stoop": 2, "reach": -8, "spread": -6, "head": (0, 0, 0), "torso": "fig_torso", "forearm": "fig_forearm",
              "elbow": -10},
    "creature": {"stoop": 24, "reach": -40, "spread": 4, "head": (-22, 0, 0), "torso": "fig_torso_hunched",
                 "forearm": "fig_forearm_claw", "elbow": -30},
}


def part(model, material, scale=1.0, center=(0, 0, 0), rotation=None):
    return shape("model", material, model=model, size=(scale, scale, scale), center=center, rotation=rotation)


def figure(name, build, skin, cloth, eyes=None, scale=1.0, position=None, children=(), extra=()):
    """The object `name` holding the rig, feet at its origin, facing +z. `skin` dresses the head
    and hands, `cloth` the torso, hips and legs; `eyes` (a glowing material) lights the eyes.
    `children` are other objects to hang under it (hit colliders, an attack volume)."""
    b = BUILDS[build]
    s = scale

    def at(x, y, z):
        return (x * s, y * s, z * s)

    def p(model, material, center=(0, 0, 0)):
        return part(model, material, s, at(*center))

    face = [p("fig_skull", skin)]
    if eyes:
        face += [shape("box", eyes, size=(0.035 * s, 0.022 * s, 0.01 * s), center=at(x, 0.175, 0.128), shadows=False)
                 for x in (-0.045, 0.045)]
    head = obj("Head", *face, position=at(0, 0.58, 0.02), rotation=b["head"], children=[
        obj("Jaw", p("fig_jaw", skin), position=at(0, 0.085, 0.0)),
    ])

    def arm(side, x):
        return obj("Arm" + side, p("fig_upper_arm", cloth if build == "human" else skin),
                   position=at(x, 0.5, 0.0), rotation=(b["reach"], 0, b["spread"] if x < 0 else -b["spread"]), children=[
                       obj("Forearm" + side, p(b["forearm"], skin), position=at(0, -0.34, 0),
                           rotation=(b["elbow"], 0, 0))])

    def leg(side, x):
        return obj("Leg" + side, p("fig_thigh", cloth), position=at(x, -0.06, 0), children=[
            obj("Shin" + side, p("fig_shin", cloth), position=at(0, -0.45, 0))])

    torso = [p(b["torso"], cloth)] + ([p("fig_spine_ridge", skin)] if build == "creature" else [])
    spine = obj("Spine", *torso, position=at(0, 0.04, 0), rotation=(b["stoop"], 0, 0),
                children=[head, arm("L", -0.26), arm("R", 0.26)])
    hips = obj("Hips", p("fig_pelvis", cloth), position=at(0, HIP_HEIGHT, 0),
               children=[spine, leg("L", -0.1), leg("R", 0.1)])
    return obj(name, *extra, position=position, children=[hips, *children])


# ----- Tracks -------------------------------------------------------------------------------------

def keys(length, poses):
    """[time, x, y, z] keys from (fraction of the length, (x, y, z)) pairs."""
    return [[round(f * length, 4)] + [round(v, 4) for v in value] for f, value in poses]


def track(path, length, rotation=None, position=None):
    t = {"path": path}
    if rotation:
        t["rotation"] = keys(length, rotation)
    if position:
        t["position"] = keys(length, position)
    return t


def loop(values, shift=0.0):
    """Evenly spaced poses round a cycle, starting `shift` of the way in, closed on the first."""
    n = len(values)
    start = int(round(shift * n)) % n
    turned = values[start:] + values[:start]
    return [(i / n, v) for i, v in enumerate(turned)] + [(1.0, turned[0])]


def x_angles(angles, y=0.0, z=0.0):
    return [(a, y, z) for a in angles]


def gait(prefix, build, length, swing, knee, arm_swing, bob, lurch=0.0, stoop=None, scale=1.0, reach=None):
    """A stride pair: legs swinging `swing` degrees each way with the knee folding as the leg
    comes through, arms swinging against the legs round their rest angle, the hips dipping by
    `bob` twice a cycle. `lurch` (0..1) makes the right leg drag: a shorter, stiffer step and a
    roll of the hips and head toward it, as a zombie limps."""
    b = BUILDS[build]
    stoop = b["stoop"] if stoop is None else stoop
    reach = b["reach"] if reach is None else reach
    h = HIP_HEIGHT * scale
    right = 1.0 - 0.5 * lurch
    # Eight poses of the left leg: forward, planted, passing under, back, lifted and coming through.
    thigh = [-swing, -swing * 0.5, 0, swing * 0.6, swing, swing * 0.5, 0, -swing * 0.7]
    shin = [4, 6, 4, 8, 22, knee, knee * 0.8, 18]
    arm = [arm_swing, arm_swing * 0.5, 0, -arm_swing * 0.6, -arm_swing, -arm_swing * 0.5, 0, arm_swing * 0.7]
    roll = 5 * lurch
    return [
        track(prefix + "/LegL", length, rotation=loop(x_angles(thigh))),
        track(prefix + "/LegL/ShinL", length, rotation=loop(x_angles(shin))),
        track(prefix + "/LegR", length, rotation=loop(x_angles([a * right for a in thigh]), 0.5)),
        track(prefix + "/LegR/ShinR", length, rotation=loop(x_angles([a * right for a in shin]), 0.5)),
        # The arms swing against the legs: the left arm with the right leg.
        track(prefix + "/Spine/ArmL", length, rotation=loop([(reach + a, 0, b["spread"]) for a in arm], 0.5)),
        track(prefix + "/Spine/ArmR", length, rotation=loop([(reach + a * right, 0, -b["spread"]) for a in arm])),
        track(prefix, length, position=loop([(0, h - bob * k * scale, 0) for k in (0, 1, 0.3, 0, 0, 1, 0.3, 0)]),
              rotation=loop([(0, 4, roll), (0, 2, roll * 0.5), (0, 0, 0), (0, -2, -roll * 0.3),
                             (0, -4, -roll * 0.5), (0, -2, 0), (0, 0, roll * 0.3), (0, 2, roll)])),
        track(prefix + "/Spine", length, rotation=loop([(stoop, -3, 0), (stoop + 2, 0, 0), (stoop, 3, 0),
                                                        (stoop + 2, 0, 0)])),
        track(prefix + "/Spine/Head", length, rotation=loop([
            (b["head"][0], 0, b["head"][2] + roll), (b["head"][0] + 3, 0, b["head"][2]),
            (b["head"][0], 0, b["head"][2] - roll * 0.5), (b["head"][0] - 2, 0, b["head"][2])])),
    ]


def idle(prefix, build, length=2.6, scale=1.0):
    """Standing: a slow breath in the spine, the head lolling, the arms drifting."""
    b = BUILDS[build]
    h = HIP_HEIGHT * scale
    sway = 6 if build == "zombie" else 2
    return [
        track(prefix, length, position=loop([(0, h, 0), (0, h - 0.015 * scale, 0)])),
        track(prefix + "/Spine", length, rotation=loop([(b["stoop"], 0, 0), (b["stoop"] + 3, 0, 1)])),
        track(prefix + "/Spine/Head", length, rotation=loop([
            b["head"], (b["head"][0] + 4, 5, b["head"][2] + sway), (b["head"][0], 0, b["head"][2] - sway * 0.5)])),
        track(prefix + "/Spine/ArmL", length, rotation=loop([(b["reach"], 0, b["spread"]), (b["reach"] + 8, 0, b["spread"] + 3)])),
        track(prefix + "/Spine/ArmR", length, rotation=loop([(b["reach"] + 4, 0, -b["spread"]), (b["reach"] - 4, 0, -b["spread"] - 3)], 0.5)),
        track(prefix + "/Spine/Head/Jaw", length, rotation=loop([(0, 0, 0), (8, 0, 0), (2, 0, 0)])),
    ]


def strike(prefix, build, length, wind_up, hit, hold, back):
    """Both arms raised up and back (the wind-up, held from `wind_up` of the way in), brought
    down together at `hit`, held to `hold` and lowered by `back`: the jaw gapes and the spine
    rocks back on the wind-up and lunges into the blow."""
    b = BUILDS[build]
    stoop, reach = b["stoop"], b["reach"]
    raised = (-165, 0, 0)
    arm = [(0, (reach, 0, 0)), (wind_up, raised), (hit, (-35, 0, 0)), (hold, (-40, 0, 0)), (back, (reach, 0, 0)),
           (1.0, (reach, 0, 0))]

    def side(z):
        return [(f, (a[0], a[1], z)) for f, a in arm]
    return [
        track(prefix + "/Spine/ArmL", length, rotation=side(-8)),
        track(prefix + "/Spine/ArmR", length, rotation=side(8)),
        track(prefix + "/Spine/ArmL/ForearmL", length, rotation=[(0, (b["elbow"], 0, 0)), (wind_up, (-40, 0, 0)),
                                                                 (hit, (-5, 0, 0)), (back, (b["elbow"], 0, 0)),
                                                                 (1.0, (b["elbow"], 0, 0))]),
        track(prefix + "/Spine/ArmR/ForearmR", length, rotation=[(0, (b["elbow"], 0, 0)), (wind_up, (-40, 0, 0)),
                                                                 (hit, (-5, 0, 0)), (back, (b["elbow"], 0, 0)),
                                                                 (1.0, (b["elbow"], 0, 0))]),
        track(prefix + "/Spine", length, rotation=[(0, (stoop, 0, 0)), (wind_up, (stoop - 14, 0, 0)),
                                                   (hit, (stoop + 22, 0, 0)), (hold, (stoop + 18, 0, 0)),
                                                   (back, (stoop, 0, 0)), (1.0, (stoop, 0, 0))]),
        track(prefix + "/Spine/Head/Jaw", length, rotation=[(0, (0, 0, 0)), (wind_up, (28, 0, 0)), (hit, (10, 0, 0)),
                                                            (back, (0, 0, 0)), (1.0, (0, 0, 0))]),
        track(prefix + "/LegL", length, rotation=[(0, (0, 0, 0)), (wind_up, (-8, 0, 0)), (hit, (-24, 0, 0)),
                                                  (back, (0, 0, 0)), (1.0, (0, 0, 0))]),
        track(prefix + "/LegR", length, rotation=[(0, (0, 0, 0)), (hit, (12, 0, 0)), (back, (0, 0, 0)),
                                                  (1.0, (0, 0, 0))]),
    ]


def flinch(prefix, build, length=0.4):
    """A hit: the spine and head jerk back, the arms fly up, and all of it settles again."""
    b = BUILDS[build]
    stoop, reach, head = b["stoop"], b["reach"], b["head"]
    return [
        track(prefix + "/Spine", length, rotation=[(0, (stoop, 0, 0)), (0.2, (stoop - 22, 6, 0)),
                                                   (1.0, (stoop, 0, 0))]),
        track(prefix + "/Spine/Head", length, rotation=[(0, head), (0.2, (head[0] - 30, 10, head[2])), (1.0, head)]),
        track(prefix + "/Spine/ArmL", length, rotation=[(0, (reach, 0, -6)), (0.25, (reach - 30, 0, -30)),
                                                        (1.0, (reach, 0, -6))]),
        track(prefix + "/Spine/ArmR", length, rotation=[(0, (reach, 0, 6)), (0.25, (reach - 25, 0, 28)),
                                                        (1.0, (reach, 0, 6))]),
    ]


def fall(body_path, prefix, length=1.0):
    """A death: the knees buckle, the body topples onto its back and lies still, arms flung out.
    `body_path` is the object that topples (the figure), `prefix` the hips under it."""
    return [
        track(body_path, length, rotation=[(0, (0, 0, 0)), (0.2, (8, 0, 3)), (0.7, (-90, 0, 6)), (0.82, (-84, 0, 5)),
                                           (1.0, (-90, 0, 6))],
              position=[(0, (0, 0, 0)), (0.2, (0, -0.2, 0.1)), (0.7, (0, 0.15, 0)), (1.0, (0, 0.15, 0))]),
        track(prefix + "/LegL/ShinL", length, rotation=[(0, (0, 0, 0)), (0.2, (60, 0, 0)), (0.8, (20, 0, 0)),
                                                        (1.0, (25, 0, 0))]),
        track(prefix + "/LegR/ShinR", length, rotation=[(0, (0, 0, 0)), (0.2, (70, 0, 0)), (0.8, (10, 0, 0)),
                                                        (1.0, (8, 0, 0))]),
        track(prefix + "/Spine/ArmL", length, rotation=[(0, (-70, 0, -6)), (0.5, (-140, 0, -30)),
                                                        (1.0, (-160, 0, -70))]),
        track(prefix + "/Spine/ArmR", length, rotation=[(0, (-70, 0, 6)), (0.5, (-120, 0, 40)), (1.0, (-100, 0, 80))]),
        track(prefix + "/Spine/Head", length, rotation=[(0, (-14, 0, 7)), (0.7, (-20, 0, 10)), (0.85, (-5, 0, 25)),
                                                        (1.0, (-10, 0, 30))]),
        track(prefix + "/Spine/Head/Jaw", length, rotation=[(0, (0, 0, 0)), (1.0, (22, 0, 0))]),
    ]


def crouch(prefix, build, length, down, up, depth=0.4):
    """Bending to the ground (to pick something up): hips lowered, knees folded, spine bowed,
    an arm reaching down; held from `down` of the way in to `up`, then standing again."""
    b = BUILDS[build]
    h = HIP_HEIGHT
    stand = [(0, 0), (down, 1), (up, 1), (1.0, 0)]

    def blend(rest, bent):
        return [(f, tuple(r + (t - r) * k for r, t in zip(rest, bent))) for f, k in stand]
    return [
        track(prefix, length, position=blend((0, h, 0), (0, h - depth, -0.1))),
        track(prefix + "/LegL", length, rotation=blend((0, 0, 0), (-80, 0, -4))),
        track(prefix + "/LegR", length, rotation=blend((0, 0, 0), (-40, 0, 4))),
        track(prefix + "/LegL/ShinL", length, rotation=blend((0, 0, 0), (100, 0, 0))),
        track(prefix + "/LegR/ShinR", length, rotation=blend((0, 0, 0), (95, 0, 0))),
        track(prefix + "/Spine", length, rotation=blend((b["stoop"], 0, 0), (45, 0, 0))),
        track(prefix + "/Spine/ArmR", length, rotation=blend((b["reach"], 0, 6), (-30, 0, 10))),
    ]


def leap(prefix, length):
    """A jump: a dip, the legs tucked in the air with the arms up for balance, the landing."""
    h = HIP_HEIGHT
    return [
        track(prefix, length, position=[(0, (0, h, 0)), (0.08, (0, h - 0.15, 0)), (0.2, (0, h + 0.1, 0)),
                                         (0.42, (0, h, 0)), (0.5, (0, h - 0.18, 0)), (0.65, (0, h, 0)),
                                         (1.0, (0, h, 0))]),
        track(prefix + "/LegL", length, rotation=[(0, (0, 0, 0)), (0.08, (-30, 0, 0)), (0.25, (-55, 0, 0)),
                                                  (0.45, (-10, 0, 0)), (0.5, (-35, 0, 0)), (0.65, (0, 0, 0)),
                                                  (1.0, (0, 0, 0))]),
        track(prefix + "/LegR", length, rotation=[(0, (0, 0, 0)), (0.08, (-30, 0, 0)), (0.25, (-35, 0, 0)),
                                                  (0.45, (0, 0, 0)), (0.5, (-30, 0, 0)), (0.65, (0, 0, 0)),
                                                  (1.0, (0, 0, 0))]),
        track(prefix + "/LegL/ShinL", length, rotation=[(0, (0, 0, 0)), (0.08, (50, 0, 0)), (0.25, (90, 0, 0)),
                                                        (0.45, (15, 0, 0)), (0.5, (60, 0, 0)), (0.65, (0, 0, 0)),
                                                        (1.0, (0, 0, 0))]),
        track(prefix + "/LegR/ShinR", length, rotation=[(0, (0, 0, 0)), (0.08, (50, 0, 0)), (0.25, (70, 0, 0)),
                                                        (0.45, (10, 0, 0)), (0.5, (55, 0, 0)), (0.65, (0, 0, 0)),
                                                        (1.0, (0, 0, 0))]),
        track(prefix + "/Spine/ArmL", length, rotation=[(0, (-8, 0, -6)), (0.2, (-60, 0, -40)), (0.5, (-20, 0, -15)),
                                                        (0.7, (-8, 0, -6)), (1.0, (-8, 0, -6))]),
        track(prefix + "/Spine/ArmR", length, rotation=[(0, (-8, 0, 6)), (0.2, (-60, 0, 40)), (0.5, (-20, 0, 15)),
                                                        (0.7, (-8, 0, 6)), (1.0, (-8, 0, 6))]),
    ]


def stab(prefix, length, wind_up=0.15, thrust=0.3, back=0.7):
    """A knife thrust of the right arm: drawn back, driven forward, pulled out."""
    return [
        track(prefix + "/Spine/ArmR", length, rotation=[(0, (-8, 0, 6)), (wind_up, (25, 0, 20)), (thrust, (-95, 0, 0)),
                                                        (back, (-80, 0, 0)), (1.0, (-8, 0, 6))]),
        track(prefix + "/Spine/ArmR/ForearmR", length, rotation=[(0, (-10, 0, 0)), (wind_up, (-90, 0, 0)),
                                                                 (thrust, (0, 0, 0)), (back, (-10, 0, 0)),
                                                                 (1.0, (-10, 0, 0))]),
        track(prefix + "/Spine", length, rotation=[(0, (2, 0, 0)), (wind_up, (0, -18, 0)), (thrust, (10, 15, 0)),
                                                   (back, (6, 5, 0)), (1.0, (2, 0, 0))]),
    ]


def with_tracks(state, tracks):
    """A state table entry with tracks added to those it has (an attack volume's sweep)."""
    s = dict(state)
    s["tracks"] = list(s.get("tracks", [])) + tracks
    return s
