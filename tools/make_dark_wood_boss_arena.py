#!/usr/bin/env python3
"""Writes the dark-wood boss's placeholder skeletons (assets/skeletons/dark_wood_boss*.json),
the platforms' floating and the arena's intro (assets/animations/bosses/), the darkness material,
the arena map (assets/resources/Maps/DarkWoodBossArena.tmj) and the arena scene
(assets/scenes/DarkWoodBossArena.scene). The hero and the HUD are those of the village arena.

Run from anywhere: python3 tools/make_dark_wood_boss_arena.py

The arena, from left to right: the hero's start on a ledge (x 0 to 12), the trigger (x 10),
five platforms that fly up out of the pit to a row at height 4 (x 13.5 to 29.5, one every 4
units), the boss hanging above the middle one, and the pit's floor, which hurts. Timings of the
placeholder animations are the designers' to change; the event names are what the boss reacts
to."""

import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import make_village_boss_arena as village  # noqa: E402

from make_village_boss_arena import comp, identified, obj, ref, sprite, write  # noqa: E402

ASSETS = village.ASSETS

WIDTH, HEIGHT = 40, 20
LEDGE_END = 12          # the ledge covers columns 0 .. LEDGE_END - 1
LEDGE_TOP = 4
PLATFORM_XS = [13.5, 17.5, 21.5, 25.5, 29.5]
PLATFORM_Y = 3.75       # centre of a platform's body; its top is at 4
PLATFORM_START_Y = -6   # where they wait in the pit before flying in
BOSS_X = 21.5
BOSS_Y = 8.8            # hanging height once the intro has lowered it
SPIDER_TOP = 13
SPIDER_DROP = 7.3       # thread length: the spider hangs at head height over its platform


# --- skeletons ------------------------------------------------------------------------------

def anim(duration, events=(), bones=None, slots=None):
    a = {"duration": duration}
    if events:
        a["events"] = [{"time": t, "name": n} for t, n in events]
    if bones:
        a["bones"] = bones
    if slots:
        a["slots"] = slots
    return a


def move(bone, keys):
    return {bone: {"translate": [{"time": t, "x": x, "y": y} for t, x, y in keys]}}


BLINK_SLOTS = (["jaw_L_BIG", "jaw_R_BIG", "jaw_L_small", "jaw_R_small", "eye1"] +
               [f"eye_{i}" for i in range(2, 12)] + ["head", "body"])


