#!/usr/bin/env python3
"""Writes the village boss's placeholder skeletons (assets/skeletons/village_boss.json and
village_boss_splash.json), its arena map (assets/resources/Maps/VillageBossArena.tmj) and the
arena scene (assets/scenes/VillageBossArena.scene). The hero is taken from HeroTest.scene.

Run from anywhere: python3 tools/make_village_boss_arena.py

The arena, from left to right: the hero's start, the door that shuts behind the hero (x 10),
the trigger (x 14), the ram's end (x 16), the boss's stand (x 42) and the door it drives in
through (x 56). Timings of the placeholder animations are the designers' to change; the event
names are what the boss reacts to."""

import copy
import json
import pathlib

import npc_sounds

ROOT = pathlib.Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"

WIDTH, HEIGHT = 60, 16
FLOOR_ROWS = 2


def write(path, data):
    npc_sounds.add_sounds(data)  # the boss's and its helpers' voices
    path.write_text(json.dumps(data, indent=1) + "\n")


# --- skeletons ------------------------------------------------------------------------------

def anim(duration, events=(), bones=None):
    a = {"duration": duration}
    if events:
        a["events"] = [{"time": t, "name": n} for t, n in events]
    if bones:
        a["bones"] = bones
    return a


def wobble(bone, angle, duration):
    return {bone: {"rotate": [{"time": 0, "angle": 0}, {"time": duration / 2, "angle": angle},
                              {"time": duration, "angle": 0}]}}


def boss_skeleton():
    bones = [
        {"name": "root"},
        {"name": "body", "parent": "root", "y": 1.5},
        {"name": "wheel_front", "parent": "root", "x": -1.4, "y": 0.5},
        {"name": "wheel_back", "parent": "root", "x": 1.4, "y": 0.5},
        {"name": "turret", "parent": "body", "y": 1.4, "length": 1},
        {"name": "gun", "parent": "turret", "x": -1.2, "y": 0.3, "length": 1.2},
        {"name": "aim", "parent": "root", "x": -6, "y": 3},
        {"name": "rocket", "parent": "body", "x": 0.8, "y": 1.8},
        {"name": "kettle", "parent": "body", "x": -1.8, "y": 0.2},
    ]
    parts = {
        "body": (4, 2, "#7a6a4a", 0, 0),
        "wheel_front": (1, 1, "#3a3a3a", 0, 0),
        "wheel_back": (1, 1, "#3a3a3a", 0, 0),
        "turret": (1.6, 1, "#8f7d58", 0, 0),
        "gun": (1.4, 0.35, "#4a4a4a", -0.7, 0),
        "rocket": (0.5, 1.4, "#b04a2a", 0, 0),
        "kettle": (0.9, 1.1, "#a9a9a9", 0, 0),
    }
    slots = [{"name": n, "bone": n, "attachment": n} for n in parts]
    skin = {n: {n: {"x": x, "y": y, "width": w, "height": h, "color": c}}
            for n, (w, h, c, x, y) in parts.items()}
    names = ["FirstShoot", "Shoot", "ShootingFinished", "ReloadFinished", "Vulnerable",
             "Invulnerable", "Launch", "Death", "RocketParticles"]
    animations = {
        "01-Idle": anim(1, bones=wobble("turret", 2, 1)),
        "02a - Intro_Drive_In": anim(0.5, bones=wobble("body", 1, 0.5)),
        "02b - Intro_Shooter_Reveal": anim(1.333, bones={"turret": {"translate": [
            {"time": 0, "x": 0, "y": -1}, {"time": 1.333, "x": 0, "y": 0}]}}),
        "03 - Shooting": anim(1.2, [(0.2, "FirstShoot"), (0.5, "Shoot"), (0.8, "Shoot"),
                                    (1.1, "ShootingFinished")], wobble("gun", 6, 1.2)),
        "04 - Reload": anim(2.5, [(0.05, "Vulnerable"), (2.3, "ReloadFinished"),
                                  (2.4, "Invulnerable")], wobble("turret", -15, 2.5)),
        "05 - Kettle_Rush_prepare": anim(0.6, bones=wobble("kettle", 20, 0.6)),
        "06 - Kettle_Rush": anim(0.4, bones=wobble("body", 3, 0.4)),
        "07 - Kettle_Rush_stop": anim(0.5, bones=wobble("body", -4, 0.5)),
        "08 - Big_Rocket": anim(1.5, [(0.5, "Launch"), (0.55, "RocketParticles")],
                                {"rocket": {"translate": [{"time": 0, "x": 0, "y": 0},
                                                          {"time": 1.5, "x": 0, "y": 6}]}}),
        "09 - Damage": anim(0.3, bones=wobble("body", -3, 0.3)),
        "10 - Death": anim(1.0, [(0.6, "Death")], wobble("body", 8, 1.0)),
        "12 - New Raid": anim(0.8, bones=wobble("kettle", -30, 0.8)),
    }
    return {"skeleton": {"name": "village_boss"}, "bones": bones, "slots": slots,
            "skins": {"default": skin}, "events": {n: {} for n in names},
            "animations": animations}


