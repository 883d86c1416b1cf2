#!/usr/bin/env python3
"""Writes the online scenes and templates: the lobby "Conexion" with its room-row template, the
four map scenes (one layout for now, dressed per map), the avatars "Player" and "PlayerEnemy",
the NPCs, the pogrels a dead player turns into and the death camera. The zombies and their
corpses come from make_enemies.py."""

from chatwords import ENTRIES as CHAT_WORDS
from creature import creature, write_creature_animator
from levelkit import (action, button, canvas, component, humanoid, label, obj, placed, ref, shape, stretched,
                      write_scene, write_template)
from make_weapons import equip_player
from pogrels import regenerated_pogrel

LOBBY = "Lobby"
ROOM = "RoomManager"


def legacy_animation(*clips, play_automatically=False):
    return component("LegacyAnimation", clips=list(clips), playAutomatically=play_automatically)


def slider(name, value=0.0, lo=0.0, hi=1.0, whole=False):
    return obj(name, component("Slider", value=value, minValue=lo, maxValue=hi, wholeNumbers=whole))


def input_field(name, text=""):
    return obj(name, component("InputField", text=text))


def lobby_button(name, caption, *actions, select=None):
    """A lobby button; `select` makes it a SelectButton showing one map/ambience or mode choice."""
    b = button(name, caption, *actions)
    if select:
        b["components"].append(component("SelectButton", text=ref(name + "/" + name + " Text"), lobby=ref(LOBBY),
                                         **select))
    return b


# ----- The lobby ------------------------------------------------------------------------------

write_template("RoomRow", obj("RoomRow", children=[
    label("RoomNameLabel", "Room"),
    label("ModeLabel", "-"),
    label("AmbientLabel", "-"),
    label("PlayersLabel", "0/6"),
    button("Join", "Unirse / Join"),
]))

# The five map and ambience pairs the game offers, and the lobby's calls for each.
MAP_CHOICES = [
    ("BT_WikiDawn", "Wiki - Oscureciendo / Dawn", "Wiki", "Dawn", 0),
    ("BT_WikiNight", "Wiki - Noche / Night", "Wiki", "Night", 1),
    ("BT_HalloweenNight", "Halloween", "Halloween", "Night", 1),
    ("BT_SnowMapBlizzard", "SnowMap - Tormenta / Blizzard", "SnowMap", "Blizzard", 2),
    ("BT_UnderworldBloody", "Inframundo / Underworld", "Underworld", "Bloody", 3),
]

map_buttons = [
    lobby_button(name, caption,
                 action(LOBBY, "LobbyClassic", "MapName", map_name),
                 action(LOBBY, "LobbyClassic", "AmbientName", ambience),
                 action(LOBBY, "LobbyClassic", "AmbientType", number),
                 select={"isMap": True, "mapName": map_name, "ambientName": ambience})
    for name, caption, map_name, ambience, number in MAP_CHOICES
]

mode_buttons = [
    lobby_button("BT_Classic", "Recolectar / Gather", action(LOBBY, "LobbyClassic", "GameMode", "Classic"),
                 select={"isGameMode": True, "gameMode": "Classic"}),
    lobby_button("BT_Massacre", "Masacre / Slaughter", action(LOBBY, "LobbyClassic", "GameMode", "Massacre"),
                 select={"isGameMode": True, "gameMode": "Massacre"}),
]

PREVIEWS = ["preview_dawn", "preview_night", "preview_halloween", "preview_blizzard", "preview_underworld"]

