#!/usr/bin/env python3
"""Writes assets/scenes/Language.json, the first scene of the game: the first-run options
panel, the language buttons and the loading panel that leads to the main menu."""

from levelkit import action, component, label, obj, ref, write_scene
from settings_pages import BRIGHTNESS, WINDOW, controls, panel

MANAGER = "LanguageManager"
QUALITY = ["Very Low", "Low", "Medium", "High", "Very High", "Ultra"]


# The online lobby's server texts (the field, favourites, LAN rooms), in Spanish and English;
# make_online.py hands them to the lobby's ServerPicker. "{0}" and "{1}" take the details.
LOBBY_TEXTS = [
    ("bad_address", "\"{0}\" no es una dirección de servidor: escribe HOST:PUERTO, p. ej. 192.168.1.20:27015",
     "\"{0}\" is not a server address: type HOST:PORT, e.g. 192.168.1.20:27015"),
    ("connecting_to", "Conectando con {0}...", "Connecting to {0}..."),
    ("unreachable", "No se puede conectar con {0}. Reintentando...", "Cannot reach {0}. Retrying..."),
    ("disconnected", "Sin conexión con {0} ({1}). Reintentando...", "No connection to {0} ({1}). Retrying..."),
    ("no_switch", "Esta partida juega en su servicio interno: no cambia de servidor",
     "This run plays on its in-process service: it cannot change servers"),
    ("favourite_added", "{0} añadido a favoritos", "{0} added to the favourites"),
    ("favourite_known", "{0} ya está en favoritos", "{0} is already a favourite"),
    ("favourites_full", "Ya hay {0} favoritos: quita uno antes", "There are {0} favourites already: remove one first"),
    ("no_answer", "sin respuesta", "no answer"),
    ("lan_host", "LAN: {0} ({1})", "LAN: {0} ({1})"),
    ("lan_room_gone", "La sala {0} ya no está en su servidor", "Room {0} is no longer on its server"),
]
# Captions of the lobby's server panel.
LOBBY_CAPTIONS = {
    "server": ("Servidor", "Server"),
    "connect": ("Conectar", "Connect"),
    "add": ("+ Favorito", "+ Favourite"),
    "favourites": ("Favoritos", "Favourites"),
    "use": ("Usar", "Use"),
    "remove": ("Quitar", "Remove"),
}


def call(method, argument=None):
    return action(MANAGER, "LanguajeMenu", method, argument)


def caption(name, spanish, english):
    """A label that shows its text in the stored language."""
    return obj(name, component("Text", text=spanish), component("ChangeLanguaje", text=[spanish, english]))


def highlighted_button(name, caption_text, *actions):
    """A button whose caption turns red while the pointer is over it."""
    text_id = name + " Text"
    return obj(name, component("Button", onClick=list(actions),
                               onPointerEnter=[action(name, "TextColor", "Active")],
                               onPointerExit=[action(name, "TextColor", "DeActive")]),
               component("TextColor", text=ref(name + "/" + text_id)),
               children=[label(text_id, caption_text, 18)])


def main():
    basic_options = obj("basicoptions", panel("fr_", WINDOW, BRIGHTNESS), active=False, children=[
        caption("Title", "Opciones básicas", "Basic options"),
        caption("QualityLabel", "Calidad", "Quality"),
        obj("quality", component("Dropdown", value=1, options=QUALITY, onValueChanged=[call("Quality")])),
        *controls("fr_", WINDOW, BRIGHTNESS),
        caption("PostProcessingLabel", "Postprocesado completo", "Full post-processing"),
        obj("postprocessing", component("Toggle", isOn=True)),
        caption("OptimizationLabel", "Optimización máxima", "Maximum optimisation"),
        obj("optimization", component("Toggle", isOn=False)),
        # One button stores the panel's choices and then marks the first run as done.
        highlighted_button("BT_Accept", "Aceptar / Accept", call("SaveOptions"),
                           action("basicoptions", "SettingsPanel", "Save"), call("Accept")),
    ])

    languages = obj("menu", active=False, children=[
        label("ChooseLanguage", "Elige tu idioma / Choose your language", 24),
        highlighted_button("BT_Spanish", "Español", call("SelectLang", 0)),
        highlighted_button("BT_English", "English", call("SelectLang", 1)),
    ])

    loading = obj("loading", active=False, children=[
        label("loadingtext", "Cargando..."),
        obj("loadingbar", component("Slider", value=0.0, minValue=0.0, maxValue=1.0)),
    ])

    write_scene("Language", "Language.json", [
        obj("Main Camera", component("Camera", clearFlags=1, backgroundColor="#000000")),
        obj(MANAGER, component("LanguajeMenu",
                               basicoptions=ref("basicoptions"), menu=ref("menu"), loading=ref("loading"),
                               loadingbar=ref("loadingbar"), loadingtext=ref("loadingtext"),
                               quality=ref("quality"),
                               postprocessing=ref("postprocessing"), optimization=ref("optimization"))),
        obj("Canvas", component("Canvas"), children=[basic_options, languages, loading]),
    ])


if __name__ == "__main__":
    main()
