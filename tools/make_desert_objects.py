#!/usr/bin/env python3
"""Writes the templates of the desert's level objects (assets/resources/Desert/<Name>.json),
placed by class name in the maps of chapter 3 ("Desert/ArrowTrap", ...):

  ArrowTrap          a button in the sand; stepped on, three low arrows fly at the hero from the
                     holes in a stone 8 ahead
  DeathWheel         a hub 2.6 above the ground with one blade on an arm of 1.8, turning
  FracturedPlatform  a 4-wide slab over a pit (its point: the pit's middle at the ground's top);
                     it shakes under the hero, falls and grows back
  RopeBridge         the rope of a bridge over a pit of 6 (its point: the pit's left edge at the
                     ground's top); the planks it hangs from are the map's one-way tiles
  Elevator           a 3-wide stone slab moving between Elevator.Position1 and .Position2 (world
                     positions: set them per placed object)

Run from anywhere: python3 tools/make_desert_objects.py"""

import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_village_boss_arena import comp, obj, ref, sprite  # noqa: E402

OUT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "resources" / "Desert"
A = "Assets.Scripts.AdditionalObjects."
SAND, STONE, DARK = "#c99a5b", "#8a6a48", "#4a3422"


def box(size, offset=(0, 0), trigger=False):
    f = {"size": list(size), "offset": list(offset)}
    if trigger:
        f["isTrigger"] = True
    return comp("Engine.BoxCollider2D", f)


def body(kind="Kinematic", gravity=1):
    return comp("Engine.Rigidbody2D", {"bodyType": kind, "gravityScale": gravity,
                                       "freezeRotation": True})


def sounds(keys, values):
    return comp("Assets.Scripts.SoundHelperObject",
                {"StringToAudioClipDictionary": {"keys": keys, "values": values}})


def named(name, template):
    return comp("Assets.Scripts.ObjectIdentifier",
                {"name": name, "templateName": f"Desert/{template}"})


def arrow_trap():
    arrows = [{"size": [0.7, 0.1], "color": c} for c in ("#e8e1d3", "#d8cbb2", "#c9bca2")]
    return [
        obj("trap", "Arrow trap", [], position=[0, 0, 0]),
        obj("button", "Button", [
            box((1, 0.3), (0, 0.15), True), sprite(1, 0.2, "#7a3b25"),
            sounds(["Button"], ["Click"]),
            comp(A + "ArrowTrap", {
                "ShootFromTransforms": [ref("muzzle_1"), ref("muzzle_2"), ref("muzzle_3")],
                "ShellTemplate": ref("arrow"), "HolesTransform": ref("holes"),
                "ArrowSprites": arrows})],
            "trap", position=[0, 0.05, 0], tag="Interactable Objects"),
        obj("holes", "Arrow holes", [sprite(0.5, 1.2, DARK), sounds(["Arrows"], ["Jump_2"])],
            "trap", position=[8, 0.6, 0.2]),
        obj("muzzle_1", "Muzzle", [], "holes", position=[0, -0.3, 0]),
        obj("muzzle_2", "Muzzle", [], "holes", position=[0.8, -0.3, 0]),
        obj("muzzle_3", "Muzzle", [], "holes", position=[1.6, -0.3, 0]),
        obj("arrow", "Arrow", [
            body("Dynamic", 0), box((0.7, 0.1), trigger=True), sprite(0.7, 0.1, "#e8e1d3"),
            comp(A + "DestroyOnTime", {"Lifetime": 3})],
            position=[0, -50, 0], tag="DamageObject", active=False),
    ]


def death_wheel():
    return [
        obj("stand", "Death wheel", [named("Death wheel", "DeathWheel")], position=[0, 0, 0.3]),
        obj("post", "Wheel post", [sprite(0.3, 2.6, STONE)], "stand", position=[0, 1.3, 0.1]),
        obj("wheel", "Wheel", [sprite(0.7, 0.7, DARK),
                               comp(A + "DeathWheel", {"RotationSpeed": 120})],
            "stand", position=[0, 2.6, 0]),
        obj("arm", "Arm", [sprite(1.8, 0.15, "#5b4a3a")], "wheel", position=[0.9, 0, 0.1]),
        obj("blade", "Blade", [body(), box((0.8, 0.8), trigger=True),
                               sprite(0.8, 0.8, "#b8b0a0")],
            "wheel", position=[1.8, 0, 0], tag="DamageObject"),
    ]


