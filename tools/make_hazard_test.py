#!/usr/bin/env python3
"""Writes the hazard test level: the scene assets/scenes/HazardTest.scene, its tile map
assets/resources/Maps/HazardTest.tmj and the breakable door's template
assets/resources/AdditionalObjects/BreakDoor.json (a restore makes a destroyed door again from it).

Run from anywhere: python3 tools/make_hazard_test.py

The hero and its hit boxes come from the hero's test level (assets/scenes/HeroTest.scene). From
the start to the right: a breakable door, an arrow trap whose arrows leave a wall, a falling rock,
an icicle, a fracturing platform over a pit, breakable ice, a spinning wheel, swimming spikes, a
laser stopped by a block, rising roots, a little spider, and a bean with a puddle whose village
tree reaches a high ledge."""

import copy
import json
import pathlib

root = str(pathlib.Path(__file__).resolve().parent.parent / "assets") + "/"
hero = json.load(open(root + 'scenes/HeroTest.scene'))
keep = ['light', 'hero', 'sword', 'body_trigger', 'skeleton', 'left_leg', 'left_foot', 'right_leg',
        'right_foot', 'body_bone', 'shoot_arm', 'gun_barrel', 'bullet', 'bullet_hit', 'dust']
objs = [o for o in hero['objects'] if o['id'] in keep]
for o in objs:
    if o['id'] == 'hero':
        o["position"] = [5.5, 2.9, 0]

W, H = 130, 14
GROUND_TOP = 2
# Tile rows: 0 is the top; a ground tile covers world y 0..2 (rows H-2 and H-1).
grid = [[0] * W for _ in range(H)]
def fill(x0, x1, y0, y1):  # world cells [x0, x1) x [y0, y1)
    for x in range(x0, x1):
        for y in range(y0, y1):
            grid[H - 1 - y][x] = 1
fill(0, W, 0, 1)
fill(0, 36, 1, 2)
fill(40, W, 1, 2)          # a pit from 36 to 40 under the fracturing platform
fill(0, 1, 2, 12)          # walls at both ends
fill(W - 1, W, 2, 12)
fill(19, 20, 2, 6)         # the wall the arrows come from
fill(72, 73, 2, 6)         # the block that stops the laser
fill(101, 106, 9, 10)      # a ledge reached from the bean tree
tmj = {"type": "map", "orientation": "orthogonal", "infinite": False, "width": W, "height": H,
       "tilewidth": 32, "tileheight": 32,
       "layers": [{"type": "tilelayer", "name": "Ground", "width": W, "height": H, "x": 0, "y": 0,
                   "data": [c for row in grid for c in row]}],
       "tilesets": [{"firstgid": 1, "name": "placeholder"}]}
json.dump(tmj, open(root + 'resources/Maps/HazardTest.tmj', 'w'))

def sprite(size, color):
    return {"class": "Engine.SpriteRenderer", "fields": {"sprite": {"size": size, "color": color}}}
def box(size, offset=(0, 0), trigger=False):
    f = {"size": list(size), "offset": list(offset)}
    if trigger: f["isTrigger"] = True
    return {"class": "Engine.BoxCollider2D", "fields": f}
def body(kind="Kinematic", gravity=1):
    return {"class": "Engine.Rigidbody2D", "fields": {"bodyType": kind, "gravityScale": gravity,
                                                       "freezeRotation": True}}
def helper(keys, values=None):
    return {"class": "Assets.Scripts.SoundHelperObject",
            "fields": {"StringToAudioClipDictionary": {"keys": keys, "values": values or ["Damage_1"] * len(keys)}}}
def ident(name, template=""):
    return {"class": "Assets.Scripts.ObjectIdentifier", "fields": {"name": name, "templateName": template}}
def obj(id, name, pos, comps, **kw):
    o = {"id": id, "name": name, "position": list(pos), "components": comps}
    o.update(kw)
    return o
A = "Assets.Scripts.AdditionalObjects."

objs.insert(0, obj("camera", "Main Camera", [8, 6, -10], [
    {"class": "Engine.Camera", "fields": {"orthographic": True, "orthographicSize": 7,
                                          "backgroundColor": [0.55, 0.72, 0.86, 1]}},
    {"class": "Engine.MotionBlur", "enabled": False},
    {"class": "Assets.Scripts.CameraFollowSquare", "fields": {"PlayerTransform": {"ref": "hero"}}}],
    tag="MainCamera"))
objs.insert(2, obj("map", "Tilemap", [0, 0], [
    {"class": "Engine.Tilemap", "fields": {"mapFile": "Maps/HazardTest.tmj", "cellSize": [1, 1]}},
    {"class": "Engine.TilemapRenderer"}], tag="Map", layer="Map"))
