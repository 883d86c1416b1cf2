"""Small helpers for writing level data by hand-sized Python descriptions.

Each generator in this folder describes a scene compactly and writes the JSON the engine
loads. The generated files are committed; run the generator again after editing it.
"""

import json
import os

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


def ref(object_id):
    return {"ref": object_id}


def component(type_name, enabled=True, **fields):
    c = {"type": type_name}
    if not enabled:
        c["enabled"] = False
    if fields:
        c["fields"] = fields
    return c


# Physics layers, as named in assets/physics.json: trigger volumes never pair an enemy's attack
# volume with the limbs of the enemies around it.
LAYER_ENEMY = 9
LAYER_ENEMY_ATTACK = 10


def obj(name, *components, children=(), active=True, id=None, tag=None, position=None, rotation=None, networked=False,
        layer=None):
    o = {"name": name}
    if id:
        o["id"] = id
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if networked:
        o["networked"] = True
    if layer is not None:
        o["layer"] = layer
    if position is not None:
        o["position"] = list(position)
    if rotation is not None:
        o["rotation"] = list(rotation)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def action(target, component_type, method, argument=None):
    a = {"target": ref(target), "component": component_type, "method": method}
    if argument is not None:
        a["argument"] = argument
    return a


def label(name, text, font_size=18, active=True, id=None):
    return obj(name, component("Text", text=text, fontSize=font_size), active=active, id=id)


def button(name, caption, *actions, active=True, id=None):
    # A page's way back ("Atrás / Back") is what a gamepad's B presses.
    fields = {"onClick": list(actions)}
    if caption.startswith("Atrás") or caption.startswith("No, volver"):
        fields["cancel"] = True
    return obj(name, component("Button", **fields), children=[label(name + " Text", caption)],
               active=active, id=id)


def write_scene(scene_name, file_name, objects, render_settings=None):
    doc = {"scene": scene_name}
    if render_settings:
        doc["renderSettings"] = render_settings
    doc["objects"] = objects
    path = os.path.join(ASSETS, "scenes", file_name)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path))


