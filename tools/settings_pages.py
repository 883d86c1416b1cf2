"""The settings widgets every menu shares: the first-run panel, Options and both pause menus
lay out the same window, look, comfort and sound controls, run by one SettingsPanel
component on the page that holds them. Each generator calls these helpers so that the pages
agree."""

from levelkit import component, label, obj, ref, stretched

WINDOW_MODES = ["Ventana / Windowed", "Sin bordes / Borderless", "Pantalla completa / Full screen"]
FRAME_RATE_CAPS = [0, 30, 60, 120, 144]


def _slider(id, value, lo, hi, whole=False):
    return obj(id, component("Slider", value=value, minValue=lo, maxValue=hi, wholeNumbers=whole))


def _toggle(id, on):
    return obj(id, component("Toggle", isOn=on))


def _dropdown(id, options, value=0):
    return obj(id, component("Dropdown", value=value, options=options))


def _captioned(prefix, name, caption, widget):
    """A control with its caption above it: a bare slider or toggle says nothing of what it does."""
    return [label(prefix + name + "Label", caption), widget]


# Each control: (field of SettingsPanel, object name, caption, make(id)). The resolution's
# entries are filled in by the game from what the display can show.
WINDOW = [
    ("windowSize", "WindowSize", None, lambda id: label(id, "")),
    ("resolution", "Resolution", "Resolución / Resolution", lambda id: _dropdown(id, [])),
    ("windowMode", "WindowMode", "Modo de ventana / Window mode", lambda id: _dropdown(id, WINDOW_MODES)),
    ("vsync", "Vsync", "Sincronización vertical / Vsync", lambda id: _toggle(id, True)),
    ("frameRateCap", "FrameRateCap", "Límite de fotogramas / Frame rate cap",
     lambda id: _dropdown(id, ["Sin límite / No cap"] + ["%d fps" % c for c in FRAME_RATE_CAPS[1:]])),
]

BRIGHTNESS = [
    ("brightness", "Brightness", "Brillo / Brightness", lambda id: _slider(id, 1.0, 0.5, 2.0)),
]

VIEW = [
    ("fieldOfView", "FieldOfView", "Campo de visión / Field of view", lambda id: _slider(id, 60, 60, 100, True)),
    ("invertY", "InvertY", "Invertir eje Y / Invert Y", lambda id: _toggle(id, False)),
    ("headBob", "HeadBob", "Balanceo de cabeza / Head bob", lambda id: _toggle(id, True)),
    ("hurtEffect", "HurtEffect", "Efecto de daño / Hurt effect", lambda id: _slider(id, 1.0, 0.0, 1.0)),
    ("screenShake", "ScreenShake", "Temblor de pantalla / Screen shake", lambda id: _slider(id, 1.0, 0.0, 1.0)),
    ("subtitleSize", "SubtitleSize", "Tamaño de subtítulos / Subtitle size", lambda id: _slider(id, 1.0, 0.75, 2.0)),
    ("padSensitivity", "PadSensitivity", "Mando: sensibilidad / Gamepad: look speed",
     lambda id: _slider(id, 1.0, 0.25, 3.0)),
    ("padInvertY", "PadInvertY", "Mando: invertir eje Y / Gamepad: invert Y", lambda id: _toggle(id, False)),
]

SOUND = [
    ("masterVolume", "MasterVolume", "Volumen general / Master volume", lambda id: _slider(id, 1.0, 0.0, 1.0)),
    ("musicVolume", "MusicVolume", "Música / Music", lambda id: _slider(id, 1.0, 0.0, 1.0)),
    ("effectsVolume", "EffectsVolume", "Efectos / Effects", lambda id: _slider(id, 1.0, 0.0, 1.0)),
    ("voicesVolume", "VoicesVolume", "Voces / Voices", lambda id: _slider(id, 1.0, 0.0, 1.0)),
    ("hrtf", "Hrtf", "Sonido 3D para auriculares / Headphones (HRTF)", lambda id: _toggle(id, False)),
]


def calibration(prefix):
    """The brightness check: a symbol on black that should be barely visible."""
    return obj(prefix + "Calibration", component("Image", color="#000000"), children=[
        stretched(obj(prefix + "CalibrationSymbol", component("Image", sprite="icon_flashlight", color="#161616")), 50),
        label(prefix + "CalibrationHint", "Ajusta hasta que el símbolo apenas se vea / "
                                          "Adjust until the symbol is barely visible", 12),
    ])


def controls(prefix, *groups):
    """The widgets of the given groups, each with its caption, and the brightness picture."""
    widgets = []
    for group in groups:
        for field, name, caption, make in group:
            widget = make(prefix + name)
            widgets += _captioned(prefix, name, caption, widget) if caption else [widget]
        if group is BRIGHTNESS:
            widgets.append(calibration(prefix))
    return widgets


def panel(prefix, *groups):
    """The SettingsPanel component that runs those widgets (put it on the page object)."""
    fields = {field: ref(prefix + name) for group in groups for field, name, _, _ in group}
    return component("SettingsPanel", **fields)
