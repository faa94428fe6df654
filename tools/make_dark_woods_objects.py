#!/usr/bin/env python3
"""Writes the level objects of the dark woods that the maps place by class name, as templates
under assets/resources/DarkWoods/:

  LittleSpider  a spider that drops on its thread from the point and climbs back; its body hurts
  Laser         a beam of light rising from an emitter on the ground (a fence to jump over)
  Switcher      the dark-wood lever; `SwitcherDarkWood.AttachedObject` names the door it opens
                (a map property {"ref": "@t<door's object id>_door"})
  Door          a door of dark wood that blocks the way until its lever is pulled
  Roots         roots that rise out of the ground 5 ahead of the point when the hero steps on
                it, stand a while and sink

Run from anywhere: python3 tools/make_dark_woods_objects.py (then tools/make_levels.py)."""

import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_village_boss_arena import comp, ref  # noqa: E402

OUT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "resources" / "DarkWoods"
A = "Assets.Scripts.AdditionalObjects."
TILES = "Tiles/DarkWoods"


def obj(id_, name, components, position=(0, 0, 0), parent=None, **extra):
    o = {"id": id_, "name": name, "position": list(position), "components": components}
    if parent:
        o["parent"] = parent
    o.update(extra)
    return o


def box(size, offset=None, trigger=False):
    f = {"size": list(size)}
    if offset:
        f["offset"] = list(offset)
    if trigger:
        f["isTrigger"] = True
    return comp("Engine.BoxCollider2D", f)


def kinematic():
    return comp("Engine.Rigidbody2D", {"bodyType": "Kinematic"})


