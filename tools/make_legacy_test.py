#!/usr/bin/env python3
"""Writes the earlier hero's test level and its data: the scene LegacyTest (hero, follow camera,
checkpoints, souls, boxes, a dark zone, hazards and targets), its tile map, the hero's skeleton
(derived from the live hero's, with the earlier hero's animation and event names), and the two
animator controllers of its frame animations and hit effects.

Run from anywhere: python3 tools/make_legacy_test.py"""

import copy
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"

# The earlier hero's skeletal animations, taken from the live hero's.
ANIMATIONS = {
    "Run": "02_run",
    "FirstHit": "16_hit_1",
    "Jump": "05_jump",
    "Jump_Second": "07_double_jump",
    "Idle": "01_idle",
    "Fall": "06_fall_loop",
    "Shoot": "21_shot_idle",
    "Damaged": "20_jump_hit",
    "Push": "02_run",
    "Pull": "04_run_down",
}
# Events that toggle the controller's movement: on, then off again, within the animation.
TOGGLES = {"FirstHit": ("ComboMovement", 0.05, 0.2), "Shoot": ("ShootMovement", 0.05, 0.3)}

FRAME_STATES = ["First_Hit", "Second_Hit1", "Second_Hit2", "Third_Hit1", "Third_Hit2",
                "Final_Hit1", "Final_Hit2", "Final_Hit3", "Jump_Hit", "Idle", "Idle_Down",
                "Idle_Up", "Climbing", "Death"]
FX_STATES = ["First_Hit", "Second_Hit1", "Second_Hit2", "Third_Hit1", "Third_Hit2", "Final_Hit1",
             "Final_Hit2", "Final_Hit3", "ShockWave1", "ShockWave2", "Second_Jump", "Shoot"]

MAP_W, MAP_H = 70, 12


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=1) + "\n")


def skeleton():
    live = json.loads((ASSETS / "skeletons" / "hero.json").read_text())
    out = copy.deepcopy(live)
    out["skeleton"] = {"name": "legacy_hero"}
    out["events"] = {"ComboMovement": {}, "ShootMovement": {}}
    out["animations"] = {}
    for name, source in ANIMATIONS.items():
        anim = copy.deepcopy(live["animations"][source])
        anim.pop("events", None)
        if name in TOGGLES:
            event, on, off = TOGGLES[name]
            anim["events"] = [{"time": on, "name": event}, {"time": off, "name": event}]
        out["animations"][name] = anim
    out.pop("mix", None)
    return out


def flash(state, colour):
    """A frame animation: the hero's sprite shows a coloured shape for the state's time."""
    return {"name": state, "clip": {"name": state, "length": 0.3, "loop": False, "curves": [
        {"path": "", "component": "Engine.SpriteRenderer", "property": "color",
         "keys": [{"time": 0, "value": colour}]}]}}


def controllers():
    frames = {"controller": {"defaultState": "Idle", "states": [
        flash(s, [1, 0.85, 0.3, 0.8] if "Hit" in s else [0.6, 0.8, 1, 0.6]) for s in FRAME_STATES]}}
    fx = {"controller": {"defaultState": "None", "states": [{"name": "None"}] + [
        flash(s, [1, 1, 1, 0.9] if s != "Shoot" else [1, 0.9, 0.2, 0.9]) for s in FX_STATES]}}
    return frames, fx


def tile_map():
    # Rows from the top. Ground at the bottom two rows, a gap, a raised ledge and a wall.
    grid = [[0] * MAP_W for _ in range(MAP_H)]
    for x in range(MAP_W):  # the ground, with a pit one cell deep
        grid[MAP_H - 1][x] = 1
        if not 30 <= x < 33:
            grid[MAP_H - 2][x] = 1
    for y in range(MAP_H - 4, MAP_H - 2):  # a ledge two cells high to climb over
        for x in range(44, 50):
            grid[y][x] = 1
    for y in range(0, MAP_H - 2):  # walls at both ends
        grid[y][0] = grid[y][MAP_W - 1] = 1
    data = [c for row in grid for c in row]
    return {"type": "map", "orientation": "orthogonal", "infinite": False, "width": MAP_W,
            "height": MAP_H, "tilewidth": 32, "tileheight": 32,
            "layers": [{"type": "tilelayer", "name": "Ground", "width": MAP_W, "height": MAP_H,
                        "x": 0, "y": 0, "data": data}],
            "tilesets": [{"firstgid": 1, "name": "placeholder"}]}


def obj(id_, name, position, components, **extra):
    o = {"id": id_, "name": name, "position": position, "components": components}
    o.update(extra)
    return o


def sprite(size, colour):
    return {"class": "Engine.SpriteRenderer", "fields": {"sprite": {"size": size, "color": colour}}}


def trigger(size):
    return {"class": "Engine.BoxCollider2D", "fields": {"size": size, "isTrigger": True}}


def ref(id_):
    return {"ref": id_}