lobby_objects = [
    obj("Main Camera", component("Camera", clearFlags=1, backgroundColor="#101010")),
    obj(LOBBY, component("LobbyClassic",
                         room=ref("RoomRow"), roomName=ref("RoomName"), difficulty=ref("Difficulty"),
                         difficultytype=ref("DifficultyType"), playerName=ref("PlayerName"),
                         connectedlabel=ref("ConnectedLabel"), ncr=ref("NoRooms"), mainlobby=ref("MainLobby"),
                         createroommenu=ref("CreateRoomMenu"), LoadingObj=ref("Loading"), tipslabel=ref("Tips"),
                         ambientlabelselect=ref("AmbientSelect"), Loadingbar=ref("LoadingBar"),
                         Loadingpreview=ref("LoadingPreview"), allpreviewsloading=PREVIEWS)),
    obj("Canvas", canvas(), children=[
        label("ConnectedLabel", "Conectando... / Connecting...", active=False),
        obj("MainLobby", children=[
            label("Title", "En línea / Online", 30),
            input_field("PlayerName"),
            obj("RoomList", component("GridLayout", width=800.0, cellSize=[800.0, 60.0]),
                component("RoomGridLayout", container=ref("RoomList")), children=[
                    {"template": "RoomRow", "active": False},
                ]),
            label("NoRooms", "No hay salas / No rooms"),
            button("BT_CreateRoomMenu", "Crear sala / Create room", action(LOBBY, "LobbyClassic", "CreateRoomMenu")),
        ]),
        obj("CreateRoomMenu", active=False, children=[
            input_field("RoomName"),
            slider("Difficulty", 0, 0, 2, True),
            label("DifficultyType", "Inferior"),
            *map_buttons,
            *mode_buttons,
            button("BT_CreateRoom", "Crear / Create", action(LOBBY, "LobbyClassic", "CreateRoom")),
            button("BT_MainLobby", "Atrás / Back", action(LOBBY, "LobbyClassic", "MainLobby")),
        ]),
        obj("Loading", active=False, children=[
            obj("LoadingPreview", component("Image", sprite="preview_dawn")),
            label("AmbientSelect", "Ambiente: Oscureciendo"),
            slider("LoadingBar", 0, 0, 1),
            label("Tips", ""),
        ]),
    ]),
]

write_scene("Conexion", "Conexion.json", lobby_objects)

# ----- Templates ------------------------------------------------------------------------------

HURT_SOUNDS = ["hurt1", "hurt2", "hurt3"]
JUMP_SOUNDS = ["jump1", "jump2"]
# Footstep clips by the tag of the ground under the player.
FOOTSTEPS = [("Terrain", "footstep_dirt"), ("Untagged", "footstep_concrete"), ("Wood", "footstep_wood"),
             ("Snow", "footstep_snow")]


def quiet_source(**fields):
    return component("AudioSource", playOnAwake=False, **fields)


# The control components start switched off: the avatar's set-up switches them on for the
# owner's copy only. The footsteps stay at child index 2, where the control set looks for them.
write_template("Player", equip_player(obj("Player", component("PlayerHealth",
                                                 blur=ref("Player/Camera"), main=ref("Player/Camera"),
                                                 deathCamera="Dead",
                                                 posSpawncameradeath=ref("Player/DeathCameraPoint"),
                                                 damage=HURT_SOUNDS, damagesound=ref("Player")),
                            quiet_source(),
                            component("CharacterController", height=2.0, radius=0.4),
                            component("CharacterMotor", enabled=False, maxForwardSpeed=7.0, maxSidewaysSpeed=3.0,
                                      maxBackwardsSpeed=3.0),
                            component("FPSInputController", enabled=False, jumpsound=JUMP_SOUNDS,
                                      jumpsource=ref("Player/Jump")),
                            component("PlayerSprint", enabled=False, agitationplayer=ref("Player/Breath"),
                                      agitation="breath", gapsplayer=ref("Player/Gasp"), gaps="gasp",
                                      allStaminas=[20.0, 15.0, 10.0]),
                            component("TouchPadTest"),
                            component("MouseLookRecoil", enabled=False, character=ref("Player"),
                                      cam=ref("Player/Camera"), touchpad=ref("Player")),
                            component("CharacterMotorHeadBob", enabled=False, type2=0, player=0, frequency=1.6,
                                      proportion=0.02, multiplier=1.5, main=ref("Player/Camera")),
                            # The stored maximum optimisation reaches the player's view as the map starts.
                            component("OptimizacionMaxima", applyOneCamera=True, cam=ref("Player/Camera")),
                            component("PlayerNameGUI", pos=ref("Player/NameTag")),
                            tag="Player", children=[
                                obj("Camera", component("Camera", nearClipPlane=0.05),
                                    component("ScreenBlur", enabled=False),
                                    legacy_animation("blurattackanim", "defaultattack"),
                                    position=(0, 0.6, 0)),  # eyes 1.6 above the capsule's foot
                                obj("DeathCameraPoint", position=(0, 2.5, -3)),
                                obj("FootSteps", quiet_source(loop=True),
                                    component("FootStepSoundManager", type=0, motor=ref("Player"),
                                              playerStats=ref("Player"), tags=[t for t, _ in FOOTSTEPS],
                                              Sounds=[c for _, c in FOOTSTEPS])),
                                obj("Breath", quiet_source(loop=True)),
                                obj("Gasp", quiet_source(loop=True)),
                                obj("Jump", quiet_source()),
                                obj("NameTag", position=(0, 2.3, 0)),
                                # The body the other players see; from inside it, its faces turn away.
                                obj("Body", *humanoid("player_skin", "player_cloth")),
                            ])))

