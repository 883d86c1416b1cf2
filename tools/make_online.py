#!/usr/bin/env python3
"""Writes the online scenes and templates: the lobby "Conexion" with its room-row template, the
four map scenes (one layout for now, dressed per map), the avatars "Player" and "PlayerEnemy",
the NPCs, the pogrels a dead player turns into and the death camera. The zombies and their
corpses come from make_enemies.py."""

import math

from chatwords import ENTRIES as CHAT_WORDS
from creature import creature, write_creature_animator
from bodies import crouch, figure, gait, idle, leap, stab
from levelkit import (PROP_BLOCKS, action, bank, bank_height, button, canvas, component, label, obj, placed, prop,
                      prop_shapes, ref, shape, stretched, with_components, write_animator, write_scene, write_template)
from make_language import LOBBY_CAPTIONS, LOBBY_TEXTS
from make_weapons import equip_player
from pogrels import regenerated_pogrel
from settings_pages import BRIGHTNESS, SOUND, VIEW, WINDOW, controls, panel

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

def at_left(o, x, width, height=40):
    """Pins a widget at x along the left of its row, centred in the row's height."""
    return placed(o, (0, 0.5), (x, 0), (width, height), pivot=(0, 0.5))


# A room of the list: its name, mode, ambience and players, the join button, then the round
# trip to its server and the server itself (a LAN game's name and address).
write_template("RoomRow", obj("RoomRow", children=[
    at_left(label("RoomNameLabel", "Room"), 0, 200),
    at_left(label("ModeLabel", "-"), 205, 95),
    at_left(label("AmbientLabel", "-"), 305, 115),
    at_left(label("PlayersLabel", "0/6"), 425, 50),
    at_left(button("Join", "Unirse / Join"), 840, 150, 36),
    at_left(label("PingLabel", ""), 480, 70),
    at_left(label("HostLabel", "", 14), 555, 280),
]))


def captioned(name, key, font_size=18):
    spanish, english = LOBBY_CAPTIONS[key]
    return obj(name, component("Text", text=spanish, fontSize=font_size),
               component("ChangeLanguaje", text=[spanish, english]))


def captioned_button(name, key, *actions):
    b = button(name, "", *actions)
    b["children"] = [captioned(name + " Text", key)]
    return b


# A favourite server: its address, its round trip, and buttons to use it or let it go. The
# lobby's ServerPicker sets the buttons' calls for each row.
write_template("FavouriteRow", obj("FavouriteRow", children=[
    placed(label("AddressLabel", "", 16), (0, 0), (0, 0), (230, 22)),
    placed(label("PingLabel", "", 14), (0, 0), (0, 26), (80, 24)),
    placed(captioned_button("BT_Use", "use"), (0, 0), (85, 24), (70, 26)),
    placed(captioned_button("BT_Remove", "remove"), (0, 0), (160, 24), (70, 26)),
]))

# The server panel along the top of the lobby: the address, connect, keep as a favourite, the
# status of the last choice, and the favourites down the left.
server_panel = [
    placed(captioned("ServerLabel", "server"), (0, 0), (16, 16), (90, 36)),
    placed(input_field("ServerAddress"), (0, 0), (110, 16), (330, 36)),
    placed(captioned_button("BT_Connect", "connect", action(LOBBY, "ServerPicker", "Connect")), (0, 0), (450, 16),
           (130, 36)),
    placed(captioned_button("BT_AddFavourite", "add", action(LOBBY, "ServerPicker", "AddFavourite")), (0, 0),
           (590, 16), (150, 36)),
    placed(label("ServerStatus", "", 16), (0, 0), (16, 58), (1000, 26)),
    placed(captioned("FavouritesTitle", "favourites"), (0, 0), (16, 100), (230, 30)),
    placed(obj("Favourites", component("GridLayout", width=240.0, cellSize=[240.0, 56.0]), children=[
        {"template": "FavouriteRow", "active": False},
    ]), (0, 0), (16, 134), (240, 56 * 6)),
]