def constraint(id_, name, bone, at, partner):
    return obj(id_, name, at, [
        {"class": "Engine.BoneFollower",
         "fields": {"skeletonAnimation": ref("skeleton"), "boneName": bone, "mode": "Override"}},
        {"class": "Assets.Scripts.CharacterControlling.CustomGroundConstraint",
         "fields": {"groundMask": ["Map"], "castDistance": 0.6, "groundOffset": 0.05,
                    "additionalCheckOffset": 1, "AttachedAdditional": ref(partner)}}],
        parent="skeleton")


def button(id_, name, x, label, target, cls, method, colour):
    return [
        {"id": id_, "name": name, "parent": "canvas", "components": [
            {"class": "Engine.RectTransform",
             "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [x, 120],
                        "sizeDelta": [200, 120]}},
            {"class": "Engine.Image", "fields": {"color": colour}},
            {"class": "Engine.Button", "fields": {"onClick": {"listeners": [
                {"target": ref(target), "class": cls, "method": method, "mode": "none"}]}}}]},
        {"id": id_ + "_text", "name": name + " text", "parent": id_, "components": [
            {"class": "Engine.RectTransform",
             "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
            {"class": "Engine.Text", "fields": {"text": label, "fontSize": 40,
                                                "alignment": "MiddleCenter",
                                                "color": [1, 1, 1, 1], "raycastTarget": False}}]},
    ]