write_creature_animator()
write_template("PlayerEnemy", creature(FOOTSTEPS))

# The NPCs are regenerated pogrels: they walk the map's "DuzedPosition" route and hunt players.
for npc in ["AhiyutNPC", "DuzedNPC", "MattewNPC", "RodafadNPC", "OffaladNPC"]:
    write_template(npc, regenerated_pogrel(npc, "PogrelRegenerateIA", False, distancemin=6.0))

for pogrel in ["Knife Pogrel", "Saw Pogrel", "Burned Pogrel"]:
    write_template(pogrel, obj(pogrel, children=[obj("Body", *humanoid("zombie_skin", "blood", reaching=True,
                                                                      eyes="zombie_eyes"))]))

write_template("Dead", obj("Dead", component("Camera", depth=1)))

# ----- The map scenes -------------------------------------------------------------------------

RESOLUTIONS = ["640x360", "854x480", "1280x720"]
QUALITY = ["Very Low", "Low", "Medium", "High", "Very High", "Ultra"]


def hud():
    # Bottom left: health, the flashlight's battery bar and spare batteries, the stamina bar.
    # Bottom right: the ammunition. Top: objectives and messages. The crosshair in the middle.
    return obj("HUD", canvas(), children=[
        placed(label("Health", "Vida: 100", 22), (0, 1), (30, -84), (240, 30)),
        placed(obj("Stats", legacy_animation("Open", "close"), children=[label("StatsText", "")]),
               (0.5, 0.5), (0, 0), (520, 320)),
        placed(obj("BT_Slider", component("Slider", value=100.0, maxValue=100.0), children=[
            obj("Fill", component("Image", color="#00ff00"))]), (0, 1), (30, -60), (240, 14)),
        placed(label("Batteries", "0", 18), (0, 1), (280, -56), (60, 24)),
        placed(obj("Sprint", component("Slider", value=20.0, maxValue=20.0)), (0, 1), (30, -34), (240, 14)),
        placed(obj("Press E To Get", component("PressEtoGet", getButton=ref("HUD/Press E To Get/GetButton")), children=[
            label("GetButton", "Presiona E / Press E", 20, active=False)]), (0.5, 1), (0, -140), (400, 40)),
        placed(label("Ammo", "0", 24), (1, 1), (-30, -50), (300, 36)),
        placed(label("9mm", "9mm", 16), (1, 1), (-30, -22), (300, 22)),
        placed(obj("FPS", component("Text", text="", fontSize=10), component("FpsCounter")), (1, 0), (-10, 10),
               (120, 16)),
        placed(obj("progresstext", component("Text", enabled=False, text="", fontSize=24)), (0.5, 0), (0, 60),
               (900, 40)),
        placed(label("objetivetext", "", 20), (0.5, 0), (0, 20), (900, 30)),
        placed(obj("crosshair", component("Image", sprite="crosshair"), legacy_animation("fire", "default")),
               (0.5, 0.5), (0, 0), (32, 32)),
        stretched(obj("bloodhud", component("Image", sprite="bloodhud"), active=False)),
        obj("pause", active=False, children=[
            obj("main", children=[
                button("BT_Continue", "Continuar / Continue", action(ROOM, "RoomManager", "Continue")),
                button("BT_Graphics", "Gráficos / Graphics", action(ROOM, "RoomManager", "QualityMenu")),
                button("BT_Leave", "Salir / Leave", action(ROOM, "RoomManager", "LeftARoom")),
            ]),
            obj("graphics", active=False, children=[
                obj("screenresolutions", component("Dropdown", value=1, options=RESOLUTIONS, onValueChanged=[
                    action(ROOM, "RoomManager", "ChangedResolution")])),
                obj("quality", component("Dropdown", value=4, options=QUALITY, onValueChanged=[
                    action(ROOM, "RoomManager", "Quality")])),
                obj("PPSSettings", component("Toggle", isOn=True)),
                button("BT_Save", "Guardar / Save", action(ROOM, "RoomManager", "SaveOptions")),
                button("BT_Back", "Atrás / Back", action(ROOM, "RoomManager", "Back")),
            ]),
        ]),
    ])


