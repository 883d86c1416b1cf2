#!/usr/bin/env python3
"""Writes the campaign scene "Campaña": the way north from the default start through five areas
(the road, the woods, the village, the chapel, the camp; campaign_areas.py builds their ground),
with the trigger volumes of the story along it in the order the player walks into them, the
campaign player with his HUD, the campaign manager, the companion Zizedor and the escorted pogrel
Duzed, zombies, crawlers, fires, doors, the keys of the gate, the village's light switch and the
parts of the radio. Also the templates and animators only the campaign uses.

The story: the player comes up the road at dusk to meet Zizedor, takes the two keys of the gate
and finds Zizedor's brother Duzed, a pogrel who still knows his own; Duzed leads them through the
woods while night falls; in the dark village the lights must be switched on to open the chapel,
where the three parts of the radio lie; at the camp on the hill the radio calls for help, and
they hold out until the rescue comes. Seven checkpoints lie on the way, each after a fight."""

import json
import os

from levelkit import (ASSETS, action, button, canvas, component, label, obj, placed, ref, shape, stretched,
                      with_components, write_animator, write_scene, write_template)
from make_weapons import campaign_equipment
from bodies import figure, gait, idle, stab
from pogrels import regenerated_pogrel
from settings_pages import BRIGHTNESS, SOUND, VIEW, WINDOW, controls, panel
from campaign_areas import AREAS, X, area_at, at, terrain

# The way runs north (+z) from the player's default start, which is the centre of his body:
# the ground's top is a metre below it.
START = (X, 3.17, 57.93)
ZIZEDOR_START = (443.6963, 4.06, 68.5717)
ROAD_HALF_WIDTH = AREAS[0].half


def text_pair(spanish, english):
    return [spanish, english]


def dialogue(lines):
    return {"sentences": lines}


# ----- Animators and templates ------------------------------------------------------------------

# The fade: the screen goes black over a second, stays black half a second and clears again.
write_animator("Fade", {
    "defaultState": "Clear",
    "states": [{"name": "Clear", "length": 1.0, "loop": True, "tracks": [{"path": "", "alpha": [[0.0, 0.0]]}]},
               {"name": "FadeIn", "length": 3.0, "loop": False, "tracks": [{"path": "", "alpha": [
                   [0.0, 0.0], [1.0, 1.0], [1.5, 1.0], [3.0, 0.0]]}]}],
    "transitions": [],
})

# The battery warning: from a charge of 20 down a red battery icon beats and blinks.
write_animator("BatteryWarning", {
    "defaultState": "DefaultBattery",
    "states": [
        {"name": "DefaultBattery", "length": 1.0, "tracks": [{"path": "WarningIcon", "scale": [[0.0, 1, 1, 1]],
                                                               "alpha": [[0.0, 0.0]]}]},
        {"name": "LowBattery", "length": 0.8, "tracks": [{"path": "WarningIcon", "scale": [
            [0.0, 1, 1, 1], [0.4, 1.3, 1.3, 1], [0.8, 1, 1, 1]],
            "alpha": [[0.0, 1.0], [0.4, 1.0], [0.41, 0.2], [0.8, 0.2]]}]},
    ],
    "transitions": [
        {"from": "any", "to": "LowBattery", "when": {"LowBattery": True}},
        {"from": "any", "to": "DefaultBattery", "when": {"DefaultBattery": True}},
    ],
})

# The door's panel rises out of the way while the door is open and drops back when it closes.
PANEL_DOWN, PANEL_UP = [0, 2, 0], [0, 6, 0]
write_animator("Door", {
    "defaultState": "Closed",
    "states": [
        {"name": "Closed", "length": 0.3},
        {"name": "Open", "length": 0.3, "loop": False, "tracks": [{"path": "Panel", "position": [
            [0.0] + PANEL_DOWN, [0.3] + PANEL_UP]}]},
    ],
    "transitions": [
        {"from": "any", "to": "Open", "when": {"open": True}},
        {"from": "any", "to": "Closed", "when": {"close": True}},
    ],
})

ZIZEDOR_RIG = "Body/Hips"  # the limbs of his figure, which hangs under "Body"
write_animator("Zizedor", {
    "defaultState": "Idle",
    "states": [{"name": "Idle", "length": 3.0, "loop": True, "tracks": idle(ZIZEDOR_RIG, "human", length=3.0)},
               {"name": "Walk", "length": 1.0, "loop": True, "strideSpeed": 4.0,
                "tracks": gait(ZIZEDOR_RIG, "human", 1.0, swing=28, knee=50, arm_swing=22, bob=0.04)},
               {"name": "Run", "length": 0.6, "loop": True, "strideSpeed": 6.0,
                "tracks": gait(ZIZEDOR_RIG, "human", 0.6, swing=40, knee=80, arm_swing=35, bob=0.07, stoop=10)},
               {"name": "Attack", "length": 1.2, "loop": True, "tracks": stab(ZIZEDOR_RIG, 1.2)}],
    "transitions": [
        {"from": "any", "to": "Attack", "when": {"Attack": True}},
        {"from": "any", "to": "Run", "when": {"Run": True}},
        {"from": "any", "to": "Walk", "when": {"Walk": True}},
        {"from": "any", "to": "Idle", "when": {"Idle": True}},
    ],
})


def zombie2_template():
    """The campaign zombie under the tag "Zombie2", for the companion's second fight."""
    with open(os.path.join(ASSETS, "templates", "PogrelZombieOffline.json"), encoding="utf-8") as f:
        body = json.load(f)
    body["id"] = body["name"]  # the body's own references name it by its first name
    body["name"] = "PogrelZombie2"
    body["tag"] = "Zombie2"
    return body


write_template("PogrelZombieOffline2", zombie2_template())

# ----- The player and his HUD -------------------------------------------------------------------

HURT_SOUNDS = ["hurt1", "hurt2", "hurt3"]
FOOTSTEPS = [("Terrain", "footstep_dirt"), ("Untagged", "footstep_concrete")]


def quiet_source(**fields):
    return component("AudioSource", playOnAwake=False, **fields)


def player():
    rig, flashlight = campaign_equipment("Player", "Camera")
    # The battery's warning, the new-battery prompt and the light's icon are on the play HUD.
    flashlight["fields"].update(batteryAnim=ref(PLAY + "/BatteryWarning"), chargerbutton=ref(PLAY + "/ChargerButton"),
                                flashlightB=ref(PLAY + "/FlashlightIcon"))
    # The footsteps stay at child index 2, where the control set looks for them.
    return obj("Player", flashlight, component("RumbleOnHit"),
               component("PlayerHealthOffline", blur=ref("Player/Camera"), main=ref("Player/Camera"),
                         deathCamera="Dead", posSpawncameradeath=ref("Player/DeathCameraPoint"),
                         damage=HURT_SOUNDS, damagesound=ref("Player"), retrybutton=ref("HUD/Retry"),
                         losertext=ref("HUD/LoserText")),
               quiet_source(),
               component("CharacterController", height=2.0, radius=0.4),
               component("CharacterMotor", maxForwardSpeed=6.0, maxSidewaysSpeed=3.0, maxBackwardsSpeed=3.0),
               component("FPSOffline", motor=ref("Player"), jumpsound=["jump1", "jump2"],
                         jumpsource=ref("Player/Jump")),
               component("PlayerSprintOffline", motor=ref("Player"), agitationplayer=ref("Player/Breath"),
                         agitation="breath", gapsplayer=ref("Player/Gasp"), gaps="gasp",
                         allStaminas=[20.0, 15.0, 10.0]),
               component("TouchPadTest"),
               component("MouseLookRecoil", character=ref("Player"), cam=ref("Player/Camera"),
                         touchpad=ref("Player")),
               component("CharacterMotorHeadBob", type2=1, player=0, frequency=1.6, proportion=0.02,
                         multiplier=1.5, main=ref("Player/Camera")),
               tag="Player", position=START, children=[
                   obj("Camera", component("Camera", nearClipPlane=0.05), component("PlayerFieldOfView"),
                       component("ScreenBlur", enabled=False),
                       component("PostProcessing", profile="pp_full_night"),
                       component("LegacyAnimation", clips=["blurattackanim", "defaultattack"],
                                 playAutomatically=False),
                       tag="MainCamera", position=(0, 1.6, 0), children=rig),
                   obj("DeathCameraPoint", position=(0, 2.5, -3)),
                   obj("FootSteps", quiet_source(loop=True),
                       component("FootStepSoundManager", type=1, motor=ref("Player"), playerStatsOffline=ref("Player"),
                                 tags=[t for t, _ in FOOTSTEPS], Sounds=[c for _, c in FOOTSTEPS])),
                   obj("Breath", quiet_source(loop=True)),
                   obj("Gasp", quiet_source(loop=True)),
                   obj("Jump", quiet_source()),
               ])


