"""The regenerated player, "PlayerEnemy": the creature the master client of a Massacre room
becomes. A tall, stooped body with long clawed arms that its owner never sees, a spot light only its owner sees, a scream
object only the others see, and an attack volume that the attack state sweeps forward: one
strike kills (the lobby's tips promise it). No health and no hit colliders: nothing hurts it."""

from bodies import figure, gait, idle, strike, with_tracks
from levelkit import LAYER_ENEMY_ATTACK, component, obj, ref, write_animator

ROOT = "PlayerEnemy"
# Where the attack volume rests (inside the body) and how far a strike carries it.
VOLUME_REST = [0, 1.2, 0.0]
VOLUME_STRIKE = [0, 1.2, 1.6]
ATTACK_SECONDS = 1.0
# Walking, backward and sideways speeds, and what running multiplies them by: faster than any
# player (7 forward, 3 back and sideways), and much faster when it runs.
WALK_SPEED = 8.0
BACKWARDS_SPEED = 5.0
RUN_MULTIPLIER = 1.75
# A head taller than a player: the rig at 1.2 times a person's size.
SCALE = 1.2
RIG = "Hips"  # the animator sits on "Body", which holds the rig

ANIMATOR = {
    "defaultState": "Idle",
    "states": [
        {"name": "Idle", "length": 2.2, "loop": True, "tracks": idle(RIG, "creature", scale=SCALE)},
        {"name": "Walk", "length": 0.9, "loop": True, "strideSpeed": WALK_SPEED,
         "tracks": gait(RIG, "creature", 0.9, swing=32, knee=55, arm_swing=20, bob=0.07, scale=SCALE)},
        # One strike per attack: out, hold, back; the claws come down as the volume reaches out.
        with_tracks({"name": "Attack", "length": ATTACK_SECONDS, "loop": False, "tracks": [
            {"path": "AttackVolume", "position": [
                [0.0] + VOLUME_REST, [0.25] + VOLUME_STRIKE, [0.6] + VOLUME_STRIKE, [ATTACK_SECONDS] + VOLUME_REST]}]},
            strike(RIG, "creature", ATTACK_SECONDS, wind_up=0.1, hit=0.25, hold=0.6, back=0.9)),
    ],
    "transitions": [
        {"from": "any", "to": "Attack", "when": {"Attack": True}},
        {"from": "any", "to": "Walk", "when": {"Walk": True}},
        {"from": "any", "to": "Idle", "when": {"Idle": True}},
    ],
}


# Switched on for the owner's copy only, by the avatar set-up.
CONTROLS = ["CharacterMotor", "FPSInputController", "MouseLookRecoil", "CharacterMotorHeadBob"]


def creature(footsteps):
    """The template's root, at the creature's feet; `footsteps` pairs ground tags with clips.
    Its steps sound on every copy: the prey hears it coming."""
    return obj(ROOT,
               component("PlayerEnemy", npc=ref(ROOT + "/Body"), timeattack=ATTACK_SECONDS,
                         allcustoms=[ref(ROOT + "/Body/Hips")], luz=ref(ROOT + "/Camera/Light"),
                         scream=ref(ROOT + "/Scream"), motor=ref(ROOT), walkspeed=WALK_SPEED,
                         backwardsspeed=BACKWARDS_SPEED, multiplier=RUN_MULTIPLIER,
                         footsteps=ref(ROOT + "/FootSteps"), Sounds=[c for _, c in footsteps],
                         tags=[t for t, _ in footsteps]),
               component("CharacterController", height=2.2, radius=0.45, center=[0, 1.1, 0]),
               component("CharacterMotor", enabled=False, maxForwardSpeed=WALK_SPEED,
                         maxSidewaysSpeed=BACKWARDS_SPEED, maxBackwardsSpeed=BACKWARDS_SPEED),
               component("FPSInputController", enabled=False),
               component("TouchPadTest"),
               component("MouseLookRecoil", enabled=False, character=ref(ROOT), cam=ref(ROOT + "/Camera"),
                         touchpad=ref(ROOT)),
               component("CharacterMotorHeadBob", enabled=False, type2=0, player=0, frequency=1.2,
                         proportion=0.03, multiplier=1.5, main=ref(ROOT + "/Camera")),
               component("PlayerControllerManager", allscripts=[{"ref": ROOT, "component": c} for c in CONTROLS],
                         view=ref(ROOT + "/Camera"), listener=ref(ROOT + "/Camera"), lerp=12.0),
               tag="NPC", children=[
                   obj("Camera", component("Camera", nearClipPlane=0.05), component("PlayerFieldOfView"), component("AudioListener"),
                       position=(0, 1.9, 0), children=[
                       obj("Light", component("Light", kind=2, intensity=1.4, range=30.0, spotAngle=70.0,
                                              color=[1.0, 0.55, 0.55, 1.0])),
                   ]),
                   figure("Body", "creature", "creature_skin", "creature_hide", "creature_eyes", scale=SCALE,
                          extra=[component("Animator", runtimeAnimatorController=ROOT)], children=[
                              obj("AttackVolume", component("SphereCollider", isTrigger=True, radius=0.7),
                                  component("AttackObj", allDamages=[100.0, 100.0, 100.0], deadtypes=1),
                                  position=VOLUME_REST, layer=LAYER_ENEMY_ATTACK),
                          ]),
                   obj("FootSteps", component("AudioSource", playOnAwake=False, loop=True, spatialBlend=1.0),
                       position=(0, 0.1, 0)),
                   obj("Scream", active=False, position=(0, 2.0, 0)),
               ])


def write_creature_animator():
    write_animator(ROOT, ANIMATOR)
