#!/usr/bin/env python3
"""Writes the zombie pogrels: the networked zombie of the maps and its corpse "deadzombie", the
campaign zombie on the same body with its corpse, and the zombie's animator (its attack state
sweeps the attack volume forward into the target and back)."""

from levelkit import (LAYER_ENEMY, LAYER_ENEMY_ATTACK, component, humanoid, obj, ref, with_components, write_animator,
                      write_template)

SCREAMS = ["scream%d" % (i + 1) for i in range(9)]

# Where the attack volume rests (inside the body) and how far the strike carries it.
VOLUME_REST = [0, 1.0, -0.2]
VOLUME_STRIKE = [0, 1.0, 1.9]

ANIMATOR = {
    "defaultState": "Idle",
    "states": [
        {"name": "Idle", "length": 1.0, "loop": True},
        {"name": "Walk", "length": 1.0, "loop": True},
        {"name": "Run", "length": 0.6, "loop": True},
        # One strike per 2-second attack: out, hold, back, then rest until the next one.
        {"name": "Attack", "length": 2.0, "loop": True, "tracks": [
            {"path": "AttackVolume", "position": [
                [0.0] + VOLUME_REST, [0.3] + VOLUME_REST, [0.6] + VOLUME_STRIKE, [0.9] + VOLUME_STRIKE,
                [1.2] + VOLUME_REST, [2.0] + VOLUME_REST]}]},
    ],
    "transitions": [
        {"from": "any", "to": "Attack", "when": {"Attack": True}},
        {"from": "any", "to": "Run", "when": {"Run": True}},
        {"from": "any", "to": "Walk", "when": {"Walk": True}},
        {"from": "any", "to": "Idle", "when": {"Idle": True}},
    ],
}


def body_part(root, name, relay, collider, position):
    return obj(name, collider, component(relay, health=ref(root)), tag="bodyparts", position=position,
               layer=LAYER_ENEMY)


# A pogrel: grey-green skin, rags, arms reaching out and yellow eyes that glow in the dark.
ZOMBIE_LOOK = humanoid("zombie_skin", "zombie_cloth", reaching=True, eyes="zombie_eyes")


def corpse_body():
    """A fallen pogrel, on its back."""
    return with_components(obj("Body", rotation=(-90, 0, 0), position=(0, 0.2, 0)),
                           *humanoid("zombie_skin", "zombie_cloth", eyes=None))


def zombie(root, brain, relay, dead, offline):
    """One zombie body: hit colliders with relays, the attack volume, the scream and the screamer."""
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
               tag="Zombie", children=[
                   with_components(obj("Body", children=parts), *ZOMBIE_LOOK),
                   obj("AttackVolume", component("SphereCollider", isTrigger=True, radius=0.6),
                       component("AttackObj", allDamages=[10.0, 15.0, 20.0], deadtypes=2, Offline=offline),
                       position=VOLUME_REST, layer=LAYER_ENEMY_ATTACK),
                   obj("Scream", component("AudioSource", playOnAwake=False, volume=0.8, spatialBlend=1.0,
                                                   minDistance=3.0, maxDistance=40.0)),
                   obj("Screamer", active=False, position=(0, 1.7, 0)),
               ])


write_animator("PogrelZombie", ANIMATOR)

write_template("PogrelZombie", zombie("PogrelZombie", "PogrelZombieIA", "PogrelZombieDamage", "deadzombie", False))
# Corpses carry a tag of their own so that they can be counted.
write_template("deadzombie", obj("deadzombie", component("DestroyPogrelZombie", seconds=8.0), tag="Corpse",
                                 children=[corpse_body()]))

write_template("PogrelZombieOffline", zombie("PogrelZombieOffline", "PogrelZombieIAOffline",
                                             "PogrelZombieDamageOffline", "deadzombieOffline", True))
write_template("deadzombieOffline", obj("deadzombieOffline",
                                        component("DestroyPogrelZombieOffline", seconds=8.0, enter="killenter",
                                                  exit="killexit"),
                                        component("AudioSource", playOnAwake=False, spatialBlend=1.0, minDistance=3.0, maxDistance=40.0),
                                        tag="Corpse", children=[corpse_body()]))
