#!/usr/bin/env python3
"""Writes the swamp boss's placeholder skeletons (assets/skeletons/swamp_boss.json,
swamp_boss_gas.json and dirt_hand.json), the dirt hand's template
(assets/resources/Enemies/DirtHand.json), the spit blob's skeleton and template
(spit_blob.json, Enemies/SpitOnPlatform.json), the boss's material, the arena animator's two
controllers (assets/animations/world/swamp_arena_*.json), the arena map
(assets/resources/Maps/SwampBossArena.tmj) and the arena scene
(assets/scenes/SwampBossArena.scene). The hero and the HUD are those of the village arena.

Run from anywhere: python3 tools/make_swamp_boss_arena.py

The arena, from left to right: the hero's start (x 4), the trigger (x 10), slowing dirt (x 15),
a ledge above the floor (x 19 to 22), the boss's third, second and first positions (x 24, 29,
34; it rises there from the swamp below x 34) and the far wall. The boss faces left in every
stage. Timings of the placeholder animations are the designers' to change; the event names
are what the boss reacts to."""

import copy
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import make_village_boss_arena as village  # noqa: E402
from make_village_boss_arena import anim, comp, identified, obj, ref, sprite, write  # noqa: E402

ASSETS = village.ASSETS

WIDTH, HEIGHT = 44, 16
FLOOR_ROWS = 2
GROUND = 2.05
LEDGE = (19, 22, 5)  # columns from, to and the row of a ledge the hero can stand on

FIRST, SECOND, THIRD = [34, GROUND, 0], [29, GROUND, 0], [24, GROUND, 0]
RISE_FROM = [34, -10, 0]  # below the view

GAS = ["attack_smoke_cross", "attack_smoke_all", "attack_smoke_one_by_one"]


# --- skeletons ------------------------------------------------------------------------------

def boss_skeleton():
    bones = [
        {"name": "root"},
        {"name": "body", "parent": "root", "y": 1, "length": 2},
        {"name": "head", "parent": "body", "x": -0.8, "y": 2.4},
        {"name": "chain_left", "parent": "body", "x": -1.6, "y": 0.6, "length": 3},
        {"name": "chain_right", "parent": "body", "x": 1.6, "y": 0.6, "length": 3},
        {"name": "mouth", "parent": "head", "x": -0.6, "y": -0.2},
    ]
    parts = {
        "body": (3.4, 3.2, "#4e6b3a", 0, 1),
        "head": (1.8, 1.4, "#5d7f45", 0, 0),
        "chain_left": (3, 0.3, "#6d6d6d", -1.5, 0),
        "chain_right": (3, 0.3, "#6d6d6d", 1.5, 0),
        "mouth": (0.6, 0.3, "#2b1d14", 0, 0),
    }
    slots = [{"name": n, "bone": n, "attachment": n} for n in parts]
    skin = {n: {n: {"x": x, "y": y, "width": w, "height": h, "color": c}}
            for n, (w, h, c, x, y) in parts.items()}
    lash = lambda bone, angle: village.wobble(bone, angle, 1.4)  # noqa: E731
    gas = {n: anim(d, [(0.6, "gas_active")], village.wobble("head", 10, d))
           for n, d in zip(GAS, (2.0, 2.0, 2.4))}
    animations = {
        "idle": anim(1, bones=village.wobble("body", 2, 1)),
        "hit": anim(0.3, bones=village.wobble("body", -4, 0.3)),
        "death": anim(1.5, bones={"body": {"translate": [{"time": 0, "x": 0, "y": 0},
                                                         {"time": 1.5, "x": 0, "y": -4}]}}),
        "attack_left_new": anim(1.4, [(0.5, "chain_hit"), (1.0, "chain_off")],
                                lash("chain_left", -25)),
        "attack_right_new": anim(1.4, [(0.5, "chain_hit"), (1.0, "chain_off")],
                                 lash("chain_right", 25)),
        "attack_bee": anim(1.0, [(0.4, "bees")], village.wobble("mouth", 20, 1.0)),
        **gas,
    }
    return {"skeleton": {"name": "swamp_boss"}, "bones": bones, "slots": slots,
            "skins": {"default": skin},
            "events": {n: {} for n in ("gas_active", "bees", "chain_hit", "chain_off")},
            "animations": animations}


