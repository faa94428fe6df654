#!/usr/bin/env python3
"""Writes the level "WorldTest" (assets/scenes/WorldTest.scene) and its tile map
(assets/resources/Maps/WorldTest.tmj): a short level that holds one of each object the hero
uses, each where it matters, with the HUD, the follow camera, the checkpoint snapshots, the
activation by distance and the hero's sound helper, as a level of the game has them.

From left to right: the start, a checkpoint, a box to push against a ledge so that it becomes a
step, a liana over a pit, a mushroom under a high platform, a dark zone, a stretch of slowing
dirt, a stretch of ice, the five levers (each with its door or elevator), an activation zone
that opens a door, a soul, and the finish.

Run from anywhere: python3 tools/make_world_test.py"""

import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCENE = ROOT / "assets" / "scenes" / "WorldTest.scene"
MAP = ROOT / "assets" / "resources" / "Maps" / "WorldTest.tmj"
SOUL = ROOT / "assets" / "resources" / "AdditionalObjects" / "CoinSoul.json"

WIDTH, HEIGHT = 112, 18
GROUND = 2  # the ground's top, world units (cells are 1 x 1, the map's origin at 0, 0)

HERO = "Assets.Scripts.CharacterControlling."
OBJ = "Assets.Scripts.AdditionalObjects."

objects = []


def comp(cls, fields=None, enabled=True):
    c = {"class": cls}
    if fields:
        c["fields"] = fields
    if not enabled:
        c["enabled"] = False
    return c


def obj(id_, name, components, position=(0, 0, 0), parent=None, tag=None, layer=None,
        active=True, **extra):
    o = {"id": id_, "name": name, "position": list(position), "components": components}
    if parent:
        o["parent"] = parent
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if not active:
        o["active"] = False
    o.update(extra)
    objects.append(o)
    return o


def ref(id_, component=None):
    r = {"ref": id_}
    if component is not None:
        r["component"] = component
    return r


def sprite(size, colour):
    return comp("Engine.SpriteRenderer", {"sprite": {"size": list(size), "color": colour}})


def box(size, offset=(0, 0), trigger=False):
    f = {"size": list(size)}
    if offset != (0, 0):
        f["offset"] = list(offset)
    if trigger:
        f["isTrigger"] = True
    return comp("Engine.BoxCollider2D", f)


def kinematic():
    return comp("Engine.Rigidbody2D", {"bodyType": "Kinematic", "freezeRotation": True})


def sounds(clips):
    keys = sorted(clips)
    return comp("Assets.Scripts.SoundHelperObject",
                {"StringToAudioClipDictionary": {"keys": keys, "values": [clips[k] for k in keys]}})


def identified(name):
    return comp("Assets.Scripts.ObjectIdentifier", {"name": name})


# ---------------------------------------------------------------------------------------------
# The map: solid cells as (x0, x1, y0, y1) ranges of columns and rows, end exclusive.

SOLID = [
    (0, 2, 0, HEIGHT),            # the left wall
    (2, 25, 0, GROUND),           # the start, the checkpoint, the box
    (18, 25, GROUND, GROUND + 2),  # the ledge the box makes a step to
    (30, WIDTH - 2, 0, GROUND),   # past the pit to the finish
    (40, 48, 10, 11),             # the high platform over the mushroom
    (WIDTH - 2, WIDTH, 0, HEIGHT),  # the right wall
]


def tile_map():
    cells = [[0] * WIDTH for _ in range(HEIGHT)]
    for x0, x1, y0, y1 in SOLID:
        for y in range(y0, y1):
            for x in range(x0, x1):
                cells[y][x] = 1
    # Tiled stores rows from the top.
    data = [cells[HEIGHT - 1 - row][x] for row in range(HEIGHT) for x in range(WIDTH)]
    return {"type": "map", "orientation": "orthogonal", "infinite": False,
            "width": WIDTH, "height": HEIGHT, "tilewidth": 32, "tileheight": 32,
            "tilesets": [{"firstgid": 1, "name": "placeholder"}],
            "layers": [{"type": "tilelayer", "name": "Ground", "width": WIDTH,
                        "height": HEIGHT, "x": 0, "y": 0, "data": data}]}


# ---------------------------------------------------------------------------------------------
# Level-wide objects

