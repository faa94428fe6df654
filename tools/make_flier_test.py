#!/usr/bin/env python3
"""Writes the fliers' test level and what its enemies are made of: the placeholder skeletons
assets/skeletons/{mosquito,bee,bug_shooter,bug_shooter_shell}.json, the templates
assets/resources/Enemies/{Mosquito,Bee,BugShooter}.json, the tile map
assets/resources/Maps/FlierTest.tmj (swamp tiles) and the scene assets/scenes/FlierTest.scene.

Run from anywhere: python3 tools/make_flier_test.py

The hero comes from the hero's test level (assets/scenes/HeroTest.scene). From the start to the
right: a mosquito patrolling the open air, a mosquito whose patrol ends lie on both sides of a
high wall (it flies the grid path round it), a bug shooter on the ground facing the hero, and two
bees waiting behind a wall (the distance activation keeps them switched off until the hero comes
within 20 units)."""

import copy
import json
import pathlib

from make_look_levels import autotile, world_tileset
import npc_sounds

ROOT = pathlib.Path(__file__).resolve().parent.parent / "assets"
SKELETONS = ROOT / "skeletons"
ENEMIES = ROOT / "resources" / "Enemies"
MAPS = ROOT / "resources" / "Maps"


def write(path, data, indent=1):
    npc_sounds.add_sounds(data)  # the enemies' voices
    if path.suffix == ".scene":
        npc_sounds.give_audio(data)
    path.write_text(json.dumps(data, indent=indent) + "\n")


# Skeletons --------------------------------------------------------------------------------------

def region(w, h, color, x=0.0, y=0.0):
    return {"x": x, "y": y, "width": w, "height": h, "color": color}


def rotate(bone, keys):
    return {bone: {"rotate": [{"time": t, "angle": a} for t, a in keys]}}


def scale(bone, keys):
    return {bone: {"scale": [{"time": t, "x": s, "y": s} for t, s in keys]}}


def translate(bone, keys):
    return {bone: {"translate": [{"time": t, "x": x, "y": y} for t, x, y in keys]}}


def merge(*parts):
    out = {}
    for p in parts:
        for bone, timelines in p.items():
            out.setdefault(bone, {}).update(timelines)
    return out


def flap(duration, angle):
    half = duration / 2
    return merge(rotate("wing_back", [(0, 0), (half, angle), (duration, 0)]),
                 rotate("wing_front", [(0, 0), (half, -angle), (duration, 0)]))


def mosquito_skeleton():
    bones = [{"name": "root"},
             {"name": "body", "parent": "root"},
             {"name": "head", "parent": "body", "x": -0.45, "y": 0.1},
             {"name": "stinger", "parent": "head", "x": -0.25, "y": -0.05, "rotation": 200,
              "length": 0.5},
             {"name": "wing_back", "parent": "body", "x": 0.05, "y": 0.25, "rotation": 70},
             {"name": "wing_front", "parent": "body", "x": -0.05, "y": 0.25, "rotation": 110},
             {"name": "legs", "parent": "body", "y": -0.3}]
    slots = [{"name": n, "bone": n, "attachment": n}
             for n in ("wing_back", "legs", "body", "head", "stinger", "wing_front")]
    skin = {"wing_back": {"wing_back": region(0.6, 0.25, "#c9dde0aa", x=0.3)},
            "legs": {"legs": region(0.6, 0.3, "#2c2a22")},
            "body": {"body": region(0.8, 0.35, "#5b4a36")},
            "head": {"head": region(0.3, 0.3, "#3d3226")},
            "stinger": {"stinger": region(0.5, 0.06, "#1d1812", x=0.25)},
            "wing_front": {"wing_front": region(0.6, 0.25, "#dbeef1aa", x=0.3)}}
    anims = {
        "0.Idle": {"duration": 0.4, "bones": merge(flap(0.4, 25), translate(
            "body", [(0, 0, 0), (0.2, 0, 0.05), (0.4, 0, 0)]))},
        "1.Reaction": {"duration": 0.5, "bones": merge(flap(0.25, 35), rotate(
            "body", [(0, 0), (0.25, 15), (0.5, 0)]))},
        "2.Start": {"duration": 0.4, "bones": merge(flap(0.2, 40), rotate(
            "body", [(0, 0), (0.2, -10), (0.4, 0)]))},
        "3.Fly": {"duration": 0.2, "bones": flap(0.2, 40)},
        "4.Fine": {"duration": 0.5, "bones": merge(flap(0.25, 30), rotate(
            "body", [(0, 0), (0.25, 8), (0.5, 0)]))},
        "5.Attack": {"duration": 0.6, "bones": merge(flap(0.2, 40), translate(
            "stinger", [(0, 0, 0), (0.3, -0.3, -0.2), (0.6, 0, 0)]))},
        "6.Damage": {"duration": 0.3, "bones": merge(flap(0.3, 20), rotate(
            "body", [(0, 0), (0.15, 25), (0.3, 0)]))},
        "7.Death": {"duration": 0.8, "bones": merge(rotate("body", [(0, 0), (0.8, 160)]), translate(
            "body", [(0, 0, 0), (0.8, 0, -0.6)]))},
    }
    return {"skeleton": {"name": "mosquito"}, "bones": bones, "slots": slots,
            "skins": {"default": skin}, "animations": anims, "mix": {"default": 0.1}}


