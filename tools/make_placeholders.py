#!/usr/bin/env python3
"""Writes the scenes of the build list that have no content of their own yet: simple
stand-ins, each with a way back to the menu."""

from levelkit import component, obj, write_scene

# The language scene comes from make_language.py, the lobby and the map scenes from
# make_online.py.
for name, file_name in [("Campaña", "Campana.json")]:
    write_scene(name, file_name, [
        obj("Main Camera", component("Camera")),
        obj("BackToMenu", component("SceneLink", scene="MENU")),
    ])
