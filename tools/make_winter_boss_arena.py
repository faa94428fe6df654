#!/usr/bin/env python3
"""Writes the winter boss's placeholder skeleton (assets/skeletons/winter_boss.json), the arena's
intro (assets/animations/bosses/winter_arena.json), the boss's material, the arena map
(assets/resources/Maps/WinterBossArena.tmj) and the arena scene
(assets/scenes/WinterBossArena.scene). The hero and the HUD are those of the village arena; the
HUD's final titles roll the credits, as after the last boss of the game.

Run from anywhere: python3 tools/make_winter_boss_arena.py

The arena: the hero's start on an ice ledge (x 0 to 6, top at 12), the trigger at its end, and
to the right an ice shaft (x 6 to 31) through which six platforms fall without end, from height
22 to 0 and back to the top. The boss hovers at the shaft's upper right. A platform's transform
is its left end; its aim point and the hero's restore point lie on its top. Timings of the
placeholder animations are the designers' to change; the event names are what the boss reacts
to."""

import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import make_village_boss_arena as village  # noqa: E402

from make_dark_wood_boss_arena import anim, kinematic, ledge_map, trigger  # noqa: E402
from make_village_boss_arena import comp, identified, obj, ref, sprite, write  # noqa: E402

ASSETS = village.ASSETS

WIDTH, HEIGHT = 32, 26
LEDGE_END, LEDGE_TOP = 6, 12
TOP_Y, BOTTOM_Y = 22, 0
UPPER_LEFT_X, UPPER_RIGHT_X = 4.5, 25
PLATFORM_W = 6.5
# Left ends and heights at the start: a staircase the hero can follow down and up again.
PLATFORMS = [(7, 11), (15, 7.5), (9, 4), (17, 19), (8, 15), (16, 0.5)]
BOSS_AT = (26, 16)


# --- skeleton -------------------------------------------------------------------------------

def boss_skeleton():
    bones = [{"name": "root"}, {"name": "head", "parent": "root"},
             {"name": "jaw", "parent": "head", "y": -1.4},
             {"name": "eye_L", "parent": "head", "x": -0.8, "y": 0.5},
             {"name": "eye_R", "parent": "head", "x": 0.8, "y": 0.5}]
    parts = {"head": ("head", 4, 3.4, "#a9d4ec", 0, 0), "jaw": ("jaw", 2.6, 0.8, "#7fb3d1", 0, 0),
             "eye_L": ("eye_L", 0.6, 0.6, "#2d6fa3", 0, 0),
             "eye_R": ("eye_R", 0.6, 0.6, "#2d6fa3", 0, 0)}
    slots = [{"name": n, "bone": b, "attachment": n} for n, (b, *_r) in parts.items()]
    skin = {n: {n: {"x": x, "y": y, "width": w, "height": h, "color": c}}
            for n, (_b, w, h, c, x, y) in parts.items()}

    def jaw(angle, duration):
        return {"jaw": {"translate": [{"time": 0, "x": 0, "y": 0},
                                      {"time": duration / 2, "x": 0, "y": angle},
                                      {"time": duration, "x": 0, "y": 0}]}}
    animations = {
        "idle": anim(1.5, bones=jaw(-0.1, 1.5)),
        "aggro": anim(0.8, bones=jaw(-0.6, 0.8)),
        "aggro_left": anim(0.8, bones=jaw(-0.6, 0.8)),
        "attack_eyes": anim(2, [(0.3, "laser_active"), (1.7, "laser_inactive")], jaw(-0.3, 2)),
        "attack_eyes_left": anim(2, [(0.3, "laser_active"), (1.7, "laser_inactive")],
                                 jaw(-0.3, 2)),
        "hit": anim(0.3, bones={"head": {"rotate": [{"time": 0, "angle": 0},
                                                    {"time": 0.15, "angle": -6},
                                                    {"time": 0.3, "angle": 0}]}}),
        "death": anim(1, bones={"head": {"rotate": [{"time": 0, "angle": 0},
                                                    {"time": 0.5, "angle": 10},
                                                    {"time": 1, "angle": 0}]}}),
    }
    # Every animation keys the eyes' place: the eye constraint moves them from there each frame.
    for a in animations.values():
        for eye in ("eye_L", "eye_R"):
            a.setdefault("bones", {})[eye] = {"translate": [{"time": 0, "x": 0, "y": 0}]}
    return {"skeleton": {"name": "winter_boss"}, "bones": bones, "slots": slots,
            "skins": {"default": skin},
            "events": {"laser_active": {}, "laser_inactive": {}}, "animations": animations}


