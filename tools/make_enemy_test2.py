#!/usr/bin/env python3
"""Writes the second enemy test level and what its enemies are made of: the placeholder
skeletons assets/skeletons/winter_bear.json, wasteland_golem.json and winter_crystal.json, the
templates assets/resources/Enemies/WinterBear.json, Wasteland_Golem_Large.json and
WinterCrystal.json, the tile map assets/resources/Maps/EnemyTest2.tmj and the scene
assets/scenes/EnemyTest2.scene.

Run from anywhere: python3 tools/make_enemy_test2.py

The hero and the level managers come from the first enemy test level (EnemyTest.scene). From the
start to the right: a winter bear in a room whose far wall stops its charge, a wasteland golem
between two walls, and two winter crystals that fire to the left: the first freely at the hero
coming from the golem's room, the second at a pillar that stops its beam."""

import copy
import json
import pathlib
import sys

TOOLS = pathlib.Path(__file__).resolve().parent
ASSETS = TOOLS.parent / "assets"
sys.path.insert(0, str(TOOLS))
from make_look_levels import autotile, world_tileset  # noqa: E402
import npc_sounds  # noqa: E402

NPC = "Assets.Scripts.NPC."


def write(path, data, indent=1):
    npc_sounds.add_sounds(data)  # the enemies' voices
    if path.suffix == ".scene":
        npc_sounds.give_audio(data)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=indent) + "\n")


# --- Skeletons: placeholder shapes with every animation and event the enemies read.

def bone_keys(**bones):
    return {name: {"rotate": [{"time": t, "angle": a} for t, a in keys]}
            for name, keys in bones.items()}


def bear_skeleton():
    return {
        "skeleton": {"name": "winter_bear"},
        # It faces left (towards -x), as every enemy does at a positive scale.
        "bones": [{"name": "root"}, {"name": "hip", "parent": "root", "y": 0.75},
                  {"name": "body", "parent": "hip", "length": 1.2},
                  {"name": "head", "parent": "body", "x": -1.1, "y": 0.35},
                  {"name": "f_leg", "parent": "hip", "x": -0.45, "rotation": -90, "length": 0.7},
                  {"name": "b_leg", "parent": "hip", "x": 0.45, "rotation": -90, "length": 0.7}],
        "slots": [{"name": "b_leg", "bone": "b_leg", "attachment": "leg"},
                  {"name": "f_leg", "bone": "f_leg", "attachment": "leg"},
                  {"name": "body", "bone": "body", "attachment": "body"},
                  {"name": "head", "bone": "head", "attachment": "head"}],
        "skins": {"default": {
            "b_leg": {"leg": {"x": 0.35, "width": 0.7, "height": 0.35, "color": "#c9d6df"}},
            "f_leg": {"leg": {"x": 0.35, "width": 0.7, "height": 0.35, "color": "#dfe8ee"}},
            "body": {"body": {"x": 0.0, "width": 1.8, "height": 1.0, "color": "#eef4f7"}},
            "head": {"head": {"x": 0.0, "width": 0.6, "height": 0.55, "color": "#f7fbfd"}}}},
        "events": {"Step": {}, "start_shuttle": {}, "back_shuttle": {}, "stop_shuttle": {}},
        "animations": {
            "idle": {"duration": 1.4, "bones": {"hip": {"translate": [
                {"time": 0, "x": 0, "y": 0}, {"time": 0.7, "x": 0, "y": -0.04},
                {"time": 1.4, "x": 0, "y": 0}]}}},
            "walk": {"duration": 1.0, "events": [{"time": 0.25, "name": "Step"},
                                                 {"time": 0.75, "name": "Step"}],
                     "bones": bone_keys(f_leg=[(0, 0), (0.5, 25), (1.0, 0)],
                                        b_leg=[(0, 0), (0.5, -25), (1.0, 0)])},
            # Rears up, dashes out at start_shuttle (0.46 s), waits, runs back at back_shuttle.
            "attack": {"duration": 1.6,
                       "events": [{"time": 0.3, "name": "start_shuttle"},
                                  {"time": 0.9, "name": "back_shuttle"},
                                  {"time": 1.5, "name": "stop_shuttle"}],
                       "bones": bone_keys(body=[(0, 0), (0.25, 15), (0.4, -10), (0.9, -10),
                                                (1.5, 0)],
                                          f_leg=[(0, 0), (0.45, 40), (0.75, -20), (1.2, 30),
                                                 (1.6, 0)])},
            "hit": {"duration": 0.35, "bones": bone_keys(body=[(0, 0), (0.15, 12), (0.35, 0)])},
            "death": {"duration": 0.8, "bones": bone_keys(body=[(0, 0), (0.8, -80)])},
        },
    }