GET_BUTTON = "HUD/Press E To Get/GetButton"

# One marker per stage of the road, one shown at a time: up the road to the first key, to the
# second, then on to the village. Each key hands the marker on as it is taken.
MARKERS = [("MarkerKey1", "Key1", True), ("MarkerKey2", "Key2", False), ("MarkerVillage", "GoalVillage", False)]


PLAY = "HUD/Play"


def play_hud():
    """What belongs to play, hidden while a cutscene runs: health, the battery bar with its
    warning and the flashlight's icon, the stamina bar, ammunition, the escort gauges, the
    crosshair and the objective markers."""
    return obj("Play", children=[
        placed(label("Health", "Vida: 100", 22), (0, 1), (30, -84), (240, 30)),
        placed(obj("BT_Slider", component("Slider", value=100.0, maxValue=100.0), children=[
            obj("Fill", component("Image", color="#00ff00"))]), (0, 1), (30, -60), (240, 14)),
        placed(obj("FlashlightIcon", component("Image", sprite="icon_flashlight")), (0, 1), (350, -58), (28, 28)),
        # The warning beats over the battery bar's end while the charge is low.
        placed(obj("BatteryWarning", component("Animator", runtimeAnimatorController="BatteryWarning"), children=[
            placed(obj("WarningIcon", component("Image", sprite="icon_flashlight", color=[1, 0.2, 0.1, 0])), (0.5, 0.5),
                   (0, 0), (28, 28))]), (0, 1), (390, -58), (28, 28)),
        placed(label("ChargerButton", "Pila nueva: B / New battery: B", 16, active=False), (0, 1), (30, -112),
               (320, 22)),
        placed(label("Batteries", "0", 18), (0, 1), (280, -56), (60, 24)),
        placed(obj("Sprint", component("Slider", value=20.0, maxValue=20.0)), (0, 1), (30, -34), (240, 14)),
        placed(label("Ammo", "0", 24), (1, 1), (-30, -50), (300, 36)),
        placed(label("9mm", "9mm", 16), (1, 1), (-30, -22), (300, 22)),
        # How far the escorted companions are: at the top left, under nothing else.
        placed(obj("DistanceSlider", component("Slider", value=0.0, maxValue=ZIZEDOR_LIMIT), active=False), (0, 0),
               (30, 30), (240, 14)),
        placed(label("DistanceText", "", 16, active=False), (0, 0), (30, 48), (300, 22)),
        placed(obj("DuzedSlider", component("Slider", value=0.0, maxValue=DUZED_LIMIT), active=False), (0, 0),
               (30, 80), (240, 14)),
        placed(label("DuzedText", "", 16, active=False), (0, 0), (30, 98), (300, 22)),
        placed(obj("Crosshair", component("Image", sprite="crosshair")), (0.5, 0.5), (0, 0), (32, 32)),
        *[placed(obj(name, component("Image", sprite="marker"), component("Localization", target=ref(goal),
                                                                          clampBorderSize=[50, 50]),
                     active=shown), (0, 0), (0, 0), (48, 48), pivot=(0.5, 0.5)) for name, goal, shown in MARKERS],
    ])


def hud():
    # A canvas draws it; each element keeps the place it has on the maps' HUD: health, battery
    # and stamina at the bottom left, ammunition at the bottom right, the story's texts at the top
    # and the dialogue above the prompts at the bottom. The texts of the story stay through the
    # cutscenes; the rest is the play HUD.
    return obj("HUD", canvas(), children=[
        play_hud(),
        placed(obj("Stats", component("LegacyAnimation", clips=["Open", "close"], playAutomatically=False),
                   children=[label("StatsText", "")]), (0.5, 0.5), (0, 0), (520, 320)),
        placed(obj("Press E To Get", component("PressEtoGet", getButton=ref(GET_BUTTON)), children=[
            with_components(label("GetButton", "Presiona E", 20, active=False), component("InputPrompt"))]), (0.5, 1), (0, -140), (400, 40)),
        placed(label("ObjetiveText", "", 20), (0.5, 0), (0, 20), (900, 30)),
        placed(label("SaveText", "", 18), (1, 0), (-30, 20), (300, 26)),
        placed(label("LoserText", "", 24), (0.5, 0), (0, 60), (900, 40)),
        # Twice the subtitle size needs twice the height.
        placed(with_components(label("DialogueText", "", 20), component("SubtitleScale")), (0.5, 1), (0, -190),
               (1000, 60)),
        # Shown at the player's death: the campaign goes on from its last checkpoint.
        placed(button("Retry", "Reintentar / Retry", pause_action("RetryLevel"), active=False), (0.5, 0.5), (0, 60),
               (300, 44)),
        stretched(obj("Fade", component("Image", sprite="fade", color=[0, 0, 0, 0]),
                      component("Animator", runtimeAnimatorController="Fade"))),
        *story_hud(),
    ])


# ----- The companion, the escorted pogrel and the crawlers --------------------------------------

# The escort rules: Zizedor leads at a walk and the player may go ahead to the next objective
# and wait for him there, so his limit spans a stretch of road; Duzed is kept a little closer.
ZIZEDOR_LIMIT = 80.0
DUZED_LIMIT = 70.0


def lantern():
    """The lantern Zizedor carries at his side: a warm light of his own, seen from afar at night."""
    return obj("Lantern", shape("box", "lamp_glass", size=(0.18, 0.26, 0.18), shadows=False),
               component("Light", kind=1, intensity=1.6, range=9.0, color=[1.0, 0.75, 0.4, 1.0]),
               position=(0.35, 1.0, 0.1))


def zizedor():
    return obj("Zizedor",
               component("NavAgent", speed=5.5, angularSpeed=360.0, acceleration=12.0),
               component("ZizedorIA", anim=ref("Zizedor"), isActive=False, distanceattack=2.2, zombietag="Zombie",
                         positionsName="ZizedorPosition", blood="Blood", range=2, damage=50, attacktime=0.5,
                         attackendtime=0.7, direction=ref("Zizedor/Hand"), allSpeed=[5.5, 6.0, 6.5]),
               component("Animator", runtimeAnimatorController="Zizedor"),
               component("DistanceManager", type=0, MaxDistance=ZIZEDOR_LIMIT, sliderdistance=ref(PLAY + "/DistanceSlider"),
                         text=ref(PLAY + "/DistanceText"), loser=ref("HUD/LoserText"), target=ref("Player")),
               tag="NPC", position=ZIZEDOR_START, children=[obj("Hand", position=(0, 1.1, 0.3)),
                                                            figure("Body", "human", "player_skin", "npc_cloth"),
                                                            lantern()])


def duzed():
    body = regenerated_pogrel("Duzed", "PogrelRegenerateIAOffline", True, isActive=False, playertag="Zombie2")
    body["components"][1]["fields"]["allSpeed"] = [6.5, 7.0, 7.5]  # he leads the way, a little faster than a walk
    body["components"].append(component("DistanceManager", type=1, MaxDistance=DUZED_LIMIT, MinDistance=3.0,
                                         sliderdistance=ref(PLAY + "/DuzedSlider"), text=ref(PLAY + "/DuzedText"),
                                         loser=ref("HUD/LoserText"), target=ref("Player")))
    body["active"] = False
    body["position"] = list(at(230, dx=-4))
    return body


