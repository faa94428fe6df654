#!/usr/bin/env python3
"""Writes the level objects of the Kingdom of Ice as templates placed by the chapter's maps
(assets/resources/Ice/<Name>.json) and the carrying platform's motion
(assets/animations/world/ice_platform.json):

  Ice/Icicle        hangs under a ceiling, falls when the hero passes below, stays where it lands
  Ice/BreakableIce  a wall of ice that shatters at the hero's touch
  Ice/SlipperyIce   a sheet of ice on the ground the hero slides on (its "size" sets the length)
  Ice/Platform      an ice floe that glides to and fro over a pit and carries the hero
  Ice/LeverDoor     the winter lever and, six cells to its right, the door it opens
  Ice/MirrorCrystal a crystal of ice whose reflection shows on the ice below it

The objects' looks are cut from the world's tileset (assets/sprites/Tiles/Ice.png).
Run from anywhere, then python3 tools/make_levels.py: python3 tools/make_ice_templates.py"""

import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent / "assets"
OUT = ROOT / "resources" / "Ice"
OBJ = "Assets.Scripts.AdditionalObjects."

# How far the platform glides, and in how long one way (it rests a moment at each end).
PLATFORM_TRAVEL = 5
PLATFORM_WAY = 2.5
PLATFORM_REST = 0.6
# The door stands this far right of its lever.
DOOR_OFFSET = 6


def tile(column, row, size, order=6, colour=None):
    """A sprite of the Ice tileset's cell (column, row from the top)."""
    s = {"path": "Tiles/Ice", "rect": [column * 32, row * 32, 32, 32], "size": list(size)}
    if colour:
        s["color"] = colour
    return {"class": "Engine.SpriteRenderer", "fields": {"sprite": s, "sortingOrder": order}}


def box(size, offset=(0, 0), trigger=False):
    f = {"size": list(size)}
    if tuple(offset) != (0, 0):
        f["offset"] = list(offset)
    if trigger:
        f["isTrigger"] = True
    return {"class": "Engine.BoxCollider2D", "fields": f}


def body(kind="Kinematic"):
    return {"class": "Engine.Rigidbody2D", "fields": {"bodyType": kind, "freezeRotation": True}}


def sounds(clips):
    keys = sorted(clips)
    return {"class": "Assets.Scripts.SoundHelperObject",
            "fields": {"StringToAudioClipDictionary": {"keys": keys,
                                                       "values": [clips[k] for k in keys]}}}


def ident(name, template=""):
    f = {"name": name}
    if template:
        f["templateName"] = template
    return {"class": "Assets.Scripts.ObjectIdentifier", "fields": f}


def obj(id_, name, components, position=None, **extra):
    o = {"id": id_, "name": name}
    if position is not None:
        o["position"] = list(position)
    o["components"] = components
    o.update(extra)
    return o


def burst(id_, parent, position, colour, count=14):
    return obj(id_, "Ice burst", [{"class": "Engine.ParticleSystem", "fields": {
        "main": {"duration": 0.5, "loop": False, "startLifetime": 0.5, "startSpeed": 3,
                 "startSize": 0.12, "startColor": colour},
        "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": count}]}}}],
        position, parent=parent, active=False)


def icicle():
    # The point is where it hangs from (the ceiling's underside); the spike hangs below it.
    return [
        obj("icicle", "Icicle", [
            body("Dynamic"), box((0.3, 1), (0, -0.55)), box((0.4, 1.1), (0, -0.55), True),
            tile(2, 3, (0.7, 1.2)), sounds({"Drop": "Jump_1", "Land": "Damage_3"}),
            {"class": OBJ + "WinterIcicle", "fields": {
                "Rigidbody": {"ref": "icicle"}, "Transform": {"ref": "icicle"},
                "FallStartParticlesObject": {"ref": "start"},
                "FallEndParticlesObject": {"ref": "end"}}},
            ident("Icicle")], [0, 0, 0]),
        burst("start", "icicle", [0, 0, -0.1], [1, 1, 1, 1], 8),
        burst("end", "icicle", [0, -1.1, -0.1], [0.85, 0.95, 1, 1]),
    ]


def breakable_ice():
    return [
        obj("ice", "Breakable ice", [
            box((0.8, 3), (0, 1.5)), box((1.6, 3), (0, 1.5), True),
            {"class": OBJ + "BreakableIce", "fields": {"ParticleSystem": {"ref": "shatter"}}},
            ident("Breakable ice")], layer="Map"),
        obj("look_low", "Ice block", [tile(0, 0, (1, 1.5), 7, "#d9f2ffe6")], [0, 0.75, 0],
            parent="ice"),
        obj("look_high", "Ice block", [tile(0, 0, (1, 1.5), 7, "#c4e8ffe6")], [0, 2.25, 0],
            parent="ice"),
        obj("shatter", "Ice shatter", [
            {"class": "Engine.ParticleSystem", "fields": {
                "main": {"duration": 0.8, "loop": False, "startLifetime": 0.7, "startSpeed": 4,
                         "startSize": 0.15, "startColor": [0.85, 0.95, 1, 1]},
                "emission": {"rateOverTime": 60}}},
            {"class": OBJ + "SelfDestruct", "fields": {"selfdestruct_in": 2}}],
            [0, 1.5, 0], parent="ice", active=False),
    ]