def golem_skeleton():
    return {
        "skeleton": {"name": "wasteland_golem"},
        "bones": [{"name": "root"}, {"name": "hip", "parent": "root", "y": 1.0},
                  {"name": "body", "parent": "hip", "rotation": 90, "length": 1.1},
                  {"name": "head", "parent": "body", "x": 1.25},
                  {"name": "arm", "parent": "body", "x": 0.9, "rotation": 110, "length": 1.0},
                  {"name": "fist", "parent": "arm", "x": 1.0},
                  {"name": "l_leg", "parent": "hip", "x": -0.3, "rotation": -90, "length": 1.0},
                  {"name": "r_leg", "parent": "hip", "x": 0.3, "rotation": -90, "length": 1.0}],
        "slots": [{"name": "l_leg", "bone": "l_leg", "attachment": "leg"},
                  {"name": "r_leg", "bone": "r_leg", "attachment": "leg"},
                  {"name": "body", "bone": "body", "attachment": "body"},
                  {"name": "head", "bone": "head", "attachment": "head"},
                  {"name": "arm", "bone": "arm", "attachment": "arm"},
                  {"name": "fist", "bone": "fist", "attachment": "fist"}],
        "skins": {"default": {
            "l_leg": {"leg": {"x": 0.5, "width": 1.0, "height": 0.45, "color": "#8a6a4a"}},
            "r_leg": {"leg": {"x": 0.5, "width": 1.0, "height": 0.45, "color": "#8a6a4a"}},
            "body": {"body": {"x": 0.55, "width": 1.2, "height": 1.4, "color": "#a9825a"}},
            "head": {"head": {"x": 0.25, "width": 0.6, "height": 0.6, "color": "#c49a6c"}},
            "arm": {"arm": {"x": 0.5, "width": 1.0, "height": 0.35, "color": "#94704c"}},
            "fist": {"fist": {"x": 0.15, "width": 0.5, "height": 0.5, "color": "#6e5036"}}}},
        # "death" is read by the golem but emitted by none of its animations: the damaged state
        # runs the death itself.
        "events": {"Step": {}, "hit": {}, "HitAnimationFinished": {}, "death": {}},
        "animations": {
            "idle": {"duration": 1.6, "bones": {"hip": {"translate": [
                {"time": 0, "x": 0, "y": 0}, {"time": 0.8, "x": 0, "y": -0.05},
                {"time": 1.6, "x": 0, "y": 0}]}}},
            "walk": {"duration": 1.2, "events": [{"time": 0.3, "name": "Step"},
                                                 {"time": 0.9, "name": "Step"}],
                     "bones": bone_keys(l_leg=[(0, 0), (0.6, 20), (1.2, 0)],
                                        r_leg=[(0, 0), (0.6, -20), (1.2, 0)])},
            "run": {"duration": 0.7, "events": [{"time": 0.17, "name": "Step"},
                                                {"time": 0.52, "name": "Step"}],
                    "bones": bone_keys(l_leg=[(0, 0), (0.35, 35), (0.7, 0)],
                                       r_leg=[(0, 0), (0.35, -35), (0.7, 0)])},
            "attack_1": {"duration": 0.9, "events": [{"time": 0.35, "name": "hit"},
                                                     {"time": 0.8, "name": "HitAnimationFinished"}],
                         "bones": bone_keys(arm=[(0, 0), (0.25, 50), (0.4, -100), (0.9, 0)])},
            "attack_2": {"duration": 1.0, "events": [{"time": 0.4, "name": "hit"},
                                                     {"time": 0.9, "name": "HitAnimationFinished"}],
                         "bones": bone_keys(arm=[(0, 0), (0.3, -60), (0.45, 90), (1.0, 0)],
                                            body=[(0, 0), (0.45, -15), (1.0, 0)])},
            "hit": {"duration": 0.3, "bones": bone_keys(body=[(0, 0), (0.15, 10), (0.3, 0)])},
        },
    }