def boss_skeleton(lights=False):
    bones = [{"name": "root"}, {"name": "body", "parent": "root", "y": 1.5},
             {"name": "head", "parent": "body", "y": -1.6},
             {"name": "claw_L", "parent": "body", "x": -1.8, "y": -1.2},
             {"name": "claw_R", "parent": "body", "x": 1.8, "y": -1.2}]
    parts = {}
    if not lights:
        parts["body"] = ("body", 4.2, 2.6, "#2c2236", 0, 0)
        parts["head"] = ("head", 2.2, 1.6, "#3b2c48", 0, 0)
        for side, x in (("L", -1), ("R", 1)):
            parts[f"jaw_{side}_BIG"] = ("head", 0.5, 0.9, "#51405e", 0.7 * x, -0.9)
            parts[f"jaw_{side}_small"] = ("head", 0.3, 0.5, "#5d4b6b", 0.35 * x, -0.9)
        parts["claw_L"] = ("claw_L", 0.5, 2.4, "#241c2e", 0, -1)
        parts["claw_R"] = ("claw_R", 0.5, 2.4, "#241c2e", 0, -1)
    eye_colour = "#ffe066" if lights else "#c7302a"
    parts["eye1"] = ("head", 0.35, 0.35, eye_colour, 0, 0.3)
    for i in range(2, 12):
        row, col = divmod(i - 2, 5)
        parts[f"eye_{i}"] = ("head", 0.18, 0.18, eye_colour, -0.7 + 0.35 * col, 0.0 - 0.3 * row)
    slots = [{"name": n, "bone": b, "attachment": n} for n, (b, *_rest) in parts.items()]
    skin = {n: {n: {"x": x, "y": y, "width": w, "height": h, "color": c}}
            for n, (_b, w, h, c, x, y) in parts.items()}
    skins = {"default": skin}
    if not lights:
        # In the dark the body goes black; the eyes keep glowing on the lights' skeleton.
        skins["black"] = {n: {n: {"x": x, "y": y, "width": w, "height": h, "color": "#0b0a10"}}
                          for n, (_b, w, h, c, x, y) in parts.items() if not n.startswith("eye")}
    animations = {
        "idle": anim(1.2, bones={"body": {"translate": [
            {"time": 0, "x": 0, "y": 0}, {"time": 0.6, "x": 0, "y": 0.2},
            {"time": 1.2, "x": 0, "y": 0}]}}),
        "idle_blue": anim(1.5, bones={"body": {"rotate": [
            {"time": 0, "angle": 0}, {"time": 0.75, "angle": 4}, {"time": 1.5, "angle": 0}]}}),
        "death": anim(1.5, bones={"body": {"translate": [{"time": 0, "x": 0, "y": 0},
                                                         {"time": 1.5, "x": 0, "y": 6}]}}),
    }
    body_y = BOSS_Y + 1.5
    for i, px in enumerate(PLATFORM_XS):
        dx = px - BOSS_X
        # The claws reach the platform's top; the head follows them down in a vulnerable strike.
        reach = (LEDGE_TOP + 1) - (body_y - 1.2)
        claws = {}
        for claw, cx in (("claw_L", -1.8), ("claw_R", 1.8)):
            claws.update(move(claw, [(0, 0, 0), (0.5, dx - cx * 0.6, 1), (0.8, dx - cx * 0.6, reach),
                                     (1.2, 0, 0)]))
        animations[f"attack_{i}"] = anim(1.2, [(0.8, "attack_hit")], claws)
        stuck = {}
        for claw, cx in (("claw_L", -1.8), ("claw_R", 1.8)):
            stuck.update(move(claw, [(0, 0, 0), (0.5, dx - cx * 0.6, 1), (0.8, dx - cx * 0.6, reach),
                                     (3.2, dx - cx * 0.6, reach), (3.6, 0, 0)]))
        head_down = (LEDGE_TOP + 1.6) - (body_y - 1.6)
        stuck.update(move("head", [(0, 0, 0), (0.8, dx, head_down), (3.2, dx, head_down),
                                   (3.6, 0, 0)]))
        animations[f"attack_vulnarable_{i}"] = anim(
            3.6, [(0.8, "attack_hit"), (0.9, "vulnarable")], stuck)
        animations[f"spit_{i}"] = anim(1.2, [(0.7, "spit_create")], move(
            "head", [(0, 0, 0), (0.5, dx * 0.3, -0.5), (0.7, dx * 0.3, -0.8), (1.2, 0, 0)]))
    data = {"skeleton": {"name": "dark_wood_boss_lights" if lights else "dark_wood_boss"},
            "bones": bones, "slots": slots, "skins": skins, "animations": animations}
    if not lights:
        data["events"] = {n: {} for n in ("attack_hit", "vulnarable", "spit_create")}
    return data