objs.append(obj("save_load", "SaveLoadMenu", [0, 0], [{"class": "Assets.Scripts.SaveLoadMenu"}]))
objs.append(obj("audio", "AudioManager", [0, 0], [{"class": "Assets.Scripts.Audio.AudioManager"}]))

# The ground that stops falling rocks lies along the level's floor.
objs.append(obj("rock_floor", "Rock floor", [W / 2, 1.5], [box((W, 1))], layer="ParticlesColliders"))

# --- Breakable door (x 9.5), also kept as a template for snapshot restores.
door = [
    obj("door", "Break door", [9.5, GROUND_TOP], [
        box((0.8, 3), (0, 1.5), True), box((0.6, 3), (0, 1.5)), helper(["Break"]),
        {"class": A + "DoorBreak", "fields": {"Bodies": [{"ref": "door_top"}, {"ref": "door_bottom"}],
                                             "Animation": {"ref": "door_skeleton"}}},
        ident("Break door", "AdditionalObjects/BreakDoor")], tag="Breakable", layer="Map"),
    obj("door_skeleton", "Skeleton", [0, 0], [
        {"class": "Engine.SkeletonAnimation", "fields": {"skeletonDataAsset": "break_door"}},
        {"class": "Engine.SkeletonRenderer"}], parent="door"),
    obj("door_top", "Top piece", [0, 2.2], [body("Dynamic", 0), sprite([0.7, 1.2], "#5e3f24"),
        {"class": "Engine.CircleCollider2D", "fields": {"radius": 0.3, "isTrigger": True}}], parent="door"),
    obj("door_bottom", "Bottom piece", [0, 0.8], [body("Dynamic", 0), sprite([0.7, 1.2], "#6e4a2a"),
        {"class": "Engine.CircleCollider2D", "fields": {"radius": 0.3, "isTrigger": True}}], parent="door"),
]
objs += door
tmpl = copy.deepcopy(door)
for o in tmpl:
    if o["id"] == "door": o["position"] = [0, 0]
json.dump({"objects": tmpl}, open(root + 'resources/AdditionalObjects/BreakDoor.json', 'w'), indent=1)

# --- Arrow trap (button at 14, holes in the wall at 19).
objs += [
    obj("arrow", "Arrow", [0, -20], [body("Dynamic", 0), box((0.6, 0.08), trigger=True),
        sprite([0.6, 0.08], "#d9d2c5"), {"class": A + "DestroyOnTime", "fields": {"Lifetime": 3}}],
        tag="DamageObject", active=False),
    obj("holes", "Arrow holes", [18.9, 0], [helper(["Arrows"], ["Jump_2"])]),
    obj("muzzle_1", "Muzzle", [0, 2.6], [], parent="holes"),
    obj("muzzle_2", "Muzzle", [0, 3.3], [], parent="holes"),
    obj("muzzle_3", "Muzzle", [0, 4.0], [], parent="holes"),
    obj("arrow_button", "Arrow trap", [14, GROUND_TOP], [
        box((1, 0.3), (0, 0.15), True), sprite([1, 0.2], "#8c2f2f"), helper(["Button"], ["Click"]),
        {"class": A + "ArrowTrap", "fields": {
            "ShootFromTransforms": [{"ref": "muzzle_1"}, {"ref": "muzzle_2"}, {"ref": "muzzle_3"}],
            "ShellTemplate": {"ref": "arrow"}, "HolesTransform": {"ref": "holes"},
            "ArrowSprites": [{"size": [0.6, 0.08], "color": "#e8e1d3"}, {"size": [0.6, 0.08], "color": "#d8cbb2"},
                             {"size": [0.6, 0.08], "color": "#c9bca2"}]}}],
        tag="Interactable Objects"),
]

