#!/usr/bin/env python3
"""Writes the zombie pogrels: the networked zombie of the maps and its corpse "deadzombie", the
campaign zombie on the same body with its corpse, and the zombie's animator (its attack state
sweeps the attack volume forward into the target and back)."""

from bodies import fall, figure, flinch, gait, idle, strike, with_tracks
from levelkit import LAYER_ENEMY, LAYER_ENEMY_ATTACK, component, obj, ref, write_animator, write_template

SCREAMS = ["scream%d" % (i + 1) for i in range(9)]
GROANS = ["zombie_groan%d" % (i + 1) for i in range(3)]
# A zombie's voice carries about 18 m and its steps 12 m, both falling off steeply.
VOICE_REACH = 18.0
STEPS_REACH = 12.0

# Where the attack volume rests (inside the body) and how far the strike carries it.
VOLUME_REST = [0, 1.0, -0.2]
VOLUME_STRIKE = [0, 1.0, 1.9]

RIG = "Body/Hips"
# The walk is keyed for the wandering pace and the lunge for the chase (half that pace); both
# play faster or slower with the zombie's real speed over the ground.
WALK_SPEED = 3.5
ATTACK_SECONDS = 2.0

ANIMATOR = {
    "defaultState": "Idle",
    "states": [
        {"name": "Idle", "length": 2.6, "loop": True, "tracks": idle(RIG, "zombie")},
        {"name": "Walk", "length": 1.2, "loop": True, "strideSpeed": WALK_SPEED,
         "tracks": gait(RIG, "zombie", 1.2, swing=24, knee=40, arm_swing=8, bob=0.04, lurch=0.6)},
        {"name": "Run", "length": 0.9, "loop": True, "strideSpeed": WALK_SPEED / 2,
         "tracks": gait(RIG, "zombie", 0.9, swing=30, knee=50, arm_swing=14, bob=0.06, lurch=0.4, stoop=24,
                        reach=-88)},
        # One strike per 2-second attack: the arms go up and back from the start (the wind-up,
        # full 0.3 s before the blow), come down as the volume reaches out at 0.6, hold, return.
        with_tracks({"name": "Attack", "length": ATTACK_SECONDS, "loop": True, "tracks": [
            {"path": "AttackVolume", "position": [
                [0.0] + VOLUME_REST, [0.3] + VOLUME_REST, [0.6] + VOLUME_STRIKE, [0.9] + VOLUME_STRIKE,
                [1.2] + VOLUME_REST, [2.0] + VOLUME_REST]}]},
            strike(RIG, "zombie", ATTACK_SECONDS, wind_up=0.15, hit=0.31, hold=0.45, back=0.65)),
        # A hit jerks the body back; it plays out unless the zombie strikes.
        {"name": "Hit", "length": 0.4, "loop": False, "holds": True, "tracks": flinch(RIG, "zombie")},
    ],
    "transitions": [
        {"from": "any", "to": "Attack", "when": {"Attack": True}, "interrupts": True},
        {"from": "any", "to": "Run", "when": {"Run": True}},
        {"from": "any", "to": "Walk", "when": {"Walk": True}},
        {"from": "any", "to": "Idle", "when": {"Idle": True}},
    ],
}

# A corpse: the figure topples onto its back and lies there.
CORPSE_ANIMATOR = {
    "defaultState": "Fall",
    "states": [{"name": "Fall", "length": 1.0, "loop": False, "tracks": fall("Body", RIG)}],
}


def body_part(root, name, relay, collider, position):
    return obj(name, collider, component(relay, health=ref(root)), tag="bodyparts", position=position,
               layer=LAYER_ENEMY)


# A pogrel: grey-green skin, rags, arms reaching out and yellow eyes that glow in the dark.
SKIN, CLOTH, EYES = "zombie_skin", "zombie_cloth", "zombie_eyes"
# The three kinds a body is dressed as: the grey-green one, a pale bloated one in a grey shirt,
# a burnt one in red rags.
VARIANTS = component("SkinVariant", skins=[SKIN, "zombie_skin_pale", "burnt_skin"],
                     cloths=[CLOTH, "zombie_cloth_pale", "zombie_cloth_red"])