def splash_skeleton():
    return {
        "skeleton": {"name": "village_boss_splash"},
        "bones": [{"name": "root"}, {"name": "puff", "parent": "root"}],
        "slots": [{"name": "puff", "bone": "puff"}],
        "skins": {"default": {"puff": {"puff": {"width": 1.2, "height": 0.8,
                                                 "color": "#e8dcc0"}}}},
        "animations": {
            n: {"duration": d, "slots": {"puff": {"attachment": [
                {"time": 0, "name": "puff"}, {"time": d, "name": None}]}}}
            for n, d in (("03 - Shooting", 0.3), ("05 - Kettle_Rush_prepare", 0.6),
                         ("07 - Kettle_Rush_stop", 0.5))
        },
    }


# --- map ----------------------------------------------------------------------------------

def arena_map():
    data = []
    for row_from_top in range(HEIGHT):
        row = HEIGHT - 1 - row_from_top
        for col in range(WIDTH):
            solid = row < FLOOR_ROWS or col == 0 or col == WIDTH - 1
            data.append(1 if solid else 0)
    return {"type": "map", "orientation": "orthogonal", "infinite": False, "width": WIDTH,
            "height": HEIGHT, "tilewidth": 32, "tileheight": 32,
            "layers": [{"type": "tilelayer", "name": "Ground", "width": WIDTH, "height": HEIGHT,
                        "x": 0, "y": 0, "data": data}],
            "tilesets": [{"firstgid": 1, "name": "Village", "image": "Tiles/Village.png",
                          "tilewidth": 32, "tileheight": 32, "columns": 8}]}


# --- scene --------------------------------------------------------------------------------

def obj(id_, name, components=(), parent=None, position=None, tag=None, layer=None,
        active=True, scale=None):
    o = {"id": id_, "name": name}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if parent:
        o["parent"] = parent
    if position is not None:
        o["position"] = position
    if scale is not None:
        o["scale"] = scale
    if not active:
        o["active"] = False
    o["components"] = list(components)
    return o


def comp(cls, fields=None, enabled=True):
    c = {"class": cls}
    if fields:
        c["fields"] = fields
    if not enabled:
        c["enabled"] = False
    return c


def ref(id_, component=None):
    r = {"ref": id_}
    if component is not None:
        r["component"] = component
    return r


def sprite(w, h, color, enabled=True):
    return comp("Engine.SpriteRenderer", {"sprite": {"size": [w, h], "color": color}}, enabled)


def identified(name):
    return comp("Assets.Scripts.ObjectIdentifier", {"name": name})


def rect(x, y, w, h):
    return comp("Engine.RectTransform", {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                         "anchoredPosition": [x, y], "sizeDelta": [w, h]})


def fill():
    return comp("Engine.RectTransform", {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                         "anchoredPosition": [0, 0], "sizeDelta": [0, 0]})