def spider_skeleton():
    def drop(frm, to):
        return {"duration": 0.8, "path": {"DownPathConst": {"position": [
            {"time": 0, "position": frm}, {"time": 0.8, "position": to}]}}}
    animations = {}
    for suffix in ("", "_dark"):
        animations["spider_down" + suffix] = drop(0, 1)
        animations["spider_down-idle" + suffix] = {"duration": 1, "path": {"DownPathConst": {
            "position": [{"time": 0, "position": 1}]}}}
        animations["spider_up" + suffix] = drop(1, 0)
    return {
        "skeleton": {"name": "dark_wood_boss_spider"},
        "bones": [{"name": "root"}, {"name": "spider", "parent": "root", "length": 0.1}],
        "slots": [{"name": "path_slot", "bone": "root", "attachment": "thread"},
                  {"name": "spider", "bone": "spider", "attachment": "spider"}],
        "path": [{"name": "DownPathConst", "bones": ["spider"], "target": "path_slot",
                  "positionMode": "percent", "spacingMode": "length", "rotateMode": "tangent",
                  "position": 0, "rotateMix": 0, "translateMix": 1}],
        "skins": {"default": {
            "path_slot": {"thread": {"type": "path", "vertices": [
                0, 0, 0, -SPIDER_DROP / 3, 0, -2 * SPIDER_DROP / 3, 0, -SPIDER_DROP]}},
            "spider": {"spider": {"width": 0.7, "height": 0.55, "color": "#1d1a24"}}}},
        "animations": animations,
    }


def spit_skeleton():
    return {
        "skeleton": {"name": "dark_wood_boss_spit"},
        "bones": [{"name": "root"}, {"name": "blob", "parent": "root"}],
        "slots": [{"name": "blob", "bone": "blob", "attachment": "blob"}],
        "skins": {"default": {"blob": {"blob": {"width": 1.3, "height": 0.8,
                                                 "color": "#cfd8c8"}}}},
        "animations": {
            "hit": anim(0.3, bones={"blob": {"scale": [{"time": 0, "x": 1, "y": 1},
                                                       {"time": 0.15, "x": 1.2, "y": 0.8},
                                                       {"time": 0.3, "x": 1, "y": 1}]}}),
            "disappear": anim(0.5, bones={"blob": {"scale": [{"time": 0, "x": 1, "y": 1},
                                                             {"time": 0.5, "x": 0, "y": 0}]}}),
        },
    }


# --- keyframe animations --------------------------------------------------------------------

def levitation_controller():
    keys = [{"time": 0, "value": [0, 0, 0]}, {"time": 1.5, "value": [0, 0.15, 0]},
            {"time": 3, "value": [0, 0, 0]}]
    return {"controller": {"defaultState": "PlatformLevitation", "states": [
        {"name": "PlatformLevitation", "loop": True, "clip": {
            "name": "platform_levitation", "length": 3, "loop": True,
            "curves": [{"path": "Body", "property": "localPosition", "keys": keys}]}}]}}


def arena_intro_controller():
    # The boss comes down out of the dark; the zone then sets its hanging height.
    keys = [{"time": 0, "value": [0, 14, 0]}, {"time": 1.5, "value": [0, 2.8, 0],
                                                "curve": [0.2, 0, 0.2, 1]}]
    return {"controller": {"defaultState": "Waiting", "states": [
        {"name": "Waiting"},
        {"name": "BossDescends", "clip": {
            "name": "boss_descends", "length": 1.5, "loop": False,
            "curves": [{"path": "Boss holder/DarkWoodBoss", "property": "localPosition",
                        "keys": keys}]}}]}}


# --- map ------------------------------------------------------------------------------------

def ledge_map(width, height, ledge_end, ledge_top, world, floor):
    """A start ledge on the left (columns below `ledge_end`, rows below `ledge_top`), a wall on
    the right and, with `floor`, a bottom row; the arena lies between them."""
    data = []
    for row_from_top in range(height):
        row = height - 1 - row_from_top
        for col in range(width):
            if col < ledge_end and row < ledge_top:
                data.append(2 if row == ledge_top - 1 else 1)
            elif (floor and row == 0) or col == width - 1:
                data.append(1)
            else:
                data.append(0)
    return {"type": "map", "orientation": "orthogonal", "infinite": False, "width": width,
            "height": height, "tilewidth": 32, "tileheight": 32,
            "layers": [{"type": "tilelayer", "name": "Ground", "width": width, "height": height,
                        "x": 0, "y": 0, "data": data}],
            "tilesets": [{"firstgid": 1, "name": world, "image": f"Tiles/{world}.png",
                          "tilewidth": 32, "tileheight": 32, "columns": 8, "tilecount": 32,
                          "imagewidth": 256, "imageheight": 128}]}