# The touch HUD, shown on phones and with --touch: the fire button and the others at the right
# edge, within a thumb's reach; the left part of the screen is the stick, the rest the look.
# (name, picture or None for a plain button, virtual button, anchor, offset, size)
TOUCH_BUTTONS = [
    ("weapon", "icon_pistol", "Fire1", (1, 1), (-40, -40), 150),
    ("getbanana", None, "Get", (1, 1), (-210, -40), 110),
    ("weaponcharger", None, "LoadWeapon", (1, 1), (-40, -210), 110),
    ("run", "icon_run", "Sprint", (1, 1), (-210, -170), 100),
    ("flashlight", "icon_flashlight", "Flashlight", (1, 0), (-40, 120), 90),
    ("stats", "icon_stats", "Stats", (1, 0), (-150, 120), 90),
]


def touch_button(name, picture, anchor, offset, size):
    widget = component("Image", sprite=picture) if picture else component("Button")
    return obj(name, widget, component("WidgetRect", anchor=list(anchor), pivot=list(anchor),
                                       position=list(offset), size=[size, size]))


def touchpad():
    pad = obj("TouchPad", component("TouchPadManagerOnline",
                                    weapon=ref("TouchPad/weapon"), flashlight=ref("TouchPad/flashlight"),
                                    run=ref("TouchPad/run"), stats=ref("TouchPad/stats"),
                                    getbanana=ref("TouchPad/getbanana"),
                                    weaponcharger=ref("TouchPad/weaponcharger")),
              component("TouchControls", buttons=[ref("TouchPad/" + b[0]) for b in TOUCH_BUTTONS],
                        buttonNames=[b[2] for b in TOUCH_BUTTONS]),
              component("WidgetRect", stretch=True),
              children=[touch_button(n, p, a, o, z) for n, p, _, a, o, z in TOUCH_BUTTONS])
    return obj("TouchCanvas", component("Canvas", sortingOrder=1), children=[pad])


ENEMY_SPAWNS = [(10, 0, 10), (-10, 0, 10), (10, 0, -10), (-10, 0, -10), (0, 0, 20)]
BANANAS = [(5, 0.5, 15), (-15, 0.5, 5), (12, 0.5, -18)]

# The ground the navigation mesh is built on, a wall around it and a few blocks to walk round.
GROUND_SIZE = 120
WALL_HEIGHT = 4
OBSTACLES = [("Crate1", (20, 1, 0), (3, 2, 3)), ("Crate2", (-20, 1, -5), (4, 2, 2)),
             ("Crate3", (0, 1, -25), (6, 2, 2))]
# The zombies' ground: a far corner, more than the zombies' sight of 30 from the player's
# spawn, so that a player who stays there is left alone. Wander points in visiting order.
WANDER_POINTS = [(40, 0, 40), (52, 0, 40), (52, 0, 52), (40, 0, 52)]
# The NPCs' route: a ring near the walls, first point north, so that on the way to it from their
# spawn points they pass the player's spawn more than 6 units away; they hunt who comes within 6.
NPC_ROUTE = [(0, 0, 45), (45, 0, 0), (0, 0, -45), (-45, 0, 0)]
ZOMBIE_SPAWNS = [(44, 0, 44), (48, 0, 48), (44, 0, 50), (50, 0, 44)]


def terrain(ground):
    half = GROUND_SIZE / 2
    walls = [("WallNorth", (0, WALL_HEIGHT / 2, half), (GROUND_SIZE, WALL_HEIGHT, 1)),
             ("WallSouth", (0, WALL_HEIGHT / 2, -half), (GROUND_SIZE, WALL_HEIGHT, 1)),
             ("WallEast", (half, WALL_HEIGHT / 2, 0), (1, WALL_HEIGHT, GROUND_SIZE)),
             ("WallWest", (-half, WALL_HEIGHT / 2, 0), (1, WALL_HEIGHT, GROUND_SIZE))]
    blocks = [obj(name, component("BoxCollider", size=list(size)),
                  shape("box", "crate_wood" if name.startswith("Crate") else "wall_stone", size=size),
                  tag="Terrain", position=p)
              for name, p, size in walls + OBSTACLES]
    return [
        obj("Ground", component("BoxCollider", size=[GROUND_SIZE, 1, GROUND_SIZE]), component("NavStatic"),
            shape("box", ground, size=(GROUND_SIZE, 1, GROUND_SIZE), shadows=False),
            tag="Terrain", position=(0, -0.5, 0)),
        obj("Walls", component("NavStatic", walkable=False), children=blocks),
    ]