def crystal_skeleton():
    return {
        "skeleton": {"name": "winter_crystal"},
        "bones": [{"name": "root"}, {"name": "base", "parent": "root", "y": 0.2},
                  {"name": "core", "parent": "base", "rotation": 90, "length": 1.2},
                  {"name": "left_shard", "parent": "base", "x": -0.35, "y": 0.3, "rotation": 110},
                  {"name": "right_shard", "parent": "base", "x": 0.35, "y": 0.3, "rotation": 70}],
        "slots": [{"name": "left_shard", "bone": "left_shard", "attachment": "shard"},
                  {"name": "right_shard", "bone": "right_shard", "attachment": "shard"},
                  {"name": "core", "bone": "core", "attachment": "core"}],
        "skins": {"default": {
            "left_shard": {"shard": {"x": 0.3, "width": 0.6, "height": 0.25, "color": "#9fd8f0"}},
            "right_shard": {"shard": {"x": 0.3, "width": 0.6, "height": 0.25, "color": "#9fd8f0"}},
            "core": {"core": {"x": 0.6, "width": 1.2, "height": 0.7, "color": "#c8f0ff"}}}},
        "events": {"laser_on": {}, "laser_off": {}, "death_fall": {}},
        "animations": {
            "idle": {"duration": 2.0, "bones": {"core": {"scale": [
                {"time": 0, "x": 1, "y": 1}, {"time": 1.0, "x": 1.04, "y": 0.97},
                {"time": 2.0, "x": 1, "y": 1}]}}},
            # Charges, fires from laser_on to laser_off, settles.
            "attack": {"duration": 1.6, "events": [{"time": 0.4, "name": "laser_on"},
                                                   {"time": 1.3, "name": "laser_off"}],
                       "bones": bone_keys(left_shard=[(0, 0), (0.4, 20), (1.3, 20), (1.6, 0)],
                                          right_shard=[(0, 0), (0.4, -20), (1.3, -20), (1.6, 0)])},
            "hit": {"duration": 0.4, "bones": bone_keys(core=[(0, 0), (0.15, 8), (0.4, 0)])},
            "death": {"duration": 0.8, "events": [{"time": 0.3, "name": "death_fall"}],
                      "bones": bone_keys(core=[(0, 0), (0.3, -10), (0.8, -10)])},
        },
    }


# --- Templates.

def comp(cls, **fields):
    c = {"class": cls}
    if fields:
        c["fields"] = fields
    return c


def box(size, offset=(0, 0), trigger=False):
    f = {"size": list(size)}
    if offset != (0, 0):
        f["offset"] = list(offset)
    if trigger:
        f["isTrigger"] = True
    return comp("Engine.BoxCollider2D", **f)


def sprite(size, color):
    return comp("Engine.SpriteRenderer", sprite={"size": list(size), "color": color})


def obj(id, name, comps, parent=None, position=None, **kw):
    o = {"id": id, "name": name}
    o.update({k: v for k, v in kw.items() if k in ("tag", "active", "layer")})
    if parent:
        o["parent"] = parent
    if position is not None:
        o["position"] = list(position)
    for k in ("euler", "scale"):
        if k in kw:
            o[k] = kw[k]
    o["components"] = comps
    return o


def ref(id, component=None):
    r = {"ref": id}
    if component is not None:
        r["component"] = component
    return r


def hit_box(size, offset):
    return obj("hit", "Hit box", [box(size, offset, True),
                                  comp(NPC + "NPCAdditionalPart", _connectedNpcObject=ref("npc"))],
               parent="npc", tag="NPCPart")


def skeleton(asset, y):
    return obj("skeleton", "Skeleton", [comp("Engine.SkeletonAnimation", skeletonDataAsset=asset),
                                        comp("Engine.SkeletonRenderer"),
                                        comp(NPC + "ActivationHelper", Npc=ref("npc"))],
               parent="npc", position=[0, y, 0])


def ragdoll_part(id, name, bone, size):
    return obj(id, name, [comp("Engine.BoneFollower", skeletonAnimation=ref("skeleton"),
                               boneName=bone, mode="Follow"),
                          comp("Engine.Rigidbody2D", bodyType="Kinematic", simulated=False),
                          box(size, trigger=True)], parent="skeleton")


def ident(name):
    return comp("Assets.Scripts.ObjectIdentifier", name=name, templateName="Enemies/" + name)


