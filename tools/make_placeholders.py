#!/usr/bin/env python3
"""Writes the scenes of the build list that have no content of their own yet: the language
scene, which goes straight to the main menu."""

from levelkit import component, obj, write_scene

write_scene("Language", "Language.json", [
    obj("Main Camera", component("Camera")),
    obj("SceneLink", component("SceneLink", scene="MENU", loadOnStart=True)),
])

# The lobby and the map scenes come from make_online.py, the campaign from make_campaign.py.
