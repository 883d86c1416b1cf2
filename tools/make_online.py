#!/usr/bin/env python3
"""Writes the online scenes and templates: the lobby "Conexion" with its room-row template, the
four map scenes (one layout for now, dressed per map), the avatars "Player" and "PlayerEnemy",
the NPCs, the pogrels a dead player turns into, the zombie corpse and the death camera."""

from levelkit import action, button, component, label, obj, ref, write_scene, write_template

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
    obj("Canvas", children=[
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

write_template("Player", obj("Player", component("PlayerHealth",
                                                 blur=ref("Player/Camera"), main=ref("Player/Camera"),
                                                 deathCamera="Dead",
                                                 posSpawncameradeath=ref("Player/DeathCameraPoint"),
                                                 damage=HURT_SOUNDS, damagesound=ref("Player")),
                            component("AudioSource", playOnAwake=False),
                            tag="Player", children=[
                                obj("Camera", component("Camera", nearClipPlane=0.05),
                                    component("ScreenBlur", enabled=False),
                                    legacy_animation("blurattackanim", "defaultattack"),
                                    position=(0, 1.6, 0)),
                                obj("DeathCameraPoint", position=(0, 2.5, -3)),
                                obj("FootSteps", component("AudioSource", playOnAwake=False)),
                            ]))

write_template("PlayerEnemy", obj("PlayerEnemy", tag="NPC", children=[
    obj("Camera", component("Camera", nearClipPlane=0.05), position=(0, 1.8, 0)),
]))

for npc in ["AhiyutNPC", "DuzedNPC", "MattewNPC", "RodafadNPC", "OffaladNPC"]:
    write_template(npc, obj(npc, tag="NPC", children=[obj("Body")]))

for pogrel in ["Knife Pogrel", "Saw Pogrel", "Burned Pogrel"]:
    write_template(pogrel, obj(pogrel, children=[obj("Body")]))

write_template("deadzombie", obj("deadzombie", children=[obj("Body")]))
write_template("Dead", obj("Dead", component("Camera", depth=1)))

# ----- The map scenes -------------------------------------------------------------------------

RESOLUTIONS = ["640x360", "854x480", "1280x720"]
QUALITY = ["Very Low", "Low", "Medium", "High", "Very High", "Ultra"]


def hud():
    return obj("HUD", children=[
        label("Health", "Vida: 100"),
        obj("Stats", legacy_animation("Open", "close"), children=[label("StatsText", "")]),
        obj("BT_Slider", component("Slider", value=1.0)),
        label("Batteries", "0"),
        obj("Sprint", component("Image")),
        label("Press E To Get", "Presiona E / Press E", active=False),
        label("Ammo", "0"),
        label("9mm", "9mm"),
        obj("progresstext", component("Text", enabled=False, text="")),
        label("objetivetext", ""),
        obj("crosshair", component("Image", sprite="crosshair")),
        obj("bloodhud", component("Image", sprite="bloodhud"), active=False),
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


def touchpad():
    return obj("TouchPad", component("TouchPadManagerOnline",
                                     weapon=ref("TouchPad/weapon"), flashlight=ref("TouchPad/flashlight"),
                                     run=ref("TouchPad/run"), stats=ref("TouchPad/stats"),
                                     getbanana=ref("TouchPad/getbanana"),
                                     weaponcharger=ref("TouchPad/weaponcharger")), children=[
        obj("weapon", component("Image", sprite="icon_pistol")),
        obj("flashlight", component("Image", sprite="icon_flashlight")),
        obj("run", component("Image", sprite="icon_run")),
        obj("stats", component("Image", sprite="icon_stats")),
        obj("getbanana", component("Button")),
        obj("weaponcharger", component("Button")),
    ])


ENEMY_SPAWNS = [(10, 0, 10), (-10, 0, 10), (10, 0, -10), (-10, 0, -10), (0, 0, 20)]
BANANAS = [(5, 0.5, 15), (-15, 0.5, 5), (12, 0.5, -18)]

MAPS = [
    ("Wiki", "Wiki.json", {"fog": True, "fogColor": "#c98d5e", "fogDensity": 0.05, "skybox": "sky_dusk"}),
    ("Halloween", "Halloween.json", {"fog": True, "fogColor": "#201018", "fogDensity": 0.08, "skybox": "sky_night"}),
    ("SnowMap", "SnowMap.json", {"fog": True, "fogColor": "#d0d8e0", "fogDensity": 0.1, "skybox": "sky_blizzard"}),
    ("Underworld", "Underworld.json", {"fog": True, "fogColor": "#400808", "fogDensity": 0.08,
                                       "skybox": "sky_bloody"}),
]

for scene_name, file_name, render_settings in MAPS:
    spawns = {"enemyspawn%d" % (i + 1): ref("enemyspawn%d" % (i + 1)) for i in range(5)}
    write_scene(scene_name, file_name, [
        obj("Sun", component("Light", kind=0, intensity=0.6), rotation=(35, -30, 0)),
        obj(ROOM, component("RoomManager",
                            progresstext=ref("HUD/progresstext"), objetivetext=ref("HUD/objetivetext"),
                            touchpad=ref("TouchPad"), ChnsawIcon="icon_chainsaw", playerspawn=ref("playerspawn"),
                            bloodhud=ref("HUD/bloodhud"), Stats=ref("HUD/Stats"), sun=ref("Sun"),
                            pause=ref("HUD/pause"), main=ref("HUD/pause/main"),
                            graphics=ref("HUD/pause/graphics"),
                            screenresolutions=ref("HUD/pause/graphics/screenresolutions"),
                            quality=ref("HUD/pause/graphics/quality"),
                            PPSSettings=ref("HUD/pause/graphics/PPSSettings"), crosshair=ref("HUD/crosshair"),
                            **spawns),
            networked=True),
        obj("playerspawn", position=(0, 1, 0)),
        *[obj("enemyspawn%d" % (i + 1), position=p) for i, p in enumerate(ENEMY_SPAWNS)],
        *[obj("Banana%d" % (i + 1), tag="banana", position=p) for i, p in enumerate(BANANAS)],
        hud(),
        touchpad(),
    ], render_settings)