def gas_skeleton():
    clouds = {"near": (-3.5, 1), "far": (-9, 1)}
    bones = [{"name": "root"}] + [{"name": n, "parent": "root", "x": x, "y": y}
                                   for n, (x, y) in clouds.items()]
    slots = [{"name": n, "bone": n} for n in clouds]
    skin = {n: {n: {"width": 3.5, "height": 2, "color": "#9bbf3a80"}} for n in clouds}

    def puffs(duration, order):
        return {"duration": duration, "slots": {n: {"attachment": [
            {"time": 0, "name": None}, {"time": 0.6 + 0.3 * i, "name": n},
            {"time": duration - 0.2, "name": None}]} for i, n in enumerate(order)}}

    animations = {"idle": {"duration": 0.1},
                  GAS[0]: puffs(2.0, ["near", "far"]),
                  GAS[1]: puffs(2.0, ["far", "near"]),
                  GAS[2]: puffs(2.4, ["near", "far"])}
    return {"skeleton": {"name": "swamp_boss_gas"}, "bones": bones, "slots": slots,
            "skins": {"default": skin}, "animations": animations}


def hand_skeleton():
    return {
        "skeleton": {"name": "dirt_hand"},
        "bones": [{"name": "root"}, {"name": "hand", "parent": "root", "y": -1}],
        "slots": [{"name": "hand", "bone": "hand", "attachment": "hand"}],
        "skins": {"default": {"hand": {"hand": {"y": 0.5, "width": 0.8, "height": 1.2,
                                                "color": "#3b2a1a"}}}},
        "events": {"hit": {}, "unhit": {}},
        "animations": {"animation": {
            "duration": 1.2,
            "bones": {"hand": {"translate": [{"time": 0, "x": 0, "y": 0},
                                             {"time": 0.4, "x": 0, "y": 1.2},
                                             {"time": 1.2, "x": 0, "y": 0}]}},
            "events": [{"time": 0.4, "name": "hit"}, {"time": 0.8, "name": "unhit"}]}},
    }


def spit_skeleton():
    return {
        "skeleton": {"name": "spit_blob"},
        "bones": [{"name": "root"}, {"name": "blob", "parent": "root", "y": 0.6}],
        "slots": [{"name": "blob", "bone": "blob", "attachment": "blob"}],
        "skins": {"default": {"blob": {"blob": {"width": 1.4, "height": 1.2,
                                                "color": "#c8e0a0c0"}}}},
        "animations": {
            "idle": anim(1, bones=village.wobble("blob", 3, 1)),
            "hit": anim(0.3, bones={"blob": {"scale": [{"time": 0, "x": 1, "y": 1},
                                                       {"time": 0.15, "x": 1.2, "y": 0.8},
                                                       {"time": 0.3, "x": 1, "y": 1}]}}),
            "disappear": anim(0.5, bones={"blob": {"scale": [{"time": 0, "x": 1, "y": 1},
                                                             {"time": 0.5, "x": 0, "y": 0}]}}),
        },
    }


# --- templates and data ---------------------------------------------------------------------

def spit_template():
    # The blob that holds the hero; made as a child of the hero where it touches his body.
    return {"objects": [
        obj("spit", "SpitOnPlatform",
            [comp("Engine.Rigidbody2D", {"bodyType": "Kinematic"}),
             comp("Engine.BoxCollider2D", {"size": [1.4, 1.4], "offset": [0, 0.7],
                                           "isTrigger": True}),
             comp("Engine.SkeletonAnimation", {"skeletonDataAsset": "spit_blob",
                                               "AnimationName": "idle", "loop": True}),
             comp("Engine.SkeletonRenderer"),
             comp("Assets.Scripts.NPC.Bosses.spit_on_platform", {"AnimationSystem": ref("spit")})]),
    ]}