def bear_template():
    return {"objects": [
        obj("npc", "WinterBear", [
            box((1.8, 1.4)), comp("Engine.CharacterController2D", platformMask=["Map"]),
            comp(NPC + "WinterBear", _hitPoints=5, _damage=1, AnimationSystem=ref("skeleton"),
                 ShieldObject=ref("shield")),
            ident("WinterBear")], tag="NPC"),
        hit_box((1.8, 2.0), (0, 0.4)),
        skeleton("winter_bear", -0.7),
        # Its frozen armour, which the bullet only sparks on; it falls off at death.
        obj("shield", "Ice armour", [sprite((1.2, 0.3), "#b3e5fc")], parent="npc",
            position=[0, 0.6, 0]),
    ]}


def golem_template():
    # Its origin lies half a unit below its feet: the hero it sees stands about 1.4 above it.
    return {"objects": [
        obj("npc", "Wasteland_Golem_Large", [
            box((1.4, 2.4), (0, 1.7)), comp("Engine.CharacterController2D", platformMask=["Map"]),
            comp(NPC + "Wasteland_Golem_Large", _hitPoints=6, _damage=1, _type="Large",
                 AnimationSystem=ref("skeleton"), ShieldObject=ref("shield"),
                 DamageParts=[ref("fists", 4)],
                 PartsToMove=[ref("body", 2), ref("head", 2), ref("arm", 2)]),
            ident("Wasteland_Golem_Large")], tag="NPC"),
        hit_box((1.4, 2.3), (0, 1.65)),
        skeleton("wasteland_golem", 0.5),
        ragdoll_part("body", "Body part", "body", (1.0, 1.2)),
        ragdoll_part("head", "Head part", "head", (0.5, 0.5)),
        ragdoll_part("arm", "Arm part", "arm", (0.9, 0.35)),
        obj("fists", "Fists", [comp("Engine.Rigidbody2D", bodyType="Kinematic"),
                               box((1.6, 1.4), (-1.4, 1.8), True),
                               comp(NPC + "NPCAdditionalPart", _connectedNpcObject=ref("fists")),
                               comp(NPC + "NPCDamagePart", _hitPoints=1, _type="Damage")],
            parent="npc", tag="NPCPart"),
        obj("shield", "Stone plate", [sprite((0.9, 0.9), "#7d6b58")], parent="npc",
            position=[0, 2.0, 0]),
    ]}


def crystal_template():
    return {"objects": [
        obj("npc", "WinterCrystal", [
            comp("Engine.Rigidbody2D", bodyType="Kinematic"), box((1.0, 1.6), (0, 0.8), True),
            comp(NPC + "WinterCrystal", _hitPoints=3, _damage=1, AnimationSystem=ref("skeleton"),
                 LaserEffectObject=ref("laser"), LaserLengthTransform=ref("laser_length"),
                 MainLaserTransform=ref("laser_core"), RevertTransforms=[ref("glint")],
                 PartsToMove=[ref("left_shard", 2), ref("right_shard", 2)]),
            ident("WinterCrystal")], tag="NPC"),
        hit_box((1.0, 2.0), (0, 1.0)),
        skeleton("winter_crystal", 0),
        ragdoll_part("left_shard", "Left shard", "left_shard", (0.5, 0.25)),
        ragdoll_part("right_shard", "Right shard", "right_shard", (0.5, 0.25)),
        obj("glint", "Glint", [sprite((0.25, 0.25), "#ffffff")], parent="npc",
            position=[0.2, 1.3, 0]),
        # The beam: off until "laser_on"; it starts inside the crystal at its gun height.
        obj("laser", "Beam", [comp("Engine.Rigidbody2D", bodyType="Kinematic"),
                              box((8, 0.5), (4, 0), True),
                              comp(NPC + "WinterCrystalLaser", Transform=ref("laser"),
                                   LengthTransform=ref("laser_length"),
                                   EffectTemplate=ref("laser_impact"),
                                   AttachedToCrystal=ref("npc", 3), BoxCollider2D=ref("laser", 2),
                                   _xEffectTransforms=[ref("laser_glow")])],
            parent="npc", position=[-0.5, 1.2, 0], tag="DamageObject", active=False),
        obj("laser_length", "Beam length", [], parent="laser", euler=[0, 0, -90]),
        obj("laser_look", "Beam look", [sprite((0.2, 4), "#7fe3ff")], parent="laser_length",
            position=[0, 2, 0]),
        obj("laser_core", "Beam core", [sprite((0.3, 0.3), "#e6fbff")], parent="laser"),
        obj("laser_glow", "Beam glow", [], parent="laser"),
        obj("laser_impact", "Beam impact", [sprite((0.5, 0.5), "#dff8ff")], parent="npc",
            active=False),
    ]}