def hud_objects():
    links = {"PauseScreen": "PauseScreen", "RestartConfirmPanel": "RestartConfirmPanel",
             "ADPropositionScreen": "ADPropositionScreen",
             "ToMenuConfirmPanel": "ToMenuConfirmPanel",
             "RestartWinConfirmPanel": "RestartWinConfirmPanel",
             "WinRestartButton": "WinRestartButton", "WinToMenuButton": "WinToMenuButton",
             "PauseButton": "PauseButton", "HitPoints": "HitPoints", "Souls": "Souls",
             "CanvasPlayingTransform": "CanvasPlaying", "CanvasPauseTransform": "CanvasPause",
             "BossHpHolder": "BossHpHolder", "BossHpIndicatorImage": "BossBar",
             "FirstBossCheckpointObject": "FirstMark", "SecondBossCheckpointObject": "SecondMark",
             "FinalTitles": "FinalTitles", "SoulsText": "SoulsText",
             "ChapterText": "ChapterText", "BossSeparator1": "Separator1",
             "BossSeparator2": "Separator2", "LooseHpParticleTemplate": "LooseHp"}
    scaler = comp("Engine.CanvasScaler", {"uiScaleMode": "ScaleWithScreenSize",
                                          "referenceResolution": [1920, 1080]})
    objects = [
        obj("CanvasPlaying", "CanvasPlaying",
            [comp("Engine.Canvas"), scaler, identified("HUD"),
             comp("Assets.Scripts.UI.UIController", {k: ref(v) for k, v in links.items()})]),
        obj("PauseButton", "PauseButton", [rect(880, 460, 120, 120), comp("Engine.Image")],
            "CanvasPlaying"),
        obj("HitPoints", "HitPoints", [rect(-760, 460, 360, 120)], "CanvasPlaying"),
        obj("Souls", "Souls", [rect(-200, 460, 300, 100)], "CanvasPlaying"),
        obj("SoulsText", "SoulsText", [fill(), comp("Engine.Text")], "Souls"),
        obj("ChapterText", "ChapterText", [rect(0, 460, 600, 100), comp("Engine.Text")],
            "CanvasPlaying"),
        obj("BossHpHolder", "BossHpHolder", [rect(0, 380, 1000, 60)], "CanvasPlaying",
            active=False),
        obj("BossBar", "Bar", [fill(), comp("Engine.Image", {"type": "Filled",
                                                             "fillMethod": "Horizontal",
                                                             "color": "#c0392b"})],
            "BossHpHolder"),
        obj("Separator1", "Separator1", [rect(166, 0, 8, 60), comp("Engine.Image")],
            "BossHpHolder"),
        obj("Separator2", "Separator2", [rect(-166, 0, 8, 60), comp("Engine.Image")],
            "BossHpHolder"),
        obj("FirstMark", "FirstMark", [rect(166, 40, 20, 20), comp("Engine.Image")],
            "BossHpHolder", active=False),
        obj("SecondMark", "SecondMark", [rect(-166, 40, 20, 20), comp("Engine.Image")],
            "BossHpHolder", active=False),
        obj("LooseHp", "LooseHp", [comp("Engine.ParticleSystem", {
            "main": {"loop": False, "duration": 1, "startLifetime": 2, "maxParticles": 5000},
            "emission": {"rateOverTime": 0}})], "CanvasPlaying", active=False),
        obj("CanvasPause", "CanvasPause", [comp("Engine.Canvas", {"sortingOrder": 1}),
                                           copy.deepcopy(scaler)]),
    ]
    for panel in ("PauseScreen", "RestartConfirmPanel", "ToMenuConfirmPanel",
                  "ADPropositionScreen", "RestartWinConfirmPanel", "FinalTitles"):
        objects.append(obj(panel, panel, [fill()], "CanvasPause", active=False))
    objects.append(obj("WinRestartButton", "WinRestartButton", [rect(-200, -400, 300, 120)],
                       "CanvasPause", active=False))
    objects.append(obj("WinToMenuButton", "WinToMenuButton", [rect(200, -400, 300, 120)],
                       "CanvasPause", active=False))
    for i in range(3):
        heart = f"Heart{i}"
        objects.append(obj(heart, heart, [rect(-120 + 120 * i, 0, 100, 100)], "HitPoints"))
        objects.append(obj(heart + "Fill", heart + "Fill", [fill(), comp("Engine.Image")], heart))
    return objects


def hero_objects():
    scene = json.loads((ASSETS / "scenes" / "HeroTest.scene").read_text())
    wanted = {}
    for o in scene["objects"]:
        if o["id"] == "hero" or o.get("parent") in wanted or o["id"] in ("bullet", "bullet_hit", "dust"):
            wanted[o["id"]] = copy.deepcopy(o)
    hero = wanted["hero"]
    hero["position"] = [4, 2.9, 0]
    hero["components"].append(identified("Hero"))
    return list(wanted.values())


def door(id_, x, name):
    # Open at the start: hidden and not blocking until it is shut.
    return obj(id_, name, [sprite(1, 6, "#5a3d1e", enabled=False),
                           comp("Engine.BoxCollider2D", {"size": [1, 6]}, enabled=False),
                           comp("Assets.Scripts.AdditionalObjects.DoorOpenedByAction",
                                {"IsActive": False}),
                           identified(name)],
               position=[x, 5, 0], layer="Map")