def hand_template():
    return {"objects": [
        obj("hand", "DirtHand",
            [comp("Engine.SkeletonAnimation", {"skeletonDataAsset": "dirt_hand"}),
             comp("Engine.SkeletonRenderer"),
             comp("Assets.Scripts.NPC.Bosses.DirtHand",
                  {"AnimationSystem": ref("hand"), "Collider": ref("grab", 2)})]),
        obj("grab", "Grab", [comp("Engine.Rigidbody2D", {"bodyType": "Kinematic"}),
                             comp("Engine.BoxCollider2D", {"size": [0.8, 1], "offset": [0, 0.5],
                                                           "isTrigger": True}, enabled=False)],
            "hand", tag="DamageObject"),
    ]}


def controllers():
    idle = {"controller": {"defaultState": "Idle", "states": [{"name": "Idle"}]}}
    rise = {"name": "swamp_arena_rise", "length": 1, "loop": False,
            "curves": [{"path": "Swamp water", "property": "localPosition",
                        "keys": [{"time": 0, "value": [0, 0, 0]},
                                 {"time": 0.5, "value": [0, 0.4, 0]},
                                 {"time": 1, "value": [0, 0, 0]}]}],
            "events": [{"time": 0.1, "function": "Shake"},
                       {"time": 0.5, "function": "ShakeActivate"}]}
    started = {"controller": {"defaultState": "Idle",
                              "states": [{"name": "Idle"}, {"name": "Rise", "clip": rise}]}}
    return idle, started


# --- map ----------------------------------------------------------------------------------

def arena_map():
    data = []
    for row_from_top in range(HEIGHT):
        row = HEIGHT - 1 - row_from_top
        for col in range(WIDTH):
            solid = (row < FLOOR_ROWS or col == 0 or col == WIDTH - 1 or
                     (row == LEDGE[2] and LEDGE[0] <= col <= LEDGE[1]))
            data.append(1 if solid else 0)
    return {"type": "map", "orientation": "orthogonal", "infinite": False, "width": WIDTH,
            "height": HEIGHT, "tilewidth": 32, "tileheight": 32,
            "layers": [{"type": "tilelayer", "name": "Ground", "width": WIDTH, "height": HEIGHT,
                        "x": 0, "y": 0, "data": data}],
            "tilesets": [{"firstgid": 1, "name": "Swamp", "image": "Tiles/Swamp.png",
                          "tilewidth": 32, "tileheight": 32, "columns": 8}]}


# --- scene --------------------------------------------------------------------------------

def damage_part(id_, name, size, offset, parent):
    # A hurting collider of the boss, off until its attack switches it on.
    return obj(id_, name,
               [comp("Engine.Rigidbody2D", {"bodyType": "Kinematic"}),
                comp("Engine.BoxCollider2D", {"size": size, "offset": offset,
                                              "isTrigger": True}),
                comp("Assets.Scripts.NPC.NPCDamagePart", {"_damage": 1, "_hitPoints": 1}),
                comp("Assets.Scripts.NPC.NPCAdditionalPart", {"_connectedNpcObject": ref(id_)})],
               parent, tag="NPCPart")