def level_objects():
    obj("camera", "Main Camera", [
        comp("Engine.Camera", {"orthographic": True, "orthographicSize": 7,
                               "backgroundColor": [0.55, 0.72, 0.86, 1]}),
        comp("Engine.MotionBlur", enabled=False),
        comp("Assets.Scripts.CameraFollowSquare",
             {"MaxCameraSize": 6, "Zoffset": -10, "SquareBoundsSize": 2, "AtEventDelay": 0.6}),
    ], (6, 6, -10), tag="MainCamera")
    obj("light", "Directional light", [comp("Engine.Light", {"intensity": 0.8})])
    obj("map", "Tilemap", [
        comp("Engine.Tilemap", {"mapFile": "Maps/WorldTest.tmj", "cellSize": [1, 1]}),
        comp("Engine.TilemapRenderer"),
    ], tag="Map", layer="Map")
    obj("snapshots", "SaveLoadMenu", [comp("Assets.Scripts.SaveLoadMenu")])
    obj("distance", "OptimizationManager", [comp("Assets.Scripts.OptimizationManager")])


def hud():
    def rect(x, y, w, h):
        return comp("Engine.RectTransform", {"anchoredPosition": [x, y], "sizeDelta": [w, h]})

    def fill():
        return comp("Engine.RectTransform",
                    {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})

    scaler = comp("Engine.CanvasScaler", {"uiScaleMode": "ScaleWithScreenSize",
                                          "referenceResolution": [1920, 1080],
                                          "matchWidthOrHeight": 0.5})

    def panel(id_):
        obj(id_, id_, [fill(), comp("Engine.Image", {"color": [0, 0, 0, 0.5]}),
                       comp("Engine.Animator", {"controller": "ui/hud_panel",
                                                "updateMode": "UnscaledTime"}),
                       comp("Assets.Scripts.UI.UIAnimation")], parent="CanvasPause", active=False)

    links = {k: ref(v) for k, v in {
        "LooseHpParticleTemplate": "LooseHp", "PauseScreen": "PauseScreen",
        "RestartConfirmPanel": "RestartConfirmPanel", "ADPropositionScreen": "ADPropositionScreen",
        "ToMenuConfirmPanel": "ToMenuConfirmPanel",
        "RestartWinConfirmPanel": "RestartWinConfirmPanel",
        "WinRestartButton": "WinRestartButton", "WinToMenuButton": "WinToMenuButton",
        "PauseButton": "PauseButton", "HitPoints": "HitPoints", "Souls": "Souls",
        "CanvasPlayingTransform": "CanvasPlaying", "CanvasPauseTransform": "CanvasPause",
        "BossHpHolder": "BossHpHolder", "BossHpIndicatorImage": "Bar",
        "FirstBossCheckpointObject": "FirstMark", "SecondBossCheckpointObject": "SecondMark",
        "FinalTitles": "FinalTitles", "SoulsText": "SoulsText", "ChapterText": "ChapterText",
        "BossSeparator1": "Separator1", "BossSeparator2": "Separator2"}.items()}
    obj("CanvasPlaying", "CanvasPlaying",
        [comp("Engine.Canvas"), scaler, identified("CanvasPlaying"),
         comp("Assets.Scripts.UI.UIController", links)])
    obj("PauseButton", "PauseButton",
        [rect(880, 460, 120, 120), comp("Engine.Image", {"color": [1, 1, 1, 0.8]})],
        parent="CanvasPlaying")
    obj("HitPoints", "HitPoints", [rect(-760, 460, 360, 120)], parent="CanvasPlaying")
    for i in range(3):
        obj(f"Heart{i}", f"Heart{i}", [rect(-120 + 120 * i, 0, 100, 100),
                                       comp("Engine.Image", {"color": [0.3, 0.1, 0.1, 1]})],
            parent="HitPoints")
        obj(f"Heart{i}Fill", f"Heart{i}Fill",
            [fill(), comp("Engine.Image", {"color": [0.9, 0.15, 0.2, 1]})], parent=f"Heart{i}")
    obj("Souls", "Souls", [rect(-200, 460, 300, 100)], parent="CanvasPlaying")
    obj("SoulsText", "SoulsText", [fill(), comp("Engine.Text")], parent="Souls")
    obj("ChapterText", "ChapterText", [rect(0, 460, 600, 100), comp("Engine.Text")],
        parent="CanvasPlaying")
    obj("BossHpHolder", "BossHpHolder", [rect(0, 380, 1000, 60)], parent="CanvasPlaying",
        active=False)
    obj("Bar", "Bar", [fill(), comp("Engine.Image", {"type": "Filled",
                                                     "fillMethod": "Horizontal"})],
        parent="BossHpHolder")
    obj("Separator1", "Separator1", [rect(166, 0, 8, 60)], parent="BossHpHolder")
    obj("Separator2", "Separator2", [rect(-166, 0, 8, 60)], parent="BossHpHolder")
    obj("FirstMark", "FirstMark", [rect(166, 40, 20, 20)], parent="BossHpHolder", active=False)
    obj("SecondMark", "SecondMark", [rect(-166, 40, 20, 20)], parent="BossHpHolder",
        active=False)
    obj("LooseHp", "LooseHp", [comp("Engine.ParticleSystem", {
        "main": {"loop": False, "duration": 1, "startLifetime": 2, "maxParticles": 5000},
        "emission": {"rateOverTime": 0}})], parent="CanvasPlaying", active=False)
    obj("CanvasPause", "CanvasPause", [comp("Engine.Canvas", {"sortingOrder": 1}), scaler])
    for p in ("PauseScreen", "RestartConfirmPanel", "ToMenuConfirmPanel", "ADPropositionScreen"):
        panel(p)
    obj("RestartWinConfirmPanel", "RestartWinConfirmPanel", [fill()], parent="CanvasPause",
        active=False)
    obj("WinRestartButton", "WinRestartButton", [rect(-200, -400, 300, 120)],
        parent="CanvasPause", active=False)
    obj("WinToMenuButton", "WinToMenuButton", [rect(200, -400, 300, 120)],
        parent="CanvasPause", active=False)
    obj("FinalTitles", "FinalTitles", [fill()], parent="CanvasPause", active=False)