def bee_skeleton():
    bones = [{"name": "root"},
             {"name": "body", "parent": "root"},
             {"name": "wing_back", "parent": "body", "x": 0.05, "y": 0.15, "rotation": 75},
             {"name": "wing_front", "parent": "body", "x": -0.05, "y": 0.15, "rotation": 105}]
    slots = [{"name": n, "bone": n, "attachment": n} for n in ("wing_back", "body", "wing_front")]
    skin = {"wing_back": {"wing_back": region(0.35, 0.18, "#e6f2f4aa", x=0.17)},
            "body": {"body": region(0.5, 0.35, "#e0b526")},
            "wing_front": {"wing_front": region(0.35, 0.18, "#f1f8f9aa", x=0.17)}}
    anims = {"fly": {"duration": 0.15, "bones": flap(0.15, 45)}}
    return {"skeleton": {"name": "bee"}, "bones": bones, "slots": slots,
            "skins": {"default": skin}, "animations": anims}


def bug_shooter_skeleton():
    bones = [{"name": "root"},
             {"name": "body", "parent": "root", "y": 0.6},
             {"name": "cannon", "parent": "body", "x": -0.1, "y": 0.4, "rotation": 110,
              "length": 0.7},
             {"name": "leg_front", "parent": "body", "x": -0.35, "y": -0.3},
             {"name": "leg_back", "parent": "body", "x": 0.35, "y": -0.3}]
    slots = [{"name": n, "bone": n, "attachment": n}
             for n in ("leg_back", "cannon", "body", "leg_front")]
    skin = {"leg_back": {"leg_back": region(0.15, 0.6, "#2d3b1f", y=-0.15)},
            "cannon": {"cannon": region(0.7, 0.3, "#4c5d2a", x=0.35)},
            "body": {"body": region(1.2, 0.9, "#6f8a34")},
            "leg_front": {"leg_front": region(0.15, 0.6, "#33431f", y=-0.15)}}
    anims = {
        "idle": {"duration": 1.0, "bones": translate(
            "body", [(0, 0, 0), (0.5, 0, -0.05), (1.0, 0, 0)])},
        "attack": {"duration": 1.2, "bones": merge(
            rotate("cannon", [(0, 0), (0.5, -15), (0.6, 10), (1.2, 0)]),
            scale("body", [(0, 1), (0.5, 0.9), (0.6, 1.1), (1.2, 1)])),
            "events": [{"time": 0.6, "name": "Shoot"}]},
        "hit": {"duration": 0.4, "bones": rotate("body", [(0, 0), (0.2, 10), (0.4, 0)])},
        "death": {"duration": 1.0, "bones": merge(
            scale("body", [(0, 1), (1.0, 0.6)]),
            translate("body", [(0, 0, 0), (1.0, 0, -0.3)]))},
    }
    return {"skeleton": {"name": "bug_shooter"}, "bones": bones, "slots": slots,
            "skins": {"default": skin}, "events": {"Shoot": {}}, "animations": anims}