def boss_objects():
    fields = {
        "_hitPoints": 30, "_damage": 1, "_type": "Boss", "_canBounce": False,
        "AnimationSystem": ref("boss_skeleton"), "AdditionalAnimationSystem": ref("boss_gas"),
        "Transform": ref("boss"), "FirstPosition": FIRST, "SecondPosition": SECOND,
        "ThirdPosition": THIRD, "GasAttacks": GAS,
        "GasDamageParts": [ref("gas_near"), ref("gas_far")],
        "LeftChainDamageParts": [ref("chain_right")], "RightChainDamageParts": [ref("chain_left")],
        "BeesFrom": ref("bees_from"), "BeeTemplate": ref("bee"),
        "DirtHandTemplate": ref("hand"), "BodyBoneTransform": ref("boss_body_bone"),
        "BodyCol": ref("boss_body", 2), "BossMaterial": "SwampBoss",
    }
    return [
        obj("pit", "Swamp pit", [], position=[0, 0, 0]),
        obj("boss", "SwampBoss",
            [comp("Assets.Scripts.NPC.Bosses.SwampBoss", fields), identified("SwampBoss")],
            "pit", position=RISE_FROM, tag="NPC"),
        obj("boss_skeleton", "Skeleton",
            [comp("Engine.SkeletonAnimation", {"skeletonDataAsset": "swamp_boss"}),
             comp("Engine.SkeletonRenderer")], "boss"),
        obj("boss_body_bone", "Body bone",
            [comp("Engine.BoneFollower", {"skeletonAnimation": ref("boss_skeleton"),
                                          "boneName": "body"})], "boss_skeleton"),
        obj("boss_gas", "Gas clouds",
            [comp("Engine.SkeletonAnimation", {"skeletonDataAsset": "swamp_boss_gas"}),
             comp("Engine.SkeletonRenderer")], "boss"),
        # The sword's way to the boss; off until the fight starts.
        obj("boss_body", "Body hit box",
            [comp("Engine.Rigidbody2D", {"bodyType": "Kinematic"}),
             comp("Engine.BoxCollider2D", {"size": [3, 3], "offset": [0, 1.5],
                                           "isTrigger": True}),
             comp("Assets.Scripts.NPC.NPCAdditionalPart", {"_connectedNpcObject": ref("boss")})],
            "boss", tag="NPCPart"),
        damage_part("chain_left", "Chain to the left", [5, 1], [-4, 1], "boss"),
        damage_part("chain_right", "Chain to the right", [5, 1], [4, 1], "boss"),
        damage_part("gas_near", "Gas near", [3.5, 2], [-3.5, 1], "boss_gas"),
        damage_part("gas_far", "Gas far", [3.5, 2], [-9, 1], "boss_gas"),
        obj("bees_from", "Bees from", [], "boss", position=[-1, 4, 0]),
    ]


def bee_template():
    """The bee enemy's template (assets/resources/Enemies/Bee.json, by tools/make_flier_test.py) as
    the boss's switched-off copy to release, its ids prefixed to keep them apart in the arena."""
    objects = copy.deepcopy(json.loads((ASSETS / "resources" / "Enemies" / "Bee.json")
                                       .read_text())["objects"])
    ids = {o["id"]: ("bee" if o.get("parent") is None else "bee_" + o["id"]) for o in objects}

    def renamed(value):
        if isinstance(value, dict):
            if set(value) <= {"ref", "component"} and value.get("ref") in ids:
                return {**value, "ref": ids[value["ref"]]}
            return {k: renamed(v) for k, v in value.items()}
        if isinstance(value, list):
            return [renamed(v) for v in value]
        return value

    for o in objects:
        o["id"] = ids[o["id"]]
        if o.get("parent") in ids:
            o["parent"] = ids[o["parent"]]
        o["components"] = renamed(o.get("components", []))
    objects[0]["active"] = False
    return objects


def hand_in_scene():
    objects = copy.deepcopy(hand_template()["objects"])
    objects[0]["active"] = False
    objects[0]["components"].append(comp("Assets.Scripts.ObjectIdentifier",
                                         {"name": "DirtHand", "templateName": "Enemies/DirtHand"}))
    return objects


def dirt_objects():
    return [
        obj("dirt", "Slowing dirt",
            [comp("Engine.BoxCollider2D", {"size": [4, 1], "isTrigger": True}),
             sprite(4, 0.3, "#4a3b22"),
             comp("Assets.Scripts.AdditionalObjects.SlowingDirtBuilder",
                  {"DeformTemplate": ref("footprint")})],
            position=[15, GROUND + 0.5, 0], tag="Interactable Objects"),
        obj("footprint", "Footprint",
            [sprite(0.5, 0.15, "#2f2515"),
             comp("Assets.Scripts.AdditionalObjects.DeformerHelp",
                  {"FirstPoint": ref("fp_first"), "SecondPoint": ref("fp_second")})],
            active=False),
        obj("fp_first", "First point", [], "footprint"),
        obj("fp_second", "Second point", [], "footprint"),
    ]