def corpse_body():
    """A fallen pogrel: it falls as the corpse appears, where the zombie stood."""
    return figure("Body", "zombie", SKIN, CLOTH)


def zombie(root, brain, relay, dead, offline):
    """One zombie body: hit colliders with relays, the attack volume, the scream and the screamer, and
    the voice and steps that tell a player where it is."""
    parts = [
        body_part(root, "Head", relay, component("SphereCollider", radius=0.25), (0, 1.7, 0)),
        body_part(root, "Torso", relay, component("BoxCollider", size=[0.6, 0.8, 0.35]), (0, 1.1, 0)),
        body_part(root, "Legs", relay, component("BoxCollider", size=[0.5, 0.7, 0.3]), (0, 0.35, 0)),
    ]
    return obj(root,
               component("NavAgent", speed=3.5, angularSpeed=360.0, acceleration=12.0),
               component(brain, anim=ref(root), screamer=ref(root + "/Screamer"), source=ref(root + "/Scream"),
                         screamers=SCREAMS, secondssound=9.0, dead=dead, allSpeed=[3.5, 4.5, 5.5]),
               component("Animator", runtimeAnimatorController="PogrelZombie"),
               component("ZombieVoice", brain=ref(root), voice=ref(root + "/Voice"), steps=ref(root + "/Steps"),
                         groans=GROANS, screams=SCREAMS, grunt="zombie_grunt"),
               VARIANTS,
               tag="Zombie", children=[
                   figure("Body", "zombie", SKIN, CLOTH, EYES, children=parts),
                   obj("AttackVolume", component("SphereCollider", isTrigger=True, radius=0.6),
                       component("AttackObj", allDamages=[10.0, 15.0, 20.0], deadtypes=2, Offline=offline),
                       position=VOLUME_REST, layer=LAYER_ENEMY_ATTACK),
                   obj("Scream", component("AudioSource", playOnAwake=False, volume=0.8, spatialBlend=1.0,
                                                   minDistance=3.0, maxDistance=40.0)),
                   obj("Screamer", active=False, position=(0, 1.7, 0)),
                   # Heard before it is seen: groans, the scream of the chase and the strike's
                   # grunt from the head, shuffling steps from the feet.
                   obj("Voice", component("AudioSource", playOnAwake=False, volume=0.9, spatialBlend=1.0,
                                          minDistance=2.0, maxDistance=VOICE_REACH), position=(0, 1.6, 0)),
                   obj("Steps", component("AudioSource", playOnAwake=False, clip="zombie_step", loop=True, volume=0.5,
                                          spatialBlend=1.0, minDistance=1.5, maxDistance=STEPS_REACH)),
               ])


write_animator("PogrelZombie", ANIMATOR)
write_animator("ZombieCorpse", CORPSE_ANIMATOR)

write_template("PogrelZombie", zombie("PogrelZombie", "PogrelZombieIA", "PogrelZombieDamage", "deadzombie", False))
# Corpses carry a tag of their own so that they can be counted.
write_template("deadzombie", obj("deadzombie", component("DestroyPogrelZombie", seconds=8.0),
                                 component("Animator", runtimeAnimatorController="ZombieCorpse"), tag="Corpse",
                                 children=[corpse_body()]))

write_template("PogrelZombieOffline", zombie("PogrelZombieOffline", "PogrelZombieIAOffline",
                                             "PogrelZombieDamageOffline", "deadzombieOffline", True))
write_template("deadzombieOffline", obj("deadzombieOffline",
                                        component("DestroyPogrelZombieOffline", seconds=8.0, enter="killenter",
                                                  exit="killexit"),
                                        component("AudioSource", playOnAwake=False, spatialBlend=1.0, minDistance=3.0, maxDistance=40.0),
                                        component("Animator", runtimeAnimatorController="ZombieCorpse"),
                                        tag="Corpse", children=[corpse_body()]))