def crawler(name, position, chasedistance):
    return obj(name,
               component("NavAgent", speed=2.0, angularSpeed=180.0, acceleration=8.0),
               component("LegacyAnimation", clips=["zurk_rest", "zurk_crawl", "zurk_death"],
                         playAutomatically=False),
               component("ZurkCrawler", nav=ref(name), model=ref(name), speed=2.0, player=ref("Player"),
                         chasedistance=chasedistance, health=6.0, maxHealth=6.0, craw="zurk_crawl", death="zurk_death", attack1=ref(name + "/Claw1"), attack2=ref(name + "/Claw2"), **{"def": "zurk_rest"}),
               position=position, children=[
                   obj("Claw1", component("SphereCollider", isTrigger=True, radius=0.5),
                       component("AttackObj", allDamages=[5.0, 8.0, 12.0], deadtypes=2, Offline=True),
                       position=(-0.3, 0.3, 0.8)),
                   obj("Claw2", component("SphereCollider", isTrigger=True, radius=0.5),
                       component("AttackObj", allDamages=[5.0, 8.0, 12.0], deadtypes=2, Offline=True),
                       position=(0.3, 0.3, 0.8)),
               ])


# ----- The story's frame: the sun going down, the pause menu, the cameras ----------------------

SUN = "Sun"
PAUSE = "PauseMenu"
FOG = [0.043, 0.063, 0.125, 1.0]  # the scene's fog, #0b1020
QUALITY = ["Very Low", "Low", "Medium", "High", "Very High", "Ultra"]
MANAGER = "CampaignManager"
# Late afternoon when the player arrives; the sun sets (minute 690) while he is in the woods, and
# the rest of the story is played by moonlight, lanterns and fires.
DAY_START, DAY_SPEED = 650.0, 0.17


def pause_action(method, argument=None):
    return action(PAUSE, "RoomPauseMenu", method, argument)


def story_hud():
    """The wall switches' prompt and the pause menu with its two pages."""
    return [
        placed(with_components(label("SwitchButton", "Presiona E", 20, active=False), component("InputPrompt")), (0.5, 1), (0, -140), (400, 40)),
        obj("Pause", active=False, children=[
            obj("Main", children=[
                button("BT_Continue", "Continuar / Continue", pause_action("Continue")),
                button("BT_Graphics", "Gráficos / Graphics", pause_action("QualityMenu")),
                button("BT_Retry", "Reintentar / Retry", pause_action("RetryLevel")),
                button("BT_Restart", "Reiniciar / Restart", pause_action("ResetLevel")),
                button("BT_Exit", "Salir / Exit", pause_action("ExitLevel")),
            ]),
            obj("Graphics", panel("ps_", WINDOW, BRIGHTNESS, VIEW, SOUND), active=False, children=[
                obj("Quality", component("Dropdown", value=4, options=QUALITY,
                                         onValueChanged=[pause_action("Quality")])),
                label("PPSLabel", "Postprocesado / Post-processing"),
                obj("PPSSettings", component("Toggle", isOn=True)),
                *controls("ps_", WINDOW, BRIGHTNESS, VIEW, SOUND),
                button("BT_Save", "Guardar / Save", action("HUD/Pause/Graphics", "SettingsPanel", "Save"),
                       pause_action("SaveOptions")),
                button("BT_Back", "Atrás / Back", pause_action("Back")),
            ]),
        ]),
    ]


def camera(name, z, dx, dy, rotation, depth=2):
    return obj(name, component("Camera", depth=depth), component("PostProcessing", profile="pp_full_night"),
               active=False, position=at(z, dx=dx, dy=dy), rotation=rotation)


CAMERAS = [("CutsceneCamera", 284, -8, 4, (20, 60, 0)), ("DuzedCamera", 228, 6, 3, (15, -120, 0)),
           ("VillageCamera", 836, 10, 6, (18, -25, 0)), ("EndCamera", 1372, -6, 5, (25, 150, 0))]


def story_frame():
    """The sun that sets over the story, the pause menu, the switches and the cutscene cameras."""
    return [
        obj(SUN, component("Light", kind=0, intensity=1.0, color=[1.0, 0.85, 0.7, 1.0]),
            component("DayNightCycle", min=DAY_START, degrees=DAY_START * 0.25, timeSpeedDay=DAY_SPEED,
                      timeSpeedNight=1.0, moonLight=ref("Moon"), fogColor=FOG, ambientIntensity=0.6,
                      cams=[ref("Player/Camera"), *[ref(c[0]) for c in CAMERAS], ref("ClosingCamera")]),
            rotation=(DAY_START * 0.25, 180, 0)),
        obj(PAUSE, component("RoomPauseMenu", pause=ref("HUD/Pause"), main=ref("HUD/Pause/Main"),
                             graphics=ref("HUD/Pause/Graphics"),
                             quality=ref("HUD/Pause/Graphics/Quality"),
                             PPSSettings=ref("HUD/Pause/Graphics/PPSSettings"), crosshair=ref(PLAY + "/Crosshair"),
                             csm=ref(MANAGER))),
        # By the gate: the switch lights the lamps over it and keeps the door beyond working.
        wall_switch("GateSwitch", 184, ROAD_HALF_WIDTH - 2, lights=["GateLamp1", "GateLamp2"], doors=["Door/DoorSensor"]),
        *[obj(name, component("Light", kind=1, enabled=False, intensity=1.5, range=14.0),
              position=at(192, dx=dx, dy=4)) for name, dx in (("GateLamp1", -6), ("GateLamp2", 6))],
        # In the village square, once its fuse is found: the lamps of the street, the chapel's
        # door, and what comes next.
        wall_switch("VillageSwitch", SWITCH_Z, SWITCH_DX, lights=[n for n, _, _ in VILLAGE_LAMPS],
                    doors=["ChapelDoor/ChapelDoorSensor"], show=["HUD/Play/MarkerChapel", "T_LightsTalk", "ZizedorToChapel"],
                    hide=["HUD/Play/MarkerSwitch"], active=False),
        *[lamp(n, z, dx, on=False) for n, z, dx in VILLAGE_LAMPS],
        *[camera(*c) for c in CAMERAS],
        camera("ClosingCamera", 1380, 0, 14, (60, 180, 0), depth=3),
    ]


def wall_switch(name, z, dx, lights, doors, show=(), hide=(), active=True):
    return obj(name, component("BoxCollider", isTrigger=True, size=[4, 6, 4]),
               component("AudioSource", playOnAwake=False),
               component("ActiveLights", buttonGet=ref("HUD/SwitchButton"), isOn=True,
                         allLights=[ref(n) for n in lights], doors=[ref(d) for d in doors],
                         panelLight=ref(name + "/Indicator"), clip="flashlight_click", Objs=bool(show or hide),
                         activeObjs=[ref(n) for n in show], deactiveObjs=[ref(n) for n in hide]),
               shape("box", "metal_dark", size=(0.5, 1.2, 0.3), center=(0, -0.4, 0)),
               position=at(z, dx=dx, dy=2), active=active, children=[
                   obj("Indicator", component("Light", kind=1, intensity=0.5, range=2.0, color=[1, 0, 0, 1]),
                       position=(0, 0.5, 0))])


# ----- The pieces of the story ------------------------------------------------------------------

SAVE, FADE, DIALOGUE, OBJETIVE, SPAWN, ACTIVE, DEACTIVE, CUSTSCENE, USENPC, USEZIZEDOR, END, MUSIC, \
    ZURKCHASE, COLLECT, ACTIVE_V2, DEACTIVE_V2 = range(16)