def arena_objects():
    idle, started = "world/swamp_arena_idle", "world/swamp_arena_started"
    return [
        obj("arena", "Arena",
            [comp("Engine.Animator", {"controller": idle}, enabled=False),
             comp("Assets.Scripts.NPC.Bosses.SwampBossAnimationEvents")]),
        obj("water", "Swamp water", [sprite(WIDTH, 1, "#2f4a3a")], "arena",
            position=[WIDTH / 2, 0.5, -0.5]),
        obj("bubbles", "Bubbles", [sprite(6, 0.6, "#6f8f5a")], position=[34, GROUND, -0.6],
            active=False),
        obj("stage", "Stage", [comp("Assets.Scripts.NPC.Bosses.BossStageHelper", enabled=False)]),
        obj("trigger", "SwampBossTrigger",
            [comp("Engine.Rigidbody2D", {"bodyType": "Kinematic"}),
             comp("Engine.BoxCollider2D", {"size": [2, 8], "isTrigger": True}),
             comp("Assets.Scripts.NPC.Bosses.SwampBossActivationTrigger",
                  {"Animator": ref("arena", 1), "IdleController": idle,
                   "StartedController": started, "AnimationToPlay": "Rise",
                   "Boss": ref("boss"), "ComponentsToEnable": [ref("stage", 1)],
                   "ObjectsToActivate": [ref("bubbles")]}),
             identified("SwampBossTrigger")],
            position=[10, 5, 0]),
    ]


def arena_scene():
    objects = [
        obj("camera", "Main Camera",
            # The whole arena in view.
            [comp("Engine.Camera", {"orthographic": True, "orthographicSize": 12.4,
                                    "backgroundColor": [0.4, 0.5, 0.45, 1]}),
             comp("CameraFollowSquare", {"MovementBlocked": True, "MaxCameraSize": 12.4,
                                         "Zoffset": -10})],
            tag="MainCamera", position=[WIDTH / 2, 8, -10]),
        obj("light", "Directional light", [comp("Engine.Light")]),
        obj("map", "Tilemap", [comp("Engine.Tilemap", {"mapFile": "Maps/SwampBossArena.tmj",
                                                       "cellSize": [1, 1]}),
                               comp("Engine.TilemapRenderer")], tag="Map", layer="Map",
            position=[0, 0]),
        obj("saves", "SaveLoadMenu", [comp("Assets.Scripts.SaveLoadMenu")]),
    ]
    boot = json.loads((ASSETS / "scenes" / "Boot.scene").read_text())
    objects += [copy.deepcopy(o) for o in boot["objects"] if o["id"] == "audio"]
    objects += village.hero_objects()
    objects += village.hud_objects()
    objects += arena_objects()
    objects += dirt_objects()
    objects += boss_objects()
    objects += bee_template()
    objects += hand_in_scene()
    return {"objects": objects}


def main():
    write(ASSETS / "skeletons" / "swamp_boss.json", boss_skeleton())
    write(ASSETS / "skeletons" / "swamp_boss_gas.json", gas_skeleton())
    write(ASSETS / "skeletons" / "dirt_hand.json", hand_skeleton())
    write(ASSETS / "skeletons" / "spit_blob.json", spit_skeleton())
    write(ASSETS / "resources" / "Enemies" / "DirtHand.json", hand_template())
    write(ASSETS / "resources" / "Enemies" / "SpitOnPlatform.json", spit_template())
    write(ASSETS / "resources" / "Materials" / "SwampBoss.json",
          {"shader": "Sprites/Default", "properties": {"_Black": [0, 0, 0, 1]}})
    idle, started = controllers()
    write(ASSETS / "animations" / "world" / "swamp_arena_idle.json", idle)
    write(ASSETS / "animations" / "world" / "swamp_arena_started.json", started)
    write(ASSETS / "resources" / "Maps" / "SwampBossArena.tmj", arena_map())
    write(ASSETS / "scenes" / "SwampBossArena.scene", arena_scene())


if __name__ == "__main__":
    main()
