#!/usr/bin/env python3
"""Writes the third enemy test level and what its enemies are made of: the scene
assets/scenes/EnemyTest3.scene with its map assets/resources/Maps/EnemyTest3.tmj (drawn in the
dark woods' tiles, with their background), the templates assets/resources/Enemies/Caterspillar.json
and DarkWoodEnemy.json, and their placeholder skeletons assets/skeletons/caterpillar.json and
dark_wood_enemy.json.

Run from anywhere, after tools/make_look_levels.py: python3 tools/make_enemy_test3.py

The hero, its hit boxes and the level managers come from the first enemy test level
(assets/scenes/EnemyTest.scene). From the start to the right: a caterpillar on the open floor, a
second one on a raised shelf, and two dark-wood enemies, one below a ledge (a ceiling and a
platform to teleport onto), one in a room closed by a wall."""

import copy
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import make_look_levels as look  # noqa: E402
import npc_sounds  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent / "assets"
WORLD = "DarkWoods"


def write(path, data):
    npc_sounds.add_sounds(data)  # the enemies' voices
    if path.suffix == ".scene":
        npc_sounds.give_audio(data)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=1) + "\n")


# Skeletons --------------------------------------------------------------------------------------

def region(x, width, height, color, y=0):
    return {"x": x, "y": y, "width": width, "height": height, "color": color}


def keys(kind, *frames):
    """Bone keys: ("rotate", (t, angle), ...) or ("translate", (t, x, y), ...)."""
    if kind == "rotate":
        return {"rotate": [{"time": t, "angle": a} for t, a in frames]}
    return {"translate": [{"time": t, "x": x, "y": y} for t, x, y in frames]}


def caterpillar_skeleton():
    # Facing left (the enemy's positive scale): the head at the left end, segments behind it.
    bones = [{"name": "root"}, {"name": "body", "parent": "root", "y": 0.35}]
    slots, skin = [], {}
    colours = ["#5d7a3a", "#6a8a42", "#5d7a3a", "#6a8a42"]
    for i in range(4):
        bones.append({"name": f"seg{i}", "parent": "body", "x": 0.3 + 0.4 * i})
        slots.append({"name": f"seg{i}", "bone": f"seg{i}", "attachment": "segment"})
        skin[f"seg{i}"] = {"segment": region(0, 0.55, 0.6, colours[i])}
    bones += [{"name": "head", "parent": "body", "x": -0.3, "y": 0.05},
              {"name": "jaw", "parent": "head", "x": -0.35, "y": -0.1}]
    slots += [{"name": "head", "bone": "head", "attachment": "head"},
              {"name": "jaw", "bone": "jaw", "attachment": "jaw"}]
    skin["head"] = {"head": region(0, 0.6, 0.65, "#7e9a4c")}
    skin["jaw"] = {"jaw": region(0, 0.3, 0.2, "#3b2a1e")}
    wave = lambda t0: keys("translate", (0, 0, 0), (t0, 0, 0.08), (t0 + 0.5, 0, 0), (1.0, 0, 0))
    animations = {
        "idle": {"duration": 1.2, "bones": {"body": keys("translate", (0, 0, 0), (0.6, 0, -0.03),
                                                           (1.2, 0, 0))}},
        # The crawl: the body bunches up (slower) and stretches out (faster).
        "walking": {"duration": 1.0,
                    "events": [{"time": 0.05, "name": "faster"}, {"time": 0.55, "name": "slower"}],
                    "bones": {f"seg{i}": wave(0.1 * i) for i in range(4)}},
        "attack": {"duration": 0.8,
                   "events": [{"time": 0.3, "name": "activate_damage"},
                              {"time": 0.6, "name": "deactivate_damage"}],
                   "bones": {"head": keys("translate", (0, 0, 0), (0.3, -0.35, 0.1), (0.6, -0.35, 0),
                                          (0.8, 0, 0)),
                             "jaw": keys("rotate", (0, 0), (0.3, -25), (0.45, 10), (0.8, 0))}},
        "hit": {"duration": 0.3, "bones": {"body": keys("translate", (0, 0, 0), (0.1, 0.15, 0.05),
                                                         (0.3, 0, 0))}},
        "death": {"duration": 0.8, "bones": {"body": keys("rotate", (0, 0), (0.8, 180)),
                                               "head": keys("translate", (0, 0, 0), (0.8, 0, -0.2))}},
    }
    return {"skeleton": {"name": "caterpillar"}, "bones": bones, "slots": slots,
            "skins": {"default": skin},
            "events": {e: {} for e in ("slower", "faster", "activate_damage", "deactivate_damage")},
            "animations": animations}