# --- scene ----------------------------------------------------------------------------------

def picture(id_, name, path, size, position, order, parent=None, active=True, material=None):
    fields = {"sprite": {"path": path, "size": size}, "sortingOrder": order}
    if material:
        fields["material"] = material
    return obj(id_, name, [comp("Engine.SpriteRenderer", fields)], parent, position,
               active=active)


def kinematic():
    return comp("Engine.Rigidbody2D", {"bodyType": "Kinematic", "freezeRotation": True})


def trigger(size, offset=(0, 0)):
    return comp("Engine.BoxCollider2D", {"size": list(size), "offset": list(offset),
                                         "isTrigger": True})


def platform_objects(i, x):
    p = f"plat{i}"
    return [
        obj(p, f"Platform {i}", [comp("Assets.Scripts.NPC.Bosses.PlatformToPosition",
                                      {"Transform": ref(p), "FlyTo": [x, PLATFORM_Y, 0]})],
            position=[x, PLATFORM_START_Y, 0]),
        obj(f"{p}_lev", "Levitator", [comp("Engine.Animator",
                                           {"controller": "bosses/dark_wood_platform"})], p),
        obj(f"{p}_body", "Body", [sprite(3, 0.5, "#3d3346"), kinematic(),
                                  comp("Engine.BoxCollider2D", {"size": [3, 0.5]})],
            f"{p}_lev", layer="Map"),
        # What the hero touches on the platform: his report to the boss and the strike's test.
        obj(f"{p}_link", "Link", [kinematic(), trigger([3, 1.4], [0, 0.75]),
                                  comp("Assets.Scripts.NPC.Bosses.PlatformAdditional",
                                       {"Index": i, "Boss": ref("boss"),
                                        "Collider": ref(f"{p}_link", 2)})], f"{p}_body"),
    ]


def spider_objects(i, x):
    s = f"spider{i}"
    return [
        obj(s, f"Spider {i}", [comp("Assets.Scripts.NPC.Bosses.DarkWoodLittleSpiderOnBoss", {
            "OnStartTimeOffset": 0.2 * (i % 3), "AnimationSystem": ref(f"{s}_skel"),
            "ColliderTransform": ref(f"{s}_hit"), "TentHolderTransform": ref(f"{s}_top"),
            "TargetTransform": ref(f"{s}_bottom"), "Collider": ref(f"{s}_hit", 2)})],
            position=[x, SPIDER_TOP, 0], active=False),
        obj(f"{s}_skel", "Spider skeleton",
            [comp("Engine.SkeletonAnimation", {"skeletonDataAsset": "dark_wood_boss_spider"}),
             comp("Engine.SkeletonRenderer")], s),
        obj(f"{s}_top", "Thread top", [], s),
        obj(f"{s}_bottom", "Thread end", [], s, position=[0, -SPIDER_DROP, 0]),
        # The spider's body hurts the hero; its sword takes it away.
        obj(f"{s}_hit", "Spider hit area", [
            kinematic(), trigger([0.8, 0.7]),
            comp("Assets.Scripts.NPC.Bosses.DarkWoodLittleSpiderOnBossCollider",
                 {"DarkWoodLittleSpiderOnBoss": ref(s)})], s, tag="DamageObject"),
    ]


