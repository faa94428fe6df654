#!/usr/bin/env python3
"""Writes the scorpion boss's placeholder skeleton (assets/skeletons/scorpion_boss.json), its
material (assets/resources/Materials/ScorpionBoss.json), the boss
as a template (assets/resources/Enemies/ScorpionBoss.json: the boss with its hit boxes, beams, the
beams' charge look and spark, and its falling rock), the arena's camera controller
(assets/animations/world/scorpion_arena_camera.json), the arena map
(assets/resources/Maps/ScorpionBossArena.tmj) and the arena scene
(assets/scenes/ScorpionBossArena.scene), which holds a copy of the template. The hero and the
HUD are the village arena's.

Run from anywhere: python3 tools/make_scorpion_boss_arena.py

The arena, from left to right (the floor's top at y -2.25): the hero's start (x -31), the
trigger (x -24), the fight's respawn point (x -16), the stone that stops the low beam (x -12),
the reach of the claws (x -8) and the boss (x -2). Timings of the placeholder animations are the
designers' to change; the event names are what the boss reacts to."""

import copy
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import make_village_boss_arena as village  # noqa: E402
from make_village_boss_arena import anim, comp, identified, obj, ref, sprite  # noqa: E402

ASSETS = village.ASSETS

MAP_X, MAP_Y = -40, -4.25
WIDTH, HEIGHT = 46, 17
FLOOR_ROWS = 2
FLOOR_TOP = MAP_Y + FLOOR_ROWS
STONE = (28, 1)
# The boss's material, shared by its renderer and its vulnerable blink.
MATERIAL = "ScorpionBoss"  # column and height in tiles of the stone that stops the low beam

# Tile ids of the desert tileset (docs/level-look.md), as map gids (id + 1).
FILL, TOP, STONES, TOP_LIGHT = 1, 2, 8, 32
LEFT_EDGE, RIGHT_EDGE = 5, 6


# --- skeleton -----------------------------------------------------------------------------

def swing(bone, angle, duration, at=0.5):
    return {"rotate": [{"time": 0, "angle": 0}, {"time": duration * at, "angle": angle},
                       {"time": duration, "angle": 0}]}


