#!/usr/bin/env python3
"""The player's arms and light: the first-person rig that the avatars carry (the flashlight's
two spot lights on the camera, the pistol "9mm" and the knife), the campaign player's rig, the
battery and magazine pickups, and the bullet hole and blood marks the weapons leave.

make_online.py puts the online rig into the "Player" template with equip_player(); the
templates of this file are written when it runs."""

import json
import os

from artkit import merge_assets
from levelkit import ASSETS, component, obj, ref, shape, write_template

SPOT = 2   # Light kinds: 0 directional, 1 point, 2 spot
POINT = 1

# Charge drained per second at difficulties 0, 1, 2: a full battery lasts 200, 133 or 100 s.
BATTERY_DRAIN = [0.5, 0.75, 1.0]
# The pistol reaches across a map; the knife a little past the zombies' striking distance.
PISTOL_RANGE = 60.0
KNIFE_REACH = 1.8
BULLET_HOLE = "BulletHole"
BLOOD = "Blood"
# A pistol answers every click it can: about three and a half shots a second, each kick lifting
# the view a few degrees before it settles back. The knife strikes about twice a second.
PISTOL_FIRE_RATE = 0.28
PISTOL_RECOIL = 0.3
KNIFE_FIRE_RATE = 0.5
# Marks stay long enough to be found again: bullet holes 20 s, blood 10 s.
BULLET_HOLE_SECONDS = 20.0
BLOOD_SECONDS = 10.0


def quiet_source(**fields):
    return component("AudioSource", playOnAwake=False, **fields)


def flashlight_lights():
    """The two lights of the flashlight, children of the camera: a beam that reaches 12-15 m
    with a soft edge, and a wide, short glow that fills the space round the player."""
    return [
        obj("Flashlight", component("Light", kind=SPOT, intensity=2.8, range=28.0, spotAngle=48.0, shadows=True,
                                    color="#fff4d6"), quiet_source()),
        obj("FlashlightGlow", component("Light", kind=SPOT, intensity=0.55, range=6.0, spotAngle=130.0,
                                        color="#fff4d6")),
    ]


def pistol_fields(root, pistol):
    """What both pistols are given: clips, sounds, marks, the look that takes the recoil."""
    return dict(model=ref(pistol), fireanim="pistol_fire", reloadanim="pistol_reload", source=ref(pistol),
                cam2=ref(root), muzzleflash=ref(pistol + "/Model/MuzzleFlash"), decal=BULLET_HOLE, blood=BLOOD,
                fireSound="pistol_shot", dryFireSound="pistol_dry", magInSound="mag_in", magOutSound="mag_out",
                drawSound="pistol_draw", boltSound="pistol_bolt", spread=PISTOL_RANGE,
                fireRate=PISTOL_FIRE_RATE, recoil=PISTOL_RECOIL)


# The weapons as the player holds them, in the hand's space (+z ahead). Each hangs its look on
# a "Model" child that the clips move (the draw, the kick, the reload's stages, the stab), so
# the weapon object itself never moves: a pistol with its slide and
# magazine as parts of their own, and a knife, each in a gloved hand. (The shots themselves
# leave from the eye, the camera the rig hangs under.)
HAND = shape("model", "player_glove", model="fp_hand", shadows=False)


def held(model, material):
    return shape("model", material, model=model, shadows=False)


# The muzzle flash's burst of flame, seen for the moment the shot lasts.
MUZZLE_LOOK = [
    shape("sphere", "fire", size=(0.045, 0.045, 0.08), center=(0, 0, 0.03), shadows=False),
    shape("box", "lamp_glass", size=(0.018, 0.018, 0.018), shadows=False),
]
MUZZLE = (0, 0.022, 0.165)  # the barrel's mouth, in the model's space


def pistol_model():
    """The pistol as the clips move it. The flash hangs on the model at the barrel's mouth, so
    it bursts from the muzzle wherever the kick or a reload's stage has the gun; it lights the
    scene around the player."""
    return obj("Model", held("pistol_frame", "metal_dark"), held("pistol_barrel", "metal_light"), HAND, children=[
        obj("Slide", held("pistol_slide", "metal_gun")),
        obj("Mag", held("pistol_magazine", "metal_dark")),
        obj("MuzzleFlash", component("Light", kind=POINT, intensity=3.0, range=9.0, color="#ffc060"),
            *MUZZLE_LOOK, active=False, position=MUZZLE),
    ])


