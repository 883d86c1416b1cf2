#!/usr/bin/env python3
"""Writes the campaign scene "Campaña": a road north from the default start, walled on both
sides, with the trigger volumes of the story along it in the order the player walks into them,
the campaign player with his HUD, the campaign manager, the companion Zizedor and the escorted
pogrel Duzed, zombie spawn points, two crawlers, a camp fire, a door and the keys of the gate.
Also the templates and animators only the campaign uses."""

import json
import os

from levelkit import (ASSETS, action, button, canvas, component, label, obj, placed, ref, shape, stretched,
                      with_components, write_animator, write_scene, write_template)
from make_weapons import campaign_equipment
from bodies import figure, gait, idle, stab
from pogrels import regenerated_pogrel
from settings_pages import BRIGHTNESS, SOUND, VIEW, WINDOW, controls, panel

# The road runs north (+z) from the player's default start, which is the centre of his body:
# the ground's top is a metre below it.
X = 436.38
START = (X, 3.17, 57.93)
ZIZEDOR_START = (443.6963, 4.06, 68.5717)
GROUND_TOP = 2.17
ROAD_HALF_WIDTH = 12
ROAD_FROM, ROAD_TO = 40, 320


def at(z, dx=0.0, dy=0.0):
    return (round(X + dx, 4), round(GROUND_TOP + dy, 4), z)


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
        placed(obj("Retry", component("Button"), active=False), (0.5, 0.5), (0, 60), (300, 44)),
        stretched(obj("Fade", component("Image", sprite="fade", color=[0, 0, 0, 0]),
                      component("Animator", runtimeAnimatorController="Fade"))),
        *story_hud(),
    ])


# ----- The companion, the escorted pogrel and the crawlers --------------------------------------

# The escort rules: Zizedor leads at a walk and the player may go ahead to the next objective
# and wait for him there, so his limit spans a stretch of road; Duzed is slower and kept closer.
ZIZEDOR_LIMIT = 80.0
DUZED_LIMIT = 60.0


def lantern():
    """The lantern Zizedor carries at his side: a warm light of his own, seen from afar at night."""
    return obj("Lantern", shape("box", "lamp_glass", size=(0.18, 0.26, 0.18), shadows=False),
               component("Light", kind=1, intensity=1.6, range=9.0, color=[1.0, 0.75, 0.4, 1.0]),
               position=(0.35, 1.0, 0.1))