def dark_wood_skeleton():
    bones = [{"name": "root"},
             {"name": "hip", "parent": "root", "y": 0.7},
             {"name": "body", "parent": "hip", "rotation": 90, "length": 0.8},
             {"name": "head", "parent": "body", "x": 0.95},
             {"name": "arm", "parent": "body", "x": 0.65, "rotation": 110, "length": 0.7},
             {"name": "claw", "parent": "arm", "x": 0.7},
             {"name": "l_leg", "parent": "hip", "x": -0.15, "rotation": -90, "length": 0.7},
             {"name": "r_leg", "parent": "hip", "x": 0.15, "rotation": -90, "length": 0.7}]
    parts = [("l_leg", "leg", region(0.35, 0.7, 0.16, "#241c2e")),
             ("r_leg", "leg", region(0.35, 0.7, 0.16, "#241c2e")),
             ("body", "body", region(0.4, 0.9, 0.6, "#3a2f4a")),
             ("head", "head", region(0.2, 0.45, 0.45, "#5a4a78")),
             ("arm", "arm", region(0.35, 0.7, 0.14, "#2e2540")),
             ("claw", "claw", region(0.15, 0.35, 0.3, "#a4f0ff"))]
    slots = [{"name": s, "bone": s, "attachment": a} for s, a, _ in parts]
    skin = {s: {a: r} for s, a, r in parts}
    step = lambda d: {"l_leg": keys("rotate", (0, 0), (d / 2, 20), (d, 0)),
                      "r_leg": keys("rotate", (0, 0), (d / 2, -20), (d, 0))}
    sink = lambda d, y0, y1: {"hip": keys("translate", (0, 0, y0), (d, 0, y1))}
    animations = {
        "Idle": {"duration": 1.2, "bones": {"hip": keys("translate", (0, 0, 0), (0.6, 0, -0.04),
                                                          (1.2, 0, 0))}},
        "0.Reaction": {"duration": 0.5, "bones": {"head": keys("rotate", (0, 0), (0.25, 15), (0.5, 0))}},
        "1.Start": {"duration": 0.3, "bones": step(0.3)},
        "3.Walk": {"duration": 0.8, "bones": step(0.8)},
        "4.Stop": {"duration": 0.3, "bones": step(0.3)},
        "5.Start teleportation": {"duration": 0.5, "bones": sink(0.5, 0, -0.6)},
        "6.End teleportation": {"duration": 0.5, "bones": sink(0.5, -0.6, 0)},
        "7.Attack": {"duration": 0.9,
                     "events": [{"time": 0.35, "name": "ActivateDamage"},
                                {"time": 0.65, "name": "DeactivateDamage"}],
                     "bones": {"arm": keys("rotate", (0, 0), (0.3, 60), (0.45, -40), (0.9, 0))}},
        "8.Damage": {"duration": 0.4, "bones": {"body": keys("rotate", (0, 0), (0.1, -12), (0.4, 0))}},
        "9.Death": {"duration": 1.0, "bones": {"hip": keys("translate", (0, 0, 0), (1.0, 0, -0.5)),
                                                 "body": keys("rotate", (0, 0), (1.0, -80))}},
    }
    return {"skeleton": {"name": "dark_wood_enemy"}, "bones": bones, "slots": slots,
            "skins": {"default": skin},
            "events": {"ActivateDamage": {}, "DeactivateDamage": {}},
            "animations": animations}


# Templates --------------------------------------------------------------------------------------

def box(size, offset=(0, 0), trigger=False):
    fields = {"size": list(size), "offset": list(offset)}
    if trigger:
        fields["isTrigger"] = True
    return {"class": "Engine.BoxCollider2D", "fields": fields}


def sprite(size, color):
    return {"class": "Engine.SpriteRenderer", "fields": {"sprite": {"size": size, "color": color}}}


def particles(color, loop, lifetime=0.5, rate=30, size=0.12, speed=1.5):
    return {"class": "Engine.ParticleSystem", "fields": {
        "main": {"duration": 0.6, "loop": loop, "startLifetime": lifetime, "startSpeed": speed,
                 "startSize": size, "startColor": color},
        "emission": {"rateOverTime": rate}}}


def hit_box(size, offset):
    return {"id": "hit", "name": "Hit box", "tag": "NPCPart", "parent": "npc",
            "components": [box(size, offset, True),
                           {"class": "Assets.Scripts.NPC.NPCAdditionalPart",
                            "fields": {"_connectedNpcObject": {"ref": "npc"}}}]}


def damage_part(obj_id, name, size, offset, damage=None):
    fields = {"_hitPoints": 1, "_type": "Damage"}
    if damage is not None:
        fields["_damage"] = damage
    return {"id": obj_id, "name": name, "tag": "NPCPart", "parent": "npc",
            "components": [{"class": "Engine.Rigidbody2D", "fields": {"bodyType": "Kinematic"}},
                           box(size, offset, True),
                           {"class": "Assets.Scripts.NPC.NPCAdditionalPart",
                            "fields": {"_connectedNpcObject": {"ref": obj_id}}},
                           {"class": "Assets.Scripts.NPC.NPCDamagePart", "fields": fields}]}