# --- Falling rock (x 24) with a lifetime, and the icicle (x 30).
objs += [
    obj("rock_shadow", "Rock shadow", [24, 2.05, 0.5], [sprite([1, 0.2], "#00000066")], scale=[1, 1, 1]),
    obj("rock", "Falling rock", [24, 11], [
        body("Kinematic"), box((0.8, 0.8), trigger=True), helper(["Rock"], ["Damage_2"]),
        {"class": A + "FallingRock", "fields": {
            "ShadowTransform": {"ref": "rock_shadow"}, "SpriteRenderer": {"ref": "rock", "component": 5},
            "Sprites": [{"size": [0.8, 0.8], "color": "#7a7a7a"}, {"size": [0.8, 0.8], "color": "#8a8478"}],
            "ParticleSystem": {"ref": "rock_burst"}}},
        sprite([0.8, 0.8], "#7a7a7a"),
        {"class": A + "DamageObjectHolder", "fields": {"DestroyOnTime": 30}}], tag="DamageObject"),
    obj("rock_burst", "Rock burst", [0, 0], [
        {"class": "Engine.ParticleSystem", "fields": {
            "main": {"duration": 0.6, "loop": False, "startLifetime": 0.5, "startSpeed": 3,
                     "startSize": 0.15, "startColor": [0.5, 0.5, 0.5, 1]},
            "emission": {"rateOverTime": 40}}}], parent="rock", active=True),
    obj("icicle", "Icicle", [30, 8], [
        body("Dynamic"), box((0.3, 1)), box((0.4, 1.1), trigger=True), sprite([0.3, 1], "#bfe6ff"),
        helper(["Drop", "Land"], ["Jump_1", "Damage_3"]),
        {"class": A + "WinterIcicle", "fields": {
            "Rigidbody": {"ref": "icicle"}, "Transform": {"ref": "icicle"},
            "FallStartParticlesObject": {"ref": "icicle_start"}, "FallEndParticlesObject": {"ref": "icicle_end"}}},
        ident("Icicle", "")]),
    obj("icicle_start", "Icicle start", [30, 8.5], [sprite([0.5, 0.1], "#ffffff")], active=False),
    obj("icicle_end", "Icicle end", [30, 2.1], [sprite([0.8, 0.1], "#dff3ff")], active=False),
]

# --- Fracturing platform over the pit (x 36..40).
objs += [
    obj("fractured", "Fractured platform", [38, GROUND_TOP], [
        box((4, 0.4), (0, 0.2), True), helper(["Down_1", "Down_2", "Up_1", "Up_2"]),
        {"class": A + "FracturedPlatform", "fields": {
            "TriggerCollider2D": {"ref": "fractured", "component": 1},
            "AnimationSystem": {"ref": "fractured_skeleton"}, "Transform": {"ref": "fractured"}}}],
        tag="Interactable Objects"),
    obj("fractured_skeleton", "Skeleton", [0, 0], [
        {"class": "Engine.SkeletonAnimation", "fields": {"skeletonDataAsset": "platform_crack"}},
        {"class": "Engine.SkeletonRenderer"}], parent="fractured"),
    obj("fractured_solid", "Platform solid", [0, 0], [
        box((4, 0.5), (0, -0.25)),
        {"class": "Engine.BoneFollower", "fields": {"skeletonAnimation": {"ref": "fractured_skeleton"},
                                                   "boneName": "platform", "mode": "Follow"}}],
        parent="fractured_skeleton", layer="Map"),
]

# --- Breakable ice (x 46).
objs += [
    obj("ice", "Breakable ice", [46, GROUND_TOP], [
        box((0.8, 3), (0, 1.5)), box((1.6, 3), (0, 1.5), True), sprite([0.8, 3], "#cdeeff"),
        {"class": A + "BreakableIce", "fields": {"ParticleSystem": {"ref": "ice_shatter"}}},
        ident("Breakable ice")], layer="Map"),
    obj("ice_shatter", "Ice shatter", [0, 1.5], [
        {"class": "Engine.ParticleSystem", "fields": {
            "main": {"duration": 0.8, "loop": False, "startLifetime": 0.7, "startSpeed": 4,
                     "startSize": 0.15, "startColor": [0.85, 0.95, 1, 1]},
            "emission": {"rateOverTime": 60}}},
        {"class": A + "SelfDestruct", "fields": {"selfdestruct_in": 2}}], parent="ice", active=False),
]