def boss_skeleton():
    bones = [
        {"name": "root"},
        {"name": "body", "parent": "root", "y": 1.2},
        {"name": "head", "parent": "body", "x": -2.4, "y": 0.2},
        {"name": "claw_front", "parent": "head", "x": -1.2, "y": -0.2, "length": 1.6},
        {"name": "claw_back", "parent": "head", "x": -0.9, "y": 0.5, "length": 1.4},
        {"name": "tail_1", "parent": "body", "x": 2.2, "y": 0.6, "rotation": 60, "length": 1.4},
        {"name": "tail_2", "parent": "tail_1", "x": 1.4, "rotation": -40, "length": 1.3},
        {"name": "tail_3", "parent": "tail_2", "x": 1.3, "rotation": -60, "length": 1.1},
        {"name": "stinger", "parent": "tail_3", "x": 1.1},
        {"name": "legs_front", "parent": "body", "x": -1.2, "y": -0.8},
        {"name": "legs_back", "parent": "body", "x": 1.2, "y": -0.8},
    ]
    parts = {
        "legs_back": (2.4, 0.5, "#6b4a2b", 0, 0),
        "legs_front": (2.4, 0.5, "#6b4a2b", 0, 0),
        "tail_1": (1.5, 0.7, "#a0703c", 0.7, 0),
        "tail_2": (1.4, 0.6, "#a0703c", 0.65, 0),
        "tail_3": (1.2, 0.5, "#a0703c", 0.55, 0),
        "stinger": (0.7, 0.5, "#4a2f18", 0.2, 0),
        "body": (5, 1.8, "#b8834a", 0, 0),
        "head": (1.6, 1.4, "#c49256", 0, 0),
        "claw_back": (1.6, 0.6, "#8e5f30", -0.8, 0),
        "claw_front": (1.8, 0.7, "#8e5f30", -0.9, 0),
    }
    slots = [{"name": n, "bone": n, "attachment": n} for n in parts]
    skin = {n: {n: {"x": x, "y": y, "width": w, "height": h, "color": c}}
            for n, (w, h, c, x, y) in parts.items()}
    events = ["Release Rock!", "laser_prepare", "laser_active", "laser_inactive"]
    claws = {"claw_front": swing("claw_front", -35, 1.2, 0.55),
             "claw_back": swing("claw_back", -25, 1.2, 0.45),
             "head": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.6, "x": -1.2, "y": 0},
                                    {"time": 1.2, "x": 0, "y": 0}]}}
    legs = {"body": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.4, "x": 0, "y": 1},
                                   {"time": 0.6, "x": 0, "y": 0}, {"time": 0.9, "x": 0, "y": 1},
                                   {"time": 1.1, "x": 0, "y": 0}]},
            "legs_front": swing("legs_front", 15, 1.5), "legs_back": swing("legs_back", -15, 1.5)}
    laser = {"tail_3": swing("tail_3", 25, 3, 0.3), "head": swing("head", -8, 3, 0.5)}
    animations = {
        "idle": anim(1, bones={"tail_3": swing("tail_3", 6, 1), "body": {"translate": [
            {"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 0, "y": -0.05},
            {"time": 1, "x": 0, "y": 0}]}}),
        "intro": anim(2, bones={"root": {"translate": [{"time": 0, "x": 0, "y": -4},
                                                       {"time": 1.4, "x": 0, "y": 0.3},
                                                       {"time": 2, "x": 0, "y": 0}]},
                                "tail_1": swing("tail_1", 20, 2)}),
        "attack_claws": anim(1.2, bones=claws),
        "attack_legs": anim(1.5, [(0.4, "Release Rock!"), (0.9, "Release Rock!")], legs),
        "attack_laser": anim(3, [(0.3, "laser_prepare"), (1.0, "laser_active"),
                                 (2.5, "laser_inactive")], laser),
        "hit": anim(0.3, bones={"body": swing("body", 3, 0.3)}),
        "death3": anim(2, bones={"root": {"translate": [{"time": 0, "x": 0, "y": 0},
                                                        {"time": 2, "x": 0, "y": -3}]},
                                 "tail_1": swing("tail_1", -50, 2, 1)}),
    }
    return {"skeleton": {"name": "scorpion_boss"}, "bones": bones, "slots": slots,
            "skins": {"default": skin}, "events": {n: {} for n in events},
            "animations": animations}


# --- the boss as a template ----------------------------------------------------------------

def beam(id_, name, position, euler, length, parent):
    """A beam with its visual (stretched along its local y), one glow along it and its box."""
    return [
        obj(id_, name,
            [comp("Engine.Rigidbody2D", {"bodyType": "Kinematic"}),
             comp("Engine.BoxCollider2D", {"size": [length, 1], "offset": [length / 2, 0],
                                           "isTrigger": True}),
             comp("Assets.Scripts.NPC.Bosses.ScorpionLaser",
                  {"Transform": ref(id_), "LengthTransform": ref(id_ + "_length"),
                   "EffectTemplate": ref("boss_spark"), "_layerMask": ["Map"],
                   "_xEffectTransforms": [ref(id_ + "_glow")], "LaserLength": length})],
            parent, position=position, tag="DamageObject") | {"euler": euler},
        obj(id_ + "_length", "Beam", [], id_, position=[0, 0, 0]) | {"euler": [0, 0, -90]},
        obj(id_ + "_look", "Beam look", [sprite(0.08, 4, "#ff4a2a")], id_ + "_length",
            position=[0, 2, 0]),
        obj(id_ + "_glow", "Beam glow", [sprite(1, 0.12, "#ffd08a")], id_, position=[0, 0, -0.1]),
    ]


def boss_objects():
    boss_fields = {
        "_hitPoints": 30, "_type": "Boss", "_canBounce": False,
        "DelayBetweenActions": 1, "VulnarableTime": 4, "FallingRockInitialHeight": 14,
        "AnimationSystem": ref("boss_skeleton"), "Transform": ref("boss"),
        "RockTemplate": ref("boss_rock"), "LasersHolderObject": ref("boss_lasers"),
        "LaserPrepareHolder": ref("boss_laser_prepare"), "BossMaterials": [MATERIAL],
    }

    def part(id_, name, size, offset):
        return obj(id_, name,
                   [comp("Engine.Rigidbody2D", {"bodyType": "Kinematic", "freezeRotation": True}),
                    comp("Engine.BoxCollider2D", {"size": size, "offset": offset,
                                                  "isTrigger": True}),
                    comp("Assets.Scripts.NPC.NPCAdditionalPart",
                         {"_connectedNpcObject": ref("boss")})],
                   "boss", tag="NPCPart")

    objects = [
        obj("boss", "ScorpionBoss",
            [comp("Assets.Scripts.NPC.Bosses.ScorpionBoss", boss_fields),
             identified("ScorpionBoss")],
            position=[0, 0, 0], tag="NPC", active=False),
        obj("boss_skeleton", "Skeleton",
            [comp("Engine.SkeletonAnimation", {"skeletonDataAsset": "scorpion_boss"}),
             comp("Engine.SkeletonRenderer", {"materials": [MATERIAL]})], "boss"),
        part("boss_body_hit", "Body hit box", [5.5, 2.4], [0, 1.3]),
        # The claws' reach: it hurts only while the claw strike plays.
        part("boss_claws_hit", "Claws hit box", [3, 1.8], [-4.5, 0.9]),
        obj("boss_lasers", "Lasers", [], "boss", active=False),
        obj("boss_laser_prepare", "Laser charge", [sprite(0.6, 0.6, "#ff8a5a")], "boss",
            position=[-4, 0.75, -0.2], active=False),
        obj("boss_spark", "Laser spark", [sprite(0.5, 0.5, "#fff0b0")], active=False),
    ]
    # Low along the floor (the stone stops it) and one down from the stinger to the ground.
    objects += beam("boss_beam_low", "Low beam", [-4, 0.75, -0.1], [0, 0, 180], 30,
                    "boss_lasers")
    objects += beam("boss_beam_tail", "Tail beam", [3.2, 4.2, -0.1], [0, 0, 205], 30,
                    "boss_lasers")
    objects += rock_objects()
    return objects


def rock_objects():
    return [
        obj("boss_rock", "Falling rock",
            [comp("Engine.Rigidbody2D", {"bodyType": "Kinematic"}),
             comp("Engine.BoxCollider2D", {"size": [0.9, 0.9], "isTrigger": True}),
             comp("Assets.Scripts.AdditionalObjects.FallingRock",
                  {"ShadowTransform": ref("boss_rock_shadow"),
                   "SpriteRenderer": ref("boss_rock", 5),
                   "Sprites": [{"size": [0.9, 0.9], "color": "#8a6a48"},
                               {"size": [0.9, 0.9], "color": "#9c7b55"}],
                   "ParticleSystem": ref("boss_rock_burst")}),
             comp("Assets.Scripts.AdditionalObjects.DamageObjectHolder",
                  {"DestroyOnTime": 10, "Damage": 1}),
             sprite(0.9, 0.9, "#8a6a48")],
            tag="DamageObject", active=False),
        obj("boss_rock_shadow", "Rock shadow", [sprite(1.2, 0.2, "#00000066")], "boss_rock",
            position=[0, -10, 0.5]),
        obj("boss_rock_burst", "Rock burst",
            [comp("Engine.ParticleSystem", {
                "main": {"duration": 0.6, "loop": False, "startLifetime": 0.5, "startSpeed": 3,
                         "startSize": 0.15, "startColor": [0.6, 0.45, 0.3, 1]},
                "emission": {"rateOverTime": 40}})], "boss_rock"),
    ]


def boss_template():
    return {"objects": boss_objects()}


# --- camera controller ----------------------------------------------------------------------

def camera_controller():
    # The camera glides to frame the arena and stops following the hero.
    fight = {"name": "arena", "length": 1.2, "loop": False, "curves": [
        {"path": "Main Camera", "property": "localPosition",
         "keys": [{"time": 0, "value": [-24, 0.75, -10]},
                  {"time": 1.2, "value": [-8, 4.5, -10], "curve": [0.3, 0, 0.3, 1]}]},
        {"path": "Main Camera", "component": "Engine.Camera", "property": "orthographicSize",
         "keys": [{"time": 0, "value": 5}, {"time": 1.2, "value": 8, "curve": [0.3, 0, 0.3, 1]}]},
        {"path": "Main Camera", "component": "Assets.Scripts.CameraFollowSquare",
         "property": "MovementBlocked", "keys": [{"time": 0, "value": True}]},
    ]}
    return {"controller": {"defaultState": "Waiting", "states": [
        {"name": "Waiting"}, {"name": "BossFight", "clip": fight}]}}


# --- map ----------------------------------------------------------------------------------

def arena_map():
    stone_col, stone_rows = STONE
    data = []
    for row_from_top in range(HEIGHT):
        row = HEIGHT - 1 - row_from_top
        for col in range(WIDTH):
            tile = 0
            if col == 0:
                tile = RIGHT_EDGE
            elif col == WIDTH - 1:
                tile = LEFT_EDGE
            elif row < FLOOR_ROWS - 1:
                tile = STONES if col % 5 == 2 else FILL
            elif row == FLOOR_ROWS - 1:
                tile = TOP_LIGHT if col % 7 == 3 else TOP
            elif col == stone_col and row < FLOOR_ROWS + stone_rows:
                tile = TOP if row == FLOOR_ROWS + stone_rows - 1 else STONES
            data.append(tile)
    return {"type": "map", "orientation": "orthogonal", "infinite": False, "width": WIDTH,
            "height": HEIGHT, "tilewidth": 32, "tileheight": 32,
            "layers": [{"type": "tilelayer", "name": "Ground", "width": WIDTH, "height": HEIGHT,
                        "x": 0, "y": 0, "data": data}],
            "tilesets": [{"firstgid": 1, "name": "Desert", "image": "Tiles/Desert.png",
                          "tilewidth": 32, "tileheight": 32, "columns": 8}]}


# --- scene --------------------------------------------------------------------------------

def background_objects():
    centre = [MAP_X + WIDTH / 2, 4.5]
    layers = [("Sky", 40, [60, 24], 0), ("Far", 30, [64, 14], -2), ("Mid", 20, [64, 10], -4),
              ("Near", 10, [64, 6], -6)]
    return [obj("bg_" + name.lower(), name,
                [comp("Engine.SpriteRenderer",
                      {"sprite": {"path": "Backgrounds/Desert/" + name, "size": size},
                       "sortingOrder": -40 + 10 * i})],
                position=[centre[0], centre[1] + dy, z])
            for i, (name, z, size, dy) in enumerate(layers)]


def arena_scene():
    camera = obj("camera", "Main Camera",
                 [comp("Engine.Camera", {"orthographic": True, "orthographicSize": 8,
                                         "backgroundColor": [0.95, 0.75, 0.5, 1]}),
                  comp("CameraFollowSquare", {"MaxCameraSize": 8, "Zoffset": -10,
                                              "SquareBoundsSize": 2})],
                 tag="MainCamera", position=[-30, 4.5, -10])
    objects = [
        obj("camera_rig", "Camera rig",
            [comp("Engine.Animator", {"controller": "world/scorpion_arena_camera"},
                  enabled=False)]),
        camera,
        obj("light", "Directional light", [comp("Engine.Light")]),
        obj("map", "Tilemap", [comp("Engine.Tilemap", {"mapFile": "Maps/ScorpionBossArena.tmj",
                                                       "cellSize": [1, 1]}),
                               comp("Engine.TilemapRenderer")], tag="Map", layer="Map",
            position=[MAP_X, MAP_Y]),
        # The ground that stops the falling rocks.
        obj("rock_floor", "Rock floor", [comp("Engine.BoxCollider2D", {"size": [WIDTH, 1]})],
            position=[MAP_X + WIDTH / 2, FLOOR_TOP - 0.5], layer="ParticlesColliders"),
        obj("saves", "SaveLoadMenu", [comp("Assets.Scripts.SaveLoadMenu")]),
    ]
    objects += background_objects()
    boot = json.loads((ASSETS / "scenes" / "Boot.scene").read_text())
    objects += [copy.deepcopy(o) for o in boot["objects"] if o["id"] == "audio"]
    hero = village.hero_objects()
    for o in hero:
        if o["id"] == "hero":
            o["position"] = [-31, FLOOR_TOP + 0.94, 0]
    objects += hero
    objects += village.hud_objects()
    objects.append(obj("zone", "ScorpionBossFightZone",
                       [comp("Engine.Rigidbody2D", {"bodyType": "Kinematic"}),
                        comp("Engine.BoxCollider2D", {"size": [2, 10], "isTrigger": True}),
                        comp("Assets.Scripts.NPC.Bosses.ScorpionBossFightZone",
                             {"Animator": ref("camera_rig"), "AnimationToPlay": "BossFight",
                              "Boss": ref("boss"), "ObjectsToActivate": [ref("arena_wall")]}),
                        identified("ScorpionBossFightZone")],
                       position=[-24, FLOOR_TOP + 4, 0]))
    objects.append(obj("arena", "Boss arena", [], position=[0, 0, 0]))
    # The sand wall that rises behind the hero and keeps the fight in the arena.
    objects.append(obj("arena_wall", "Arena wall",
                       [sprite(1, 8, "#a9794a"), comp("Engine.BoxCollider2D", {"size": [1, 8]})],
                       position=[-27, FLOOR_TOP + 4, 0], layer="Map", active=False))
    for o in boss_objects():
        o = copy.deepcopy(o)
        if o["id"] == "boss":
            o["position"] = [-2, FLOOR_TOP, 0]
            o["parent"] = "arena"
        objects.append(o)
    return {"objects": objects}


def main():
    village.write(ASSETS / "skeletons" / "scorpion_boss.json", boss_skeleton())
    village.write(ASSETS / "resources" / "Enemies" / "ScorpionBoss.json", boss_template())
    village.write(ASSETS / "resources" / "Materials" / (MATERIAL + ".json"),
                  {"shader": "Sprites/Default", "properties": {"_Color": [1, 1, 1, 1]}})
    village.write(ASSETS / "animations" / "world" / "scorpion_arena_camera.json",
                  camera_controller())
    village.write(ASSETS / "resources" / "Maps" / "ScorpionBossArena.tmj", arena_map())
    village.write(ASSETS / "scenes" / "ScorpionBossArena.scene", arena_scene())


if __name__ == "__main__":
    main()