def shell_skeleton():
    bones = [{"name": "root"}, {"name": "blast", "parent": "root"}]
    slots = [{"name": "blast", "bone": "blast"}]
    skin = {"blast": {"blast": region(1.0, 1.0, "#f2a33acc")}}
    anims = {"animation": {
        "duration": 0.867,
        "bones": scale("blast", [(0, 0.2), (0.3, 2.5), (0.867, 3.5)]),
        "slots": {"blast": {"attachment": [{"time": 0, "name": "blast"},
                                           {"time": 0.867, "name": None}],
                            "color": [{"time": 0, "color": "#f2a33aff"},
                                      {"time": 0.867, "color": "#f2a33a00"}]}}}}
    return {"skeleton": {"name": "bug_shooter_shell"}, "bones": bones, "slots": slots,
            "skins": {"default": skin}, "animations": anims}


# Templates --------------------------------------------------------------------------------------

def obj(id, name, comps, parent=None, position=None, **kw):
    o = {"id": id, "name": name}
    o.update(kw)
    if parent:
        o["parent"] = parent
    if position is not None:
        o["position"] = list(position)
    o["components"] = comps
    return o


def box(size, offset=(0, 0), trigger=True):
    f = {"size": list(size), "offset": list(offset)}
    if trigger:
        f["isTrigger"] = True
    return {"class": "Engine.BoxCollider2D", "fields": f}


def kinematic():
    return {"class": "Engine.Rigidbody2D", "fields": {"bodyType": "Kinematic"}}


def ident(name):
    return {"class": "Assets.Scripts.ObjectIdentifier",
            "fields": {"name": name, "templateName": "Enemies/" + name}}


def hit_box(size, offset=(0, 0)):
    return obj("hit", "Hit box", [box(size, offset), {
        "class": "Assets.Scripts.NPC.NPCAdditionalPart",
        "fields": {"_connectedNpcObject": {"ref": "npc"}}}], parent="npc", tag="NPCPart")


def skeleton_child(asset, position=(0, 0, 0), animation=None, helper=True):
    fields = {"skeletonDataAsset": asset}
    if animation:
        fields.update({"AnimationName": animation, "loop": True})
    comps = [{"class": "Engine.SkeletonAnimation", "fields": fields},
             {"class": "Engine.SkeletonRenderer"}]
    if helper:
        comps.append({"class": "Assets.Scripts.NPC.ActivationHelper",
                      "fields": {"Npc": {"ref": "npc"}}})
    return obj("skeleton", "Skeleton", comps, parent="npc", position=position)


def mosquito_template():
    return {"objects": [
        obj("npc", "Mosquito", [kinematic(), box((0.9, 0.6)), {
            "class": "Assets.Scripts.NPC.Mosquito",
            "fields": {"_hitPoints": 2, "_damage": 1, "_type": "Small",
                       "AnimationSystem": {"ref": "skeleton"},
                       "DamageParts": [{"ref": "stinger", "component": 3}],
                       "PatrolPoint1": {"ref": "patrol_1"}, "PatrolPoint2": {"ref": "patrol_2"}}},
            ident("Mosquito")], tag="NPC"),
        hit_box((0.9, 0.7)),
        skeleton_child("mosquito"),
        obj("stinger", "Stinger", [kinematic(), box((0.6, 0.5), (-0.6, -0.3)), {
            "class": "Assets.Scripts.NPC.NPCAdditionalPart",
            "fields": {"_connectedNpcObject": {"ref": "stinger"}}}, {
            "class": "Assets.Scripts.NPC.NPCDamagePart",
            "fields": {"_hitPoints": 1, "_type": "Damage"}}], parent="npc", tag="NPCPart"),
        obj("patrol_1", "Patrol point 1", [], parent="npc", position=(-4, 0, 0)),
        obj("patrol_2", "Patrol point 2", [], parent="npc", position=(4, 0, 0)),
    ]}