def knife_model():
    return obj("Model", held("knife_blade", "metal_light"), held("knife_handle", "wood_handle"), HAND)


# Clip lengths (seconds of clip time; the weapons play them faster or slower) and their tracks.
CLIPS = {"pistol_draw": 0.6, "knife_draw": 0.5}


def pose(t, position=(0, 0, 0), rotation=(0, 0, 0)):
    return t, position, rotation


def model_track(path, poses):
    return {"path": path, "position": [[t] + list(p) for t, p, _ in poses],
            "rotation": [[t] + list(r) for t, _, r in poses]}


def draw_clip(length):
    """Brought up from below the view, muzzle first, and settled in the hand."""
    return [model_track("Model", [pose(0, (0.02, -0.22, -0.05), (50, 0, -20)), pose(length * 0.7, (0, 0.01, 0), (-4, 0, 0)),
                                  pose(length)])]


CLIP_TRACKS = {
    "pistol_draw": draw_clip(0.6),
    "knife_draw": draw_clip(0.5),
    # A shot: the slide runs back and returns while the gun kicks up and back into the hand.
    "pistol_fire": [
        model_track("Model", [pose(0), pose(0.06, (0, 0.012, -0.045), (-14, 0, 0)), pose(0.25, (0, 0.003, -0.01), (-3, 0, 0)),
                              pose(0.5)]),
        {"path": "Model/Slide", "position": [[0, 0, 0, 0], [0.04, 0, 0, -0.035], [0.2, 0, 0, 0]]},
    ],
    # A reload in stages: the gun tips over, the magazine drops out and a full one goes in, then
    # the slide is racked and the gun comes back up.
    "pistol_reload": [
        model_track("Model", [pose(0), pose(0.25, (-0.02, -0.03, 0), (10, 0, 30)), pose(1.55, (-0.02, -0.03, 0), (10, 0, 30)),
                              pose(1.7, (-0.01, -0.01, 0), (0, 0, 15)), pose(2.0)]),
        {"path": "Model/Mag", "position": [[0, 0, 0, 0], [0.3, 0, 0, 0], [0.55, 0, -0.25, 0], [1.2, 0, -0.25, 0],
                                           [1.45, 0, -0.02, 0], [1.55, 0, 0, 0]]},
        {"path": "Model/Slide", "position": [[0, 0, 0, 0], [1.6, 0, 0, 0], [1.7, 0, 0, -0.04], [1.8, 0, 0, 0]]},
    ],
    # A stab: drawn back a little, driven forward and turned, pulled out.
    "knife_stab": [model_track("Model", [pose(0), pose(0.1, (0, 0.01, -0.06), (-10, 0, 0)),
                                         pose(0.22, (-0.04, 0.02, 0.22), (8, -10, -20)),
                                         pose(0.32, (-0.03, 0.015, 0.18), (6, -8, -15)), pose(0.5)])],
}