def arena_intro_controller():
    # The ice glows up as the fight begins.
    keys = [{"time": 0, "value": "#7fa6c0"}, {"time": 1, "value": "#d8f0ff"}]
    return {"controller": {"defaultState": "Waiting", "states": [
        {"name": "Waiting"},
        {"name": "ArenaIntro", "clip": {
            "name": "arena_intro", "length": 1, "loop": False,
            "curves": [{"path": "Glow", "component": "Engine.SpriteRenderer",
                        "property": "color", "keys": keys}]}}]}}


# --- scene ----------------------------------------------------------------------------------

def platform_objects():
    out = []
    for i, (x, y) in enumerate(PLATFORMS):
        out.append(obj(f"ice{i}", f"Ice platform {i}", [
            kinematic(), comp("Engine.BoxCollider2D", {"size": [PLATFORM_W, 0.6],
                                                       "offset": [PLATFORM_W / 2, -0.3]})],
            position=[x, y, 1], layer="Map"))
        # Drawn with the snow-topped ice of the world's tileset.
        out.append(obj(f"ice{i}_look", "Look", [comp("Engine.SpriteRenderer", {"sprite": {
            "path": "Tiles/Ice", "rect": [32, 0, 32, 32], "size": [PLATFORM_W, 0.6]},
            "sortingOrder": 6})], f"ice{i}", position=[PLATFORM_W / 2, -0.3, 0]))
    return out


def laser_objects(i, eye):
    laser = f"laser{i}"
    return [
        obj(laser, f"Eye beam {i}", [
            kinematic(), trigger([1, 0.5]),
            comp("Assets.Scripts.AdditionalObjects.Laser", {
                "LaserLength": 30, "Transform": ref(laser), "LengthTransform": ref(f"{laser}_len"),
                "EffectTemplate": ref("laser_impact"), "BoxCollider2D": ref(laser, 2),
                "LayerMask": ["Map"], "_xEffectTransforms": [ref(f"{laser}_glow")]})],
            eye, tag="DamageObject", active=False),
        {**obj(f"{laser}_len", "Beam", [], laser), "euler": [0, 0, -90], "scale": [1, 2.5, 1]},
        obj(f"{laser}_look", "Beam look", [sprite(0.2, 4, "#7fe3ff")], f"{laser}_len",
            position=[0, 2, 0]),
        obj(f"{laser}_glow", "Beam glow", [], laser),
    ]


def boss_objects():
    fields = {
        "_hitPoints": 9, "_damage": 1, "_type": "Boss", "_canBounce": False,
        "AnimationSystem": ref("boss_skel"), "Transform": ref("boss"),
        "Platforms": ref("platforms"),
        "EyeBones": [ref("eye_l"), ref("eye_r")],
        "EyeConstraints": [ref("eye_l", 2), ref("eye_r", 2)],
        "Lasers": [ref("laser0"), ref("laser1")],
        "BossMaterials": ["Bosses/WinterBoss"],
    }

    def eye(id_, name, bone):
        return obj(id_, name, [
            comp("Engine.BoneFollower", {"skeletonAnimation": ref("boss_skel"), "boneName": bone}),
            comp("Engine.EyeConstraint", {"target": ref("hero"), "radius": 0.2})], "boss_skel")
    return [
        obj("boss_holder", "Boss holder", [], position=[BOSS_AT[0], BOSS_AT[1], 0]),
        obj("boss", "WinterBoss", [comp("Assets.Scripts.NPC.Bosses.WinterBoss", fields),
                                   identified("WinterBoss")], "boss_holder", tag="NPC"),
        obj("boss_skel", "Skeleton", [
            # It idles from the start: the boss's idle state is never entered.
            comp("Engine.SkeletonAnimation", {"skeletonDataAsset": "winter_boss",
                                              "AnimationName": "idle", "loop": True}),
            comp("Engine.SkeletonRenderer", {"material": "Bosses/WinterBoss"})], "boss"),
        obj("boss_head", "Head hit box", [
            comp("Engine.BoneFollower", {"skeletonAnimation": ref("boss_skel"),
                                         "boneName": "head"}),
            kinematic(), trigger([4, 3.4]),
            comp("Assets.Scripts.NPC.NPCAdditionalPart", {"_connectedNpcObject": ref("boss")})],
            "boss_skel", tag="NPCPart"),
        eye("eye_l", "Left eye", "eye_L"),
        eye("eye_r", "Right eye", "eye_R"),
    ] + laser_objects(0, "eye_l") + laser_objects(1, "eye_r") + [
        obj("laser_impact", "Beam impact", [sprite(0.5, 0.5, "#e6fbff")], active=False)]