# --- The level.

W, H = 112, 18


def level_map():
    grid = [[0] * W for _ in range(H)]

    def fill(x0, x1, y0, y1):  # world cells [x0, x1) x [y0, y1)
        for x in range(x0, x1):
            for y in range(y0, y1):
                grid[H - 1 - y][x] = 1
    fill(0, W, 0, 2)           # the floor, its top at y = 2
    fill(0, 1, 2, 16)          # the outer walls
    fill(W - 1, W, 2, 16)
    fill(36, 37, 2, 4)         # the wall that ends the bear's room (and its charge)
    fill(64, 65, 2, 4)         # the wall that ends the golem's room
    fill(100, 101, 2, 5)       # the pillar that stops the second crystal's beam
    layer = {"type": "tilelayer", "name": "Ground", "width": W, "height": H, "x": 0, "y": 0,
             "data": [c for row in grid for c in row]}
    layer["data"] = autotile(layer, W, H)
    return {"type": "map", "orientation": "orthogonal", "infinite": False, "width": W,
            "height": H, "tilewidth": 32, "tileheight": 32, "layers": [layer],
            "tilesets": [world_tileset("Ice")]}


def rename(objects, prefix, position, scale=None):
    """The template's objects as scene objects: ids prefixed, the root at `position`."""
    ids = {o["id"] for o in objects}
    out = copy.deepcopy(objects)

    def fix(v):
        if isinstance(v, dict):
            if "ref" in v and v["ref"] in ids:
                v["ref"] = prefix + "_" + v["ref"]
            for x in v.values():
                fix(x)
        elif isinstance(v, list):
            for x in v:
                fix(x)
    for o in out:
        fix(o["components"])
        if o.get("parent") in ids:
            o["parent"] = prefix + "_" + o["parent"]
        o["id"] = prefix + "_" + o["id"]
    out[0]["position"] = list(position)
    if scale:
        out[0]["scale"] = scale
    return out


def level(templates):
    first = json.loads((ASSETS / "scenes" / "EnemyTest.scene").read_text())["objects"]
    keep = {"camera", "light", "map", "hero", "bullet", "bullet_hit", "managers"}
    objects, kept = [], set()
    for o in first:
        if o["id"] in keep or o.get("parent") in kept:
            kept.add(o["id"])
            objects.append(copy.deepcopy(o))
    for o in objects:
        if o["id"] == "map":
            o["components"][0]["fields"]["mapFile"] = "Maps/EnemyTest2.tmj"
        if o["id"] == "hero":
            o["position"] = [5, 2.9, 0]
        if o["id"] == "camera":
            o["position"] = [8, 6, -10]
            o["components"][0]["fields"]["backgroundColor"] = [0.72, 0.84, 0.93, 1]
    # The enemies stand with their feet on the ground they are drawn on.
    objects += rename(templates["WinterBear"], "bear", [26, 2.7, 0])
    objects += rename(templates["Wasteland_Golem_Large"], "golem", [52, 1.5, 0])
    objects += rename(templates["WinterCrystal"], "crystal", [76, 2, 0], scale=[-1, 1, 1])
    objects += rename(templates["WinterCrystal"], "crystal_b", [106, 2, 0], scale=[-1, 1, 1])
    return {"objects": objects}


def main():
    write(ASSETS / "skeletons" / "winter_bear.json", bear_skeleton(), None)
    write(ASSETS / "skeletons" / "wasteland_golem.json", golem_skeleton(), None)
    write(ASSETS / "skeletons" / "winter_crystal.json", crystal_skeleton(), None)
    templates = {"WinterBear": bear_template()["objects"],
                 "Wasteland_Golem_Large": golem_template()["objects"],
                 "WinterCrystal": crystal_template()["objects"]}
    for name, objects in templates.items():
        write(ASSETS / "resources" / "Enemies" / f"{name}.json", {"objects": objects})
    write(ASSETS / "resources" / "Maps" / "EnemyTest2.tmj", level_map())
    write(ASSETS / "scenes" / "EnemyTest2.scene", level(templates))
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