def boss_objects():
    n = len(PLATFORM_XS)
    fields = {
        "_hitPoints": 12, "_damage": 1, "_type": "Boss", "_canBounce": False,
        "AnimationSystem": ref("boss_skel"), "Transform": ref("boss"),
        "PlatformAnimators": [ref(f"plat{i}_lev") for i in range(n)],
        "PlatformAdditionals": [ref(f"plat{i}_link") for i in range(n)],
        "PlatformTransforms": [ref(f"plat{i}_link") for i in range(n)],
        "RegularAttackOnPlatformAnimationNames": [f"attack_{i}" for i in range(n)],
        "VulnarableAttackOnPlatformAnimationNames": [f"attack_vulnarable_{i}" for i in range(n)],
        "SplitOnPlatformAnimationNames": [f"spit_{i}" for i in range(n)],
        "Spiders": [ref(f"spider{i}") for i in range(n)],
        "DarknessObject": ref("darkness"), "DarknessMaterial": "Bosses/DarkWoodDarkness",
        "SpitTemplate": ref("spit"), "LightsOnlyObject": ref("boss_lights"),
        "LightsAnimationSystem": ref("boss_lights_skel"),
    }
    return [
        obj("boss_holder", "Boss holder", [], "arena", position=[BOSS_X, BOSS_Y - 2.8, 0]),
        obj("boss", "DarkWoodBoss", [comp("Assets.Scripts.NPC.Bosses.DarkWoodBoss", fields),
                                     identified("DarkWoodBoss")],
            "boss_holder", position=[0, 14, 0], tag="NPC"),
        obj("boss_skel", "Skeleton",
            [comp("Engine.SkeletonAnimation", {"skeletonDataAsset": "dark_wood_boss"}),
             comp("Engine.SkeletonRenderer")], "boss"),
        # The hit box rides on the head, which comes down to the platform while the boss is
        # stuck.
        obj("boss_head", "Head hit box", [
            comp("Engine.BoneFollower", {"skeletonAnimation": ref("boss_skel"),
                                         "boneName": "head"}),
            kinematic(), trigger([2.2, 1.6]),
            comp("Assets.Scripts.NPC.NPCAdditionalPart", {"_connectedNpcObject": ref("boss")})],
            "boss_skel", tag="NPCPart"),
        obj("boss_lights", "Lights only", [], "boss", active=False),
        obj("boss_lights_skel", "Lights skeleton",
            [comp("Engine.SkeletonAnimation", {"skeletonDataAsset": "dark_wood_boss_lights"}),
             comp("Engine.SkeletonRenderer", {"sortingOrder": 30})], "boss_lights"),
        obj("spit_target", "Spit target",
            [comp("Assets.Scripts.NPC.Bosses.DarkWoodBossSpitTarget")]),
        obj("spit", "Spit", [
            comp("Engine.SkeletonAnimation", {"skeletonDataAsset": "dark_wood_boss_spit"}),
            comp("Engine.SkeletonRenderer"), kinematic(), trigger([1.3, 0.8]),
            comp("Assets.Scripts.NPC.Bosses.spit_on_platform", {"AnimationSystem": ref("spit")})],
            active=False),
    ]


def backdrop_objects():
    n = len(PLATFORM_XS)
    return [
        obj("backdrop", "Backdrop", [comp("Assets.Scripts.NPC.Bosses.DarkWoodBossFightMapParallax", {
            "WallMoveSpeed": 1.2, "WallPart1": ref("wall1"), "WallPart2": ref("wall2"),
            "Levitators": [ref(f"plat{i}_lev") for i in range(n)]}, enabled=False)],
            position=[BOSS_X, 8, 20], active=False),
        picture("wall1", "Wall upper", "Backgrounds/DarkWoods/Far", [34, 24], [0, 12, 0], -30,
                "backdrop"),
        picture("wall2", "Wall lower", "Backgrounds/DarkWoods/Far", [34, 24], [0, -12, 0], -30,
                "backdrop"),
    ]