def boss_objects():
    boss_fields = {
        "_hitPoints": 30, "_damage": 1, "_type": "Boss", "_canBounce": False, "RunSpeed": 12,
        "FightZone": ref("zone"), "AnimationSystem": ref("boss_skeleton"),
        "SplashAnimation": ref("boss_splash"), "SplashShootPosition": [-2.4, 0.3, -0.01],
        "ShootTransformForSplash": ref("boss_muzzle"), "BaseTransformForSplash": ref("boss_base"),
        "CharacterBone": ref("boss_body_bone"), "TargetBone": ref("boss_target"),
        "RocketBones": [ref("boss_rocket")], "CornRainObject": ref("corn_rain"),
        "ShellFollowTemplate": ref("corn_shell"), "WatchConstraint": ref("boss_aim"),
        "GunpointTransforms": [ref("boss_muzzle")],
        "PositionToReachTransform": ref("boss_stand"), "DoorToClose": ref("door_boss"),
        "TailParticleObject": ref("boss_tail"), "PartsToMove": [ref("boss_wheel")],
        "CollidersToEnalbeForDeath": [ref("boss_wheel", 2)],
    }
    part = lambda id_, name, size, offset, npc, extra=(): obj(  # noqa: E731
        id_, name, [comp("Engine.Rigidbody2D", {"bodyType": "Kinematic", "freezeRotation": True}),
                    comp("Engine.BoxCollider2D", {"size": size, "offset": offset,
                                                  "isTrigger": True})] + list(extra) + [
                    comp("Assets.Scripts.NPC.NPCAdditionalPart",
                         {"_connectedNpcObject": ref(npc)})],
        "boss", tag="NPCPart")
    return [
        obj("boss", "VillageBoss",
            [comp("Engine.BoxCollider2D", {"size": [4, 3], "offset": [0, 1.5]}),
             comp("Engine.CharacterController2D", {"platformMask": ["Map"]}),
             comp("Assets.Scripts.NPC.Bosses.Village_Boss_NPC", boss_fields),
             identified("VillageBoss")],
            position=[48, 2.05, 0], tag="NPC", active=False),
        obj("boss_skeleton", "Skeleton",
            [comp("Engine.SkeletonAnimation", {"skeletonDataAsset": "village_boss"}),
             comp("Engine.SkeletonRenderer")], "boss"),
        obj("boss_body_bone", "Body bone",
            [comp("Engine.BoneFollower", {"skeletonAnimation": ref("boss_skeleton"),
                                          "boneName": "body"})], "boss_skeleton"),
        obj("boss_muzzle", "Muzzle",
            [comp("Engine.BoneFollower", {"skeletonAnimation": ref("boss_skeleton"),
                                          "boneName": "gun"})], "boss_skeleton"),
        obj("boss_aim", "Aim",
            [comp("Engine.BoneFollower", {"skeletonAnimation": ref("boss_skeleton"),
                                          "boneName": "aim", "mode": "Override"}),
             comp("Assets.Scripts.NPC.Bosses.WatchConstraint")], "boss_skeleton"),
        obj("boss_rocket", "Rocket",
            [comp("Engine.BoneFollower", {"skeletonAnimation": ref("boss_skeleton"),
                                          "boneName": "rocket"})], "boss_skeleton"),
        obj("boss_tail", "Rocket tail", [sprite(0.3, 1.2, "#ffb347")], "boss_rocket",
            position=[0, -1, 0], active=False),
        obj("boss_wheel", "Front wheel",
            [comp("Engine.Rigidbody2D", {"bodyType": "Kinematic", "simulated": False}),
             comp("Engine.CircleCollider2D", {"radius": 0.5}, enabled=False),
             comp("Engine.BoneFollower", {"skeletonAnimation": ref("boss_skeleton"),
                                          "boneName": "wheel_front"})], "boss_skeleton"),
        obj("boss_base", "Splash base", [], "boss", position=[-2.2, 0, 0]),
        obj("boss_splash", "Splash",
            [comp("Engine.SkeletonAnimation", {"skeletonDataAsset": "village_boss_splash"}),
             comp("Engine.SkeletonRenderer"),
             comp("Assets.Scripts.NPC.Bosses.VillageBossSplashHelper",
                  {"AnimationSystem": ref("boss_splash")})], "boss_base"),
        part("boss_hull", "Hull hit box", [4, 2.4], [0, 1.5], "boss"),
        # The turret's own hit box passes its hits on to the boss.
        part("boss_turret_hit", "Turret hit box", [1.8, 1.2], [0, 3.4], "boss_turret_hit",
             [comp("Assets.Scripts.NPC.Bosses.VillageBossColliderHelper",
                   {"ConnecterBossNpc": ref("boss"), "_type": "Boss", "_hitPoints": 1})]),
        obj("boss_target", "Target", [], None, position=[20, 3, 0]),
        obj("boss_stand", "Boss stand", [], None, position=[42, 2.05, 0]),
        obj("area_min", "Arena min", [], None, position=[16, 2.05, 0]),
        obj("area_max", "Arena max", [], None, position=[44, 2.05, 0]),
    ]