def volume(name, z, *components, active=True):
    """A trigger volume right across the area at z, so no one passes it unseen."""
    size = [2 * area_at(z).half, 6, 2]
    return obj(name, component("BoxCollider", isTrigger=True, size=size), *components,
               position=at(z, dy=2), active=active)


def armed(name, *components, active=False):
    """A trigger with no volume of its own that runs as soon as something switches it (or the
    group it is in) on."""
    return obj(name, *[with_armed(c) for c in components], active=active)


def with_armed(c):
    c["fields"]["isActive"] = True
    return c


def act(kind, **fields):
    return component("TriggerAct", actions=kind, colTag="Player", **fields)


def talk(name, z, spanish, english):
    return volume(name, z, act(DIALOGUE, dialogueAction={"smooth": 1.0, "spanish": dialogue(spanish),
                                                         "english": dialogue(english)}))


def say(spanish, english):
    return act(DIALOGUE, dialogueAction={"smooth": 1.0, "spanish": dialogue(spanish), "english": dialogue(english)})


def objective(spanish, english, seconds=8.0, wait=0.0):
    fields = {"label": ref("HUD/ObjetiveText"), "deactiveTime": seconds, "objetivetext": text_pair(spanish, english)}
    if wait:
        fields.update(useTime=True, time=wait)
    return act(OBJETIVE, objetive=fields)


def aim(name, z, marker):
    """From z the marker points at `marker` alone: the new one shows before the old one goes, so
    a player who stops between the two volumes still sees where to go."""
    others = [ref(PLAY + "/" + m) for m, _, _ in MARKERS if m != marker]
    return [volume("T_Show%s" % name, z, act(ACTIVE, activeAction={"target": [ref(PLAY + "/" + marker)]})),
            volume("T_Aim%s" % name, z + 0.4, act(DEACTIVE, deactiveAction={"target": others}))]


def save(name, z, index):
    CHECKPOINTS.append(name)
    assert len(CHECKPOINTS) == index + 1, name
    return volume(name, z, act(SAVE, curTrigger=index, manager=ref(MANAGER), cycle=ref(SUN),
                               saveText=ref("HUD/SaveText")))


def checkpoint(name, z, index):
    """A save of the single-purpose kind, which blinks its notice three times."""
    CHECKPOINTS.append(name)
    assert len(CHECKPOINTS) == index + 1, name
    return volume(name, z, component("TriggerAct_Save", manager=ref(MANAGER), cycle=ref(SUN),
                                     saveText=ref("HUD/SaveText"), curTrigger=index))


def spawn(name, z, count, zombie="PogrelZombieOffline2"):
    return volume(name, z, act(SPAWN, spawnZombie=True, zombieSpawn={"zombie": zombie, "npcMax": count}))


def music(name, z, clip):
    return volume(name, z, act(MUSIC, useMusic={"source": ref("Music"), "newClip": clip}))


def companion_on():
    """The order that sends Zizedor to the place of his current stage, awake and watched."""
    return {"Zizedor": ref("Zizedor"), "isActive": True, "useIA": True, "useDistance": True,
            "distance": ref("Zizedor")}


def companion_steps(n):
    """Zizedor moves on to stage n: the old stage's place goes, the new one comes, and he is
    sent there (three triggers, in this order)."""
    return [("T_ZizedorLeaves%d" % n, act(DEACTIVE, deactiveAction={"target": [ref("ZizedorStage%d" % (n - 1))]})),
            ("T_ZizedorStage%d" % n, act(ACTIVE, activeAction={"target": [ref("ZizedorStage%d" % n)]})),
            ("T_ZizedorGoes%d" % n, act(USEZIZEDOR, useZizedor=companion_on()))]


def companion_stage(n, z):
    """... as the player passes z."""
    return [volume(name, z + 0.3 * i, c) for i, (name, c) in enumerate(companion_steps(n))]


def companion_stage_armed(group, n):
    """... as something switches the group on."""
    return obj(group, active=False, children=[armed(name, c, active=True) for name, c in companion_steps(n)])


def duzed_order(**more):
    return {"npc": ref("Duzed"), "ActiveObj": True, "isActive": True, "useDistance": True, "resetpos": True,
            "updatedistancemin": True, "distancemin": COMPANION_REACH, **more}


def duzed_stage(n, z):
    """Duzed leads on to stage n, like Zizedor."""
    return [volume("T_DuzedLeaves%d" % n, z, act(DEACTIVE, deactiveAction={"target": [ref("DuzedStage%d" % (n - 1))]})),
            volume("T_DuzedStage%d" % n, z + 0.3, act(ACTIVE, activeAction={"target": [ref("DuzedStage%d" % n)]})),
            volume("T_DuzedGoes%d" % n, z + 0.6, act(USENPC, useNPC=duzed_order()))]


def duzed_waits(name, z, stage):
    """Before a checkpoint in Duzed's stretch: he stands at the place of his stage (where he is
    waiting anyway), so a campaign resumed there finds him beside the player."""
    return volume(name, z, act(USENPC, useNPC=duzed_order(teleport=True, position=ref("DuzedPosition%d" % stage))))


def wander_in(area, z):
    """From z the zombies that rise wander in `area` (the one before it is switched off)."""
    before = list(WANDER)[list(WANDER).index(area) - 1]
    return [volume("T_Wander" + area, z, act(ACTIVE, activeAction={"target": [ref("Wander" + area)]})),
            volume("T_Leave" + before, z + 0.4, act(DEACTIVE, deactiveAction={"target": [ref("Wander" + before)]}))]


def collect(name, z, item):
    return volume(name, z, act(COLLECT, collectObjetive={"obj": ref(item)}))


def crawler_start(name, z, zurk):
    return volume(name, z, act(ZURKCHASE, useZurk={"zurk": ref(zurk)}))


# A zombie wanders between the points it finds when it rises, so only the points of the area
# the player is in are switched on: the zombies stay where the fight is, and the companions who
# run after them do not follow them back down the way.
WANDER = {"Road": [130, 170, 250, 280], "Woods": [470, 560, 650, 760], "Village": [880, 980], "Chapel": [1100],
          "Camp": [1250, 1330]}
# How far the companions run after a zombie: the ones near the way, not every one in the woods.
COMPANION_REACH = 15.0
CHECKPOINTS = ["T_FirstObjetive"]  # index 0: where a new campaign starts

# Zizedor's stages (from the second): the z the player passes, the place he goes to. Duzed's
# likewise. The first stage of each is switched on in the level.
ZIZEDOR_STAGES = [(None, 128, 4), (136, 182, 4), (202, 250, 4), (260, 296, 4), (326, 415, 4), (421, 455, 4),
                  (470, 555, 4), (511, 610, 4), (602, 700, 4), (701, 795, 4), (814, 960, 5), ("switch", 1050, 5), (1070, 1140, 4),
                  (1160, 1295, 3)]
DUZED_STAGES = [(None, 300), (324, 420), (422, 452), (472, 505), (512, 600), (620, 700), (722, 790)]


def stage_at(stages, z):
    return next(i + 1 for i, s in enumerate(stages) if s[0] == z)


def zizedor_at(z):
    return companion_stage(stage_at(ZIZEDOR_STAGES, z), z)


def duzed_at(z):
    return duzed_stage(stage_at(DUZED_STAGES, z), z)


# ----- The road: the keys of the gate, Duzed found --------------------------------------------

def duzed_released(z):
    """The second cutscene: the camera finds Duzed, freed two seconds in at his start, hunting the
    second wave; Zizedor keeps his tag."""
    return volume("T_DuzedJoins", z, component(
        "TriggerAct_Custscene", colTag="Player", manager=ref(MANAGER), isCustScene=True, disablePlayer=True,
        useCamAnim=True, camAnim=ref("DuzedCamera"), secondsWaitAnim=4.0, specialObjects=True, specialTime=2.0,
        Zizedor=ref("Zizedor"), jtag="NPC", npc=ref("Duzed"), position=ref("DuzedStart"), updateplayertag=True,
        playertag="Zombie2"))