# ---------------------------------------------------------------------------------------------
# The hero

HERO_SOUNDS = {
    "Landing": "Click", "Run_start": "Click", "Jump_1": "Jump_1", "Jump_2": "Jump_2",
    "Jump_double": "Jump_2", "hero_climb_1": "Jump_1", "hero_climb_2": "Jump_2",
    "balance_1": "Menu_up", "balance_2": "Menu_up", "balance_3": "Menu_up",
    "Shot": "Click", "Death": "Damage_4", "Seed_Pick": "Menu_up",
    "Pushing": "rotate", "Pushing_Grass": "rotate", "Climb_stones": "rotate",
    **{f"Damage_{i}": f"Damage_{i}" for i in range(1, 5)},
    **{f"Soul_{i}": "Menu_up" for i in range(1, 8)},
    **{f"Step_Wood_{i}": "Click" for i in range(1, 6)},
    **{f"Step_Metal_{i}": "Click" for i in range(1, 3)},
    **{f"Sword_{i}": "Menu_down" for i in range(1, 4)},
}


def hero():
    obj("hero", "Hero", [
        box((0.6, 1.8)),
        comp("Engine.CharacterController2D",
             {"platformMask": ["Map", "ParticlesColliders"]}),
        sounds(HERO_SOUNDS),
        comp(HERO + "FSMCharacterControl", {
            "AnimationSystem": ref("skeleton"),
            "LeftLegIkConstraint": ref("left_leg"), "LeftFootIkConstraint": ref("left_foot"),
            "RightLegIkConstraint": ref("right_leg"), "RightFootIkConstraint": ref("right_foot"),
            "BodyBoneTransform": ref("body_bone"), "ShootArmBone": ref("shoot_arm"),
            "GunBarrelTransform": ref("gun_barrel"), "ShellTemplate": ref("bullet"),
            "FxAnimTemplate": ref("dust"), "Sword": ref("sword"),
            "StepEventName": "step", "ShootEventName": "shoot",
            "SwordActivateEvent": "sword_on", "SwordDeactivateEvent": "sword_off",
            "DirtStretchEventName": "dirt_stretch",
            "PlatformsToClingMask": ["Map"], "OnIceActivatedCoeffitient": 1.2}),
    ], (4, GROUND + 0.9, 0), tag="Player")
    obj("sword", "SwordColliders", [
        kinematic(), comp("Engine.BoxCollider2D", {"size": [1.0, 1.2], "offset": [0.8, 0.1],
                                                   "isTrigger": True}, enabled=False),
        comp("Engine.BoxCollider2D", {"size": [1.8, 1.8], "offset": [0.3, 0],
                                      "isTrigger": True}, enabled=False),
        comp(HERO + "SwordController", {"RegularCollider2D": ref("sword", 2),
                                        "JumpHitCollider2D": ref("sword", 3)}),
    ], parent="hero")
    obj("body_trigger", "Body trigger", [
        kinematic(), box((0.6, 1.8), trigger=True),
        comp(HERO + "PlayerAdditinalCollider", {"Player": ref("hero")}),
    ], parent="hero", tag="GameController")
    obj("skeleton", "Skeleton", [
        comp("Engine.SkeletonAnimation", {"skeletonDataAsset": "hero", "AnimationName": "01_idle"}),
        comp("Engine.SkeletonRenderer"),
    ], (0, -0.9, 0), parent="hero")
    for id_, name, bone, x, y, other in (
            ("left_leg", "Left leg target", "l_leg_target", -0.1, 0.05, "left_foot"),
            ("left_foot", "Left foot target", "l_foot_target", 0.1, 0.02, "left_leg"),
            ("right_leg", "Right leg target", "r_leg_target", 0.1, 0.05, "right_foot"),
            ("right_foot", "Right foot target", "r_foot_target", 0.3, 0.02, "right_leg")):
        obj(id_, name, [
            comp("Engine.BoneFollower", {"skeletonAnimation": ref("skeleton"), "boneName": bone,
                                         "mode": "Override"}),
            comp(HERO + "CustomGroundConstraint", {
                "groundMask": ["Map", "ParticlesColliders"], "castDistance": 0.6,
                "groundOffset": 0.05, "additionalCheckOffset": 1,
                "AttachedAdditional": ref(other)}),
        ], (x, y, 0), parent="skeleton")
    for id_, name, bone in (("body_bone", "Body bone", "body"),
                            ("shoot_arm", "Shoot arm", "arm_shoot"),
                            ("gun_barrel", "Gun barrel", "gun")):
        obj(id_, name, [comp("Engine.BoneFollower", {"skeletonAnimation": ref("skeleton"),
                                                     "boneName": bone, "mode": "Follow"})],
            parent="skeleton")
    obj("bullet", "Bullet", [
        sprite((0.3, 0.12), "#ffd23f"), kinematic(), box((0.3, 0.12), trigger=True),
        comp(HERO + "PlayerShell", {"Speed": 15, "HitEffectTemplate": ref("bullet_hit")}),
    ], active=False)
    obj("bullet_hit", "Bullet hit", [sprite((0.5, 0.5), "#fff4b0")], active=False)
    obj("dust", "Dust", [sprite((0.8, 0.4), "#d8c8a8"),
                         comp("Engine.Animator", {"controller": "world/dust"})], active=False)


