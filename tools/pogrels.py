"""The body of a regenerated pogrel, shared by the room NPCs (make_online.py) and the campaign's
escorted Duzed (make_campaign.py): an agent, the AI, the zombie animator (whose attack state
sweeps the attack volume forward and swings the limbs of its body) and the screamer shown while
it hunts. It has no hit
colliders: nothing can hurt it."""

from bodies import figure
from levelkit import component, obj, ref

# Where the attack volume rests and strikes: the zombie animator's track moves it.
VOLUME_REST = [0, 1.0, -0.2]

# Walking speeds by difficulty; the chase is twice as fast.
NPC_SPEEDS = [2.0, 2.5, 3.0]


def regenerated_pogrel(root, brain, offline, tag="NPC", **brain_fields):
    return obj(root,
               component("NavAgent", speed=NPC_SPEEDS[0], angularSpeed=360.0, acceleration=12.0),
               component(brain, anim=ref(root), screamer=ref(root + "/Screamer"), allSpeed=NPC_SPEEDS,
                         **brain_fields),
               component("Animator", runtimeAnimatorController="PogrelZombie"),
               tag=tag, children=[
                   figure("Body", "zombie", "pogrel_skin", "npc_cloth", "zombie_eyes"),
                   obj("AttackVolume", component("SphereCollider", isTrigger=True, radius=0.6),
                       component("AttackObj", allDamages=[10.0, 15.0, 20.0], deadtypes=2, Offline=offline),
                       position=VOLUME_REST),
                   obj("Screamer", active=False, position=(0, 1.7, 0)),
               ])