def credits_objects():
    # The final titles roll up from below the screen and then open the main menu.
    return [obj("credits", "Credits", [
        village.rect(0, -1200, 1200, 1600),
        comp("Engine.Text", {"text": "Realms\n\nThank you for playing", "fontSize": 64}),
        comp("Assets.Scripts.UI.TitlesUp", {"MaxY": 1300})], "FinalTitles")]


def arena_scene():
    objects = [
        obj("camera", "Main Camera", [comp("Engine.Camera", {
            "orthographic": True, "orthographicSize": 12,
            "backgroundColor": [0.55, 0.7, 0.85, 1]})], tag="MainCamera",
            position=[16, 11.5, -10]),
        obj("light", "Directional light", [comp("Engine.Light")]),
        obj("map", "Tilemap", [comp("Engine.Tilemap", {"mapFile": "Maps/WinterBossArena.tmj",
                                                       "cellSize": [1, 1]}),
                               comp("Engine.TilemapRenderer")], tag="Map", layer="Map",
            position=[0, 0]),
        obj("sky", "Sky", [comp("Engine.SpriteRenderer", {
            "sprite": {"path": "Backgrounds/Ice/Sky", "size": [60, 34]}, "sortingOrder": -40})],
            position=[16, 12, 40]),
        # A fall through the shaft's bottom hurts; the boss puts the hero back on a platform.
        obj("abyss", "Abyss", [kinematic(), trigger([WIDTH - LEDGE_END, 1])],
            position=[(LEDGE_END + WIDTH) / 2, -3, 0], tag="DamageObject"),
        obj("saves", "SaveLoadMenu", [comp("Assets.Scripts.SaveLoadMenu")]),
    ]
    boot = json.loads((ASSETS / "scenes" / "Boot.scene").read_text())
    objects += [o for o in boot["objects"] if o["id"] == "audio"]
    hero = village.hero_objects()
    hero[0]["position"] = [2, LEDGE_TOP + 0.9, 0]
    objects += hero
    objects += village.hud_objects()
    objects += credits_objects()
    objects.append(obj("platforms", "Falling platforms", [
        comp("Assets.Scripts.NPC.Bosses.WinterBossPlatformsFly", {
            "FlySpeed": 2, "UpperLeft": [UPPER_LEFT_X, TOP_Y], "UpperRight": [UPPER_RIGHT_X, TOP_Y],
            "BottomY": BOTTOM_Y, "PlatformTransforms": [ref(f"ice{i}") for i in range(len(PLATFORMS))]},
            enabled=False)]))
    objects += platform_objects()
    objects += boss_objects()
    objects.append(obj("arena", "Arena", [comp("Engine.Animator", {
        "controller": "bosses/winter_arena"}, enabled=False)]))
    objects.append(obj("glow", "Glow", [comp("Engine.SpriteRenderer", {
        "sprite": {"size": [WIDTH - LEDGE_END, 1], "color": "#7fa6c0"}, "sortingOrder": -5})],
        "arena", position=[(LEDGE_END + WIDTH) / 2, TOP_Y + 1, 5]))
    objects.append(obj("zone", "WinterBossFightZone", [
        kinematic(), comp("Engine.BoxCollider2D", {"size": [1, 6], "isTrigger": True}),
        comp("Assets.Scripts.NPC.Bosses.WinterBossFightZone", {
            "Animator": ref("arena"), "AnimationToPlay": "ArenaIntro", "Boss": ref("boss"),
            "ComponentsToEnable": [ref("platforms", 1)], "Transform": ref("zone")}),
        identified("WinterBossFightZone")], position=[5, LEDGE_TOP + 3, 0]))
    return {"objects": objects}


def main():
    write(ASSETS / "skeletons" / "winter_boss.json", boss_skeleton())
    (ASSETS / "animations" / "bosses").mkdir(exist_ok=True)
    write(ASSETS / "animations" / "bosses" / "winter_arena.json", arena_intro_controller())
    (ASSETS / "resources" / "Materials" / "Bosses").mkdir(exist_ok=True)
    write(ASSETS / "resources" / "Materials" / "Bosses" / "WinterBoss.json",
          {"shader": "Sprites/Default", "properties": {"_Color": [1, 1, 1, 1]}})
    write(ASSETS / "resources" / "Maps" / "WinterBossArena.tmj",
          ledge_map(WIDTH, HEIGHT, LEDGE_END, LEDGE_TOP, "Ice", floor=False))
    write(ASSETS / "scenes" / "WinterBossArena.scene", arena_scene())


if __name__ == "__main__":
    main()