def room_chat():
    return obj("Chat", component("Chat", rm=ref(ROOM), forbiddenwords=[w for w, _ in CHAT_WORDS],
                                 remplaceText=[r for _, r in CHAT_WORDS]), networked=True)


def zombie_spawner():
    points = [obj("ZombieSpawn%d" % (i + 1), position=p) for i, p in enumerate(ZOMBIE_SPAWNS)]
    return obj("ZombiesSpawn", component("ZombiesSpawn", zombies=["PogrelZombie"],
                                         positions=[ref("ZombiesSpawn/" + p["name"]) for p in points]),
               networked=True, children=points)

MAPS = [
    ("Wiki", "Wiki.json", {"fog": True, "fogColor": "#c98d5e", "fogDensity": 0.05, "skybox": "sky_dusk"}),
    ("Halloween", "Halloween.json", {"fog": True, "fogColor": "#201018", "fogDensity": 0.08, "skybox": "sky_night"}),
    ("SnowMap", "SnowMap.json", {"fog": True, "fogColor": "#d0d8e0", "fogDensity": 0.1, "skybox": "sky_blizzard"}),
    ("Underworld", "Underworld.json", {"fog": True, "fogColor": "#400808", "fogDensity": 0.08,
                                       "skybox": "sky_bloody"}),
]

# Each map's background loop, heard the same everywhere.
AMBIENCE = {"Wiki": "ambience_wind", "Halloween": "ambience_night", "SnowMap": "ambience_blizzard",
            "Underworld": "ambience_bloody"}

# What each map's ground is made of.
GROUNDS = {"Wiki": "ground_dirt", "Halloween": "ground_dirt", "SnowMap": "ground_snow", "Underworld": "ground_ash"}


def banana(name, position):
    return obj(name, shape("model", "banana_peel", model="banana", rotation=(0, 30, 20)), tag="banana",
               position=position)


for scene_name, file_name, render_settings in MAPS:
    spawns = {"enemyspawn%d" % (i + 1): ref("enemyspawn%d" % (i + 1)) for i in range(5)}
    write_scene(scene_name, file_name, [
        obj("Sun", component("Light", kind=0, intensity=0.6), rotation=(35, -30, 0)),
        obj("Ambience", component("AudioSource", clip=AMBIENCE[scene_name], loop=True, volume=0.5)),
        obj(ROOM, component("RoomManager",
                            progresstext=ref("HUD/progresstext"), objetivetext=ref("HUD/objetivetext"),
                            touchpad=ref("TouchPad"), ChnsawIcon="icon_chainsaw", playerspawn=ref("playerspawn"),
                            bloodhud=ref("HUD/bloodhud"), Stats=ref("HUD/Stats"), sun=ref("Sun"),
                            pause=ref("HUD/pause"), main=ref("HUD/pause/main"),
                            graphics=ref("HUD/pause/graphics"),
                            screenresolutions=ref("HUD/pause/graphics/screenresolutions"),
                            quality=ref("HUD/pause/graphics/quality"),
                            PPSSettings=ref("HUD/pause/graphics/PPSSettings"), crosshair=ref("HUD/crosshair"),
                            m_chat=ref("Chat"), **spawns),
            networked=True),
        room_chat(),
        zombie_spawner(),
        *terrain(GROUNDS[scene_name]),
        *[obj("RandomPos%d" % (i + 1), tag="RandomPos", position=p) for i, p in enumerate(WANDER_POINTS)],
        *[obj("DuzedPosition%d" % (i + 1), tag="DuzedPosition", position=p) for i, p in enumerate(NPC_ROUTE)],
        obj("playerspawn", position=(0, 1, 0)),
        *[obj("enemyspawn%d" % (i + 1), position=p) for i, p in enumerate(ENEMY_SPAWNS)],
        *[banana("Banana%d" % (i + 1), p) for i, p in enumerate(BANANAS)],
        hud(),
        touchpad(),
    ], render_settings)