def bee_template():
    return {"objects": [
        obj("npc", "Bee", [kinematic(), box((0.5, 0.4)), {
            "class": "Assets.Scripts.NPC.Bee",
            "fields": {"_hitPoints": 1, "_damage": 1, "_type": "Small",
                       "AnimationSystem": {"ref": "skeleton"},
                       "Collider": {"ref": "hit", "component": 0}}},
            ident("Bee")], tag="NPC"),
        hit_box((0.5, 0.45)),
        skeleton_child("bee", animation="fly", helper=False),
    ]}


def bug_shooter_template():
    return {"objects": [
        obj("npc", "BugShooter", [kinematic(), box((1.2, 1.2), (0, 0.6)), {
            "class": "Assets.Scripts.NPC.BugShooter",
            "fields": {"_hitPoints": 3, "_damage": 1, "_type": "Small",
                       "AnimationSystem": {"ref": "skeleton"},
                       "ShellTemplate": {"ref": "shell"}}},
            ident("BugShooter")], tag="NPC"),
        hit_box((1.2, 1.6), (0, 0.8)),
        skeleton_child("bug_shooter"),
        obj("shell", "Shell", [
            {"class": "Engine.SpriteRenderer",
             "fields": {"sprite": {"size": [0.4, 0.4], "color": "#8a5a2b"}}},
            {"class": "Engine.Rigidbody2D",
             "fields": {"bodyType": "Dynamic", "mass": 1, "gravityScale": 1}},
            {"class": "Engine.CircleCollider2D", "fields": {"radius": 0.2, "isTrigger": True}},
            {"class": "Assets.Scripts.NPC.NPCShellHolder"},
            {"class": "Assets.Scripts.NPC.BugShooterShell",
             "fields": {"YOffsetToReach": 3, "Transform": {"ref": "shell"},
                        "AnimationSystem": {"ref": "shell_blast"},
                        "Rigidbody": {"ref": "shell", "component": 1},
                        "SpriteVisual": {"ref": "shell", "component": 0}}}],
            parent="npc", tag="DamageObject", active=False),
        obj("shell_blast", "Blast", [
            {"class": "Engine.SkeletonAnimation", "fields": {"skeletonDataAsset": "bug_shooter_shell"}},
            {"class": "Engine.SkeletonRenderer"}], parent="shell"),
    ]}


# The level --------------------------------------------------------------------------------------

W, H = 110, 20


def tile_map():
    solid = set()

    def fill(x0, x1, y0, y1):
        for x in range(x0, x1):
            for y in range(y0, y1):
                solid.add((x, y))
    fill(0, W, 0, 2)          # the ground, its top at y = 2
    fill(0, 1, 2, H - 2)      # walls at both ends
    fill(W - 1, W, 2, H - 2)
    fill(34, 36, 2, 11)       # the wall the second mosquito flies round
    fill(48, 54, 5, 6)        # a ledge over the way
    fill(80, 82, 2, 10)       # the wall the bees wait behind
    layer = {"type": "tilelayer", "name": "Ground", "width": W, "height": H, "x": 0, "y": 0,
             "data": [1 if (x, y) in solid else 0
                      for y in range(H - 1, -1, -1) for x in range(W)]}
    layer["data"] = autotile(layer, W, H)
    return {"type": "map", "orientation": "orthogonal", "infinite": False, "width": W,
            "height": H, "tilewidth": 32, "tileheight": 32,
            "layers": [layer], "tilesets": [world_tileset("Swamp")]}


