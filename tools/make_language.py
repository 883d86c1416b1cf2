#!/usr/bin/env python3
"""Writes assets/scenes/Language.json, the first scene of the game: the first-run options
panel, the language buttons and the loading panel that leads to the main menu."""

from levelkit import action, component, label, obj, ref, write_scene
from settings_pages import BRIGHTNESS, WINDOW, controls, panel

MANAGER = "LanguageManager"
QUALITY = ["Very Low", "Low", "Medium", "High", "Very High", "Ultra"]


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