def weapon_objects():
    def damage_object(id_, name, size, color, life, extra):
        return obj(id_, name,
                   [sprite(size[0], size[1], color),
                    comp("Engine.Rigidbody2D", {"bodyType": "Kinematic"}),
                    comp("Engine.BoxCollider2D", {"size": size, "isTrigger": True}),
                    comp("Assets.Scripts.AdditionalObjects.DamageObjectHolder",
                         {"DestroyOnTime": life, "Damage": 1, "RemoveDamageOnCollision": True,
                          "DestructionNeededOnLvlLoad": True})] + extra,
                   tag="DamageObject", active=False)
    shell = damage_object("corn_shell", "Corn shell", [0.5, 0.3], "#e5c100", 8,
                          [comp("Assets.Scripts.NPC.Bosses.CornShellFollow",
                                {"smoothDampTime": 9, "DmgHolder": ref("corn_shell", 4)})])
    shell["components"][3]["fields"]["ParticleSystemObject"] = ref("corn_shell_boom")
    boom = obj("corn_shell_boom", "Boom", [sprite(0.8, 0.8, "#ff8c00"),
                                           comp("Assets.Scripts.NPC.Bosses.VillageBossShellHelper")],
               "corn_shell", active=False)
    falling = lambda id_, color: damage_object(  # noqa: E731
        id_, "Corn", [0.6, 0.3], color, 4,
        [comp("Engine.Rigidbody2D", {"bodyType": "Dynamic", "gravityScale": 0.6})])
    corn_a = falling("corn_a", "#f4d03f")
    corn_b = falling("corn_b", "#d4ac0d")
    for corn in (corn_a, corn_b):
        corn["components"][1] = corn["components"].pop()
    rain = obj("corn_rain", "Corn rain",
               [comp("Assets.Scripts.NPC.Bosses.CornRain",
                     {"SubrainsCount": 2, "CornTemplates": [ref("corn_a"), ref("corn_b")],
                      "MinPosition": [17, 14], "MaxPosition": [41, 14]})], active=False)
    return [shell, boom, corn_a, corn_b, rain]


def arena_scene():
    objects = [
        obj("camera", "Main Camera", [comp("Engine.Camera", {
            "orthographic": True, "orthographicSize": 10,
            "backgroundColor": [0.62, 0.74, 0.82, 1]})], tag="MainCamera",
            position=[27, 9.5, -10]),
        obj("light", "Directional light", [comp("Engine.Light")]),
        obj("map", "Tilemap", [comp("Engine.Tilemap", {"mapFile": "Maps/VillageBossArena.tmj",
                                                       "cellSize": [1, 1]}),
                               comp("Engine.TilemapRenderer")], tag="Map", layer="Map",
            position=[0, 0]),
        obj("floor_view", "Ground view", [sprite(WIDTH, FLOOR_ROWS, "#5b4a36")],
            position=[WIDTH / 2, FLOOR_ROWS / 2, 1]),
        obj("saves", "SaveLoadMenu", [comp("Assets.Scripts.SaveLoadMenu")]),
    ]
    # The music as the first scene has it; opened from the menu, the arena keeps that one.
    boot = json.loads((ASSETS / "scenes" / "Boot.scene").read_text())
    objects += [copy.deepcopy(o) for o in boot["objects"] if o["id"] == "audio"]
    objects += hero_objects()
    objects += hud_objects()
    objects += [door("door_entry", 10, "Arena door"), door("door_boss", 56, "Boss door")]
    objects.append(obj("zone", "BossFightZone",
                       [comp("Engine.Rigidbody2D", {"bodyType": "Kinematic"}),
                        comp("Engine.BoxCollider2D", {"size": [2, 8], "isTrigger": True}),
                        comp("Assets.Scripts.NPC.Bosses.BossFightZone",
                             {"DoorToClose": ref("door_entry"), "Boss": ref("boss"),
                              "AreaMin": ref("area_min"), "AreaMax": ref("area_max")}),
                        identified("BossFightZone")],
                       position=[14, 5, 0]))
    objects += boss_objects()
    objects += weapon_objects()
    return {"objects": objects}


def main():
    write(ASSETS / "skeletons" / "village_boss.json", boss_skeleton())
    write(ASSETS / "skeletons" / "village_boss_splash.json", splash_skeleton())
    write(ASSETS / "resources" / "Maps" / "VillageBossArena.tmj", arena_map())
    write(ASSETS / "scenes" / "VillageBossArena.scene", arena_scene())


if __name__ == "__main__":
    main()