def placed(template, prefix, position, scale_x=1, patrol=None):
    """The template's objects with ids prefixed, the root at `position`."""
    objs = copy.deepcopy(template["objects"])
    ids = {o["id"] for o in objs}

    def rename(v):
        if isinstance(v, dict):
            if "ref" in v and v["ref"] in ids:
                v["ref"] = prefix + v["ref"]
            for x in v.values():
                rename(x)
        elif isinstance(v, list):
            for x in v:
                rename(x)
    for o in objs:
        rename(o["components"])
        o["id"] = prefix + o["id"]
        if "parent" in o:
            o["parent"] = prefix + o["parent"]
    root = objs[0]
    root["position"] = list(position)
    if scale_x != 1:
        root["scale"] = [scale_x, 1, 1]
    if patrol:
        for o in objs:
            if o["id"] == prefix + "patrol_1":
                o["position"] = list(patrol[0])
            if o["id"] == prefix + "patrol_2":
                o["position"] = list(patrol[1])
    return objs


def scene(mosquito, bee, shooter):
    hero = json.loads((ROOT / "scenes" / "HeroTest.scene").read_text())
    keep = ['light', 'hero', 'sword', 'body_trigger', 'skeleton', 'left_leg', 'left_foot',
            'right_leg', 'right_foot', 'body_bone', 'shoot_arm', 'gun_barrel', 'bullet',
            'bullet_hit', 'dust']
    objs = [o for o in hero["objects"] if o["id"] in keep]
    for o in objs:
        if o["id"] == "hero":
            o["position"] = [5.5, 2.9, 0]
    objs.insert(0, obj("camera", "Main Camera", [
        {"class": "Engine.Camera", "fields": {"orthographic": True, "orthographicSize": 7,
                                              "backgroundColor": [0.4, 0.5, 0.45, 1]}},
        {"class": "Engine.MotionBlur", "enabled": False},
        {"class": "Assets.Scripts.CameraFollowSquare", "fields": {"MaxCameraSize": 8}}],
        position=(8, 6, -10), tag="MainCamera"))
    objs.insert(2, obj("map", "Tilemap", [
        {"class": "Engine.Tilemap", "fields": {"mapFile": "Maps/FlierTest.tmj",
                                               "cellSize": [1, 1]}},
        {"class": "Engine.TilemapRenderer"}], position=(0, 0), tag="Map", layer="Map"))
    objs.append(obj("managers", "Level managers", [
        {"class": "Assets.Scripts.OptimizationManager"},
        {"class": "Assets.Scripts.SaveLoadMenu"}]))
    # Patrol points are children: offsets from the mosquito.
    objs += placed(mosquito, "mosquito_a_", (22, 6, 0), patrol=((-4, 0, 0), (5, 0, 0)))
    objs += placed(mosquito, "mosquito_b_", (40, 6, 0), patrol=((-9, 0, 0), (0, 0, 0)))
    objs += placed(shooter, "shooter_", (62, 2, 0))
    objs += placed(bee, "bee_a_", (90, 5, 0))
    objs += placed(bee, "bee_b_", (92, 7, 0))
    return {"objects": objs}


def main():
    write(SKELETONS / "mosquito.json", mosquito_skeleton())
    write(SKELETONS / "bee.json", bee_skeleton())
    write(SKELETONS / "bug_shooter.json", bug_shooter_skeleton())
    write(SKELETONS / "bug_shooter_shell.json", shell_skeleton())
    mosquito, bee, shooter = mosquito_template(), bee_template(), bug_shooter_template()
    write(ENEMIES / "Mosquito.json", mosquito)
    write(ENEMIES / "Bee.json", bee)
    write(ENEMIES / "BugShooter.json", shooter)
    (MAPS / "FlierTest.tmj").write_text(json.dumps(tile_map(), separators=(",", ":")) + "\n")
    write(ROOT / "scenes" / "FlierTest.scene", scene(mosquito, bee, shooter))
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
