#!/usr/bin/env python3
"""Writes assets/scenes/MENU.json, the main menu scene."""

import json
import os

from levelkit import ASSETS, action, button, canvas, component, label, obj, placed, ref, shape, with_components, write_scene
from settings_pages import BRIGHTNESS, SOUND, VIEW, WINDOW, controls, panel

MENU = "MenuManager"


def menu_button(name, caption, method, argument=None, active=True):
    return button(name, caption, action(MENU, "MenuPrincipal", method, argument), active=active)


def page_button(name, caption, page, panel_method, menu_method):
    """Save or Back on a settings page: the page's settings first, then the menu's own."""
    return button(name, caption, action(page, "SettingsPanel", panel_method), action(MENU, "MenuPrincipal", menu_method))


def choice_button(name, caption, method, argument):
    """A map or ambience button whose label turns green while its choice is the current one."""
    b = menu_button(name, caption, method, argument)
    mark = {"mapName": argument} if method == "MapName" else {"ambience": argument}
    b["components"].append(component("ChoiceButton", text=ref(name + "/" + name + " Text"), menu=ref(MENU), **mark))
    return b


def slider(name, value=0.0, lo=0.0, hi=1.0, whole=False, id=None):
    return obj(name, component("Slider", value=value, minValue=lo, maxValue=hi, wholeNumbers=whole), id=id)


def dropdown(name, options, method, value=0):
    return obj(name, component("Dropdown", value=value, options=options,
                               onValueChanged=[action(MENU, "MenuPrincipal", method)] if method else []))


def toggle(name, on):
    return obj(name, component("Toggle", isOn=on))


QUALITY = ["Very Low", "Low", "Medium", "High", "Very High", "Ultra"]

main_panel = obj("menu", children=[
    label("Title", "DREADMOOR", 40),
    menu_button("BT_SinglePlayer", "Un jugador / Single player", "PlayMaps"),
    menu_button("BT_Campaign", "Campaña / Campaign", "PlayHistory"),
    menu_button("BT_Online", "En línea / Online", "Online"),
    menu_button("BT_Settings", "Opciones / Settings", "Settings"),
    menu_button("BT_Credits", "Controles y Créditos / Controls & Credits", "CreditsMenu"),
    menu_button("BT_Exit", "Salir / Exit", "Exit"),
])

single_player = obj("play", active=False, children=[
    obj("ambientmenuselect", children=[
        slider("Difficulty", 0, 0, 2, True),
        label("DifficultyLabel", "Dificultad: Inferior"),
        choice_button("BT_Wiki", "Wiki", "MapName", "Wiki"),
        choice_button("BT_Halloween", "Halloween", "MapName", "Halloween"),
        choice_button("BT_SnowMap", "SnowMap", "MapName", "SnowMap"),
        choice_button("BT_Underworld", "Underworld", "MapName", "Underworld"),
        choice_button("BT_Dawn", "Oscureciendo / Sunset", "Ambient", 0),
        choice_button("BT_Night", "Noche / Night", "Ambient", 1),
        choice_button("BT_Blizzard", "Tormenta / Blizzard", "Ambient", 2),
        choice_button("BT_Bloody", "Inframundo / Underworld", "Ambient", 3),
        label("ambientselect", "Ambiente: Oscureciendo"),
        obj("background", component("Image", sprite="preview_dawn")),
        menu_button("BT_Play", "Jugar / Play", "SinglePlayer"),
        menu_button("BT_Back", "Atrás / Back", "Atras"),
    ]),
    obj("Loading", active=False, children=[
        label("LoadingText", "Cargando... / Loading..."),
        slider("loadingbar", 0, 0, 1),
        label("Tipstext", ""),
    ]),
])