def road_story():
    return [
        # The manager switches the first one on for a new campaign; a resumed one starts past it.
        volume("T_FirstObjetive", 62, objective("Sigue el camino y encuentra a Zizedor", "Follow the road and find Zizedor",
                                                seconds=6.0), active=False),
        save("T_Save", 70, 1),
        talk("T_Greeting", 78,
             ["Zizedor: ¡Por fin llegas!", "Zizedor: Los pogrels han tomado el pueblo. Sígueme.",
              "Zizedor: La verja del camino está cerrada. Las llaves andan por aquí."],
             ["Zizedor: There you are at last!", "Zizedor: The pogrels have taken the village. Follow me.",
              "Zizedor: The gate on the road is locked. The keys are somewhere about."]),
        volume("T_ZizedorWakes", 86, act(USEZIZEDOR, useZizedor={
            **companion_on(), "useTime": True, "time": 3.0, "resetpos": True})),
        music("T_TenseMusic", 94, "ambience_bloody"),
        volume("T_Fade", 102, act(FADE, activeFade={"fade": ref("HUD/Fade"), "fadein": True})),
        volume("T_ZombiesWarning", 110, component("TriggerAct_Objetive", colTag="Player", label=ref("HUD/ObjetiveText"),
                                                  useTime=True, time=1.0, deactiveTime=6.0,
                                                  objetivetext=text_pair("Cuidado: se acercan zombis",
                                                                         "Careful: zombies are coming"))),
        spawn("T_FirstZombies", 118, 2, zombie="PogrelZombieOffline"),
        volume("T_Lamps", 126, act(ACTIVE, activeAction={"target": [ref("Lamp1"), ref("Lamp2")]})),
        volume("T_OpenBarrier", 134, act(DEACTIVE, deactiveAction={"target": [ref("Barrier")]})),
        *zizedor_at(136),
        volume("T_Campfire", 142, act(ACTIVE_V2, activeActionV2={"target": [ref("Campfire")], "time": 2.0})),
        volume("T_LampOut", 150, act(DEACTIVE_V2, deactiveActionV2={"target": [ref("Lamp1")], "time": 1.0})),
        volume("T_KeySign", 158, component("TriggerAct_ActiveObj", activeObjs=[ref("KeySign")])),
        collect("T_Key1", 166, "Key1"),
        volume("T_Key2", 178, component("TriggerAct_CollectObjetive", colTag="Player", useTime=True, time=1.0,
                                        obj=ref("Key2"))),
        volume("T_SignDown", 200, component("TriggerAct_DeactiveObj", deactiveObjs=[ref("KeySign")])),
        *zizedor_at(202),
        checkpoint("T_Checkpoint", 212, 2),
        volume("T_ZizedorSecondFight", 216, component(
            "TriggerAct_UseZizedor", Zizedor=ref("Zizedor"), isObjActive=True, useIA=True, useDistance=False,
            distance=ref("Zizedor"), updatedistancemin=True, distancemin=COMPANION_REACH, updatezombietag=True)),
        duzed_released(224),
        volume("T_DuzedHunts", 232, component(
            "TriggerAct_UseNPC", npc=ref("Duzed"), isObjActive=True, UseIA=True, useTime=True, time=2.0,
            useDistance=True, updateplayertag=True, playertag="Zombie2")),
        volume("T_SecondZombies", 240, component("TriggerAct_ZombieSpawn", zombie="PogrelZombieOffline2", npcMax=2)),
        crawler_start("T_Zurk1", 248, "Zurk1"),
        volume("T_Zurk2", 256, component("TriggerAct_UseZurk", colTag="Player", zurk=ref("Zurk2"))),
        *zizedor_at(260),
        volume("T_CalmMusic", 264, component("TriggerAct_UseMusic", source=ref("Music"), newClip="ambience_night")),
        volume("T_DuzedTalks", 272, component("TriggerAct_Dialogue", colTag="Player", smooth=1.0,
                                              spanish=dialogue(["Duzed: Grrr... el pueblo está tras el bosque."]),
                                              english=dialogue(["Duzed: Grrr... the village lies beyond the woods."]))),
        volume("T_Cutscene", 280, act(CUSTSCENE, manager=ref(MANAGER), custScene={
            "isCustScene": True, "disablePlayer": True, "useCamAnim": True, "camAnim": ref("CutsceneCamera"),
            "secondsWaitAnim": 3.0})),
        volume("T_LastObjetive", 288, objective("Sigue a Duzed hasta el bosque", "Follow Duzed to the woods", wait=0.5)),
        duzed_waits("T_DuzedWaits", 292, 1),
        save("T_SaveRoadEnd", 296, 3),
    ]


# ----- The woods: Duzed leads, a fallen tree, nightfall ----------------------------------------

def woods_story():
    return [
        *wander_in("Woods", 321),
        volume("T_WoodsObjetive", 322, objective("Sigue a Duzed por el bosque", "Follow Duzed through the woods")),
        *duzed_at(324),
        *zizedor_at(326),
        music("T_WindMusic", 330, "ambience_wind"),
        talk("T_WoodsTalk", 340,
             ["Zizedor: Duzed era mi hermano. Algo de él sigue ahí dentro.",
              "Zizedor: No le dispares. Él huele a los pogrels antes que nosotros."],
             ["Zizedor: Duzed was my brother. Something of him is still in there.",
              "Zizedor: Don't shoot him. He smells the pogrels before we do."]),
        spawn("T_WoodsZombies", 360, 3),
        volume("T_FireWarning", 372, objective("Cuidado con el fuego", "Mind the fire", seconds=5.0)),
        *aim("Barricade", 400, "MarkerBarricade"),
        talk("T_DuzedSmells", 410, ["Duzed: Grrr... algo corta el camino."], ["Duzed: Grrr... something blocks the way."]),
        *zizedor_at(421),
        *duzed_at(422),
        crawler_start("T_Zurk3", 440, "Zurk3"),
        talk("T_BarricadeTalk", 450,
             ["Zizedor: Un árbol caído. Cúbreme mientras lo aparto.", "Zizedor: ¡Ahí vienen!"],
             ["Zizedor: A fallen tree. Cover me while I move it.", "Zizedor: Here they come!"]),
        volume("T_HoldObjetive", 452, objective("Resiste mientras Zizedor aparta el árbol",
                                                "Hold on while Zizedor moves the tree", seconds=HOLD_SECONDS)),
        # Duzed keeps the zombies off Zizedor at the tree: the rule watches him again after it.
        volume("T_DuzedGuards", 452.5, act(USENPC, useNPC=duzed_order(useDistance=False))),
        spawn("T_HoldWave", 453, 4),
        volume("T_TreeMoved", 454, act(DEACTIVE_V2, deactiveActionV2={"target": [ref("FallenTree")],
                                                                      "time": HOLD_SECONDS})),
        volume("T_WayOpen", 454.5, objective("El camino está libre: sigue a Duzed", "The way is clear: follow Duzed",
                                             wait=HOLD_SECONDS)),
        volume("T_AimVillage", 455, act(ACTIVE_V2, activeActionV2={"target": [ref(PLAY + "/MarkerVillage")],
                                                                   "time": HOLD_SECONDS})),
        volume("T_AimPastTree", 455.5, act(DEACTIVE_V2, deactiveActionV2={"target": [ref(PLAY + "/MarkerBarricade")],
                                                                          "time": HOLD_SECONDS})),
        *zizedor_at(470),
        *duzed_at(472),
        talk("T_NightWords", 480, ["Zizedor: Se hace de noche. No te separes de mi farol."],
             ["Zizedor: Night is falling. Stay close to my lantern."]),
        duzed_waits("T_DuzedWaits2", 500, 4),
        save("T_SaveWoods", 502, 4),
        *zizedor_at(511),
        *duzed_at(512),
        music("T_WoodsFight", 530, "ambience_bloody"),
        spawn("T_WoodsZombies2", 540, 4),
        crawler_start("T_Zurk4", 600, "Zurk4"),
        *zizedor_at(602),
        *duzed_at(620),
        talk("T_WoodsEnd", 700, ["Duzed: Grrr... el pueblo. Huele a humo."],
             ["Duzed: Grrr... the village. It smells of smoke."]),
        *zizedor_at(701),
        *duzed_at(722),
        music("T_VillageMusic", 780, "ambience_night"),
    ]