def skeleton_child(asset):
    return {"id": "skeleton", "name": "Skeleton", "parent": "npc",
            "components": [{"class": "Engine.SkeletonAnimation",
                            "fields": {"skeletonDataAsset": asset}},
                           {"class": "Engine.SkeletonRenderer"},
                           {"class": "Assets.Scripts.NPC.ActivationHelper",
                            "fields": {"Npc": {"ref": "npc"}}}]}


def identifier(name):
    return {"class": "Assets.Scripts.ObjectIdentifier",
            "fields": {"name": name, "templateName": f"Enemies/{name}"}}


# The object's position is at its feet; its controller's box stands on them. Components count
# from the transform (0).
def caterpillar_template():
    return {"objects": [
        {"id": "npc", "name": "Caterspillar", "tag": "NPC", "components": [
            box((2.0, 0.8), (0, 0.4)),
            {"class": "Engine.CharacterController2D", "fields": {"platformMask": ["Map"]}},
            {"class": "Assets.Scripts.NPC.Caterspillar", "fields": {
                "_hitPoints": 3, "_damage": 1,
                "Controller": {"ref": "npc", "component": 2},
                "AnimationSystem": {"ref": "skeleton"},
                "DamageParts": [{"ref": "jaw", "component": 4}],
                "ShieldObject": {"ref": "shield"}}},
            identifier("Caterspillar")]},
        # Up to the hero's gun height, so that his bullets meet it.
        hit_box((1.6, 2.1), (0.1, 1.05)),
        skeleton_child("caterpillar"),
        # The bite has its own damage (the caterpillar does not hand its own over).
        damage_part("jaw", "Jaw", (1.0, 0.8), (-1.4, 0.4), damage=1),
        {"id": "shield", "name": "Shell plates", "parent": "npc", "position": [0.3, 0.75, 0],
         "components": [sprite([1.2, 0.15], "#3f5a28")]},
    ]}


def dark_wood_template():
    return {"objects": [
        {"id": "npc", "name": "DarkWoodEnemy", "tag": "NPC", "components": [
            box((0.8, 1.6), (0, 0.8)),
            {"class": "Engine.CharacterController2D", "fields": {"platformMask": ["Map"]}},
            {"class": "Engine.CapsuleCollider2D",
             "fields": {"size": [0.8, 1.6], "offset": [0, 0.8], "isTrigger": True}},
            {"class": "Assets.Scripts.NPC.DarkWoodEnemy", "fields": {
                "_hitPoints": 3, "_damage": 1,
                "Controller": {"ref": "npc", "component": 2},
                "Collider": {"ref": "npc", "component": 3},
                "AnimationSystem": {"ref": "skeleton"},
                "DamageParts": [{"ref": "claws", "component": 4}],
                "ShieldObject": {"ref": "shield"},
                "TraceParticles": {"ref": "trace"},
                "TeleportTemplate": {"ref": "teleport_effect"}}},
            identifier("DarkWoodEnemy")]},
        hit_box((0.8, 2.1), (0, 1.05)),
        skeleton_child("dark_wood_enemy"),
        damage_part("claws", "Claws", (1.2, 1.0), (-1.0, 0.9)),
        {"id": "shield", "name": "Shoulder guard", "parent": "npc", "position": [0.1, 1.35, 0],
         "components": [sprite([0.5, 0.2], "#6b5a8c")]},
        {"id": "trace", "name": "Trace particles", "parent": "npc", "position": [0, 0.8, 0],
         "active": False, "components": [particles([0.55, 0.9, 1, 0.8], True, 0.6, 25, 0.1, 0.6)]},
        # Copied to both ends of a teleport; each copy removes itself.
        {"id": "teleport_effect", "name": "Teleport effect", "parent": "npc", "active": False,
         "components": [particles([0.6, 0.5, 1, 1], False, 0.5, 60, 0.15, 2.5),
                        {"class": "Assets.Scripts.AdditionalObjects.SelfDestruct",
                         "fields": {"selfdestruct_in": 1.2}}]},
    ]}


# The level ---------------------------------------------------------------------------------------

W, H = 90, 16