campaign = obj("play2", active=False, children=[
    obj("ambientmenuselect2", children=[
        slider("Difficulty2", 0, 0, 2, True),
        label("DifficultyLabel2", "Dificultad: Inferior"),
        menu_button("BT_ContinueCampaign", "Continuar / Continue", "ContinueCampaign", active=False),
        menu_button("BT_NewCampaign", "Nueva campaña / New campaign", "NewCampaign"),
        menu_button("BT_Back2", "Atrás / Back", "Atras"),
    ]),
    obj("confirmNewCampaign", active=False, children=[
        label("ConfirmNewCampaignText", "¿Empezar de nuevo? Se perderá el último punto de control. / "
                                        "Start over? The last checkpoint will be lost.", 20),
        menu_button("BT_ConfirmNewCampaign", "Sí, empezar de nuevo / Yes, start over", "Campaign"),
        menu_button("BT_KeepCheckpoint", "No, volver / No, go back", "PlayHistory"),
    ]),
    obj("Loading2", active=False, children=[
        label("LoadingText2", "Cargando... / Loading..."),
        slider("loadingbar2", 0, 0, 1),
        label("Tipstext2", ""),
    ]),
])

settings = obj("settings", active=False, children=[
    obj("settingsmenu", children=[
        menu_button("BT_Graphics", "Gráficos / Graphics", "GraphicsSettings"),
        menu_button("BT_Gameplay", "Jugabilidad / Gameplay", "GameplaySettings"),
        menu_button("BT_Audio", "Sonido / Sound", "AudioSettings"),
        menu_button("BT_SettingsBack", "Atrás / Back", "Atras"),
    ]),
    obj("graphicsettings", panel("op_", WINDOW, BRIGHTNESS), active=False, children=[
        dropdown("quality", QUALITY, "Quality", 1),
        *controls("op_", WINDOW, BRIGHTNESS),
        # A bare toggle says nothing of what it switches: each carries its caption above it.
        label("PostProcessingLabel", "Postprocesado / Post-processing"),
        toggle("postprocessing", True),
        label("OptimizationLabel", "Optimización máxima / Maximum optimisation"),
        toggle("optimization", False),
        page_button("BT_SaveGraphics", "Guardar / Save", "graphicsettings", "Save", "SaveOptions"),
        page_button("BT_GraphicsBack", "Atrás / Back", "graphicsettings", "Discard", "Settings"),
    ]),
    obj("gameplaysettings", panel("gp_", VIEW), active=False, children=[
        label("SensitivityLabel", "Sensibilidad / Sensitivity"),
        slider("sensitivitysl", 1.0, 0.1, 10.0),
        dropdown("weapons", ["Pistola / Pistol", "Cuchillo / Knife"], None, 1),
        *controls("gp_", VIEW),
        page_button("BT_SaveGameplay", "Guardar / Save", "gameplaysettings", "Save", "SaveOptions"),
        page_button("BT_GameplayBack", "Atrás / Back", "gameplaysettings", "Discard", "Settings"),
    ]),
    obj("audiosettings", panel("au_", SOUND), active=False, children=[
        *controls("au_", SOUND),
        page_button("BT_SaveAudio", "Guardar / Save", "audiosettings", "Save", "SaveOptions"),
        page_button("BT_AudioBack", "Atrás / Back", "audiosettings", "Discard", "Settings"),
    ]),
])

CREDITS = ["Dreadmoor: diseño, programación y arte por el equipo de Dreadmoor.",
           "Dreadmoor: design, programming and art by the Dreadmoor team."]

credits_menu = obj("creditsmenu", active=False, children=[
    menu_button("BT_ShowCredits", "Créditos / Credits", "Credits"),
    menu_button("BT_ShowControls", "Controles / Controls", "Controls"),
    menu_button("BT_CreditsBack", "Atrás / Back", "Atras"),
])
credits = obj("credits", active=False, children=[
    with_components(label("CreditsText", CREDITS[0]), component("ChangeLanguaje", text=CREDITS)),
    menu_button("BT_CreditsDone", "Atrás / Back", "CreditsMenu"),
])
# Every control of the input map, named in both languages, in the order a player looks for them.
CONTROL_NAMES = [
    ("Vertical+", "Avanzar", "Forward"), ("Vertical-", "Retroceder", "Back"),
    ("Horizontal-", "Izquierda", "Left"), ("Horizontal+", "Derecha", "Right"),
    ("Fire1", "Disparar / cuchillo", "Fire / knife"), ("Jump", "Saltar", "Jump"), ("Sprint", "Correr", "Sprint"),
    ("Flashlight", "Linterna", "Flashlight"), ("LoadFlashlight", "Cambiar pilas", "Change batteries"),
    ("LoadWeapon", "Recargar", "Reload"), ("Get", "Recoger", "Pick up"), ("Stats", "Estadísticas", "Statistics"),
    ("Chat", "Chat", "Chat"), ("PlayerMenu", "Menú del jugador", "Player menu"), ("Cancel", "Pausa / atrás", "Pause / back"), ("Submit", "Aceptar", "Confirm"),
]