# ----- The village: the lights, the chapel's door -------------------------------------------

def village_story():
    return [
        *wander_in("Village", 801),
        volume("T_DuzedStays", 802, act(USENPC, useNPC={"npc": ref("Duzed"), "ActiveObj": True, "isActive": False,
                                                        "useDistance": False, "teleport": True,
                                                        "position": ref("DuzedPosition%d" % len(DUZED_STAGES))})),
        talk("T_VillageTalk", 804,
             ["Duzed: Grrr... yo vigilo aquí.", "Zizedor: El pueblo está a oscuras. La caja de las luces está en la plaza.",
              "Zizedor: Le falta el fusible. El viejo lo guardaba al fondo de la calle.",
              "Zizedor: Con luz, la puerta de la capilla se abrirá."],
             ["Duzed: Grrr... I keep watch here.", "Zizedor: The village is dark. The light box is in the square.",
              "Zizedor: Its fuse is missing. The old man kept it at the end of the street.",
              "Zizedor: With the lights on, the chapel door will open."]),
        volume("T_FuseObjetive", 806, objective("Encuentra el fusible al fondo de la calle",
                                                "Find the fuse at the end of the street")),
        *aim("Fuse", 808, "MarkerFuse"),
        collect("T_Fuse", 809, "Fuse"),
        save("T_SaveVillage", 812, 5),
        *zizedor_at(814),
        volume("T_VillageCutscene", 830, act(CUSTSCENE, manager=ref(MANAGER), custScene={
            "isCustScene": True, "disablePlayer": True, "useCamAnim": True, "camAnim": ref("VillageCamera"),
            "secondsWaitAnim": 3.5})),
        spawn("T_VillageZombies", 850, 3),
        music("T_VillageFight", 900, "ambience_bloody"),
        spawn("T_SquareZombies", 966, 3),
        # Back in the square with the fuse: the switch is there to be used.
        volume("T_LightsObjetive", 970, objective("Enciende las luces del pueblo", "Switch on the village lights",
                                                   seconds=6.0)),
    ]


# ----- The chapel: three parts of the radio, in the dark --------------------------------------

PARTS = [("Part1", 1085, -9), ("Part2", 1110, 9), ("Part3", 1136, -4)]


def chapel_story():
    return [
        *wander_in("Chapel", 1061),
        save("T_SaveChapel", 1064, 6),
        volume("T_PartsObjetive", 1066, objective("Busca las tres piezas de la radio", "Find the three parts of the radio")),
        *[collect("T_" + name, 1067 + i * 0.4, name) for i, (name, _, _) in enumerate(PARTS)],
        volume("T_ShowParts", 1068.5, act(ACTIVE, activeAction={"target": [ref(PLAY + "/Marker" + n) for n, _, _ in PARTS]})),
        volume("T_HideChapelMarker", 1069, act(DEACTIVE, deactiveAction={"target": [ref(PLAY + "/MarkerChapel")]})),
        *zizedor_at(1070),
        volume("T_ChapelLampOut", 1080, act(DEACTIVE_V2, deactiveActionV2={"target": [ref("ChapelLamp")], "time": 0.5})),
        talk("T_ChapelTalk", 1082, ["Zizedor: ...¿Has oído eso?"], ["Zizedor: ...Did you hear that?"]),
        crawler_start("T_Zurk5", 1092, "Zurk5"),
        spawn("T_CryptZombies", 1100, 2),
    ]


# ----- The camp: the radio, the last stand, the rescue -----------------------------------------

HOLD_SECONDS = 75.0
RESCUE_SECONDS = 160.0


def camp_story():
    return [
        *wander_in("Camp", 1151),
        save("T_SaveCamp", 1156, 7),
        volume("T_CampObjetive", 1158, objective("Lleva las piezas a la radio del campamento",
                                                 "Take the parts to the camp's radio")),
        *zizedor_at(1160),
        talk("T_CampTalk", 1170, ["Zizedor: Aquí acamparon los que huyeron.", "Zizedor: No queda nadie..."],
             ["Zizedor: The ones who fled camped here.", "Zizedor: There is no one left..."]),
        talk("T_RadioCall", 1292,
             ["Radio: ...aquí el puesto del puente... os oímos... resistid, vamos para allá...",
              "Zizedor: ¡Nos han oído! Aguanta hasta que lleguen."],
             ["Radio: ...bridge post here... we hear you... hold on, we are coming...",
              "Zizedor: They heard us! Hold on until they get here."]),
        # He fights the last stand where the zombies come from, not at the player's side.
        volume("T_ZizedorStands", 1293, act(USEZIZEDOR, useZizedor={**companion_on(), "useDistance": False})),
        volume("T_StandObjetive", 1294, objective("Resiste hasta que llegue el rescate", "Hold out until the rescue comes",
                                                  seconds=RESCUE_SECONDS)),
        spawn("T_CampWave", 1295, 6),
        volume("T_SecondWave", 1296, act(ACTIVE_V2, activeActionV2={"target": [ref("SecondWave")],
                                                                   "time": RESCUE_SECONDS / 2})),
        volume("T_RescueComes", 1297, act(ACTIVE_V2, activeActionV2={"target": [ref("Rescue")],
                                                                    "time": RESCUE_SECONDS})),
        talk("T_LastWords", 1370, ["Zizedor: Volveremos a por Duzed. Te lo prometo."],
             ["Zizedor: We will come back for Duzed. I promise you."]),
        the_end(1385),
    ]


def camp_events():
    """What the timed triggers of the last stand switch on: triggers that run as they come."""
    return [
        obj("SecondWave", active=False, children=[
            armed("T_CampWave2", act(SPAWN, spawnZombie=True, zombieSpawn={"zombie": "PogrelZombieOffline2",
                                                                           "npcMax": 4}), active=True)]),
        obj("Rescue", active=False, children=[
            armed("T_RescueArrives", objective("¡El rescate ha llegado! Corre a la salida",
                                               "The rescue is here! Run to the way out"), active=True),
            armed("T_RescueMarker", act(ACTIVE, activeAction={"target": [ref(PLAY + "/MarkerExit")]}), active=True),
            armed("T_RescueGate", act(DEACTIVE, deactiveAction={"target": [ref("ExitGate"), ref(PLAY + "/MarkerRadio")]}),
                  active=True),
        ]),
        companion_stage_armed("ZizedorToChapel", stage_at(ZIZEDOR_STAGES, "switch")),
        armed("T_LightsTalk", say(["Zizedor: ¡Luz! La capilla está abierta. ¡Vamos!"],
                                  ["Zizedor: Light! The chapel is open. Let's go!"])),
        armed("T_PartsTalk", say(["Zizedor: Ya las tienes todas. La radio está en el campamento."],
                                 ["Zizedor: You have them all. The radio is at the camp."])),
    ]


def the_end(z):
    """The last cutscene: the camp at night, the closing camera at 6 seconds, the menu at 9."""
    return volume("T_End", z, act(CUSTSCENE, manager=ref(MANAGER), custScene={
        "isCustScene": True, "disablePlayer": True, "useCamAnim": True, "camAnim": ref("EndCamera"),
        "secondsWaitAnim": 4.0, "isEnd": True, "intermediumanim": 6.0, "endTime": 9.0,
        "cam2": ref("ClosingCamera")}))