def arena_scene():
    camera_fields = {"MaxCameraSize": 7, "Zoffset": -10, "SquareBoundsSize": 2}
    objects = [
        obj("camera", "Main Camera", [
            comp("Engine.Camera", {"orthographic": True, "orthographicSize": 6,
                                   "backgroundColor": [0.05, 0.05, 0.12, 1]}),
            comp("CameraFollowSquare", camera_fields)], tag="MainCamera",
            position=[8, 7, -10]),
        obj("light", "Directional light", [comp("Engine.Light")]),
        obj("map", "Tilemap", [comp("Engine.Tilemap", {"mapFile": "Maps/DarkWoodBossArena.tmj",
                                                       "cellSize": [1, 1]}),
                               comp("Engine.TilemapRenderer")], tag="Map", layer="Map",
            position=[0, 0]),
        picture("sky", "Sky", "Backgrounds/DarkWoods/Sky", [60, 34], [20, 10, 40], -40),
        # The pit's floor hurts: a fall costs a hit point and the hero is put back.
        obj("pit", "Pit", [kinematic(), trigger([WIDTH - LEDGE_END, 1])],
            position=[(LEDGE_END + WIDTH) / 2, 1.5, 0], tag="DamageObject"),
        obj("saves", "SaveLoadMenu", [comp("Assets.Scripts.SaveLoadMenu")]),
    ]
    boot = json.loads((ASSETS / "scenes" / "Boot.scene").read_text())
    objects += [o for o in boot["objects"] if o["id"] == "audio"]
    objects += village.hero_objects()
    objects += village.hud_objects()
    objects += backdrop_objects()
    for i, x in enumerate(PLATFORM_XS):
        objects += platform_objects(i, x)
    # The arena's intro lowers the boss; the camera hangs under it from the entry on.
    objects.append(obj("arena", "Arena", [comp("Engine.Animator", {
        "controller": "bosses/dark_wood_arena"}, enabled=False)]))
    objects += boss_objects()
    for i, x in enumerate(PLATFORM_XS):
        objects += spider_objects(i, x)
    # The overlay of the last stage, faded in through its material's "_Alpha".
    objects.append(obj("darkness", "Darkness", [comp("Engine.SpriteRenderer", {
        "sprite": {"size": [60, 40], "color": "#000000"}, "sortingOrder": 20,
        "material": "Bosses/DarkWoodDarkness"})], position=[20, 10, -1], active=False))
    objects.append(obj("zone", "DarkWoodBossFightZone", [
        kinematic(), comp("Engine.BoxCollider2D", {"size": [1, 8], "isTrigger": True}),
        comp("Assets.Scripts.NPC.Bosses.DarkWoodBossFightZone", {
            "Animator": ref("arena"), "AnimationToPlay": "BossDescends", "Boss": ref("boss"),
            "PlatformToPositions": [ref(f"plat{i}") for i in range(len(PLATFORM_XS))],
            "ComponentsToEnable": [ref("backdrop", 1)], "ObjectsToActivate": [ref("backdrop")],
            "Transform": ref("zone")}),
        identified("DarkWoodBossFightZone")], position=[10.5, 7, 0]))
    return {"objects": objects}


def main():
    write(ASSETS / "skeletons" / "dark_wood_boss.json", boss_skeleton())
    write(ASSETS / "skeletons" / "dark_wood_boss_lights.json", boss_skeleton(lights=True))
    write(ASSETS / "skeletons" / "dark_wood_boss_spider.json", spider_skeleton())
    write(ASSETS / "skeletons" / "dark_wood_boss_spit.json", spit_skeleton())
    (ASSETS / "animations" / "bosses").mkdir(exist_ok=True)
    write(ASSETS / "animations" / "bosses" / "dark_wood_platform.json", levitation_controller())
    write(ASSETS / "animations" / "bosses" / "dark_wood_arena.json", arena_intro_controller())
    (ASSETS / "resources" / "Materials" / "Bosses").mkdir(exist_ok=True)
    write(ASSETS / "resources" / "Materials" / "Bosses" / "DarkWoodDarkness.json",
          {"shader": "Sprites/Default", "properties": {"_Alpha": 1}})
    write(ASSETS / "resources" / "Maps" / "DarkWoodBossArena.tmj",
          ledge_map(WIDTH, HEIGHT, LEDGE_END, LEDGE_TOP, "DarkWoods", floor=True))
    write(ASSETS / "scenes" / "DarkWoodBossArena.scene", arena_scene())


if __name__ == "__main__":
    main()