def check_controls_cover_the_map():
    """Every button and key axis of assets/input.json has its row, and no row names a stranger."""
    with open(os.path.join(ASSETS, "input.json")) as f:
        shipped = json.load(f)
    wanted = set(shipped["buttons"])
    for name, axis in shipped["axes"].items():
        if "negative" in axis or "positive" in axis:
            wanted |= {name + "-", name + "+"}
    listed = {c for c, _, _ in CONTROL_NAMES}
    assert listed == wanted, "controls page and input map differ: %s" % sorted(listed ^ wanted)


check_controls_cover_the_map()
control_rows = [button("BT_Bind%d" % i, spanish, action("controls", "ControlsPanel", "Listen", i))
                for i, (_, spanish, _) in enumerate(CONTROL_NAMES)]
controls = obj("controls", component("ControlsPanel", controls=[c for c, _, _ in CONTROL_NAMES],
                                     spanish=[es for _, es, _ in CONTROL_NAMES],
                                     english=[en for _, _, en in CONTROL_NAMES],
                                     rows=[ref("BT_Bind%d/BT_Bind%d Text" % (i, i)) for i in range(len(CONTROL_NAMES))],
                                     status=ref("ControlsStatus")),
               active=False, children=[
    label("ControlsHelp", "Haz clic en un control y pulsa la tecla nueva / Click a control and press its new key"),
    *control_rows,
    label("ControlsStatus", ""),
    button("BT_ResetControls", "Restablecer / Reset to defaults", action("controls", "ControlsPanel", "ResetToDefaults")),
    button("BT_SaveControls", "Guardar / Save", action("controls", "ControlsPanel", "Save")),
    button("BT_ControlsDone", "Atrás / Back", action("controls", "ControlsPanel", "Discard"),
           action(MENU, "MenuPrincipal", "CreditsMenu")),
])
notice = obj("NoDirectoryExist", active=False, children=[
    label("NoticeText", "Hay una nueva versión de Dreadmoor. / A new version of Dreadmoor is available."),
    button("BT_Download", "Descargar / Download",
           action("UpdateSystem", "UpdateSystem", "UpdateVersion", "https://dreadmoor.example/download")),
    menu_button("BT_Continue", "Continuar / Continue", "Atras"),
])

panels = ["menu", "play", "play2", "settings", "creditsmenu", "credits", "controls", "NoDirectoryExist",
          "settingsmenu", "graphicsettings", "gameplaysettings", "audiosettings"]

menu_fields = {p: ref(p) for p in panels}
menu_fields.update({
    "Difficulty": ref("Difficulty"), "DifficultyLabel": ref("DifficultyLabel"),
    "Difficulty2": ref("Difficulty2"), "DifficultyLabel2": ref("DifficultyLabel2"),
    "mapName": "Wiki",
    # Dawn, night, blizzard, bloody: the first three are the built-in defaults, extended to the
    # fourth ambience so that every stored value has its dressing.
    "fogDensity": [0.1, 0.15, 0.15, 0.15],
    "sunIntensity": [2.0, 0.6, 0.6, 0.6],
    "ambientcolor": ["#8a6f5c", "#1c2433", "#5d6675", "#4a1414"],
    "fogcolor": ["#c98d5e", "#0b1018", "#c7cfd9", "#3a0606"],
    "suncolor": ["#ffb070", "#8fa6d9", "#dfe8f5", "#ff5030"],
    "skyboxmat": ["sky_dusk", "sky_night", "sky_blizzard", "sky_bloody"],
    "sun": ref("Sun"), "main": ref("Main Camera"),
    "full": ["pp_full_dawn", "pp_full_night", "pp_full_blizzard", "pp_full_bloody"],
    "lite": ["pp_lite_dawn", "pp_lite_night", "pp_lite_blizzard", "pp_lite_bloody"],
    "Loading": ref("Loading"), "loadingbar": ref("loadingbar"), "ambientmenuselect": ref("ambientmenuselect"),
    "continueCampaign": ref("BT_ContinueCampaign"), "confirmNewCampaign": ref("confirmNewCampaign"),
    "Loading2": ref("Loading2"), "loadingbar2": ref("loadingbar2"), "ambientmenuselect2": ref("ambientmenuselect2"),
    "ambientselect": ref("ambientselect"), "background": ref("background"),
    "Ambientpreview": ["preview_dawn", "preview_night", "preview_halloween", "preview_blizzard", "preview_underworld"],
    "Tipstext": ref("Tipstext"), "Tipstext2": ref("Tipstext2"),
    "weapons": ref("weapons"), "quality": ref("quality"),
    "postprocessing": ref("postprocessing"), "optimization": ref("optimization"),
    "sensitivitysl": ref("sensitivitysl"),
    "UpdateSystem": ref("UpdateSystem"),
})