# One marker per stage of the way, one shown at a time.
MARKERS = [("MarkerKey1", "Key1", True), ("MarkerKey2", "Key2", False), ("MarkerWoods", "GoalWoods", False),
           ("MarkerBarricade", "GoalBarricade", False), ("MarkerVillage", "GoalVillage", False),
           ("MarkerFuse", "Fuse", False), ("MarkerSwitch", "VillageSwitch", False), ("MarkerChapel", "GoalChapel", False),
           *[("Marker" + n, n, False) for n, _, _ in PARTS], ("MarkerRadio", "RadioPoint", False),
           ("MarkerExit", "GoalExit", False)]
GOALS = [("GoalWoods", 410, 0), ("GoalBarricade", 458, 0), ("GoalVillage", 810, 0), ("GoalChapel", 1068, 0),
         ("RadioPoint", 1300, 5), ("GoalExit", 1392, 0)]

triggers = road_story() + woods_story() + village_story() + chapel_story() + camp_story()
events = camp_events()

# Each item and switch follows the trigger after which the player deals with it: a checkpoint
# lies past every item and switch before it. The triggers a switch or counter runs follow it.
AFTER = {"T_Key1": ["Key1"], "T_Key2": ["Key2"], "T_LightsObjetive": ["Fuse", "VillageSwitch", "T_LightsTalk", *[n for n, _ in companion_steps(
    stage_at(ZIZEDOR_STAGES, "switch"))]],
         "T_HideChapelMarker": [n for n, _, _ in PARTS], "T_CryptZombies": ["T_PartsTalk"]}


def story_order():
    """The story's steps in the order the player meets them, as a resumed campaign catches them up."""
    steps = []
    for t in triggers:
        steps.append(ref(t["name"]))
        steps += [ref(n) for n in AFTER.get(t["name"], [])]
    for group in events[:2]:
        steps += [ref(c["name"]) for c in group["children"]]
    return steps


# ----- What stands along the way ---------------------------------------------------------------

def key(name, z, prompt_awake, next_marker):
    """A key of the gate, dormant until its trigger wakes it. A trigger that wakes it at once
    also wakes its prompt; one that wakes it later leaves the prompt as the level has it."""
    return item(name, at(z, dy=0.5), prompt_awake, next_marker, "KeyCounter",
                [shape("box", "metal_light", size=(0.5, 0.08, 0.2)),
                 shape("box", "metal_light", size=(0.12, 0.08, 0.3), center=(0.3, 0, 0.05))])


def item(name, position, prompt_awake, next_marker, counter, looks):
    return obj(name, component("SphereCollider", enabled=False, isTrigger=True, radius=1.5),
               component("PressEtoGet", enabled=prompt_awake, getButton=ref(GET_BUTTON)),
               component("CollectObject", enabled=False, press=ref(name), objs=True,
                         activeObjs=[ref(PLAY + "/" + m) for m in next_marker],
                         deactiveObjs=[ref(PLAY + "/Marker" + name)], useObjetiveManager=True, man=ref(counter)),
               *looks, position=position)


def radio_part(name, z, dx):
    return item(name, at(z, dx=dx, dy=0.6), True, [], "RadioCounter",
                [shape("box", "metal_dark", size=(0.35, 0.2, 0.25)), shape("cylinder", "lamp_glass", size=(0.08, 0.1, 0.08),
                                                                          center=(0, 0.15, 0), shadows=False)])


def gate():
    # Solid until both keys are in; the counter then takes it away and shows the open gate.
    return [
        obj("Gate", component("BoxCollider", size=[2 * ROAD_HALF_WIDTH, 4, 1]),
            shape("box", "metal_dark", size=(2 * ROAD_HALF_WIDTH, 4, 1)), position=at(194, dy=2)),
        obj("GateOpen", active=False, position=at(194, dx=-ROAD_HALF_WIDTH + 1)),
        obj("KeyCounter", component("ObjetiveManagerOffline", maxObjetives=2, Objs=True,
                                    activeObjs=[ref("GateOpen")], deactiveObjs=[ref("Gate")])),
        # The three parts of the radio open the chapel's back door.
        obj("RadioCounter", component("ObjetiveManagerOffline", maxObjetives=3, Objs=True,
                                      activeObjs=[ref(PLAY + "/MarkerRadio"), ref("T_PartsTalk")],
                                      deactiveObjs=[ref("BackDoor")])),
    ]


# What each area sounds like: the reverb zone that holds the player's ear is heard, so walking
# from the village's street into the chapel's stone hall makes it ring.
AREA_REVERBS = {"Road": "road", "Woods": "woods", "Village": "village", "Chapel": "chapel", "Camp": "camp"}
REVERB_HEIGHT = 14


def reverb_zones():
    return obj("ReverbZones", children=[
        obj("Reverb" + a.name, component("ReverbZone", size=[2 * a.half + 2, REVERB_HEIGHT, a.z1 - a.z0],
                                         preset=AREA_REVERBS[a.name]),
            position=at((a.z0 + a.z1) / 2, dy=REVERB_HEIGHT / 2 - 1))
        for a in AREAS])


def door(name, z, half, locked=False):
    """A panel across the way that rises while someone is near; a locked one waits for its switch."""
    return obj(name, component("Animator", runtimeAnimatorController="Door"), position=at(z), children=[
        obj("Panel", component("BoxCollider", size=[2 * half, 4, 0.5]),
            shape("box", "crate_wood", size=(2 * half, 4, 0.5)), position=PANEL_DOWN),
        # The sensor reaches well before the panel, so the panel is up before the player gets there.
        obj(name + "Sensor", component("BoxCollider", isTrigger=True, size=[2 * half, 6, 12], enabled=not locked),
            component("DoorTrigger", anim=ref(name), enabled=not locked), position=(0, 3, 0)),
    ])


def lamp(name, z, dx, on=True, shown=True):
    return obj(name, component("Light", kind=1, intensity=1.2, range=12.0, enabled=on),
               shape("sphere", "lamp_glass", size=(0.3, 0.3, 0.3), shadows=False), active=shown,
               position=at(z, dx=dx, dy=3))


def fire(name, z, dx, size=2.0):
    """A fire that burns whoever walks into it: a flickering light, flames, and a volume that hurts."""
    return obj(name, component("Light", kind=1, intensity=1.5, range=10.0, color=[1.0, 0.55, 0.2, 1.0]),
               component("Fire", NewColorFire=[1.0, 0.6, 0.2, 1.0], ismove=True),
               component("SphereCollider", isTrigger=True, radius=size * 0.6),
               component("AttackObj", allDamages=[10.0, 15.0, 25.0], deadtypes=3, Offline=True),
               shape("sphere", "fire", size=(size, size * 0.8, size), shadows=False),
               shape("box", "tree_bark", size=(size * 1.2, 0.3, size * 0.5), center=(0, -size * 0.4, 0)),
               position=at(z, dx=dx, dy=size * 0.4))


VILLAGE_LAMPS = [("VillageLamp%d" % (i + 1), z, dx) for i, (z, dx) in
                 enumerate([(860, -7), (900, 7), (940, -7), (990, 7), (1040, -7)])]
SWITCH_Z, SWITCH_DX = 930, 8
FUSE_Z, FUSE_DX = 978, -9
FIRES = [("BurningCart", 390, 9, 2.5), ("BurningBush", 395, -11, 1.6), ("BurningTree1", 580, 7, 2.0),
         ("BurningTree2", 586, -8, 2.0), ("BurningHouse", 870, -9, 3.0), ("CampFire", 1200, -10, 1.8)]