def slippery_ice():
    # Its trigger lies on the ground; "size" = [length, 0.4] stretches it and its look.
    return [
        obj("ice", "Slippery ice", [
            body(), box((6, 0.4), trigger=True),
            {"class": "WinterIce", "fields": {"Rigidbody": {"ref": "ice", "component": 1}}},
            ident("Slippery ice")]),
        obj("fill", "Fill", [{"class": "Engine.SpriteRenderer", "fields": {
            "sprite": {"size": [6, 0.4], "color": "#c8ecffcc"}, "sortingOrder": 4}}],
            [0, 0, -0.1], parent="ice"),
    ]


def platform():
    # The point is the pit's near edge at ground height: the floe starts there and glides
    # PLATFORM_TRAVEL to the right and back.
    return [
        obj("platform", "Ice floe", [
            {"class": "Engine.Animator", "fields": {"controller": "world/ice_platform"}}],
            [1.5, 0, 0]),
        obj("body", "Body", [body(), box((3, 0.5), (0, -0.25)), tile(1, 2, (3, 0.5), 6)],
            [0, 0, 0], parent="platform", layer="Map"),
        # What carries the hero: he becomes the floe's child while he stands on it.
        obj("carry", "Carrier", [
            body(), box((3, 0.6), (0, 0.3), True),
            {"class": "WinterPlatform"}, ident("Ice floe")],
            [0, 0, 0], parent="body", tag="Interactable Objects"),
    ]


def lever_door():
    # Taller than a double jump: the way on is through it.
    door_sprite = {"size": [1, 6], "path": "Tiles/Ice", "rect": [0, 96, 32, 32],
                    "color": "#9fd4f5"}
    return [
        obj("lever", "Winter lever", [
            box((1.6, 2), (0, 1), True),
            {"class": OBJ + "SwitcherWinter", "fields": {
                "AttachedObject": {"ref": "door"}, "isActive": True,
                "AnimationSystem": {"ref": "lever_skeleton"}}},
            ident("Winter lever")], tag="Interactable Objects"),
        obj("lever_skeleton", "Lever skeleton", [
            {"class": "Engine.SkeletonAnimation", "fields": {"skeletonDataAsset": "lever"}},
            {"class": "Engine.SkeletonRenderer"}], [0, 0, 0], parent="lever"),
        obj("door", "Winter door", [
            box((1, 6)), {"class": "Engine.SpriteRenderer", "fields": {
                "sprite": door_sprite, "sortingOrder": 6}},
            {"class": OBJ + "WinterDoorOpenedByAction"}, ident("Winter door")],
            [DOOR_OFFSET, 3, 0], parent="lever", layer="Map"),
    ]


def mirror_crystal():
    mirror = {"shader": "Sprites/Default", "properties": {"_Color": [0.7, 0.85, 1, 0.45]}}
    return [obj("crystal", "Ice crystal", [
        tile(1, 3, (1.2, 1.2), 8),
        {"class": "Qel.SpriteLighting.SpriteMimic", "fields": {"mimicMaterial": mirror}}],
        [0, 0.6, -0.2])]


def platform_controller():
    way, rest = PLATFORM_WAY, PLATFORM_REST
    length = 2 * (way + rest)
    keys = [{"time": 0, "value": [0, 0, 0]}, {"time": rest, "value": [0, 0, 0]},
            {"time": rest + way, "value": [PLATFORM_TRAVEL, 0, 0]},
            {"time": 2 * rest + way, "value": [PLATFORM_TRAVEL, 0, 0]},
            {"time": length, "value": [0, 0, 0]}]
    return {"controller": {"defaultState": "Glide", "states": [{
        "name": "Glide", "loop": True, "clip": {
            "name": "ice_platform_glide", "length": length, "loop": True,
            "curves": [{"path": "Body", "property": "localPosition", "keys": keys}]}}]}}


def write(path, data):
    path.write_text(json.dumps(data, indent=1) + "\n")


def main():
    OUT.mkdir(exist_ok=True)
    for name, make in (("Icicle", icicle), ("BreakableIce", breakable_ice),
                       ("SlipperyIce", slippery_ice), ("Platform", platform),
                       ("LeverDoor", lever_door), ("MirrorCrystal", mirror_crystal)):
        write(OUT / f"{name}.json", {"objects": make()})
    write(ROOT / "animations" / "world" / "ice_platform.json", platform_controller())


if __name__ == "__main__":
    main()