def write_template(name, root):
    path = os.path.join(ASSETS, "templates", name + ".json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(root, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path))


def write_animator(name, table):
    """An animator state table (assets/animators/NAME.json)."""
    folder = os.path.join(ASSETS, "animators")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name + ".json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(dict(table, name=name), f, ensure_ascii=False, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path))


# ----- What a player sees ---------------------------------------------------------------------

def shape(mesh, material, size=None, center=None, rotation=None, model=None, shadows=True):
    """A MeshRenderer: a primitive ("box", "sphere", "capsule", "cylinder", "plane", "quad") or
    "model" (with `model`, an OBJ asset), placed in its object's space by center/size/rotation."""
    fields = {"mesh": mesh, "material": material}
    if model:
        fields["model"] = model
    if size is not None:
        fields["size"] = list(size)
    if center is not None:
        fields["center"] = list(center)
    if rotation is not None:
        fields["rotation"] = list(rotation)
    if not shadows:
        fields["castShadows"] = False
    return component("MeshRenderer", **fields)


def with_components(o, *components):
    """Adds components to an object made by another helper (a label, a button)."""
    o.setdefault("components", []).extend(components)
    return o


def canvas(sorting_order=0, touch_only=False):
    fields = {}
    if sorting_order:
        fields["sortingOrder"] = sorting_order
    if touch_only:
        fields["touchOnly"] = True
    return component("Canvas", **fields)


def placed(o, anchor, position=(0, 0), size=(200, 40), pivot=None):
    """Pins a widget to a point of its parent (anchor 0..1 from the top left), offset by
    `position` interface units (the screen is 1280 x 720 of them), instead of flowing."""
    return with_components(o, component("WidgetRect", anchor=list(anchor), pivot=list(pivot or anchor),
                                        position=list(position), size=list(size)))


def stretched(o, inset=0):
    """Makes a widget fill its parent, less `inset` on every side."""
    return with_components(o, component("WidgetRect", stretch=True, position=[inset, inset]))


# ----- Props ----------------------------------------------------------------------------------

# The shaped look of each kind of prop: (model, material) pairs, None for the material the caller
# gives (a house of wood or of stone). Unit-sized kinds fill a block's box and scale with it;
# the others are in metres and stand on their object's origin.
PROP_LOOKS = {
    "house": [("prop_house_walls", None), ("prop_house_roof", "roof_tiles"), ("prop_house_windows", "window_warm")],
    "crypt": [("prop_house_walls", None), ("prop_house_roof", "roof_slate"), ("prop_house_windows", "window_dark")],
    "headstone": [("prop_headstone", "tombstone")],
    "cross": [("prop_grave_cross", "tombstone")],
    "rock_a": [("prop_rock_a", None)],
    "rock_b": [("prop_rock_b", None)],
    "rock_c": [("prop_rock_c", None)],
    "pillar": [("prop_pillar", None)],
    "fence": [("prop_fence", None)],
    "dead_tree_a": [("prop_dead_tree_a", "tree_bark")],
    "dead_tree_b": [("prop_dead_tree_b", "tree_bark")],
    "lamp_post": [("prop_lamp_post", "metal_dark"), ("prop_lamp_glass", "lamp_glass")],
    "pumpkin": [("prop_pumpkin", "pumpkin"), ("prop_pumpkin_face", "fire")],
    "bones": [("prop_bones", "bone")],
    "brazier": [("prop_brazier", "metal_dark"), ("prop_embers", "fire")],
}
UNIT_SIZED = {"house", "crypt", "headstone", "cross", "rock_a", "rock_b", "rock_c", "pillar", "fence"}
# What blocks the way round a free-standing prop (width, height, depth), centred over its foot.
PROP_BLOCKS = {"dead_tree_a": (0.5, 4.5, 0.5), "dead_tree_b": (0.5, 4.5, 0.5), "lamp_post": (0.3, 3.2, 0.3),
               "brazier": (0.7, 1.1, 0.7)}


def prop_shapes(kind, material=None, size=None, scale=1.0):
    """The MeshRenderers of one prop: sized to `size` for the unit-sized kinds (a block's box),
    else scaled by `scale`."""
    dims = list(size) if kind in UNIT_SIZED else [scale] * 3
    return [shape("model", m or material, model=model, size=dims) for model, m in PROP_LOOKS[kind]]


def prop(name, kind, position, rotation=0.0, scale=1.0, material=None, tag="Terrain"):
    """A free-standing prop (a dead tree, a lamp post, a pumpkin) on the ground at `position`,
    turned `rotation` degrees; what stands in the way carries a box collider of its size."""
    components = prop_shapes(kind, material, scale=scale)
    if kind in PROP_BLOCKS:
        w, h, d = (v * scale for v in PROP_BLOCKS[kind])
        components = [component("BoxCollider", size=[w, h, d], center=[0, h / 2, 0])] + components
    return obj(name, *components, tag=tag, position=position, rotation=(0, rotation, 0))


# ----- Relief ---------------------------------------------------------------------------------

def bank(name, side, half, length, height, run, top, material, tag="Terrain"):
    """A bank of ground rising from the open ground to a ledge along the wall on `side` (+1 east,
    -1 west): a slope `run` long up to `height`, then a flat `top` to the wall at x = side * half,
    running `length` along z. Each part is one box, drawn as the box it collides as, so what is
    walked on, what is drawn and what the navigation mesh covers are one surface."""
    import math
    angle = math.degrees(math.atan2(height, run))
    slope = math.hypot(height, run)
    thick = 1.0
    low = side * (half - top - run)            # where the slope leaves the ground
    mid = low + side * run / 2
    rad = math.radians(angle)
    # The slope's box is tilted so that its top face is the slope; its centre sits half its
    # thickness under the slope's middle.
    ramp_centre = (mid + side * math.sin(rad) * thick / 2, height / 2 - math.cos(rad) * thick / 2, 0)
    ledge_thick = height + 1.0
    ledge_centre = (side * (half - top / 2), height - ledge_thick / 2, 0)
    return obj(name, component("NavStatic"), tag=tag, children=[
        obj(name + "Slope", component("BoxCollider", size=[slope, thick, length]),
            shape("box", material, size=(slope, thick, length), shadows=False), tag=tag, position=ramp_centre,
            rotation=(0, 0, side * angle)),
        obj(name + "Ledge", component("BoxCollider", size=[top, ledge_thick, length]),
            shape("box", material, size=(top, ledge_thick, length), shadows=False), tag=tag, position=ledge_centre),
    ])


def bank_height(x, side, half, height, run, top):
    """The height of a bank's surface above the ground at x (0 off the bank)."""
    into = side * x - (half - top - run)
    return max(0.0, min(height, height * into / run)) if into > 0 else 0.0