def zizedor():
    return obj("Zizedor",
               component("NavAgent", speed=5.5, angularSpeed=360.0, acceleration=12.0),
               component("ZizedorIA", anim=ref("Zizedor"), isActive=False, zombietag="Zombie",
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
    body["components"][1]["fields"]["allSpeed"] = [4.0, 4.5, 5.0]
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


# ----- The story's frame: the sun going down, the pause menu, the wall switch, the cutscenes ----

SUN = "Sun"
PAUSE = "PauseMenu"
FOG = [0.043, 0.063, 0.125, 1.0]  # the scene's fog, #0b1020
QUALITY = ["Very Low", "Low", "Medium", "High", "Very High", "Ultra"]


def pause_action(method, argument=None):
    return action(PAUSE, "RoomPauseMenu", method, argument)


def story_hud():
    """The crosshair, the wall switch's prompt and the pause menu with its two pages."""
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


def story_frame():
    """The sun that sets over the story (from late afternoon, three minutes of the day a second,
    one a second from nightfall), the pause menu, the gate's wall switch and the cutscene cameras."""
    return [
        obj(SUN, component("Light", kind=0, intensity=1.0, color=[1.0, 0.85, 0.7, 1.0]),
            component("DayNightCycle", min=670.0, degrees=167.5, timeSpeedDay=3.0, timeSpeedNight=1.0,
                      moonLight=ref("Moon"), fogColor=FOG, ambientIntensity=0.6,
                      cams=[ref("Player/Camera"), ref("CutsceneCamera"), ref("DuzedCamera"), ref("EndCamera"),
                            ref("ClosingCamera")]),
            rotation=(167.5, 180, 0)),
        obj(PAUSE, component("RoomPauseMenu", pause=ref("HUD/Pause"), main=ref("HUD/Pause/Main"),
                             graphics=ref("HUD/Pause/Graphics"),
                             quality=ref("HUD/Pause/Graphics/Quality"),
                             PPSSettings=ref("HUD/Pause/Graphics/PPSSettings"), crosshair=ref(PLAY + "/Crosshair"),
                             csm=ref(MANAGER))),
        # By the gate: the switch lights the lamps over it and keeps the door beyond working.
        obj("GateSwitch", component("BoxCollider", isTrigger=True, size=[4, 6, 4]),
            component("AudioSource", playOnAwake=False),
            component("ActiveLights", buttonGet=ref("HUD/SwitchButton"), isOn=True,
                      allLights=[ref("GateLamp1"), ref("GateLamp2")], doors=[ref("Door/Sensor")],
                      panelLight=ref("GateSwitch/Indicator"), clip="flashlight_click"),
            position=at(184, dx=ROAD_HALF_WIDTH - 2, dy=2), children=[
                obj("Indicator", component("Light", kind=1, intensity=0.5, range=2.0, color=[1, 0, 0, 1]),
                    position=(0, 0.5, 0))]),
        *[obj(name, component("Light", kind=1, enabled=False, intensity=1.5, range=14.0),
              position=at(192, dx=dx, dy=4)) for name, dx in (("GateLamp1", -6), ("GateLamp2", 6))],
        obj("DuzedCamera", component("Camera", depth=2), active=False, position=at(228, dx=6, dy=3),
            rotation=(15, -120, 0)),
        obj("EndCamera", component("Camera", depth=2), active=False, position=at(306, dx=-6, dy=5),
            rotation=(25, 150, 0)),
        obj("ClosingCamera", component("Camera", depth=3), active=False, position=at(316, dy=12),
            rotation=(60, 180, 0)),
    ]


def duzed_released(z):
    """The second cutscene: the camera finds Duzed, freed two seconds in at his start, hunting the
    second wave; Zizedor keeps his tag."""
    return volume("T_DuzedJoins", z, component(
        "TriggerAct_Custscene", colTag="Player", manager=ref(MANAGER), isCustScene=True, disablePlayer=True,
        useCamAnim=True, camAnim=ref("DuzedCamera"), secondsWaitAnim=4.0, specialObjects=True, specialTime=2.0,
        Zizedor=ref("Zizedor"), jtag="NPC", npc=ref("Duzed"), position=ref("DuzedStart"), updateplayertag=True,
        playertag="Zombie2"))


def village_checkpoint(z):
    return volume("T_SaveVillage", z, act(SAVE, curTrigger=3, manager=ref(MANAGER), cycle=ref(SUN),
                                          saveText=ref("HUD/SaveText")))


def the_end(z):
    """The last cutscene: the village at night, the closing camera at 6 seconds, the menu at 9."""
    return volume("T_End", z, act(CUSTSCENE, manager=ref(MANAGER), custScene={
        "isCustScene": True, "disablePlayer": True, "useCamAnim": True, "camAnim": ref("EndCamera"),
        "secondsWaitAnim": 4.0, "isEnd": True, "intermediumanim": 6.0, "endTime": 9.0,
        "cam2": ref("ClosingCamera")}))


# ----- The triggers, in the order the player meets them ----------------------------------------

TRIGGER_SIZE = [2 * ROAD_HALF_WIDTH, 6, 2]
MANAGER = "CampaignManager"


def volume(name, z, *components, active=True, size=TRIGGER_SIZE):
    return obj(name, component("BoxCollider", isTrigger=True, size=size), *components,
               position=at(z, dy=2), active=active)


def act(kind, **fields):
    return component("TriggerAct", actions=kind, colTag="Player", **fields)


SAVE, FADE, DIALOGUE, OBJETIVE, SPAWN, ACTIVE, DEACTIVE, CUSTSCENE, USENPC, USEZIZEDOR, END, MUSIC, \
    ZURKCHASE, COLLECT, ACTIVE_V2, DEACTIVE_V2 = range(16)


def companion_on():
    """The order that sends Zizedor to the place of his current stage, awake and watched."""
    return {"Zizedor": ref("Zizedor"), "isActive": True, "useIA": True, "useDistance": True,
            "distance": ref("Zizedor")}


def companion_stage(n, z):
    """Zizedor moves on to stage n (counted from 1) as the player passes z."""
    return [volume("T_ZizedorLeaves%d" % n, z, act(DEACTIVE, deactiveAction={"target": [ref("ZizedorStage%d" % (n - 1))]})),
            volume("T_ZizedorStage%d" % n, z + 0.5, act(ACTIVE, activeAction={"target": [ref("ZizedorStage%d" % n)]})),
            volume("T_ZizedorGoes%d" % n, z + 1, act(USEZIZEDOR, useZizedor=companion_on()))]

triggers = [
    # The manager switches the first one on for a new campaign; a resumed one starts past it.
    volume("T_FirstObjetive", 62, act(OBJETIVE, objetive={
        "label": ref("HUD/ObjetiveText"), "deactiveTime": 6.0,
        "objetivetext": text_pair("Sigue el camino y encuentra a Zizedor", "Follow the road and find Zizedor")}),
        active=False),
    volume("T_Save", 70, act(SAVE, curTrigger=1, manager=ref(MANAGER), cycle=ref(SUN), saveText=ref("HUD/SaveText"))),
    volume("T_Greeting", 78, act(DIALOGUE, dialogueAction={
        "smooth": 1.0,
        "spanish": dialogue(["Zizedor: ¡Por fin llegas!", "Zizedor: Los pogrels han tomado el pueblo. Sígueme."]),
        "english": dialogue(["Zizedor: There you are at last!", "Zizedor: The pogrels have taken the village. Follow me."])})),
    volume("T_ZizedorWakes", 86, act(USEZIZEDOR, useZizedor={
        **companion_on(), "useTime": True, "time": 3.0, "resetpos": True})),
    volume("T_TenseMusic", 94, act(MUSIC, useMusic={"source": ref("Music"), "newClip": "ambience_bloody"})),
    volume("T_Fade", 102, act(FADE, activeFade={"fade": ref("HUD/Fade"), "fadein": True})),
    volume("T_ZombiesWarning", 110, component("TriggerAct_Objetive", colTag="Player", label=ref("HUD/ObjetiveText"),
                                                useTime=True, time=1.0, deactiveTime=6.0,
                                                objetivetext=text_pair("Cuidado: se acercan zombis",
                                                                       "Careful: zombies are coming"))),
    volume("T_FirstZombies", 118, act(SPAWN, spawnZombie=True, zombieSpawn={
        "zombie": "PogrelZombieOffline", "npcMax": 2})),
    volume("T_Lamps", 126, act(ACTIVE, activeAction={"target": [ref("Lamp1"), ref("Lamp2")]})),
    volume("T_OpenBarrier", 134, act(DEACTIVE, deactiveAction={"target": [ref("Barrier")]})),
    *companion_stage(2, 136),
    volume("T_Campfire", 142, act(ACTIVE_V2, activeActionV2={"target": [ref("Campfire")], "time": 2.0})),
    volume("T_LampOut", 150, act(DEACTIVE_V2, deactiveActionV2={"target": [ref("Lamp1")], "time": 1.0})),
    volume("T_KeySign", 158, component("TriggerAct_ActiveObj", activeObjs=[ref("KeySign")])),
    volume("T_Key1", 166, act(COLLECT, collectObjetive={"obj": ref("Key1")})),
    volume("T_Key2", 178, component("TriggerAct_CollectObjetive", colTag="Player", useTime=True, time=1.0,
                                    obj=ref("Key2"))),
    volume("T_SignDown", 200, component("TriggerAct_DeactiveObj", deactiveObjs=[ref("KeySign")])),
    *companion_stage(3, 202),
    volume("T_Checkpoint", 212, component("TriggerAct_Save", manager=ref(MANAGER), cycle=ref(SUN),
                                          saveText=ref("HUD/SaveText"), curTrigger=2)),
    volume("T_ZizedorSecondFight", 216, component(
        "TriggerAct_UseZizedor", Zizedor=ref("Zizedor"), isObjActive=True, useIA=True, useDistance=False,
        distance=ref("Zizedor"), updatedistancemin=True, updatezombietag=True)),
    duzed_released(224),
    volume("T_DuzedHunts", 232, component(
        "TriggerAct_UseNPC", npc=ref("Duzed"), isObjActive=True, UseIA=True, useTime=True, time=2.0,
        useDistance=True, updateplayertag=True, playertag="Zombie2")),
    volume("T_SecondZombies", 240, component("TriggerAct_ZombieSpawn", zombie="PogrelZombieOffline2", npcMax=2)),
    volume("T_Zurk1", 248, act(ZURKCHASE, useZurk={"zurk": ref("Zurk1")})),
    volume("T_Zurk2", 256, component("TriggerAct_UseZurk", colTag="Player", zurk=ref("Zurk2"))),
    *companion_stage(4, 260),
    volume("T_CalmMusic", 264, component("TriggerAct_UseMusic", source=ref("Music"), newClip="ambience_night")),
    volume("T_DuzedTalks", 272, component("TriggerAct_Dialogue", colTag="Player", smooth=1.0,
                                          spanish=dialogue(["Duzed: Grrr... el pueblo está cerca."]),
                                          english=dialogue(["Duzed: Grrr... the village is near."]))),
    volume("T_Cutscene", 280, act(CUSTSCENE, manager=ref(MANAGER), custScene={
        "isCustScene": True, "disablePlayer": True, "useCamAnim": True, "camAnim": ref("CutsceneCamera"),
        "secondsWaitAnim": 3.0})),
    volume("T_LastObjetive", 288, act(OBJETIVE, objetive={
        "label": ref("HUD/ObjetiveText"), "useTime": True, "time": 0.5, "deactiveTime": 8.0,
        "objetivetext": text_pair("Sigue a Duzed hasta el pueblo", "Follow Duzed to the village")})),
    village_checkpoint(292),
    the_end(300),
]

# Each item follows the trigger that wakes it: a checkpoint lies past every item before it.
ITEMS_AFTER = {"T_Key1": "Key1", "T_Key2": "Key2"}


def story_order():
    """The story's steps in the order the player meets them, as a resumed campaign catches them up."""
    steps = []
    for t in triggers:
        steps.append(ref(t["name"]))
        if t["name"] in ITEMS_AFTER:
            steps.append(ref(ITEMS_AFTER[t["name"]]))
    return steps


# ----- The road and what stands on it ----------------------------------------------------------


def road():
    length = ROAD_TO - ROAD_FROM
    middle = (ROAD_FROM + ROAD_TO) / 2
    # Every solid block is seen as what it is: the road's dirt between stone walls.
    def wall(name, size, position):
        return obj(name, component("BoxCollider", size=size), shape("box", "wall_stone", size=size), tag="Terrain",
                   position=position)

    walls = [wall("WallWest", [1, 4, length], at(middle, dx=-ROAD_HALF_WIDTH - 0.5, dy=2)),
             wall("WallEast", [1, 4, length], at(middle, dx=ROAD_HALF_WIDTH + 0.5, dy=2)),
             wall("WallSouth", [2 * ROAD_HALF_WIDTH, 4, 1], at(ROAD_FROM - 0.5, dy=2)),
             wall("WallNorth", [2 * ROAD_HALF_WIDTH, 4, 1], at(ROAD_TO + 0.5, dy=2))]
    ground = [2 * ROAD_HALF_WIDTH + 2, 1, length]
    return [
        obj("Ground", component("BoxCollider", size=ground), component("NavStatic"),
            shape("box", "ground_dirt", size=ground, shadows=False), tag="Terrain", position=at(middle, dy=-0.5)),
        obj("Walls", component("NavStatic", walkable=False), children=walls),
    ]


def key(name, z, prompt_awake):
    """A key of the gate, dormant until its trigger wakes it. A trigger that wakes it at once
    also wakes its prompt; one that wakes it later leaves the prompt as the level has it."""
    return obj(name, component("SphereCollider", enabled=False, isTrigger=True, radius=1.5),
               component("PressEtoGet", enabled=prompt_awake, getButton=ref(GET_BUTTON)),
               component("CollectObject", enabled=False, press=ref(name), objs=True,
                         activeObjs=[ref(PLAY + ("/MarkerKey2" if name == "Key1" else "/MarkerVillage"))],
                         deactiveObjs=[ref(PLAY + "/Marker" + name)], useObjetiveManager=True, man=ref("KeyCounter")),
               shape("box", "metal_light", size=(0.5, 0.08, 0.2)), shape("box", "metal_light", size=(0.12, 0.08, 0.3),
                                                                         center=(0.3, 0, 0.05)),
               position=at(z, dy=0.5))


def gate():
    # Solid until both keys are in; the counter then takes it away and shows the open gate.
    return [
        obj("Gate", component("BoxCollider", size=[2 * ROAD_HALF_WIDTH, 4, 1]),
            shape("box", "metal_dark", size=(2 * ROAD_HALF_WIDTH, 4, 1)), position=at(194, dy=2)),
        obj("GateOpen", active=False, position=at(194, dx=-ROAD_HALF_WIDTH + 1)),
        obj("KeyCounter", component("ObjetiveManagerOffline", maxObjetives=2, Objs=True,
                                    activeObjs=[ref("GateOpen")], deactiveObjs=[ref("Gate")])),
    ]


def door():
    # The sensor reaches well before the panel, so the panel is up before the player gets there.
    return obj("Door", component("Animator", runtimeAnimatorController="Door"), position=at(208), children=[
        obj("Panel", component("BoxCollider", size=[2 * ROAD_HALF_WIDTH, 4, 0.5]),
            shape("box", "crate_wood", size=(2 * ROAD_HALF_WIDTH, 4, 0.5)), position=PANEL_DOWN),
        obj("Sensor", component("BoxCollider", isTrigger=True, size=[2 * ROAD_HALF_WIDTH, 6, 12]),
            component("DoorTrigger", anim=ref("Door")), position=(0, 3, 0)),
    ])


def lamp(name, z, dx):
    return obj(name, component("Light", kind=1, intensity=1.2, range=12.0), active=False, position=at(z, dx=dx, dy=3))


# The companion's route is walked in stages: one place at a time, where he waits for the player,
# always the way the marker points. A stage's group holds its place; the triggers of the next
# stage switch the old group off, the new one on, and send him on.
ZIZEDOR_STAGES = [128, 182, 250, 296]
DUZED_ROUTE = [250, 310]
# The zombies' wander points along the road, and their spawn points: the first two for the first
# spawn trigger, the last two (found after them) for the second.
WANDER = [130, 170, 250, 280]
ZSPAWNS = [(-9, 150), (9, 150), (-9, 265), (9, 265)]
MAGAZINES = [90, 130, 175, 230, 270]
BATTERIES = [(9, 120), (-9, 250)]

objects = [
    obj("Moon", component("Light", kind=0, intensity=0.25, color=[0.6, 0.7, 1.0, 1.0]), rotation=(50, -30, 0)),
    obj(MANAGER, component("CustSceneManager", player=ref("Player"), zizedor=ref("Zizedor"),
                           hands=ref("Player/Camera/Hands"), mouse1=ref("Player"), flashlight=ref("Player"),
                           colt45=ref("Player/Camera/Hands/Police9mm"),
                           pauseM=ref(PAUSE),
                           allTriggers=[ref("T_FirstObjetive"), ref("T_Save"), ref("T_Checkpoint"),
                                        ref("T_SaveVillage")],
                           storyOrder=story_order(), hud=ref(PLAY))),
    # Magazines come to the "Mag" points 5 seconds in, fewer on harder difficulties.
    obj("Magazines", component("PickUpSpawnOffline", mag="MagazineOffline", tagSpawn="Mag")),
    obj("DialogueManager", component("DialogueManager", dialogueText=ref("HUD/DialogueText"))),
    obj("Music", component("AudioSource", clip="ambience_night", loop=True, volume=0.6)),
    obj("CutsceneCamera", component("Camera", depth=2), component("PostProcessing", profile="pp_full_night"),
        active=False, position=at(284, dx=-8, dy=4), rotation=(20, 60, 0)),
    # The stored post-processing quality and maximum optimisation reach both cameras as the level starts.
    obj("GraphicsSettings",
        component("ProfilePPS", main=ref("Player/Camera"), second=ref("CutsceneCamera"),
                  campaign="pp_full_night", campaignlite="pp_lite_night"),
        component("OptimizacionMaximaOffline", cams=[ref("Player/Camera"), ref("CutsceneCamera")])),
    *road(),
    player(),
    hud(),
    zizedor(),
    duzed(),
    obj("DuzedStart", position=at(232, dx=-3)),
    *[obj("ZizedorStage%d" % (i + 1), active=i == 0, children=[
        obj("ZizedorPosition%d" % (i + 1), tag="ZizedorPosition", position=at(z, dx=4))])
      for i, z in enumerate(ZIZEDOR_STAGES)],
    *[obj("DuzedPosition%d" % (i + 1), tag="DuzedPosition", position=at(z, dx=-3)) for i, z in enumerate(DUZED_ROUTE)],
    *[obj("RandomPos%d" % (i + 1), tag="RandomPos", position=at(z, dx=6 if i % 2 else -6)) for i, z in enumerate(WANDER)],
    *[obj("ZSpawn%d" % (i + 1), tag="ZSpawn1", position=at(z, dx=dx)) for i, (dx, z) in enumerate(ZSPAWNS)],
    *[obj("Mag%d" % (i + 1), tag="Mag", position=at(z, dx=-10, dy=0.5)) for i, z in enumerate(MAGAZINES)],
    *[{"template": "BatteryOffline", "name": "Battery%d" % (i + 1), "position": list(at(z, dx=dx, dy=0.5))}
      for i, (dx, z) in enumerate(BATTERIES)],
    obj("Barrier", component("BoxCollider", size=[2 * ROAD_HALF_WIDTH, 4, 1]),
        shape("box", "crate_wood", size=(2 * ROAD_HALF_WIDTH, 4, 1)), position=at(140, dy=2)),
    lamp("Lamp1", 128, -8),
    lamp("Lamp2", 128, 8),
    obj("Campfire", *[shape("box", "tree_bark", size=(0.15, 0.15, 1.0), center=(0, 0.1, 0), rotation=(0, a, 0))
                      for a in (0, 60, 120)], active=False, position=at(146, dx=-8), children=[
        obj("Flame", component("Light", kind=1, intensity=1.5, range=8.0), component("Fire", NewColorFire=[1.0, 0.6, 0.2, 1.0],
                                                                                     ismove=True),
            position=(0, 1, 0)),
    ]),
    obj("KeySign", shape("box", "crate_wood", size=(1.6, 1.0, 0.1), center=(0, 1.6, 0)),
        shape("box", "tree_bark", size=(0.12, 1.4, 0.12), center=(0, 0.7, 0)), active=False, position=at(162, dx=-10)),
    key("Key1", 172, False),
    key("Key2", 186, True),
    *gate(),
    door(),
    crawler("Zurk1", at(258, dx=-8), 10.0),
    crawler("Zurk2", at(268, dx=8), 10.0),
    obj("GoalVillage", position=at(310)),
    *triggers,
    *story_frame(),
]

write_scene("Campaña", "Campana.json", objects, {"fog": True, "fogColor": "#0b1020", "fogDensity": 0.04,
                                                 "skybox": "sky_night"})