# --- Moving hazards: wheel (52), spikes (60), laser (66), roots (78), spider (86).
objs += [
    obj("wheel", "Death wheel", [52, 4.5], [sprite([0.6, 0.6], "#555555"),
        {"class": A + "DeathWheel", "fields": {"RotationSpeed": 120}}]),
    obj("blade", "Blade", [1.8, 0], [body(), box((0.8, 0.8), trigger=True), sprite([0.8, 0.8], "#b0b0b0")],
        parent="wheel", tag="DamageObject"),
    obj("spikes", "Swimming spikes", [60, 5.2], [body(), box((0.7, 0.7), trigger=True),
        sprite([0.7, 0.7], "#7b3f99"),
        {"class": A + "SpikesSwim", "fields": {"Size": 1.5, "TimeOffset": 0.4, "Transform": {"ref": "spikes"}}}],
        tag="DamageObject"),
    obj("laser_impact", "Laser impact", [0, -20], [sprite([0.4, 0.4], "#ffef9e")], active=False),
    obj("laser", "Laser", [65.5, 2.6], [box((1, 0.5), trigger=True),
        {"class": A + "Laser", "fields": {
            "LaserLength": 10, "Transform": {"ref": "laser"}, "LengthTransform": {"ref": "laser_beam"},
            "EffectTemplate": {"ref": "laser_impact"}, "BoxCollider2D": {"ref": "laser", "component": 1},
            "LayerMask": ["Map"], "_xEffectTransforms": [{"ref": "laser_glow"}]}}], tag="DamageObject"),
    obj("laser_beam", "Beam", [0, 0], [], parent="laser", euler=[0, 0, -90], scale=[1, 2.5, 1]),
    obj("laser_beam_look", "Beam look", [0, 2], [sprite([0.15, 4], "#ff3b3b")], parent="laser_beam"),
    obj("laser_glow", "Beam glow", [0, 0], [], parent="laser"),
    obj("roots", "Roots", [78, GROUND_TOP], [{"class": A + "RootsNature", "fields": {
        "roots": [{"ref": "root_1"}, {"ref": "root_2"}]}}]),
    obj("root_1", "Root", [-0.5, 0.7], [body(), box((0.4, 1.4), trigger=True)], parent="roots",
        tag="DamageObject", active=False),
    obj("root_1_look", "Root look", [0, 0], [sprite([0.4, 1.4], "#4d3a22"), {"class": "Engine.Animator", "fields": {"controller": "world/roots"}}],
        parent="root_1"),
    obj("root_2", "Root", [0.5, 0.6], [body(), box((0.4, 1.2), trigger=True)], parent="roots",
        tag="DamageObject", active=False),
    obj("root_2_look", "Root look", [0, 0], [sprite([0.4, 1.2], "#5a4428"), {"class": "Engine.Animator", "fields": {"controller": "world/roots"}}],
        parent="root_2"),
    obj("spider", "Little spider", [86, 8], [helper(["Spider_1", "Spider_2"]),
        {"class": A + "DarkWoodLittleSpider", "fields": {
            "DelayNeeded": True, "OnStartTimeOffset": 0.5, "DelayBetweenCycle": 1,
            "AnimationSystem": {"ref": "spider_skeleton"}, "ColliderTransform": {"ref": "spider_collider"},
            "TentHolderTransform": {"ref": "spider_top"}, "TargetTransform": {"ref": "spider_bottom"}}}]),
    obj("spider_skeleton", "Skeleton", [0, 0], [
        {"class": "Engine.SkeletonAnimation", "fields": {"skeletonDataAsset": "little_spider"}},
        {"class": "Engine.SkeletonRenderer"}], parent="spider"),
    obj("spider_top", "Thread top", [0, 0], [], parent="spider"),
    obj("spider_bottom", "Thread bottom", [0, -4.8], [], parent="spider"),
    obj("spider_collider", "Spider collider", [86, 8], [body(), box((0.6, 0.5), trigger=True)],
        tag="DamageObject"),
]

# --- Bean, puddle and the village tree (x 92..100).
branch = lambda id, pos, size: obj(id, "Branch", pos, [
    {"class": "Engine.BoxCollider2D", "enabled": False, "fields": {"size": list(size)}},
    sprite(list(size), "#3f7a2d")], parent="tree", layer="Map", tag="Tree")
objs += [
    obj("bean", "Bean", [90, 2.6], [box((0.4, 0.4), trigger=True), sprite([0.3, 0.4], "#8bd17c")], tag="Bean"),
    obj("puddle", "Puddle", [96, GROUND_TOP], [box((2, 0.6), (0, 0.3), True), sprite([2, 0.15], "#4a7fb0"),
        helper(["Used"], ["Click"]),
        {"class": A + "Puddle", "fields": {"AttachedTree": {"ref": "tree"}, "BeanIndicator": {"ref": "bean_indicator"}}},
        ident("Puddle")], tag="Interactable Objects"),
    obj("bean_indicator", "Bean indicator", [96, 3.5], [sprite([0.3, 0.3], "#b4f0a0")], active=False),
    obj("tree_roots", "Tree roots", [98, 1], [sprite([1.2, 0.4], "#4d3a22")]),
    obj("tree", "Bean tree", [98, 2], [sprite([0.6, 9], "#356b27"), helper(["Grow"], ["Jump_1"]),
        {"class": A + "BeanTreeBuilder", "fields": {
            "TreeSize": 3, "Roots": {"ref": "tree_roots"}, "BottomPart": {"ref": "tree"},
            "Branches": [{"Height": 3, "IsLeft": True, "Type": "First", "Object": {"ref": "branch_1"}},
                         {"Height": 5.5, "IsLeft": False, "Type": "Fecond", "Object": {"ref": "branch_2"}},
                         {"Height": 8, "IsLeft": False, "Type": "Third", "Object": {"ref": "branch_3"}}]}},
        ident("Bean tree")], tag="Tree"),
    branch("branch_1", [-1.2, 1.0], (2, 0.3)),
    branch("branch_2", [1.2, 3.5], (2, 0.3)),
    branch("branch_3", [1.2, 6.0], (2, 0.3)),
]
scene = {"objects": objs}
json.dump(scene, open(root + 'scenes/HazardTest.scene', 'w'), indent=1)
print(len(objs))