# ---------------------------------------------------------------------------------------------
# The level's objects, left to right

def lever(id_, cls, x, driven, extra, start_on, visual):
    obj(id_, cls.split(".")[-1], [
        box((1.6, 2), trigger=True),
        *visual,
        comp(OBJ + cls, {"AttachedObject": ref(driven), "isActive": start_on, **extra}),
        identified(id_),
    ], (x, GROUND + 0.9, 0), tag="Interactable Objects")


def door(id_, cls, x, fields=None, visual=None):
    obj(id_, id_, [
        box((1, 4)), *(visual or [sprite((1, 4), "#8a6d3b")]),
        comp(OBJ + cls, fields or {}),
        identified(id_),
    ], (x, GROUND + 2, 0), layer="Map")


def skeleton_door(id_, x):
    """A door whose leaf slides up on its skeletal animation "animation", with the sound "Open"."""
    door(id_, "DoorOpenedByAction", x,
         {"AnimationSystem": ref(id_ + "_skeleton"),
          "SoundEvent": {"listeners": [{"target": ref(id_),
                                        "class": "Assets.Scripts.SoundHelperObject",
                                        "method": "OnSoundEvent", "mode": "dynamic"}]}},
         [sounds({"Open": "Menu_down"})])
    obj(id_ + "_skeleton", "Door skeleton", [
        comp("Engine.SkeletonAnimation", {"skeletonDataAsset": "door"}),
        comp("Engine.SkeletonRenderer"),
    ], (0, 0, 0), parent=id_)