def level_map():
    grid = [[0] * W for _ in range(H)]

    def fill(x0, x1, y0, y1):  # world cells [x0, x1) x [y0, y1)
        for x in range(x0, x1):
            for y in range(y0, y1):
                grid[H - 1 - y][x] = 1

    fill(0, W, 0, 2)            # the floor, its top at y = 2
    fill(0, 1, 2, H)            # walls at both ends
    fill(W - 1, W, 2, H)
    fill(26, 38, 2, 3)          # a raised shelf (top at y = 3) for the second caterpillar
    fill(46, 52, 6, 7)          # a platform beside the first dark-wood enemy
    fill(54, 60, 9, 12)         # a thick ceiling above it
    fill(72, 73, 2, 6)          # a low wall in the second dark-wood enemy's room
    layer = {"type": "tilelayer", "name": "Ground", "width": W, "height": H, "x": 0, "y": 0,
             "data": [c for row in grid for c in row]}
    layer["data"] = look.autotile(layer, W, H)
    return {"type": "map", "orientation": "orthogonal", "infinite": False, "width": W,
            "height": H, "tilewidth": 32, "tileheight": 32, "layers": [layer],
            "tilesets": [look.world_tileset(WORLD)]}


def placed(template, prefix, feet, facing_right=False):
    """The template's objects with ids prefixed, the enemy standing at `feet`."""
    objects = copy.deepcopy(template["objects"])
    ids = {o["id"] for o in objects}

    def rename(value):
        if isinstance(value, dict):
            if "ref" in value and value["ref"] in ids:
                value["ref"] = prefix + value["ref"]
            for v in value.values():
                rename(v)
        elif isinstance(value, list):
            for v in value:
                rename(v)

    for o in objects:
        o["id"] = prefix + o["id"]
        if "parent" in o:
            o["parent"] = prefix + o["parent"]
        rename(o["components"])
    objects[0]["position"] = list(feet)
    if facing_right:
        objects[0]["scale"] = [-1, 1, 1]
    return objects


def scene(caterpillar, dark_wood):
    level = json.loads((ROOT / "scenes" / "EnemyTest.scene").read_text())
    keep = {"camera", "light", "managers", "bullet", "bullet_hit"}
    objects, ids = [], {"hero"}
    for o in level["objects"]:
        child = isinstance(o.get("parent"), str) and o["parent"] in ids
        if o["id"] in keep or o["id"] == "hero" or child:
            if o["id"] == "hero" or child:
                ids.add(o["id"])
            objects.append(copy.deepcopy(o))
    hero = next(o for o in objects if o["id"] == "hero")
    hero["position"] = [5, 2.9, 0]
    camera = next(o for o in objects if o["id"] == "camera")
    camera["position"] = [12, 6, -10]
    camera["components"][0]["fields"]["backgroundColor"] = [0.06, 0.06, 0.14, 1]
    names = ("Sky", "Far", "Mid", "Near")
    camera["components"].append({"class": "Assets.Scripts.Background", "fields": {
        "Backgrounds": [{"ref": f"bg_{n.lower()}"} for n in names],
        "ParallaxScales": [0, 0.2, 0.5, 1], "AdditionalParallaxes": []}})
    art = []
    for k, (n, size) in enumerate(zip(names, ([34, 22], [48, 22], [48, 22], [48, 22]))):
        art += look.background_layer(f"bg_{n.lower()}", n, f"Backgrounds/{WORLD}/{n}", size,
                                     [12, 6, 40 - 10 * k], -40 + 10 * k, whole=k == 0)
    moon = look.sprite("moon", "Moon", "Effects/Sun", [2.5, 2.5], [9, 5.5, 0], -39,
                       parent="bg_sky")
    moon["components"][0]["fields"]["color"] = look.SUNS[WORLD]
    art.append(moon)
    tilemap = {"id": "map", "name": "Tilemap", "tag": "Map", "layer": "Map", "position": [0, 0],
               "components": [{"class": "Engine.Tilemap",
                               "fields": {"mapFile": "Maps/EnemyTest3.tmj", "cellSize": [1, 1]}},
                              {"class": "Engine.TilemapRenderer"}]}
    at = next(i for i, o in enumerate(objects) if o["id"] == "light") + 1
    objects = objects[:at] + art + [tilemap] + objects[at:]
    objects += placed(caterpillar, "caterpillar_a_", [17, 2, 0])
    objects += placed(caterpillar, "caterpillar_b_", [32, 3, 0])
    objects += placed(dark_wood, "dark_a_", [56, 2, 0])
    objects += placed(dark_wood, "dark_b_", [80, 2, 0])
    return {"objects": objects}


def main():
    write(ROOT / "skeletons" / "caterpillar.json", caterpillar_skeleton())
    write(ROOT / "skeletons" / "dark_wood_enemy.json", dark_wood_skeleton())
    caterpillar, dark_wood = caterpillar_template(), dark_wood_template()
    write(ROOT / "resources" / "Enemies" / "Caterspillar.json", caterpillar)
    write(ROOT / "resources" / "Enemies" / "DarkWoodEnemy.json", dark_wood)
    write(ROOT / "resources" / "Maps" / "EnemyTest3.tmj", level_map())
    write(ROOT / "scenes" / "EnemyTest3.scene", scene(caterpillar, dark_wood))
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