# The spawn points in the order the spawn triggers use them up: each trigger takes the first
# free ones, as many as it spawns.
ZSPAWNS = [(-9, 150), (9, 150),                                    # the road's first zombies
           (-9, 265), (9, 265),                                    # the road's second
           (-12, 395), (12, 398), (0, 408),                        # the woods
           (-14, 428), (14, 430), (-15, 440), (15, 442),           # while the tree is moved
           (-10, 575), (10, 578), (-12, 592), (12, 594),           # the burning woods
           (-6, 905), (6, 910), (0, 918),                          # the street
           (-8, 1030), (8, 1035), (0, 1045),                       # the square
           (-6, 1140), (6, 1142),                                  # the crypt
           (-15, 1285), (18, 1288), (-15, 1318), (18, 1320), (-5, 1322), (12, 1280),  # the last stand,
           (-18, 1300), (22, 1305), (0, 1325), (2, 1278)]          # its second wave: all within the zombies' sight
MAGAZINES = [90, 130, 175, 230, 270, 350, 470, 560, 700, 830, 960, 1075, 1180, 1230, 1320]
BATTERIES = [(9, 120), (-9, 250), (12, 430), (-12, 640), (9, 920), (-6, 1120), (14, 1240)]

objects = [
    obj("Moon", component("Light", kind=0, intensity=0.25, color=[0.6, 0.7, 1.0, 1.0]), rotation=(50, -30, 0)),
    obj(MANAGER, component("CustSceneManager", player=ref("Player"), zizedor=ref("Zizedor"),
                           hands=ref("Player/Camera/Hands"), mouse1=ref("Player"), flashlight=ref("Player"),
                           colt45=ref("Player/Camera/Hands/Police9mm"),
                           pauseM=ref(PAUSE),
                           allTriggers=[ref(n) for n in CHECKPOINTS],
                           storyOrder=story_order(), hud=ref(PLAY))),
    # Magazines come to the "Mag" points 5 seconds in, fewer on harder difficulties.
    obj("Magazines", component("PickUpSpawnOffline", mag="MagazineOffline", tagSpawn="Mag")),
    obj("DialogueManager", component("DialogueManager", dialogueText=ref("HUD/DialogueText"))),
    obj("Music", component("AudioSource", clip="ambience_night", loop=True, volume=0.6)),
    # The stored post-processing quality and maximum optimisation reach both cameras as the level starts.
    obj("GraphicsSettings",
        component("ProfilePPS", main=ref("Player/Camera"), second=ref("CutsceneCamera"),
                  campaign="pp_full_night", campaignlite="pp_lite_night"),
        component("OptimizacionMaximaOffline", cams=[ref("Player/Camera"), ref("CutsceneCamera")])),
    *terrain(),
    reverb_zones(),
    player(),
    hud(),
    zizedor(),
    duzed(),
    obj("DuzedStart", position=at(232, dx=-3)),
    *[obj("ZizedorStage%d" % (i + 1), active=i == 0, children=[
        obj("ZizedorPosition%d" % (i + 1), tag="ZizedorPosition", position=at(z, dx=dx))])
      for i, (_, z, dx) in enumerate(ZIZEDOR_STAGES)],
    *[obj("DuzedStage%d" % (i + 1), active=i == 0, children=[
        obj("DuzedPosition%d" % (i + 1), tag="DuzedPosition", position=at(z, dx=-3))])
      for i, (_, z) in enumerate(DUZED_STAGES)],
    *[obj("Wander" + area, active=area == "Road", children=[
        obj("RandomPos%s%d" % (area, i + 1), tag="RandomPos", position=at(z, dx=6 if i % 2 else -6))
        for i, z in enumerate(points)]) for area, points in WANDER.items()],
    *[obj("ZSpawn%d" % (i + 1), tag="ZSpawn1", position=at(z, dx=dx)) for i, (dx, z) in enumerate(ZSPAWNS)],
    *[obj("Mag%d" % (i + 1), tag="Mag", position=at(z, dx=-10 if i % 2 else 10, dy=0.5)) for i, z in enumerate(MAGAZINES)],
    *[{"template": "BatteryOffline", "name": "Battery%d" % (i + 1), "position": list(at(z, dx=dx, dy=0.5))}
      for i, (dx, z) in enumerate(BATTERIES)],
    obj("Barrier", component("BoxCollider", size=[2 * ROAD_HALF_WIDTH, 4, 1]),
        shape("box", "crate_wood", size=(2 * ROAD_HALF_WIDTH, 4, 1)), position=at(140, dy=2)),
    lamp("Lamp1", 128, -8, shown=False),
    lamp("Lamp2", 128, 8, shown=False),
    obj("Campfire", *[shape("box", "tree_bark", size=(0.15, 0.15, 1.0), center=(0, 0.1, 0), rotation=(0, a, 0))
                      for a in (0, 60, 120)], active=False, position=at(146, dx=-8), children=[
        obj("Flame", component("Light", kind=1, intensity=1.5, range=8.0), component("Fire", NewColorFire=[1.0, 0.6, 0.2, 1.0],
                                                                                     ismove=True),
            position=(0, 1, 0)),
    ]),
    obj("KeySign", shape("box", "crate_wood", size=(1.6, 1.0, 0.1), center=(0, 1.6, 0)),
        shape("box", "tree_bark", size=(0.12, 1.4, 0.12), center=(0, 0.7, 0)), active=False, position=at(162, dx=-10)),
    key("Key1", 172, False, ["MarkerKey2"]),
    key("Key2", 186, True, ["MarkerWoods"]),
    *gate(),
    door("Door", 208, ROAD_HALF_WIDTH),
    crawler("Zurk1", at(258, dx=-8), 10.0),
    crawler("Zurk2", at(268, dx=8), 10.0),
    crawler("Zurk3", at(446, dx=-14), 12.0),
    crawler("Zurk4", at(640, dx=12), 12.0),
    crawler("Zurk5", at(1118, dx=10), 10.0),
    # The fallen tree across the woods' path, moved by Zizedor while the player holds on.
    obj("FallenTree", component("BoxCollider", size=[40, 3, 1.5]),
        shape("cylinder", "tree_bark", size=(1.4, 40, 1.4), rotation=(0, 0, 90)), tag="Terrain", position=at(460, dy=1.5)),
    *[fire(*f) for f in FIRES],
    door("ChapelDoor", 1060, AREAS[3].half, locked=True),
    obj("ChapelLamp", component("Light", kind=1, intensity=1.0, range=16.0, color=[1.0, 0.8, 0.6, 1.0]),
        shape("sphere", "lamp_glass", size=(0.3, 0.3, 0.3), shadows=False), position=at(1090, dy=4)),
    obj("BackDoor", component("BoxCollider", size=[2 * AREAS[3].half, 4, 1]),
        shape("box", "crate_wood", size=(2 * AREAS[3].half, 4, 1)), position=at(1150, dy=2)),
    *[radio_part(*p) for p in PARTS],
    # The fuse of the village's light box: taking it puts the box in the square and points there.
    item("Fuse", at(FUSE_Z, dx=FUSE_DX, dy=0.6), True, ["MarkerSwitch"], "FuseCounter",
         [shape("cylinder", "metal_light", size=(0.12, 0.3, 0.12)), shape("box", "lamp_glass", size=(0.1, 0.2, 0.1),
                                                                         shadows=False)]),
    obj("FuseCounter", component("ObjetiveManagerOffline", maxObjetives=1, Objs=True,
                                 activeObjs=[ref("VillageSwitch")])),
    obj("RadioLight", component("Light", kind=1, intensity=1.4, range=10.0, color=[0.6, 1.0, 0.6, 1.0]),
        position=at(1300, dx=8, dy=3)),
    obj("ExitGate", component("BoxCollider", size=[2 * AREAS[4].half, 4, 1]),
        shape("box", "wall_wood", size=(2 * AREAS[4].half, 4, 1)), position=at(1362, dy=2)),
    *[obj(name, position=at(z, dx=dx)) for name, z, dx in GOALS],
    *triggers,
    *events,
    *story_frame(),
]

write_scene("Campaña", "Campana.json", objects, {"fog": True, "fogColor": "#0b1020", "fogDensity": 0.04,
                                                 "skybox": "sky_night"})