def fractured_platform():
    return [
        obj("fractured", "Fractured platform", [
            box((4, 0.4), (0, 0.2), True), sounds(["Down_1", "Down_2", "Up_1", "Up_2"],
                                                  ["Damage_1"] * 4),
            comp(A + "FracturedPlatform", {
                "TriggerCollider2D": ref("fractured", 1),
                "AnimationSystem": ref("fractured_skeleton"), "Transform": ref("fractured")}),
            named("Fractured platform", "FracturedPlatform")],
            position=[0, 0, 0], tag="Interactable Objects"),
        obj("fractured_skeleton", "Skeleton", [
            comp("Engine.SkeletonAnimation", {"skeletonDataAsset": "platform_crack"}),
            comp("Engine.SkeletonRenderer")], "fractured", position=[0, 0, 0]),
        obj("fractured_solid", "Platform solid", [
            box((4, 0.5), (0, -0.25)),
            comp("Engine.BoneFollower", {"skeletonAnimation": ref("fractured_skeleton"),
                                         "boneName": "platform", "mode": "Follow"})],
            "fractured_skeleton", position=[0, 0, 0], layer="Map"),
    ]


def rope_bridge():
    # Posts on both edges, the rope sagging between them under the planks' line.
    points = [[0, 0.1, 0], [1.5, -0.5, 0], [2.5, -0.7, 0], [3.5, -0.7, 0], [4.5, -0.7, 0],
              [5.5, -0.5, 0], [7, 0.1, 0]]
    return [
        obj("bridge", "Rope bridge", [
            comp("Assets.Scripts.BezierLines.BezierSpline",
                 {"points": points, "modes": [0, 0, 0], "loop": False}),
            comp("Assets.Scripts.BezierLines.BezierLineRender",
                 {"Materials": [{"shader": "Unlit/Texture", "texture": "Effects/Rope"}],
                  "LineEndTemplate": ref("line_end")})], position=[-0.5, 0, 0.5]),
        obj("post_left", "Bridge post", [comp("Engine.SpriteRenderer", {
            "sprite": {"path": "Effects/RopeEnd", "size": [0.3, 1.2]}, "sortingOrder": 9})],
            "bridge", position=[0, 0.4, 0]),
        obj("post_right", "Bridge post", [comp("Engine.SpriteRenderer", {
            "sprite": {"path": "Effects/RopeEnd", "size": [0.3, 1.2]}, "sortingOrder": 9})],
            "bridge", position=[7, 0.4, 0]),
        obj("line_end", "Line end", [comp("Engine.SpriteRenderer", {
            "sprite": {"path": "Effects/RopeEnd", "size": [0.35, 0.35]}, "sortingOrder": 12})],
            position=[0, -50, 0], active=False),
    ]


def elevator():
    return [obj("elevator", "Elevator", [
        box((3, 0.4)), sprite(3, 0.4, STONE),
        comp(A + "Elevator", {"Position1": [0, 0], "Position2": [0, 4], "Velocity": 2,
                              "MovingRight": True, "IsActive": True}),
        named("Elevator", "Elevator")], position=[0, -0.2, 0], layer="Map", tag="Elevator")]


TEMPLATES = {"ArrowTrap": arrow_trap, "DeathWheel": death_wheel,
             "FracturedPlatform": fractured_platform,
             "RopeBridge": rope_bridge, "Elevator": elevator}


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, make in TEMPLATES.items():
        (OUT / f"{name}.json").write_text(json.dumps({"objects": make()}, indent=1) + "\n")


if __name__ == "__main__":
    main()