def write_clip_tracks():
    folder = os.path.join(ASSETS, "animators", "clips")
    os.makedirs(folder, exist_ok=True)
    for name, tracks in CLIP_TRACKS.items():
        path = os.path.join(folder, name + ".json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump({"tracks": tracks}, f, indent=1)
            f.write("\n")
        print("wrote", os.path.relpath(path))
    merge_assets("animation", [{"name": n, "length": length} for n, length in CLIPS.items()])



def pistol(name, kind, root, path, **fields):
    return obj(name, component(kind, **pistol_fields(root, path + "/" + name), **fields),
               component("LegacyAnimation", clips=["pistol_fire", "pistol_reload", "pistol_draw"],
                         clip="pistol_draw"),
               quiet_source(),
               active=False, position=(0.18, -0.16, 0.3), children=[pistol_model()])


def knife(path):
    here = path + "/Knife"
    return obj("Knife", component("Melee", weaponIcon="icon_knife", model=ref(here), fireanim="knife_stab",
                                  source=ref(here), blood=BLOOD, fireSound="knife_swing", drawSound="knife_draw",
                                  spread=KNIFE_REACH, fireRate=KNIFE_FIRE_RATE),
               component("LegacyAnimation", clips=["knife_stab", "knife_draw"], clip="knife_draw"),
               quiet_source(),
               active=False, position=(0.2, -0.2, 0.25), children=[knife_model()])


def equip_player(player):
    """Gives an avatar template its flashlight and weapons. The rig hangs under the avatar's
    "Camera" child so that the light and the shots follow the look; the flashlight and the
    weapon choice sit on the avatar itself, where its remote calls arrive."""
    root = player["name"]
    camera = next(c for c in player["children"] if c["name"] == "Camera")
    hands = root + "/Camera/Hands"
    camera.setdefault("children", []).extend([
        *flashlight_lights(),
        obj("Hands", children=[pistol("9mm", "Colt45", root, hands, weaponIcon="icon_pistol"), knife(hands)]),
    ])
    player["children"].extend([
        # The weapons in the third-person body's hands, as the other players see them.
        obj("BodyWeapons", position=(0.3, 1.1, 0.3), children=[
            obj("BodyPistol", active=False), obj("BodyKnife", active=False), obj("BodyThird", active=False)]),
        obj("WeaponSound", quiet_source()),
    ])
    player.setdefault("components", []).extend([
        component("Flashlight", flashlight=ref(root + "/Camera/Flashlight"),
                  flashlight2=ref(root + "/Camera/FlashlightGlow"), sound=ref(root + "/Camera/Flashlight"),
                  clip="flashlight_click", allBatteryLife=BATTERY_DRAIN),
        component("WeaponsType", weapons=[ref(hands + "/9mm"), ref(hands + "/Knife")],
                  weaponsplayer=[ref(root + "/BodyWeapons/" + n) for n in ("BodyPistol", "BodyKnife", "BodyThird")],
                  weaponsound=ref(root + "/WeaponSound"), knifeclip="knife_swing", weaponclip="pistol_shot"),
    ])
    return player


def campaign_equipment(root, camera):
    """The campaign player's light and pistol, for the campaign level: children of its camera
    (`camera` is the path from `root`) and the flashlight component for the player."""
    path = root + "/" + camera
    rig = [*flashlight_lights(),
           obj("Hands", children=[pistol("Police9mm", "Police9mm", root, path + "/Hands")])]
    rig[-1]["children"][0]["active"] = True  # the campaign player always carries the pistol
    light = component("FlashlightOffline", flashlight=ref(path + "/Flashlight"),
                      flashlight2=ref(path + "/FlashlightGlow"), sound=ref(path + "/Flashlight"),
                      clip="flashlight_click", allBatteryLife=BATTERY_DRAIN)
    return rig, light


PICKUP_LOOKS = {
    "battery": [shape("model", "battery", model="battery_cell", size=(1.4, 1.4, 1.4))],
    "ammo": [shape("model", "metal_dark", model="magazine_pickup", size=(1.6, 1.6, 1.6)),
             shape("model", "ammo_box", model="magazine_pickup", size=(1.6, 1.6, 1.6), center=(0.05, 0.08, 0.1),
                   rotation=(0, 35, 0))],
}


def pickup(name, kind, **fields):
    look = PICKUP_LOOKS["battery" if fields.get("isBattery") else "ammo"]
    return obj(name, component(kind, **fields), component("SphereCollider", radius=1.0, isTrigger=True), *look)


def write_templates():
    # Flat on the surface hit (+z is its normal); large and dark enough to be seen at range in
    # the flashlight's beam, blood a splash of red on the body it struck.
    write_template(BULLET_HOLE, obj(BULLET_HOLE, component("DestroyDecal", segundos=BULLET_HOLE_SECONDS),
                                    shape("box", "obsidian", size=(0.12, 0.12, 0.01), shadows=False),
                                    shape("box", "metal_dark", size=(0.2, 0.2, 0.004), shadows=False)))
    write_template(BLOOD, obj(BLOOD, component("DestroyDecal", segundos=BLOOD_SECONDS),
                              shape("box", "blood", size=(0.22, 0.16, 0.02), shadows=False),
                              shape("sphere", "blood", size=(0.1, 0.1, 0.05), center=(0.08, -0.06, 0),
                                    shadows=False)))
    write_template("Battery", pickup("Battery", "GetPickUp", isBattery=True, power=100))
    write_template("Magazine", pickup("Magazine", "GetPickUp", isAmmo=True))
    write_template("BatteryOffline", pickup("BatteryOffline", "GetPickUpOffline", isBattery=True))
    write_template("MagazineOffline", pickup("MagazineOffline", "GetPickUpOffline", isAmmo=True))


if __name__ == "__main__":
    write_templates()
    write_clip_tracks()