def sprite(size, colour, order=5, tile=None):
    s = {"size": list(size), "color": colour}
    if tile is not None:
        # A cell of the world's tileset (8 columns of 32 pixels).
        s.update({"path": TILES, "rect": [32 * (tile % 8), 32 * (tile // 8), 32, 32]})
    return comp("Engine.SpriteRenderer", {"sprite": s, "sortingOrder": order})


def sounds(clips):
    keys = sorted(clips)
    return comp("Assets.Scripts.SoundHelperObject",
                {"StringToAudioClipDictionary": {"keys": keys, "values": [clips[k] for k in keys]}})


def own_sound_event(id_):
    return {"listeners": [{"target": ref(id_), "class": "Assets.Scripts.SoundHelperObject",
                           "method": "OnSoundEvent", "mode": "dynamic"}]}


def identified(name, template):
    return comp("Assets.Scripts.ObjectIdentifier", {"name": name, "templateName": template})


# The thread of the little spider's skeleton is 4.8 long: placed 5.6 above the ground, it comes
# down to the hero's knees.
SPIDER_DROP = 4.8


def little_spider():
    return [
        obj("spider", "Little spider", [
            sounds({"Spider_1": "Damage_1", "Spider_2": "Damage_1"}),
            comp(A + "DarkWoodLittleSpider", {
                "DelayNeeded": True, "OnStartTimeOffset": 0.3, "DelayBetweenCycle": 1.2,
                "AnimationSystem": ref("skeleton"), "ColliderTransform": ref("body"),
                "TentHolderTransform": ref("top"), "TargetTransform": ref("bottom"),
                "SoundEvent": own_sound_event("spider")}),
            identified("Little spider", "DarkWoods/LittleSpider")]),
        obj("skeleton", "Skeleton", [
            comp("Engine.SkeletonAnimation", {"skeletonDataAsset": "little_spider"}),
            comp("Engine.SkeletonRenderer", {"sortingOrder": 12})], parent="spider"),
        obj("top", "Thread top", [], parent="spider"),
        obj("bottom", "Thread bottom", [], (0, -SPIDER_DROP, 0), parent="spider"),
        # The body that hurts: it rides down and up with the spider.
        obj("body", "Spider body", [kinematic(), box((0.6, 0.5), trigger=True)],
            parent="spider", tag="DamageObject"),
    ]


# The beam's visual is stretched along its length: LengthScale (0.25) of y scale per unit.
LASER_LENGTH = 1.4


def laser():
    return [
        # Turned a quarter up: the beam runs along the object's right axis.
        obj("laser", "Laser", [
            box((1, 0.5), trigger=True),
            comp(A + "Laser", {
                "LaserLength": LASER_LENGTH, "Transform": ref("laser"),
                "LengthTransform": ref("beam"), "EffectTemplate": ref("impact"),
                "BoxCollider2D": ref("laser", 1), "LayerMask": ["Map"],
                "_xEffectTransforms": [ref("glow")]}),
            identified("Laser", "DarkWoods/Laser")],
            (0, 0.15, 0), euler=[0, 0, 90], tag="DamageObject"),
        obj("emitter", "Emitter", [sprite((0.3, 0.7), "#5a4a7a", 9)], (-0.05, 0, 0.1),
            parent="laser"),
        obj("beam", "Beam", [], parent="laser", euler=[0, 0, -90],
            scale=[1, LASER_LENGTH * 0.25, 1]),
        obj("beam_look", "Beam look", [
            comp("Engine.SpriteRenderer", {"sprite": {"size": [0.16, 4], "color": "#ff4fd8"},
                                           "sortingOrder": 11,
                                           "material": {"shader": "Sprites/Additive"}})],
            (0, 2, 0), parent="beam"),
        obj("glow", "Beam glow", [], parent="laser"),
        obj("impact", "Laser impact", [sprite((0.4, 0.4), "#ffc4f2", 12)], (0, -20, 0),
            active=False),
    ]


def switcher():
    return [
        obj("lever", "SwitcherDarkWood", [
            box((1.6, 2), trigger=True),
            sounds({"Pull": "Click"}),
            comp(A + "SwitcherDarkWood", {"isActive": True, "CameraFollowNeeded": False,
                                          "AnimationSystem": ref("skeleton")}),
            identified("SwitcherDarkWood", "DarkWoods/Switcher")],
            (0, 0.9, 0), tag="Interactable Objects"),
        obj("stone", "Lever stone", [sprite((0.9, 0.5), "#6b6380", 4, tile=22)], (0, -0.65, 0),
            parent="lever"),
        obj("skeleton", "Lever skeleton", [
            comp("Engine.SkeletonAnimation", {"skeletonDataAsset": "lever"}),
            comp("Engine.SkeletonRenderer", {"sortingOrder": 6})], (0, -0.9, 0), parent="lever"),
    ]


def door():
    return [
        obj("door", "Dark wood door", [
            box((1, 4)),
            sounds({"Open": "Menu_down"}),
            comp(A + "DoorOpenedByAction", {"AnimationSystem": ref("skeleton"),
                                            "SoundEvent": own_sound_event("door")}),
            identified("Dark wood door", "DarkWoods/Door")],
            (0, 2, 0), layer="Map"),
        obj("skeleton", "Door skeleton", [
            comp("Engine.SkeletonAnimation", {"skeletonDataAsset": "door"}),
            comp("Engine.SkeletonRenderer", {"sortingOrder": 6})], parent="door"),
        obj("frame", "Door frame", [sprite((1.4, 0.4), "#3a2f4a", 7, tile=1)], (0, 2.1, 0),
            parent="door"),
    ]


# Where the roots stand, ahead of the zone that raises them, and how long they take.
ROOTS_AHEAD = 5


def roots():
    objects = [
        obj("zone", "Roots zone", [
            box((1, 3), trigger=True),
            comp(A + "RootsZone", {"Roots": ref("roots", 1)}),
            identified("Roots zone", "DarkWoods/Roots")],
            (0, 1.5, 0), tag="Interactable Objects"),
        obj("roots", "Roots", [comp(A + "RootsNature", {
            "rootEnable": 0.2, "rootDisable": 2.5,
            "roots": [ref(f"root_{k}") for k in range(3)]})],
            (ROOTS_AHEAD, -1.5, 0), parent="zone", active=False),
    ]
    for k, (x, h) in enumerate(((-0.45, 1.5), (0, 1.9), (0.45, 1.3))):
        objects.append(obj(f"root_{k}", "Root", [kinematic(), box((0.35, h), trigger=True)],
                           (x, h / 2, 0), parent="roots", tag="DamageObject", active=False))
        objects.append(obj(f"root_{k}_look", "Root look", [
            sprite((0.35, h), "#3b2a1c", 8),
            comp("Engine.Animator", {"controller": "world/roots"})], parent=f"root_{k}"))
    return objects


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, objects in (("LittleSpider", little_spider()), ("Laser", laser()),
                          ("Switcher", switcher()), ("Door", door()), ("Roots", roots())):
        (OUT / f"{name}.json").write_text(json.dumps({"objects": objects}, indent=1) + "\n")
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
