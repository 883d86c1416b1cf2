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


def label(name, text, font_size=14, active=True, id=None):
    return obj(name, component("Text", text=text, fontSize=font_size), active=active, id=id)


def button(name, caption, *actions, active=True, id=None):
    return obj(name, component("Button", onClick=list(actions)), children=[label(name + " Text", caption)],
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
    folder = os.path.join(ASSETS, "animators")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name + ".json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(dict(table, name=name), f, ensure_ascii=False, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path))
