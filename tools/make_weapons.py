#!/usr/bin/env python3
"""The player's arms and light: the first-person rig that the avatars carry (the flashlight's
two spot lights on the camera, the pistol "9mm" and the knife), the campaign player's rig, the
battery and magazine pickups, and the bullet hole and blood marks the weapons leave.

make_online.py puts the online rig into the "Player" template with equip_player(); the
templates of this file are written when it runs."""

from levelkit import component, obj, ref, shape, write_template

SPOT = 2   # Light kinds: 0 directional, 1 point, 2 spot
POINT = 1

# Charge drained per second at difficulties 0, 1, 2: a full battery lasts 200, 133 or 100 s.
BATTERY_DRAIN = [0.5, 0.75, 1.0]
# The pistol reaches across a map; the knife a little past the zombies' striking distance.
PISTOL_RANGE = 60.0
KNIFE_REACH = 1.8
BULLET_HOLE = "BulletHole"
BLOOD = "Blood"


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
                cam2=ref(root), muzzleflash=ref(pistol + "/MuzzleFlash"), decal=BULLET_HOLE, blood=BLOOD,
                fireSound="pistol_shot", dryFireSound="pistol_dry", magInSound="mag_in", magOutSound="mag_out",
                drawSound="pistol_draw", boltSound="pistol_bolt", spread=PISTOL_RANGE)


# The weapons as the player holds them, in the hand's space (+z ahead): a dark pistol with
# its grip and the hand round it; a knife with a wooden handle.
HAND = shape("box", "player_skin", size=(0.06, 0.07, 0.12), center=(0, -0.05, -0.05), shadows=False)
PISTOL_LOOK = [
    shape("box", "metal_dark", size=(0.03, 0.04, 0.15), center=(0, 0.02, 0.06), shadows=False),
    shape("box", "metal_dark", size=(0.028, 0.09, 0.04), center=(0, -0.035, 0.0), rotation=(-12, 0, 0),
          shadows=False),
    HAND,
]
KNIFE_LOOK = [
    shape("box", "metal_light", size=(0.012, 0.035, 0.2), center=(0, 0.0, 0.12), shadows=False),
    shape("box", "wood_handle", size=(0.03, 0.04, 0.11), center=(0, 0, -0.03), shadows=False),
    HAND,
]


def pistol(name, kind, root, path, **fields):
    return obj(name, component(kind, **pistol_fields(root, path + "/" + name), **fields),
               component("LegacyAnimation", clips=["pistol_fire", "pistol_reload"], playAutomatically=False),
               quiet_source(), *PISTOL_LOOK,
               active=False, position=(0.18, -0.16, 0.3), children=[
                   obj("MuzzleFlash", component("Light", kind=POINT, intensity=2.0, range=4.0, color="#ffc060"),
                       active=False, position=(0, 0.05, 0.25)),
               ])


def knife(path):
    here = path + "/Knife"
    return obj("Knife", component("Melee", weaponIcon="icon_knife", model=ref(here), fireanim="knife_stab",
                                  source=ref(here), blood=BLOOD, fireSound="knife_swing", drawSound="knife_draw",
                                  spread=KNIFE_REACH),
               component("LegacyAnimation", clips=["knife_stab"], playAutomatically=False),
               quiet_source(), *KNIFE_LOOK,
               active=False, position=(0.2, -0.2, 0.25))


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
    "battery": [shape("cylinder", "battery", size=(0.12, 0.12, 0.12), center=(0, 0.12, 0)),
                shape("cylinder", "metal_light", size=(0.05, 0.02, 0.05), center=(0, 0.26, 0))],
    "ammo": [shape("box", "ammo_box", size=(0.3, 0.18, 0.2), center=(0, 0.09, 0))],
}


def pickup(name, kind, **fields):
    look = PICKUP_LOOKS["battery" if fields.get("isBattery") else "ammo"]
    return obj(name, component(kind, **fields), component("SphereCollider", radius=1.0, isTrigger=True), *look)


def write_templates():
    write_template(BULLET_HOLE, obj(BULLET_HOLE, component("DestroyDecal", segundos=6.0)))
    write_template(BLOOD, obj(BLOOD, component("DestroyDecal", segundos=2.0)))
    write_template("Battery", pickup("Battery", "GetPickUp", isBattery=True, power=100))
    write_template("Magazine", pickup("Magazine", "GetPickUp", isAmmo=True))
    write_template("BatteryOffline", pickup("BatteryOffline", "GetPickUpOffline", isBattery=True))
    write_template("MagazineOffline", pickup("MagazineOffline", "GetPickUpOffline", isAmmo=True))


if __name__ == "__main__":
    write_templates()