# The five map and ambience pairs the game offers, and the lobby's calls for each.
MAP_CHOICES = [
    ("BT_WikiDawn", "Wiki - Oscureciendo / Sunset", "Wiki", "Dawn", 0),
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

# What became of a dropped connection: the reconnecting line of a map, and in the lobby why the
# room could not be joined again. Spanish first, then English.
REJOIN_TEXTS = {
    "reconnecting": ["Conexión perdida. Reconectando...", "Connection lost. Reconnecting..."],
    "expired": ["No se pudo volver a la sala a tiempo.", "Could not get back into the room in time."],
    "notKept": ["La sala ya no guardaba tu lugar.", "The room no longer kept your place."],
    "restarted": ["El servidor se reinició: las salas no sobreviven a un reinicio.",
                  "The server was restarted: rooms do not survive a restart."],
}


def rejoin_status(name, texts):
    return obj(name, component("Text", enabled=False, text="", fontSize=24, color="#ffb040"),
               component("RejoinStatus", **texts))


lobby_objects = [
    obj("Main Camera", component("Camera", clearFlags=1, backgroundColor="#101010")),
    obj(LOBBY, component("LobbyClassic",
                         room=ref("RoomRow"), roomName=ref("RoomName"), difficulty=ref("Difficulty"),
                         difficultytype=ref("DifficultyType"), playerName=ref("PlayerName"),
                         connectedlabel=ref("ConnectedLabel"), ncr=ref("NoRooms"), mainlobby=ref("MainLobby"),
                         createroommenu=ref("CreateRoomMenu"), LoadingObj=ref("Loading"), tipslabel=ref("Tips"),
                         ambientlabelselect=ref("AmbientSelect"), Loadingbar=ref("LoadingBar"),
                         Loadingpreview=ref("LoadingPreview"), allpreviewsloading=PREVIEWS),
        component("ServerPicker", serverField=ref("ServerAddress"), serverStatus=ref("ServerStatus"),
                  favouriteRow=ref("FavouriteRow"), keys=[k for k, _, _ in LOBBY_TEXTS],
                  spanish=[es for _, es, _ in LOBBY_TEXTS], english=[en for _, _, en in LOBBY_TEXTS])),
    obj("Canvas", canvas(), children=[
        # The status sits below everything else, clear of the name field and the room list.
        placed(label("ConnectedLabel", "Conectando...", active=False), (0.5, 1), (0, -30), (1100, 32)),
        placed(rejoin_status("RejoinNotice", REJOIN_TEXTS), (0.5, 1), (0, -70), (1100, 32)),
        obj("MainLobby", children=[
            *server_panel,
            # Right of the favourites: the title, the nickname and the buttons, then the rooms
            # of the server and of the LAN.
            placed(label("Title", "En línea / Online", 30), (0, 0), (270, 96), (990, 40)),
            placed(input_field("PlayerName"), (0, 0), (270, 144), (330, 36)),
            placed(button("BT_CreateRoomMenu", "Crear sala / Create room",
                          action(LOBBY, "LobbyClassic", "CreateRoomMenu")), (0, 0), (620, 144), (260, 36)),
            placed(button("BT_LobbyBack", "Atrás / Back", action(LOBBY, "LobbyClassic", "Back")), (0, 0),
                   (900, 144), (180, 36)),
            placed(obj("RoomList", component("GridLayout", width=990.0, cellSize=[990.0, 60.0]),
                       component("RoomGridLayout", container=ref("RoomList")), children=[
                           {"template": "RoomRow", "active": False},
                       ]), (0, 0), (270, 196), (990, 60 * 8)),
            placed(label("NoRooms", "No hay salas / No rooms"), (0, 0), (270, 200), (990, 30)),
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
# Seconds a player who has just appeared cannot be hurt.
SPAWN_PROTECTION = 6.0
JUMP_SOUNDS = ["jump1", "jump2"]
# Footstep clips by the tag of the ground under the player.
FOOTSTEPS = [("Terrain", "footstep_dirt"), ("Untagged", "footstep_concrete"), ("Wood", "footstep_wood"),
             ("Snow", "footstep_snow")]


def quiet_source(**fields):
    return component("AudioSource", playOnAwake=False, **fields)


# The control components start switched off: PlayerControllerManager switches them on for
# the owner's copy only. The footsteps stay at child index 2, where the control set looks for
# them. The body is what the other players see; the hands under the camera are what the owner
# sees (the weapons' hands come from make_weapons.py), with the bending pose swapped in while
# he picks something up.
CONTROLS = ["CharacterMotor", "FPSInputController", "PlayerSprint", "MouseLookRecoil", "CharacterMotorHeadBob"]


def typed_ref(object_id, type_name):
    return {"ref": object_id, "component": type_name}


# The body's poses, one bool parameter each (the run pose is never asked for). The rig hangs
# under "Body", which carries the animator; the walk keeps pace with the avatar's speed.
BODY_POSES = ["Idle", "Walk", "Run", "Attack", "Bend", "Jump"]
BODY_RIG = "Hips"
write_animator("PlayerBody", {
    "defaultState": "Idle",
    "states": [{"name": "Idle", "length": 3.0, "loop": True, "tracks": idle(BODY_RIG, "human", length=3.0)},
               {"name": "Walk", "length": 1.0, "loop": True, "strideSpeed": 5.0,
                "tracks": gait(BODY_RIG, "human", 1.0, swing=28, knee=50, arm_swing=22, bob=0.04)},
               {"name": "Run", "length": 0.6, "loop": True, "strideSpeed": 8.0,
                "tracks": gait(BODY_RIG, "human", 0.6, swing=40, knee=80, arm_swing=35, bob=0.07, stoop=10)},
               {"name": "Attack", "length": 1.5, "loop": False, "tracks": stab(BODY_RIG, 1.5)},
               {"name": "Bend", "length": 4.0, "loop": False, "tracks": crouch(BODY_RIG, "human", 4.0, 0.12, 0.85)},
               {"name": "Jump", "length": 2.0, "loop": False, "tracks": leap(BODY_RIG, 2.0)}],
    "transitions": [{"from": "any", "to": pose, "when": {pose: True}} for pose in BODY_POSES],
})

write_template("Player", equip_player(obj("Player", component("RumbleOnHit"), component("PlayerHealth",
                                                 blur=ref("Player/Camera"), main=ref("Player/Camera"),
                                                 deathCamera="Dead",
                                                 posSpawncameradeath=ref("Player/DeathCameraPoint"),
                                                 damage=HURT_SOUNDS, damagesound=ref("Player"),
                                                 protection=SPAWN_PROTECTION),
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
                            component("PlayerControllerManager",
                                      allscripts=[typed_ref("Player", c) for c in CONTROLS],
                                      allmeshes=[ref("Player/Body")], vca=typed_ref("Player/Camera/WeaponCamera", "Vignette"),
                                      blur=typed_ref("Player/Camera/WeaponCamera", "ScreenBlur"),
                                      view=ref("Player/Camera"), weaponwiew=ref("Player/Camera/WeaponCamera"),
                                      listener=ref("Player/Camera"), hands=ref("Player/Camera/Hands"),
                                      footsteps=ref("Player/FootSteps"), snow=ref("Player/Snow"), lerp=12.0),
                            component("PlayerAnimatorController", model=ref("Player/Body"),
                                      main=ref("Player/Camera/Arms"), second=ref("Player/Camera/Bending"),
                                      weaponhand=ref("Player/Camera/Hands")),
                            component("PlayerNameGUI", pos=ref("Player/NameTag")),
                            tag="Player", children=[
                                obj("Camera", component("Camera", nearClipPlane=0.05), component("PlayerFieldOfView"),
                                    component("ScreenBlur", enabled=False),
                                    legacy_animation("blurattackanim", "defaultattack"),
                                    component("AudioListener"),
                                    position=(0, 0.6, 0), children=[  # eyes 1.6 above the capsule's foot
                                        # Drawn over the eyes' picture: the eyes' camera draws the
                                        # scene, with the effects of both.
                                        obj("WeaponCamera", component("Camera", nearClipPlane=0.01, depth=-1,
                                                                      clearFlags=2),
                                            component("ScreenBlur", enabled=False),
                                            component("Vignette", enabled=False)),
                                        obj("Arms", position=(0, -0.3, 0.4)),
                                        obj("Bending", active=False, position=(0, -0.6, 0.4)),
                                    ]),
                                obj("DeathCameraPoint", position=(0, 2.5, -3)),
                                obj("FootSteps", quiet_source(loop=True),
                                    component("FootStepSoundManager", type=0, motor=ref("Player"),
                                              playerStats=ref("Player"), tags=[t for t, _ in FOOTSTEPS],
                                              Sounds=[c for _, c in FOOTSTEPS])),
                                obj("Breath", quiet_source(loop=True)),
                                obj("Gasp", quiet_source(loop=True)),
                                obj("Jump", quiet_source()),
                                obj("Snow", component("SnowFall"), active=False, position=(0, 6, 0)),
                                # A hand's breadth over the head (the body's feet are a metre below the origin).
                                obj("NameTag", position=(0, 1.15, 0)),
                                # The body the other players see; hidden on the owner's own copy.
                                figure("Body", "human", "player_skin", "player_cloth", position=(0, -1, 0),
                                       extra=[component("Animator", runtimeAnimatorController="PlayerBody")]),
                            ])))

write_creature_animator()
write_template("PlayerEnemy", creature(FOOTSTEPS))

# The NPCs are regenerated pogrels: they walk the map's "DuzedPosition" route and hunt players.
for npc in ["AhiyutNPC", "DuzedNPC", "MattewNPC", "RodafadNPC", "OffaladNPC"]:
    write_template(npc, regenerated_pogrel(npc, "PogrelRegenerateIA", False, distancemin=6.0))

for pogrel in ["Knife Pogrel", "Saw Pogrel", "Burned Pogrel"]:
    write_template(pogrel, obj(pogrel, children=[figure("Body", "zombie", "burnt_skin", "blood", "zombie_eyes")]))

write_template("Dead", obj("Dead", component("Camera", depth=1)))

# ----- The map scenes -------------------------------------------------------------------------

QUALITY = ["Very Low", "Low", "Medium", "High", "Very High", "Ultra"]


def hit_marker():
    """The tick that confirms a hit: four short white marks at the crosshair's corners."""
    corners = [placed(obj("Mark%d" % i, component("Image", color="#f4f4f4")), anchor, (0, 0), (9, 9))
               for i, anchor in enumerate([(0, 0), (1, 0), (0, 1), (1, 1)])]
    return placed(obj("HitMarker", component("HitMarker", tick=ref("HUD/HitMarker/Tick"), sound=ref("HUD/HitMarker"),
                                             clip="hit_tick"),
                      component("AudioSource", playOnAwake=False, volume=0.6),
                      children=[stretched(obj("Tick", active=False, children=corners))]),
                  (0.5, 0.5), (0, 0), (46, 46))


def hud():
    # Bottom left: health, the flashlight's battery bar and spare batteries, the stamina bar.
    # Bottom right: the ammunition. Top: objectives and messages. The crosshair in the middle.
    return obj("HUD", canvas(), children=[
        placed(label("Health", "Vida: 100", 22), (0, 1), (30, -84), (240, 30)),
        placed(obj("Stats", legacy_animation("Open", "close"),
                   component("StatsPanel", backdrop=ref("HUD/Stats/Backdrop"), text=ref("HUD/Stats/Backdrop/StatsText")),
                   children=[stretched(obj("Backdrop", component("Image", color=[0.02, 0.02, 0.03, 0.78]), active=False,
                                           children=[stretched(label("StatsText", "", 22), 24)]))]),
               (0.5, 0.5), (0, 0), (520, 320)),
        placed(obj("Protection", component("Text", enabled=False, text="", fontSize=22, color="#8fd0ff")),
               (0.5, 0.5), (0, 70), (400, 30)),
        placed(obj("BT_Slider", component("Slider", value=100.0, maxValue=100.0), children=[
            obj("Fill", component("Image", color="#00ff00"))]), (0, 1), (30, -60), (240, 14)),
        placed(label("Batteries", "0", 18), (0, 1), (280, -56), (60, 24)),
        placed(obj("Sprint", component("Slider", value=20.0, maxValue=20.0)), (0, 1), (30, -34), (240, 14)),
        placed(obj("Press E To Get", component("PressEtoGet", getButton=ref("HUD/Press E To Get/GetButton")), children=[
            with_components(label("GetButton", "Presiona E", 20, active=False), component("InputPrompt"))]), (0.5, 1), (0, -140), (400, 40)),
        placed(label("Ammo", "0", 24), (1, 1), (-30, -50), (300, 36)),
        placed(label("9mm", "9mm", 16), (1, 1), (-30, -22), (300, 22)),
        placed(obj("FPS", component("Text", text="", fontSize=10), component("FpsCounter")), (1, 0), (-10, 10),
               (120, 16)),
        placed(obj("progresstext", component("Text", enabled=False, text="", fontSize=24)), (0.5, 0), (0, 60),
               (900, 40)),
        placed(label("objetivetext", "", 20), (0.5, 0), (0, 20), (900, 30)),
        placed(rejoin_status("reconnectline", REJOIN_TEXTS), (0.5, 0.5), (0, -140), (900, 40)),
        placed(obj("crosshair", component("Image", sprite="crosshair"), legacy_animation("fire", "default")),
               (0.5, 0.5), (0, 0), (32, 32)),
        stretched(obj("bloodhud", component("Image", sprite="bloodhud"), active=False)),
        hit_marker(),
        stretched(obj("DamageDirection", component("DamageDirection", arc=ref("HUD/DamageDirection/Arc")), children=[
            placed(obj("Arc", component("Image", color="#d01818"), active=False), (0.5, 0.5), (0, -300), (280, 14),
                   pivot=(0.5, 0.5))])),
        obj("pause", active=False, children=[
            obj("main", children=[
                button("BT_Continue", "Continuar / Continue", action(ROOM, "RoomManager", "Continue")),
                button("BT_Graphics", "Gráficos / Graphics", action(ROOM, "RoomManager", "QualityMenu")),
                button("BT_Leave", "Salir / Leave", action(ROOM, "RoomManager", "LeftARoom")),
            ]),
            obj("graphics", panel("ps_", WINDOW, BRIGHTNESS, VIEW, SOUND), active=False, children=[
                obj("quality", component("Dropdown", value=4, options=QUALITY, onValueChanged=[
                    action(ROOM, "RoomManager", "Quality")])),
                label("PPSLabel", "Postprocesado / Post-processing"),
                obj("PPSSettings", component("Toggle", isOn=True)),
                *controls("ps_", WINDOW, BRIGHTNESS, VIEW, SOUND),
                button("BT_Save", "Guardar / Save", action("HUD/pause/graphics", "SettingsPanel", "Save"),
                       action(ROOM, "RoomManager", "SaveOptions")),
                button("BT_Back", "Atrás / Back", action(ROOM, "RoomManager", "Back")),
            ]),
        ]),
    ])


# The touch HUD, shown on phones and with --touch: the fire button and the others at the right
# edge, within a thumb's reach; the left part of the screen is the stick, the rest the look.
# (name, picture or None for a plain button, virtual button, anchor, offset, size)
TOUCH_BUTTONS = [
    ("weapon", "icon_pistol", "Fire1", (1, 1), (-40, -100), 150),
    ("getbanana", "Coger / Get", "Get", (1, 1), (-210, -100), 110),
    ("weaponcharger", "Recargar / Reload", "LoadWeapon", (1, 1), (-40, -270), 110),
    ("run", "icon_run", "Sprint", (1, 1), (-210, -230), 100),
    ("flashlight", "icon_flashlight", "Flashlight", (1, 0), (-40, 120), 90),
    ("stats", "icon_stats", "Stats", (1, 0), (-150, 120), 90),
]


def touch_button(name, face, anchor, offset, size):
    """A picture (an asset name) or a captioned button, placed at the screen's edge."""
    rect = component("WidgetRect", anchor=list(anchor), pivot=list(anchor), position=list(offset), size=[size, size])
    if face.startswith("icon_"):
        return obj(name, component("Image", sprite=face), rect)
    return obj(name, component("Button"), rect, children=[label(name + " Text", face, font_size=14)])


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


# ----- The four maps --------------------------------------------------------------------------
#
# Each map is a walled square of ground (the navigation mesh covers all of it but the blocks
# standing on it), with buildings, rocks or tombs to hide behind. The player starts at one
# end; the zombies rise at the far end and wander between the "RandomPos" points; bananas lie
# all over, so that gathering them takes a few minutes of walking past the zombies. Batteries
# and magazines are dropped by the local spawners at their own points. The NPCs walk a ring
# ("DuzedPosition", first point north) that keeps clear of the player's spawn: they hunt
# whoever comes within 6 of them.

WALL_HEIGHT = 4


def block(name, x, z, w, d, h=3.0, material="wall_stone", tag="Terrain", kind=None):
    """A solid block; `kind` gives it a prop's shape (levelkit.PROP_LOOKS) filling its box."""
    return {"name": name, "center": (x, h / 2, z), "size": (w, h, d), "material": material, "tag": tag, "kind": kind}


def houses(prefix, spots, w=8, d=7, h=4, material="wall_wood", kind="house"):
    return [block("%s%d" % (prefix, i + 1), x, z, w, d, h, material, kind=kind) for i, (x, z) in enumerate(spots)]


def rocks(prefix, spots, material="rock"):
    return [block("%s%d" % (prefix, i + 1), x, z, size, size * 0.8, size * 0.7, material, kind="rock_" + "abc"[i % 3])
            for i, (x, z, size) in enumerate(spots)]


def tomb_rows(prefix, x0, z0, rows, cols, gap_x=4.0, gap_z=5.0):
    return [block("%s%d_%d" % (prefix, r + 1, c + 1), x0 + c * gap_x, z0 + r * gap_z, 1.2, 0.5, 1.3, "tombstone",
                  kind="cross" if (r * 3 + c * 7) % 5 == 0 else "headstone")
            for r in range(rows) for c in range(cols)]


def decor(kind, spots, rotation=0.0):
    """Free-standing props of one kind: (x, z) spots, each turned a little differently."""
    return [(kind, x, z, rotation + 47.0 * i) for i, (x, z) in enumerate(spots)]


# Colours per ambience 0..3 (Dawn, Night, Blizzard, Bloody): ambient light, fog and sun.
AMBIENT_COLORS = ["#6a5a50", "#1a1e2a", "#5a6470", "#3a1010"]
FOG_COLORS = ["#c98d5e", "#101420", "#d0d8e0", "#400808"]
SUN_COLORS = ["#ffd2a0", "#8090c0", "#e0e8ff", "#ff6040"]
SKIES = ["sky_dusk", "sky_night", "sky_blizzard", "sky_bloody"]

# The first of "enemies" is where the Massacre creature comes in: across the map from the
# players' spawn, so that it must hunt rather than wait.
LAYOUTS = {
    # A village street at dusk: two rows of houses, crates and a well in the square.
    "Wiki": {
        "banks": (1.2, 7.0, 2.0), "size": 140, "ground": "ground_grass", "render": {"fogColor": "#c98d5e", "fogDensity": 0.05,
                                                          "skybox": "sky_dusk"},
        "blocks": houses("House", [(-30, -40), (-30, -20), (-30, 0), (-30, 20), (30, -40), (30, -20), (30, 0),
                                   (30, 20), (-10, 45), (12, 45)])
        + [block("Well", 0, 0, 4, 4, 1.5), block("Crate1", -12, -25, 2, 2, 2, "crate_wood"),
           block("Crate2", 14, -8, 3, 2, 2, "crate_wood"), block("Crate3", 8, 22, 2, 3, 2, "crate_wood"),
           block("Cart", -14, 12, 5, 2, 1.8, "crate_wood")],
        # Lamps along the street, dead trees by the walls.
        "decor": decor("lamp_post", [(-22, -48), (22, -30), (-22, -10), (22, 10), (-22, 30), (22, 48)])
        + decor("dead_tree_a", [(-62, -60), (62, -20), (-63, 20)])
        + decor("dead_tree_b", [(63, -58), (-61, -22), (-60, 63)]),
        "player": (0, -58), "enemies": [(0, 30), (-18, -45), (18, -45), (-18, 35), (18, 35)],
        "zombies": [(-50, 55), (50, 55), (0, 60), (-55, 40)],
        "npc_route": [(0, 50), (50, 0), (0, -40), (-50, 0)],
        "wander": [(-45, 50), (45, 50), (45, 10), (0, 15), (-45, 10)],
        "bananas": [(-20, -48), (20, -30), (-42, -30), (44, -10), (-18, -5), (12, 8), (-44, 30), (44, 36),
                    (-2, 36), (24, 56), (-26, 56), (0, -20)],
        "batteries": [(-8, -50), (8, -10), (-40, 45), (40, -50)],
        "magazines": [(6, -50), (-8, 10), (40, 45), (-40, -50)],
    },
    # A graveyard behind a chapel, rows of tombs and a broken fence.
    "Halloween": {
        "banks": None, "size": 120, "ground": "ground_dirt", "render": {"fogColor": "#201018", "fogDensity": 0.08,
                                                         "skybox": "sky_night"},
        "blocks": [block("Chapel", 0, 38, 14, 10, 6, kind="crypt")]
        + tomb_rows("TombWest", -40, -30, 5, 5) + tomb_rows("TombEast", 24, -30, 5, 5)
        + [block("Fence%d" % (i + 1), -35 + i * 14, 8, 9, 0.4, 1.4, "wall_wood", kind="fence") for i in range(6)]
        + [block("Crypt", -38, 36, 6, 6, 3, kind="crypt"), block("Mausoleum", 38, 36, 6, 6, 3, kind="crypt")],
        # Dead trees round the yard, pumpkins glowing among the graves and by the chapel.
        "decor": decor("dead_tree_a", [(-54, -52), (54, -20), (-55, 14), (52, 54)])
        + decor("dead_tree_b", [(54, -52), (-53, -20), (55, 16), (-52, 54), (-12, 52)])
        + decor("pumpkin", [(-42, -27), (-30, -17), (26, -22), (34, -12), (-6, 32), (6, 32), (-36, 10), (40, 10)])
        + decor("lamp_post", [(-9, 31), (9, 31)]),
        "player": (0, -50), "enemies": [(0, 28), (-10, -44), (12, -44), (-10, 20), (10, 20)],
        "zombies": [(-48, 50), (48, 50), (-20, 52), (20, 52)],
        "npc_route": [(0, 50), (45, 0), (0, -25), (-45, 0)],
        "wander": [(-45, 45), (45, 45), (45, 20), (0, 24), (-45, 20)],
        "bananas": [(-34, -33), (30, -22), (-14, -12), (14, 0), (-46, 0), (48, -2), (-24, 24), (26, 26),
                    (0, 52), (-48, 50), (46, 52), (-2, -30)],
        "batteries": [(-6, -48), (44, -40), (-44, 24), (20, 14)],
        "magazines": [(6, -48), (-44, -44), (44, 24), (-20, 14)],
    },
    # A snowfield among boulders, with a cabin and a frozen pond's rocky rim.
    "SnowMap": {
        "banks": (2.0, 7.0, 2.0), "size": 150, "ground": "ground_snow", "ground_tag": "Snow", "render": {"fogColor": "#d0d8e0",
                                                                               "fogDensity": 0.1,
                                                                               "skybox": "sky_blizzard"},
        "blocks": [block("Cabin", 30, -30, 10, 8, 4, "wall_wood", kind="house")]
        + rocks("Rock", [(-40, -40, 5), (-20, -30, 3), (-50, -5, 6), (-25, 5, 4), (10, 10, 5), (40, 10, 3),
                         (55, 35, 6), (-40, 40, 5), (0, 45, 4), (25, 55, 3), (-10, -55, 3), (50, -55, 4)])
        + [block("PondRim%d" % (i + 1), x, z, w, d, 0.8, "rock") for i, (x, z, w, d) in
           enumerate([(-5, -12, 16, 1), (-5, 2, 16, 1), (-13, -5, 1, 12)])],
        # Bare trees bent by the wind, in clumps by the walls.
        "decor": decor("dead_tree_a", [(-66, -66), (-60, -50), (66, -10), (-66, 10), (66, 50), (-30, 68)])
        + decor("dead_tree_b", [(66, -66), (60, -48), (-64, 30), (64, 30), (10, 68), (-66, 62)]),
        "player": (0, -65), "enemies": [(0, 30), (-14, -60), (14, -60), (-30, 25), (30, 25)],
        "zombies": [(-60, 62), (60, 62), (0, 66), (-62, 30)],
        "npc_route": [(0, 55), (55, 0), (0, -45), (-55, 0)],
        "wander": [(-55, 55), (55, 55), (55, 15), (0, 20), (-55, 15)],
        "bananas": [(-30, -52), (30, -50), (-58, -30), (50, -20), (-2, -5), (22, 0), (-58, 20), (60, 20),
                    (-22, 40), (16, 40), (-40, 62), (40, 64)],
        "batteries": [(-8, -62), (20, -20), (-50, 50), (50, 50)],
        "magazines": [(8, -62), (-20, -20), (-10, 60), (60, -40)],
    },
    # Ruins over a lake of fire: broken pillars and walls on scorched ground.
    "Underworld": {
        "banks": (1.5, 6.0, 1.5), "size": 130, "ground": "ground_ash", "render": {"fogColor": "#400808", "fogDensity": 0.08,
                                                        "skybox": "sky_bloody"},
        "blocks": [block("Pillar%d" % (i + 1), x, z, 2.5, 2.5, 6, "obsidian", kind="pillar") for i, (x, z) in
                   enumerate([(-20, -20), (20, -20), (-20, 20), (20, 20), (0, -35), (0, 35), (-40, 0), (40, 0)])]
        + [block("Ruin%d" % (i + 1), x, z, w, d, 3, "obsidian") for i, (x, z, w, d) in
           enumerate([(-35, -40, 14, 1.5), (35, -40, 14, 1.5), (-35, 40, 1.5, 14), (35, 40, 1.5, 14),
                      (0, 0, 8, 8)])],
        # Fire bowls by the pillars, bones over the ash, charred trees by the walls.
        "decor": decor("brazier", [(-17, -23), (23, -17), (-23, 17), (17, 23), (4, -35), (-4, 35)])
        + decor("bones", [(-40, -30), (30, -45), (-14, -24), (44, 14), (-44, -8), (12, 30), (-30, 50), (38, 52)])
        + decor("dead_tree_b", [(-58, -58), (58, -58), (-60, 40), (60, 40)]),
        "player": (0, -58), "enemies": [(0, 46), (-12, -50), (12, -50), (-28, 28), (28, 28)],
        "zombies": [(-55, 55), (55, 55), (0, 58), (55, 20)],
        "npc_route": [(0, 48), (48, 0), (0, -40), (-48, 0)],
        "wander": [(-50, 50), (50, 50), (50, 10), (0, 20), (-50, 10)],
        "bananas": [(-30, -50), (28, -30), (-50, -20), (50, -20), (-10, -10), (12, 12), (-50, 22), (48, 30),
                    (-20, 46), (22, 50), (0, 58), (-2, -28)],
        "batteries": [(-8, -55), (30, 0), (-40, 55), (45, -52)],
        "magazines": [(8, -55), (-30, 0), (40, 56), (-45, -52)],
    },
}


def player_spawns(layout):
    """Where a human may come into a Massacre room: the player's spawn and seven more points
    spread along all four walls (every corner, the middles of the sides and of the far end),
    facing inward. With points at both ends, the creature cannot hold the middle between them."""
    edge = layout["size"] / 2 - 10
    # East and west, they stay off the banks that rise along those walls.
    _, run, top = layout["banks"] or (0.0, 0.0, 0.0)
    side = min(edge, layout["size"] / 2 - run - top - 4)
    return [layout["player"], (-side, -edge), (side, -edge), (-side, 0), (side, 0), (-side, edge), (side, edge),
            (0, edge)]


def facing_centre(point):
    x, z = point
    return (0, math.degrees(math.atan2(-x, -z)), 0)


def check_layout(name, layout):
    """Every point of interest lies on open ground inside the walls, clear of every block."""
    half = layout["size"] / 2 - 2
    points = player_spawns(layout) + [p for key in ("enemies", "zombies", "wander", "npc_route", "bananas", "batteries",
                                                 "magazines") for p in layout[key]]
    height, run, top = layout["banks"] or (0.0, 0.0, 0.0)
    inner = half + 2 - run - top - 1  # the banks along the east and west walls start here
    standing = [{"name": kind, "center": (dx, 0, dz), "size": PROP_BLOCKS[kind]}
                for kind, dx, dz, _ in layout.get("decor", []) if kind in PROP_BLOCKS]
    for x, z in points:
        assert -half < x < half and -half < z < half, "%s: point %s outside the walls" % (name, (x, z))
        assert abs(x) < inner, "%s: point %s on a bank" % (name, (x, z))
        for b in layout["blocks"] + standing:
            (bx, _, bz), (w, _, d) = b["center"], b["size"]
            assert abs(x - bx) > w / 2 + 1.2 or abs(z - bz) > d / 2 + 1.2, \
                "%s: point %s inside or against %s" % (name, (x, z), b["name"])
    px, pz = layout["player"]
    for x, z in layout["npc_route"]:
        assert (x - px) ** 2 + (z - pz) ** 2 > 15 ** 2, "%s: the NPC route passes the player's spawn" % name


def terrain(layout):
    size = layout["size"]
    half = size / 2
    walls = [block("WallNorth", 0, half, size, 1, WALL_HEIGHT), block("WallSouth", 0, -half, size, 1, WALL_HEIGHT),
             block("WallEast", half, 0, 1, size, WALL_HEIGHT), block("WallWest", -half, 0, 1, size, WALL_HEIGHT)]
    blocks = [obj(b["name"], component("BoxCollider", size=list(b["size"])), *block_look(b),
                  tag=b["tag"], position=b["center"]) for b in walls + layout["blocks"]]
    height, run, top = layout["banks"] or (0.0, 1.0, 0.0)
    inside = half - 0.5  # the walls' inner faces
    props = [prop("%s%d" % (kind, i + 1), kind,
                  at_ground((x, z), bank_height(x, 1 if x > 0 else -1, inside, height, run, top)), rotation)
             for i, (kind, x, z, rotation) in enumerate(layout.get("decor", []))]
    tag = layout.get("ground_tag", "Terrain")
    # The ground rises in banks to ledges along the east and west walls.
    banks = [bank("Bank" + name, side, inside, size, height, run, top, "bank_" + layout["ground"], tag)
             for name, side in (("East", 1), ("West", -1)) if layout["banks"]]
    return [
        obj("Ground", component("BoxCollider", size=[size, 1, size]), component("NavStatic"),
            shape("box", layout["ground"], size=(size, 1, size), shadows=False),
            tag=tag, position=(0, -0.5, 0)),
        *banks,
        obj("Walls", component("NavStatic", walkable=False), children=blocks + props),
    ]


def block_look(b):
    """A block's shapes: its prop's, sized to the block, or a plain box."""
    if b.get("kind"):
        return prop_shapes(b["kind"], b["material"], size=b["size"])
    return [shape("box", b["material"], size=b["size"])]


def room_chat():
    return obj("Chat", component("Chat", rm=ref(ROOM), forbiddenwords=[w for w, _ in CHAT_WORDS],
                                 remplaceText=[r for _, r in CHAT_WORDS]), networked=True)


def at_ground(point, y=0.0):
    return (point[0], y, point[1])


def zombie_spawner(layout):
    points = [obj("ZombieSpawn%d" % (i + 1), position=at_ground(p)) for i, p in enumerate(layout["zombies"])]
    return obj("ZombiesSpawn", component("ZombiesSpawn", zombies=["PogrelZombie"],
                                         positions=[ref("ZombiesSpawn/" + p["name"]) for p in points]),
               networked=True, children=points)


def banana(index, point):
    return obj("Banana%d" % (index + 1), component("SphereCollider", isTrigger=True, radius=1.5),
               component("GatherBanana"), shape("model", "banana_peel", model="banana", rotation=(0, 30, 20)),
               tag="banana", position=at_ground(point, 0.5), networked=True)


def pickup_spawner(name, template, tag, points, every, is_weapon=False):
    """Drops `template` on this client only at one of the points every `every` seconds."""
    places = [obj("%sPoint%d" % (name, i + 1), position=at_ground(p, 0.5)) for i, p in enumerate(points)]
    return obj(name, component("PickUpSpawn", totseconds=every, pickup=template, Objtag=tag, isWeapon=is_weapon,
                               positions=[ref(name + "/" + p["name"]) for p in places]), children=places)


# Each map's background loops: the wind at dawn, the map's own in the dark ambiences.
DARK_LOOPS = {"Wiki": "ambience_wind", "Halloween": "ambience_night", "SnowMap": "ambience_blizzard",
              "Underworld": "ambience_bloody"}


def ambience(scene_name):
    """The map's ambience preset tables and its two ambience sounds; the preset turns one on."""
    return [
        obj("Main Camera", component("Camera", depth=-1), component("PostProcessing"), position=(0, 30, -60),
            rotation=(30, 0, 0)),
        # Holds the second post-processing profile the ambience gives; its camera never draws,
        # or, as the deepest camera, it would take the view from the player's own.
        obj("Overlay Camera", component("Camera", depth=2, clearFlags=2, enabled=False), component("PostProcessing")),
        obj("AmbienceDawn", component("AudioSource", clip="ambience_wind", loop=True, volume=0.5), active=False),
        obj("AmbienceNight", component("AudioSource", clip=DARK_LOOPS[scene_name], loop=True, volume=0.5),
            active=False),
        obj("MapManager", component("MapManager", ambientcolor=AMBIENT_COLORS, fogcolor=FOG_COLORS,
                                    suncolor=SUN_COLORS, skyboxmat=SKIES, main=ref("Main Camera"),
                                    second=ref("Overlay Camera"), dawn="pp_full_dawn", night="pp_full_night",
                                    bloody="pp_full_bloody", dawnlite="pp_lite_dawn", nightlite="pp_lite_night",
                                    bloodylite="pp_lite_bloody")),
    ]


for scene_name, layout in LAYOUTS.items():
    check_layout(scene_name, layout)
    spawns = {"enemyspawn%d" % (i + 1): ref("enemyspawn%d" % (i + 1)) for i in range(5)}
    write_scene(scene_name, scene_name + ".json", [
        obj("Sun", component("Light", kind=0, intensity=0.6), rotation=(35, -30, 0)),
        obj(ROOM, component("RoomManager",
                            progresstext=ref("HUD/progresstext"), objetivetext=ref("HUD/objetivetext"),
                            touchpad=ref("TouchPad"), ChnsawIcon="icon_chainsaw", playerspawn=ref("playerspawn"),
                            bloodhud=ref("HUD/bloodhud"), Stats=ref("HUD/Stats"), sun=ref("Sun"),
                            ambientsound=[ref("AmbienceDawn"), ref("AmbienceNight")],
                            pause=ref("HUD/pause"), main=ref("HUD/pause/main"),
                            graphics=ref("HUD/pause/graphics"),
                            quality=ref("HUD/pause/graphics/quality"),
                            PPSSettings=ref("HUD/pause/graphics/PPSSettings"), crosshair=ref("HUD/crosshair"),
                            weapon=ref("WeaponSpawn"), battery=ref("BatterySpawn"), m_chat=ref("Chat"),
                            playerspawns=[ref("PlayerSpawns/Spawn%d" % (i + 1))
                                          for i in range(len(player_spawns(layout)))], **spawns),
            networked=True),
        *ambience(scene_name),
        room_chat(),
        zombie_spawner(layout),
        *terrain(layout),
        *[obj("RandomPos%d" % (i + 1), tag="RandomPos", position=at_ground(p)) for i, p in enumerate(layout["wander"])],
        *[obj("DuzedPosition%d" % (i + 1), tag="DuzedPosition", position=at_ground(p))
          for i, p in enumerate(layout["npc_route"])],
        obj("playerspawn", position=at_ground(layout["player"], 1.0)),
        obj("PlayerSpawns", children=[obj("Spawn%d" % (i + 1), position=at_ground(p, 1.0), rotation=facing_centre(p))
                                      for i, p in enumerate(player_spawns(layout))]),
        *[obj("enemyspawn%d" % (i + 1), position=at_ground(p)) for i, p in enumerate(layout["enemies"])],
        *[banana(i, p) for i, p in enumerate(layout["bananas"])],
        pickup_spawner("BatterySpawn", "Battery", "Battery", layout["batteries"], 25.0),
        pickup_spawner("WeaponSpawn", "Magazine", "WeaponCharger", layout["magazines"], 25.0, is_weapon=True),
        hud(),
        obj("Objetive", component("ObjetiveManager", rm=ref(ROOM), ObjetiveText=ref("HUD/objetivetext"))),
        touchpad(),
    ], dict(layout["render"], fog=True))