def scene():
    ground_y = 2  # the top of the ground (two cells)
    feet = ground_y + 0.9
    objects = [
        # The map first: the camera takes its bounds when it wakes.
        obj("map", "Map", [0, 0], [
            {"class": "Engine.Tilemap", "fields": {"mapFile": "Maps/LegacyTest.tmj",
                                                   "cellSize": [1, 1],
                                                   "material": "LegacyTiles"}},
            {"class": "Engine.TilemapRenderer"}], tag="Map", layer="Map"),
        obj("camera", "Main Camera", [6, 4, -10], [
            {"class": "Engine.Camera", "fields": {"orthographic": True, "orthographicSize": 5,
                                                  "backgroundColor": [0.42, 0.5, 0.66, 1]}},
            {"class": "Assets.Scripts.CameraFollow",
             "fields": {"Map": ref("map"), "target": ref("hero"), "cameraOffset": [-3, -1.5, 10],
                        "MaxCameraSize": 7}}], tag="MainCamera"),
        obj("light", "Directional light", [0, 0, 0],
            [{"class": "Engine.Light", "fields": {"intensity": 0.8}}]),
        # The hero: off the layer "Default", since its rays on that layer start inside it.
        obj("hero", "Hero", [6, feet, 0], [
            {"class": "Engine.BoxCollider2D", "fields": {"size": [0.6, 1.8]}},
            {"class": "Engine.CharacterController2D", "fields": {"platformMask": ["Map"]}},
            sprite([1.2, 1.9], "#ffffff"),
            {"class": "Engine.Animator", "fields": {"controller": "legacy/hero_frames"}},
            {"class": "Assets.Scripts.CharacterAnimation", "fields": {
                "Animator": ref("hero"), "FxAnimTemplate": ref("hit_fx"),
                "SkeletonAnim": ref("skeleton"), "LeftLegIkConstraint": ref("left_leg"),
                "LeftFootIkConstraint": ref("left_foot"), "RightLegIkConstraint": ref("right_leg"),
                "RightFootIkConstraint": ref("right_foot")}},
            {"class": "Assets.Scripts.CharacterControl", "fields": {
                "Soul1": ref("life_1"), "Soul2": ref("life_2"), "Soul3": ref("life_3")}}],
            tag="Player", layer="IKColliders"),
        obj("skeleton", "Skeleton", [0, -0.9, 0], [
            {"class": "Engine.SkeletonAnimation",
             "fields": {"skeletonDataAsset": "legacy_hero", "AnimationName": "Idle"}},
            {"class": "Engine.SkeletonRenderer"}], parent="hero"),
        constraint("left_leg", "Left leg target", "l_leg_target", [-0.1, 0.05, 0], "left_foot"),
        constraint("left_foot", "Left foot target", "l_foot_target", [0.1, 0.02, 0], "left_leg"),
        constraint("right_leg", "Right leg target", "r_leg_target", [0.1, 0.05, 0], "right_foot"),
        constraint("right_foot", "Right foot target", "r_foot_target", [0.3, 0.02, 0], "right_leg"),
    ]
    for i, x in enumerate([-0.45, 0, 0.45], start=1):
        objects.append(obj(f"life_{i}", f"Life {i}", [x, 1.4, -0.5],
                           [sprite([0.3, 0.3], "#9be7ff")], parent="hero",
                           active=i < 3))
    objects.append(obj("hit_fx", "HitFx", [0, -20, 0], [
        sprite([1.6, 1.6], "#ffffff"),
        {"class": "Engine.Animator", "fields": {"controller": "legacy/hit_fx"}}], active=False))

    # Templates the checkpoint controller re-creates from, kept switched off.
    objects += [
        obj("soul_template", "Soul template", [0, -20, 0],
            [sprite([0.5, 0.5], "#7fffd4"), trigger([0.5, 0.5])], tag="Soul", active=False),
        obj("small_npc_template", "Small enemy template", [0, -20, 0], [
            sprite([0.9, 1.2], "#c0392b"), trigger([0.9, 1.2]),
            {"class": "Assets.Scripts.NPC.NPCDamagePart",
             "fields": {"_damage": 10, "_type": "Small", "_hitPoints": 30,
                        "NeedInactiveOnStart": False}}],
            tag="NPC", active=False),
        obj("large_npc_template", "Large enemy template", [0, -20, 0], [
            sprite([1.4, 2], "#8e2d20"), trigger([1.4, 2]),
            {"class": "Assets.Scripts.NPC.NPCDamagePart",
             "fields": {"_damage": 25, "_type": "Large", "_hitPoints": 60,
                        "NeedInactiveOnStart": False}}],
            tag="NPC", active=False),
        obj("checkpoints", "CheckpointController", [0, 0, 0], [
            {"class": "Assets.Scripts.CheckpointController", "fields": {
                "SoulTemplate": ref("soul_template"), "SmallNPCTemplate": ref("small_npc_template"),
                "LargeNPCTemplate": ref("large_npc_template")}}]),
    ]

    # The level, left to right.
    def soul(n, x, y):
        return obj(f"soul_{n}", f"Soul {n}", [x, y, 0],
                   [sprite([0.5, 0.5], "#7fffd4"), trigger([0.5, 0.5])], tag="Soul")

    objects += [soul(1, 10, 3.2), soul(2, 11, 3.2), soul(3, 12, 3.2)]
    objects.append(obj("bean", "Bean", [14, 2.6, 0],
                       [sprite([0.4, 0.4], "#6ab04c"), trigger([0.4, 0.4])], tag="Bean"))
    objects.append(obj("box", "Box", [18, 2.8, 0],
                       [sprite([1.4, 1.4], "#a0703c"), trigger([1.4, 1.4])], tag="MobileBox"))
    objects.append(obj("enemy_1", "Small enemy", [24, 2.6, 0], [
        sprite([0.9, 1.2], "#c0392b"), trigger([0.9, 1.2]),
        {"class": "Assets.Scripts.NPC.NPCDamagePart",
         "fields": {"_damage": 10, "_type": "Small", "_hitPoints": 30,
                        "NeedInactiveOnStart": False}}], tag="NPC"))
    objects.append(obj("checkpoint_1", "Checkpoint", [27, 3, 0],
                       [sprite([0.3, 2], "#f9e79f"), trigger([0.6, 2])], tag="Checkpoint"))
    objects.append(obj("spikes", "Spikes", [31.5, 1.3, 0],
                       [sprite([3, 0.6], "#7f8c8d"), trigger([3, 0.6])], tag="DamageObject"))
    objects += [soul(4, 36, 3.2), soul(5, 37, 3.2)]
    objects.append(obj("dark", "Dark", [40, 4, 0], [trigger([6, 6])]))
    objects.append(obj("enemy_2", "Large enemy", [52, 3, 0], [
        sprite([1.4, 2], "#8e2d20"), trigger([1.4, 2]),
        {"class": "Assets.Scripts.NPC.NPCDamagePart",
         "fields": {"_damage": 25, "_type": "Large", "_hitPoints": 60,
                        "NeedInactiveOnStart": False}}], tag="NPC"))
    objects.append(obj("checkpoint_2", "Checkpoint", [58, 3, 0],
                       [sprite([0.3, 2], "#f9e79f"), trigger([0.6, 2])], tag="Checkpoint"))

    # On-screen buttons for the sword, the shot and a return to the last checkpoint.
    objects.append({"id": "canvas", "name": "Canvas", "components": [
        {"class": "Engine.Canvas"},
        {"class": "Engine.CanvasScaler",
         "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
                    "matchWidthOrHeight": 0.5}}]})
    objects += button("sword", "SwordButton", -640, "Sword", "hero",
                      "Assets.Scripts.CharacterControl", "Attack", [0.8, 0.35, 0.3, 0.7])
    objects += button("shoot", "ShootButton", -400, "Shot", "hero",
                      "Assets.Scripts.CharacterControl", "Shoot", [0.35, 0.5, 0.85, 0.7])
    objects += button("reset", "ResetButton", -160, "Reset", "checkpoints",
                      "Assets.Scripts.CheckpointController", "Reset", [0.4, 0.4, 0.4, 0.7])
    return {"objects": objects}


def main():
    write(ASSETS / "skeletons" / "legacy_hero.json", skeleton())
    frames, fx = controllers()
    write(ASSETS / "animations" / "legacy" / "hero_frames.json", frames)
    write(ASSETS / "animations" / "legacy" / "hit_fx.json", fx)
    write(ASSETS / "resources" / "Maps" / "LegacyTest.tmj", tile_map())
    # The tiles' material: the hero passes its position into it.
    write(ASSETS / "resources" / "Materials" / "LegacyTiles.json",
          {"shader": "Sprites/Default", "properties": {"_CharacterPosition": [0, 0, 0, 0]}})
    write(ASSETS / "scenes" / "LegacyTest.scene", scene())


if __name__ == "__main__":
    main()