def elevator(id_, x, low, high):
    obj(id_, id_, [
        box((3, 0.4)), sprite((3, 0.4), "#7d8591"),
        comp(OBJ + "Elevator", {"Position1": [x, low], "Position2": [x, high], "Velocity": 2,
                                "MovingRight": True, "IsActive": False}),
        identified(id_),
    ], (x, low, 0), layer="Map", tag="Elevator")


def lever_skeleton(id_, parent):
    obj(id_, "Lever skeleton", [
        comp("Engine.SkeletonAnimation", {"skeletonDataAsset": "lever"}),
        comp("Engine.SkeletonRenderer"),
    ], (0, -0.9, 0), parent=parent)


def world_objects():
    # The checkpoint: an arrow that rises when reached, with its burst.
    obj("checkpoint", "Checkpoint", [
        box((1, 3), trigger=True),
        comp("Engine.Animator", {"controller": "world/checkpoint"}),
        comp("ParticlesAnable", {"ParticleSystem": ref("checkpoint_burst")}),
    ], (9, GROUND + 1.5, 0), tag="Checkpoint")
    obj("checkpoint_pole", "Pole", [sprite((0.1, 3), "#dddddd")], parent="checkpoint")
    obj("Flag", "Flag", [sprite((0.6, 0.4), "#cc3333")], (0.3, 0.2, 0), parent="checkpoint")
    obj("checkpoint_burst", "Checkpoint burst", [comp("Engine.ParticleSystem", {
        "main": {"duration": 0.5, "loop": False, "startLifetime": 0.6, "startSpeed": 3,
                 "startSize": 0.15, "startColor": [1, 0.9, 0.4, 1], "playOnAwake": False},
        "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 16}]},
        "shape": {"shapeType": "Circle", "radius": 0.2}})], (9, GROUND + 1, 0))

    # A box to push against the ledge: standing on it the hero reaches the ledge's top.
    obj("box", "Box", [
        comp("Engine.Rigidbody2D", {"freezeRotation": True}),
        box((1, 1)), box((1.5, 0.9), trigger=True), sprite((1, 1), "#a0522d"),
        comp(OBJ + "BoxHolder", {"HardCollider": ref("box", 2), "Rigidbody": ref("box", 1)}),
        identified("box"),
    ], (14, GROUND + 0.5, 0), tag="MobileBox", layer="ParticlesColliders")
    obj("box_reset", "Box reset", [box((2, 4), trigger=True)], (28, 0, 0), tag="BoxReset")

    # A liana over the pit between the ledge and the far ground.
    obj("liana", "Liana", [
        box((0.4, 6), trigger=True), sprite((0.2, 6), "#3d8b37"),
        comp(OBJ + "Liana.Liana", {"IsLeft": False}),
    ], (27.5, GROUND + 1, 0), tag="Interactable Objects")

    # A mushroom under the high platform.
    obj("mushroom", "Mushroom", [
        box((1.2, 0.6), (0, 0.3)), sprite((1.2, 0.8), "#c0392b"),
        sounds({"Jump_1": "Jump_1", "Jump_2": "Jump_2"}),
        comp(OBJ + "Mushroom.Mushroom", {"Strength": 0.5, "Transform": ref("mushroom")}),
    ], (37, GROUND, 0), tag="Mushroom", layer="Map")
    obj("mushroom_top", "Mushroom launch", [
        box((1.4, 0.6), trigger=True),
        comp(OBJ + "Mushroom.MushroomCollider", {"ConnectedMushroom": ref("mushroom")}),
    ], (0, 1.9, 0), parent="mushroom")

    # A dark zone over the stretch after the mushroom.
    obj("dark", "Dark zone", [box((4, 6), trigger=True)], (52, GROUND + 3, 0), tag="Dark",
        layer="Collectible")

    # Slowing dirt with its footprint piece.
    obj("dirt", "Slowing dirt", [
        box((6, 1), trigger=True), sprite((6, 0.3), "#4a3b22"),
        comp(OBJ + "SlowingDirtBuilder", {"DeformTemplate": ref("footprint")}),
    ], (59, GROUND + 0.5, 0), tag="Interactable Objects")
    obj("footprint", "Footprint", [sprite((0.5, 0.15), "#2f2515"),
                                   comp(OBJ + "DeformerHelp", {"FirstPoint": ref("fp_first"),
                                                               "SecondPoint": ref("fp_second")})],
        (0, 0, 0), active=False)
    obj("fp_first", "First point", [], parent="footprint")
    obj("fp_second", "Second point", [], parent="footprint")

    # Ice.
    obj("ice", "Ice", [kinematic(), box((8, 0.4), trigger=True), sprite((8, 0.2), "#bfe6ff"),
                       comp("WinterIce", {"Rigidbody": ref("ice", 1)})],
        (68, GROUND + 0.1, 0))

    # The five levers with what they drive.
    lever("lever_plain", "Switcher", 75, "door_plain",
          {"SoundEvent": {"listeners": [{"target": ref("lever_plain"),
                                         "class": "Assets.Scripts.SoundHelperObject",
                                         "method": "OnSoundEvent", "mode": "dynamic"}]}},
          True, [comp("Engine.Animator", {"controller": "world/lever"}),
                 sounds({"Pull": "Click"})])
    obj("Handle", "Handle", [sprite((0.15, 1), "#444444")], (0, -0.4, 0), parent="lever_plain")
    skeleton_door("door_plain", 78)

    lever("lever_swamp", "SwitcherSwamp", 81, "door_winter",
          {"StateRenderer": ref("lever_swamp", 2),
           "OnSprite": {"size": [0.6, 1], "color": "#6abf4b"},
           "OffSprite": {"size": [0.6, 1], "color": "#3b5f2a"}},
          True, [sprite((0.6, 1), "#3b5f2a")])
    door("door_winter", "WinterDoorOpenedByAction", 84)

    lever("lever_wasteland", "SwitcherWasteland", 87, "elevator_a",
          {"StateRenderer": ref("lever_wasteland", 2),
           "OnSprite": {"size": [0.6, 1], "color": "#e0a040"},
           "OffSprite": {"size": [0.6, 1], "color": "#805020"}},
          False, [sprite((0.6, 1), "#805020")])
    elevator("elevator_a", 90, GROUND + 0.2, GROUND + 6)

    lever("lever_dark_wood", "SwitcherDarkWood", 93, "door_dark_wood",
          {"AnimationSystem": ref("lever_dark_wood_skeleton")}, True,
          [sounds({"Pull": "Click"})])
    lever_skeleton("lever_dark_wood_skeleton", "lever_dark_wood")
    door("door_dark_wood", "DoorOpenedByAction", 96)

    lever("lever_winter", "SwitcherWinter", 99, "elevator_b",
          {"AnimationSystem": ref("lever_winter_skeleton")}, False, [])
    lever_skeleton("lever_winter_skeleton", "lever_winter")
    elevator("elevator_b", 101.5, GROUND + 0.2, GROUND + 5)

    # A zone that opens the last door when the hero walks in.
    obj("zone", "Activation zone", [
        box((1, 1), trigger=True),
        comp(OBJ + "ObjectsActivationTrigger", {"ObjectToSwitch": ref("door_zone"),
                                                "Activate": False, "TriggerSize": 2}),
    ], (103.5, GROUND + 1, 0), tag="Interactable Objects")
    skeleton_door("door_zone", 106)

    # A soul to collect before the finish, and the finish.
    with open(SOUL) as f:
        soul = json.load(f)["objects"]
    for o in soul:
        o = dict(o)
        o["id"] = "soul_" + o["id"]
        if "parent" in o:
            o["parent"] = "soul_" + o["parent"]
        else:
            o["position"] = [104.5, GROUND + 2.5, 0]
        for c in o.get("components", []):
            for k, v in list(c.get("fields", {}).items()):
                if isinstance(v, dict) and "ref" in v:
                    c["fields"][k] = {**v, "ref": "soul_" + v["ref"]}
        objects.append(o)
    obj("finish", "Finish", [box((1, 4), trigger=True), sprite((0.3, 4), "#ffffff")],
        (108.5, GROUND + 2, 0), tag="Finish")


def main():
    level_objects()
    hero()
    world_objects()
    hud()
    SCENE.write_text(json.dumps({"objects": objects}, indent=1) + "\n")
    MAP.write_text(json.dumps(tile_map()) + "\n")


if __name__ == "__main__":
    main()