def dead_tree(name, position, height, lean):
    branches = [shape("box", "tree_bark", size=(0.12, 0.12, 1.4), center=(0, height * f, 0),
                      rotation=(-35 + 20 * k, 70 * k + lean, 0)) for k, f in enumerate((0.6, 0.75, 0.9))]
    return obj(name, shape("cylinder", "tree_bark", size=(0.35, height / 2, 0.35), center=(0, height / 2, 0)),
               *branches, position=position, rotation=(0, lean, lean / 6))


def moor():
    """The menu's backdrop: a dead wood on a moor under the moon, with a lamp by the path."""
    trees = [((3.5, 0, 6), 6.0, 15), ((6, 0, 12), 7.5, -20), ((1.5, 0, 16), 5.0, 40), ((9, 0, 5), 5.5, 80),
             ((-1, 0, 22), 8.0, -60), ((12, 0, 18), 6.5, 10)]
    return [
        obj("Moor", shape("plane", "ground_dirt", size=(300, 1, 300), shadows=False)),
        *[dead_tree("Tree%d" % (i + 1), p, h, lean) for i, (p, h, lean) in enumerate(trees)],
        obj("Moon", shape("sphere", "moon", size=(14, 14, 14), shadows=False), position=(70, 45, 160)),
        obj("Lamp", shape("cylinder", "metal_dark", size=(0.12, 1.6, 0.12), center=(0, 1.6, 0)),
            shape("sphere", "lamp_glass", size=(0.35, 0.35, 0.35), center=(0, 3.3, 0), shadows=False),
            position=(2.2, 0, 1.5), children=[
                obj("LampLight", component("Light", kind=1, intensity=2.5, range=9.0, color="#ffc070"),
                    position=(0, 3.2, 0))]),
    ]


objects = [
    obj("Main Camera", component("Camera", clearFlags=0, farClipPlane=300.0),
        component("PostProcessing", profile="pp_full_dawn"), position=(0, 1.6, -6)),
    obj("Sun", component("Light", kind=0, intensity=2.0, color="#ffb070"), rotation=(35, -30, 0)),
    obj("Music", component("AudioSource", clip="menu_music", loop=True, volume=0.6)),
    obj(MENU, component("MenuPrincipal", **menu_fields)),
    obj("UpdateSystem", component("UpdateSystem", URL="https://dreadmoor.example/version.txt", CurVersion="v1.5",
                                  versionavailable=ref("versionavailable"), menu=ref(MENU))),
    *moor(),
    obj("Canvas", canvas(), children=[
        placed(main_panel, (0, 0.5), (60, 0), (460, 660)), single_player, campaign, settings, credits_menu, credits, controls, notice,
        label("versionavailable", "¡Nueva versión disponible! / New version available!", active=False),
    ]),
]

write_scene("MENU", "MENU.json", objects, {
    "fog": True, "fogColor": "#c98d5e", "fogDensity": 0.1, "ambientLight": "#8a6f5c", "skybox": "sky_dusk"})
