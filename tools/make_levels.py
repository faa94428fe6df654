#!/usr/bin/env python3
"""Builds the playable levels from their tile maps: for every level listed in LEVELS it reads
assets/resources/Maps/<Level>.tmj (drawn in the Tiled editor: tile layers for the ground, the
one-way platforms and the decoration, object layers that place the game's objects by template
name) and writes the level's scene assets/scenes/<Level>.scene with what every level holds (the
follow camera with its parallax background, the audio and music, the checkpoint snapshots, the
activation by distance, the HUD) and one copy of each placed template.

Run from anywhere after changing a map or a template: python3 tools/make_levels.py
A new map can be started from its draft: python3 tools/make_levels.py --draft Level_1_4
(the chapter's drafts file, tools/village_drafts.py for chapter 1; this overwrites the map).
See docs/making-levels.md."""

import argparse
import copy
import importlib
import json
import pathlib
import sys

TOOLS = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(TOOLS))

import make_look_levels as look  # noqa: E402
import make_world_test as world_test  # noqa: E402
import npc_sounds  # noqa: E402

ROOT = TOOLS.parent / "assets"
MAPS = ROOT / "resources" / "Maps"
TEMPLATES = ROOT / "resources"
SCENES = ROOT / "scenes"

# The chapters built from maps: the world whose art and sky its levels show, the file of its
# maps' first drafts, and the boss arena whose scene is its tenth level.
CHAPTERS = {
    1: ("Village", "village_drafts", "VillageBossArena"),
    2: ("Swamp", "swamp_drafts", "SwampBossArena"),
    3: ("Desert", "desert_drafts", "ScorpionBossArena"),
    4: ("DarkWoods", "dark_woods_drafts", "DarkWoodBossArena"),
    5: ("Ice", "ice_drafts", "WinterBossArena"),
}
LEVELS = {f"Level_{c}_{n}": world for c, (world, _, _) in CHAPTERS.items() for n in range(1, 10)}
ARENAS = {f"Level_{c}_10": (arena, world) for c, (world, _, arena) in CHAPTERS.items()}
SKIES = {cfg["world"]: cfg["sky"] for cfg in look.LEVELS.values()}
# What a boss level changes of its arena: a background that stands still (the winter arena's
# camera hangs under the arena's animator, with no follow camera to track).
STILL_BACKGROUND = {"WinterBossArena"}
ONE_WAY_LAYER = look.ONE_WAY_LAYER
# Where the hero of a boss level starts (x, and y when the arena's own start is not on its ground).
ARENA_STARTS = {"VillageBossArena": (11.5, None), "DarkWoodBossArena": (6, 4.9)}
# An arena's own background, which the world's replaces.
ARENA_OWN_ART = {"floor_view", "sky", "bg_sky", "bg_far", "bg_mid", "bg_near"}


class LevelError(Exception):
    pass


# ---------------------------------------------------------------------------------------------
# Templates

def load_template(path):
    file = TEMPLATES / f"{path}.json"
    if not file.exists():
        raise LevelError(f"there is no template \"{path}\" (assets/resources/{path}.json)")
    return json.loads(file.read_text())["objects"]


def retarget(value, prefix):
    """The value with every {"ref": id} renamed into the copy's ids."""
    if isinstance(value, dict):
        if "ref" in value and isinstance(value["ref"], str) and value["ref"].startswith("@"):
            # "@id": an object of the level itself (the HUD's tutorial mask, for example).
            return {**value, "ref": value["ref"][1:]}
        if "ref" in value and isinstance(value["ref"], (str, int)):
            return {**value, "ref": f"{prefix}{value['ref']}"}
        if "listeners" in value:
            return {**value, "listeners": [retarget(l, prefix) for l in value["listeners"]]}
        return {k: retarget(v, prefix) for k, v in value.items()}
    if isinstance(value, list):
        return [retarget(v, prefix) for v in value]
    return value


def stand_height(root):
    """How far above its feet a template without its own position has its origin: so that the
    bottom of its first box collider (its body) stands on the point."""
    for c in root.get("components", []):
        if c["class"] == "Engine.BoxCollider2D":
            f = c.get("fields", {})
            return f.get("size", [1, 1])[1] / 2 - f.get("offset", [0, 0])[1]
    return 0


def typed(prop):
    value = prop.get("value")
    if prop.get("type") == "string" and isinstance(value, str) and value[:1] in "[{":
        try:
            return json.loads(value)
        except json.JSONDecodeError:
            return value
    return value


def instantiate(template, prefix, position, props, where, placed_roots=None):
    """A copy of the template's objects with ids under `prefix`, its root at `position`.
    Properties "<Class>.<field>" set a field of the root's component of that (short) class;
    "name", "active" and "scale" set the root's own; "size" a trigger's box size. A property of
    Tiled's type "object" names another placed object (its id): the field refers to that copy's
    root, looked up in `placed_roots` (Tiled id -> root id in the scene)."""
    objects = copy.deepcopy(load_template(template))
    # The first top object is the one placed; other top objects (inactive pieces the root
    # copies, such as the hero's bullet) keep their own positions.
    root = next((o for o in objects if "parent" not in o), None)
    if root is None:
        raise LevelError(f"{where}: the template \"{template}\" has no top object")
    for o in objects:
        o["id"] = f"{prefix}{o['id']}"
        if "parent" in o:
            o["parent"] = f"{prefix}{o['parent']}"
        for c in o.get("components", []):
            if "fields" in c:
                c["fields"] = retarget(c["fields"], prefix)
    offset = root.get("position") or [0, stand_height(root), 0]
    root["position"] = [position[0] + offset[0], position[1] + offset[1],
                        offset[2] if len(offset) > 2 else 0]
    for prop in props:
        name, value = prop["name"], typed(prop)
        if prop.get("type") == "object":
            target = (placed_roots or {}).get(value)
            if target is None:
                raise LevelError(f"{where}: the property \"{prop['name']}\" names the object "
                                 f"{value}, which is not on the map")
            value = {"ref": f"@{target}"}
        if name in ("name", "active", "scale", "tag"):
            root[name] = value
            continue
        if name == "size":
            box = next((c for c in root["components"] if c["class"] == "Engine.BoxCollider2D"),
                       None)
            if box is None:
                raise LevelError(f"{where}: \"size\" needs a box collider on the template")
            box.setdefault("fields", {})["size"] = value
            # A child named "Fill" is the zone's look: its sprite takes the same size.
            for o in objects:
                if o.get("parent") == root["id"] and o.get("name") == "Fill":
                    for c in o.get("components", []):
                        if c["class"] == "Engine.SpriteRenderer":
                            c["fields"]["sprite"]["size"] = value
            continue
        cls, _, field = name.rpartition(".")
        comp = next((c for c in root.get("components", [])
                     if c["class"] == cls or c["class"].split(".")[-1] == cls), None)
        if not cls or comp is None:
            raise LevelError(f"{where}: the property \"{name}\" names no component of "
                             f"\"{template}\" (use <Class>.<field>)")
        comp.setdefault("fields", {})[field] = retarget(value, prefix) \
            if isinstance(value, dict) and "ref" in value else value
    return objects


# ---------------------------------------------------------------------------------------------
# The map

def read_map(level):
    path = MAPS / f"{level}.tmj"
    if not path.exists():
        raise LevelError(f"there is no map {path.relative_to(ROOT.parent)}")
    tmj = json.loads(path.read_text())
    for t in tmj.get("tilesets", []):
        if not t.get("image"):
            raise LevelError(f"{path.name}: the tileset \"{t.get('name')}\" has no image")
    return tmj


def map_properties(tmj):
    return {p["name"]: typed(p) for p in tmj.get("properties", [])}


def placed_objects(tmj, level):
    """(template, position, properties, where) for every object of the map's object layers,
    in the layers' order. Positions are world units: a point (or a tile object's bottom) is
    where the object stands, a rectangle's centre is where it sits."""
    tw, th = tmj["tilewidth"], tmj["tileheight"]
    height = tmj["height"] * th
    out = []

    def walk(layers):
        for layer in layers:
            if layer.get("type") == "group":
                walk(layer.get("layers", []))
            if layer.get("type") != "objectgroup":
                continue
            for o in layer.get("objects", []):
                template = o.get("type") or o.get("class") or ""
                where = f"{level}.tmj: layer \"{layer.get('name')}\", object {o.get('id')}"
                if not template:
                    raise LevelError(f"{where}: the object has no class (the template's name)")
                x, y = o["x"] / tw, (height - o["y"]) / th
                w, h = o.get("width", 0) / tw, o.get("height", 0) / th
                if w > 0 and h > 0 and not o.get("point"):
                    x, y = x + w / 2, y - h / 2
                props = list(o.get("properties", []))
                if w > 0 and h > 0 and not o.get("point") and \
                        not any(p["name"] == "size" for p in props):
                    props.append({"name": "size", "type": "string", "value": [w, h]})
                out.append((template, (x, y), props, where, o.get("id")))

    walk(tmj["layers"])
    return out


# ---------------------------------------------------------------------------------------------
# The scene

def background(world, width, height, cam_at, sizes=((34, 24), (48, 24), (48, 24), (48, 24)),
               origin=None):
    """The parallax layers of the world (sky, far, middle, near), the sun, the clouds over the
    map's width and the light rays, and the camera's Background component that moves them.
    `origin` is where the map's corner lies when the map is not drawn from (0, 0)."""
    objects = []
    layer_names = ("Sky", "Far", "Mid", "Near")
    component = {"class": "Assets.Scripts.Background", "fields": {
        "Backgrounds": [{"ref": f"bg_{n.lower()}"} for n in layer_names],
        "ParallaxScales": [0, 0.2, 0.5, 1],
        "AdditionalParallaxes": [{"ParallaxVector": [0.3, 0.1], "Transform": {"ref": "clouds"}}],
        "LightFx": {"ref": "light_fx"}}}
    for k, (n, size) in enumerate(zip(layer_names, sizes)):
        objects += look.background_layer(f"bg_{n.lower()}", n, f"Backgrounds/{world}/{n}",
                                         list(size), [cam_at[0], cam_at[1], 40 - 10 * k],
                                         -40 + 10 * k, whole=k == 0)
    sun = look.sprite("sun", "Sun", "Effects/Sun", [2.5, 2.5], [9, 5.5, 0], -39, parent="bg_sky")
    sun["components"][0]["fields"]["color"] = look.SUNS[world]
    objects.append(sun)
    objects.append({"id": "clouds", "name": "Clouds", "position": [0, 0, 30]})
    count = max(4, width // 12)
    for k in range(count):
        # Spread evenly with a fixed jitter so that rebuilding keeps the same sky.
        x = (k + 0.5) * width / count + ((k * 7) % 5 - 2)
        y = height - 6 + (k * 5) % 4
        if origin:
            x, y = x + origin[0], y + origin[1]
        objects.append(look.sprite(f"cloud_{k}", "Cloud", "Effects/Fog",
                                   [5 + (k * 3) % 4, 2 + (k % 3) * 0.5],
                                   [x, y, 0], -35, parent="clouds"))
    rays_y = height - 6 + (origin[1] if origin else 0)
    objects.append({"id": "light_fx", "name": "LightFx", "position": [cam_at[0] + 4, rays_y, 0],
                    "components": [{"class": "Assets.Scripts.LightFx", "fields": {
                        "ChangeSpeed": 0.5, "Parts": [{"ref": f"ray_{k}"} for k in range(3)]}}]})
    for k in range(3):
        objects.append(look.sprite(f"ray_{k}", "Light ray", "Effects/LightRay", [3, 11],
                                   [-4 + 4 * k, 0, 0], 20, parent="light_fx",
                                   material={"shader": "Sprites/Additive"},
                                   euler=[0, 0, -12 + 6 * k]))
    return component, objects


def level_frame(level, world, tmj, start):
    """What every level holds besides its placed objects."""
    width, height = tmj["width"], tmj["height"]
    props = map_properties(tmj)
    cam_at = [start[0] + 6, start[1] + 3]
    parallax, art = background(world, width, height, cam_at)
    objects = [{
        "id": "camera", "name": "Main Camera", "tag": "MainCamera",
        "position": [cam_at[0], cam_at[1], -10],
        "components": [
            {"class": "Engine.Camera", "fields": {
                "orthographic": True, "orthographicSize": 6,
                "backgroundColor": props.get("sky", SKIES.get(world, [0.55, 0.75, 0.92, 1]))}},
            {"class": "Engine.MotionBlur", "enabled": False},
            {"class": "Assets.Scripts.CameraFollowSquare",
             "fields": {"MaxCameraSize": 7, "Zoffset": -10, "SquareBoundsSize": 2,
                        "AtEventDelay": 0.6}},
            parallax]}]
    objects.append({"id": "light", "name": "Directional light",
                    "components": [{"class": "Engine.Light", "fields": {"intensity": 0.8}}]})
    objects.append(look.audio_object())
    objects += art
    objects.append({"id": "map", "name": "Map", "tag": "Map", "layer": "Map", "position": [0, 0],
                    "components": look.map_view(level, world, props.get("dark"))})
    objects += level_effects(props, width)
    objects.append({"id": "snapshots", "name": "SaveLoadMenu",
                    "components": [{"class": "Assets.Scripts.SaveLoadMenu"}]})
    objects.append({"id": "distance", "name": "OptimizationManager",
                    "components": [{"class": "Assets.Scripts.OptimizationManager"}]})
    objects += hud()
    return objects


def level_effects(props, width):
    """The effects a map asks for by its properties: "fireflies" (groups of fireflies over the
    level) and "webs" (webs drifting up in front of and behind the level)."""
    objects = []
    if props.get("fireflies"):
        objects += look.firefly_objects(max(8, width // 12), max(13, width // 8))
    if props.get("webs"):
        # Under the camera, so that they drift up wherever the hero goes: the front pair at the
        # view's left, the back pair at its right.
        objects += look.web_objects([0, 0, 12], ((-11, 4), (-11, -4), (8, 5), (8, -3)),
                                    (0.25, 0.5), parent="camera")
    return objects


def hud():
    """The HUD of the level test (hearts, souls, chapter, boss bar, pause panels) with its
    buttons made to work: pause, resume, restart and menu with their confirmations, and the win
    screen's restart and menu."""
    world_test.objects = []
    world_test.hud()
    objects = world_test.objects

    def on_click(method):
        return {"class": "Engine.Button", "fields": {"onClick": {"listeners": [{
            "target": {"ref": "CanvasPlaying"}, "class": "Assets.Scripts.UI.UIController",
            "method": method, "mode": "none"}]}, "highlightedColor": [0.9, 0.9, 0.9, 1],
            "pressedColor": [0.7, 0.7, 0.7, 1]}}

    def label(parent, key):
        return {"id": f"{parent}_label", "name": "Label", "parent": parent, "components": [
            {"class": "Engine.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                         "sizeDelta": [0, 0]}},
            {"class": "Engine.Text", "fields": {"text": key, "fontSize": 44, "color": "#ffffff",
                                                "alignment": "MiddleCenter",
                                                "raycastTarget": False}},
            {"class": "LocalizedText", "fields": {"key": key}}]}

    def button(id_, parent, x, y, key, method, colour="#3f6f3a"):
        return [{"id": id_, "name": id_, "parent": parent, "components": [
            {"class": "Engine.RectTransform", "fields": {"anchoredPosition": [x, y],
                                                         "sizeDelta": [320, 110]}},
            {"class": "Engine.Image", "fields": {"color": colour}}, on_click(method)]},
            label(id_, key)]

    by_id = {o["id"]: o for o in objects}
    by_id["PauseButton"]["components"].append(on_click("Pause"))
    for id_, method, key in (("WinRestartButton", "WinRestartConfirm", "Restart"),
                             ("WinToMenuButton", "ReturnToMenuOk", "Menu")):
        by_id[id_]["components"] += [{"class": "Engine.Image", "fields": {"color": "#3f6f3a"}},
                                     on_click(method)]
        objects.append(label(id_, key))
    panels = {
        "PauseScreen": [("pause_resume", 0, 140, "Close", "ResumeButtonClick"),
                        ("pause_restart", 0, 0, "Restart", "Restart"),
                        ("pause_menu", 0, -140, "Menu", "ReturnToMenu")],
        "RestartConfirmPanel": [("restart_yes", -200, -100, "Yes", "RestartOk"),
                                ("restart_no", 200, -100, "No", "RestartNotOk")],
        "ToMenuConfirmPanel": [("menu_yes", -200, -100, "Yes", "ReturnToMenuOk"),
                               ("menu_no", 200, -100, "No", "ReturnToMenuNotOk")],
        "RestartWinConfirmPanel": [("win_restart_yes", -200, -100, "Yes", "RestartOk"),
                                   ("win_restart_no", 200, -100, "No", "WinRestartNotOk")],
        "ADPropositionScreen": [("ad_yes", -200, -100, "Yes", "ConfirmWatchAd"),
                                ("ad_no", 200, -100, "No", "DeclineWatchAd")],
    }
    for panel, buttons in panels.items():
        for id_, x, y, key, method in buttons:
            objects += button(id_, panel, x, y, key, method)

    # What the tutorial points of a level use: the mask that darkens all but the spots, the
    # blocker under a taught button, and the prompt (an arrow over the place; with a gamepad the
    # text instead).
    objects.append({"id": "TutorialMask", "name": "Mask", "parent": "CanvasPlaying",
                    "active": False, "components": [
                        {"class": "Engine.RectTransform", "fields": {
                            "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                        {"class": "Engine.Image", "fields": {
                            "color": [0, 0, 0, 0.7],
                            "material": {"shader": "Custom/TutorialMask"}}},
                        {"class": "Assets.Scripts.Tutorial.ShadedViewMaskController"}]})
    objects.append({"id": "TutorialBlocker", "name": "Blocker", "parent": "CanvasPlaying",
                    "active": False, "components": [
                        {"class": "Engine.RectTransform", "fields": {
                            "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                        {"class": "Engine.Image", "fields": {"color": [0, 0, 0, 0]}}]})
    objects.append({"id": "TutorialPrompt", "name": "Prompt", "active": False, "components": []})
    objects.append({"id": "TutorialArrow", "name": "Arrow", "parent": "TutorialPrompt",
                    "position": [0, 1.2, 0], "euler": [0, 0, 45], "components": [
                        {"class": "Engine.SpriteRenderer", "fields": {
                            "sprite": {"size": [0.6, 0.6], "color": "#ffd23f"},
                            "sortingOrder": 100}}]})
    return objects


def build_scene(level, world):
    tmj = read_map(level)
    placed = placed_objects(tmj, level)
    heroes = [p for p in placed if p[0] == "Level/Hero"]
    if len(heroes) != 1:
        raise LevelError(f"{level}.tmj: {len(heroes)} objects of class \"Level/Hero\", "
                         "expected one (where the hero starts)")
    if not any(p[0] == "Level/Finish" for p in placed):
        raise LevelError(f"{level}.tmj: there is no \"Level/Finish\"")
    objects = level_frame(level, world, tmj, heroes[0][1])
    # Where each placed object's root lands, for the properties that name another object.
    roots = {}
    for template, _, _, _, tiled_id in placed:
        root = next((o for o in load_template(template) if "parent" not in o), None)
        if root is not None:
            roots[tiled_id] = f"t{tiled_id}_{root['id']}"
    seen = set()
    for template, position, props, where, tiled_id in placed:
        prefix = f"t{tiled_id}_"
        if prefix in seen:
            raise LevelError(f"{where}: the object id {tiled_id} is used twice")
        seen.add(prefix)
        objects += instantiate(template, prefix, position, props, where, roots)
    return {"objects": objects}


def arena_level(level, arena, world="Village"):
    """The boss level: the arena's scene under the level's name, on a copy of its map drawn in
    the world's tiles with grass and props, behind it the world's parallax background (in place
    of the arena's own)."""
    tmj = json.loads((MAPS / f"{arena}.tmj").read_text())
    w, h = tmj["width"], tmj["height"]
    ground = next(l for l in tmj["layers"] if l.get("type") == "tilelayer")
    ground["data"] = look.autotile(ground, w, h)
    deco = [0] * (w * h)
    props = [look.TUFT, look.FLOWER, look.BUSH, look.TUFT, look.ROCK, look.FLOWER]
    for x in range(2, w - 2):
        top = next((y for y in range(h) if ground["data"][(h - 1 - y) * w + x] == 0), None)
        # Nothing grows where a column has no ground (a shaft open to the abyss).
        if top and (x * 7) % 3 == 0:
            deco[(h - 1 - top) * w + x] = props[x % len(props)] + 1
    tmj["layers"] = [ground, {"type": "tilelayer", "name": "Decoration", "width": w, "height": h,
                              "x": 0, "y": 0, "data": deco,
                              "properties": [{"name": "collision", "type": "bool",
                                              "value": False}]}]
    tmj["tilesets"] = [look.world_tileset(world)]
    (MAPS / f"{level}.tmj").write_text(json.dumps(tmj, separators=(",", ":")) + "\n")

    scene = json.loads((SCENES / f"{arena}.scene").read_text())
    # The level's own HUD (with working buttons) replaces the arena's.
    own_hud = hud()
    hud_ids = {o["id"] for o in own_hud} | {"BossBar"}
    # The world's background replaces the arena's own.
    objects = [o for o in scene["objects"]
               if o["id"] not in ARENA_OWN_ART and o["id"] not in hud_ids]
    # What the arena hangs into its HUD (the final titles' text) follows the level's HUD.
    into_hud = [o for o in objects if o.get("parent") in hud_ids]
    objects = [o for o in objects if o not in into_hud]
    camera = next(o for o in objects if o["id"] == "camera")
    # The hero starts where ARENA_STARTS says: in the village arena inside the still camera's
    # view, past the door that shuts behind it; in the dark-wood arena on its ledge.
    hero = next(o for o in objects if o["id"] == "hero")
    x, y = ARENA_STARTS.get(arena, (hero["position"][0], None))
    hero["position"] = [x, hero["position"][1] if y is None else y, 0]
    cam = camera["position"]
    size = next(c for c in camera["components"] if c["class"] == "Engine.Camera")["fields"]
    view = 2 * size.get("orthographicSize", 5)
    corner = next(o for o in objects if o["id"] == "map").get("position") or [0, 0]
    parallax, art = background(world, w, h, cam, ((view * 2, view + 4),) +
                               ((view * 2 + 14, view + 4),) * 3,
                               origin=corner if any(corner) else None)
    if arena not in STILL_BACKGROUND:
        camera["components"].append(parallax)
    at = next(i for i, o in enumerate(objects) if o["id"] == "map")
    objects[at]["components"][0]["fields"]["mapFile"] = f"Maps/{level}.tmj"
    objects[at]["name"] = "Map"  # the light rays take their depth from it
    return {"objects": objects[:at] + art + objects[at:] + own_hud + into_hud}


def write_hero_template():
    """Level/Hero: the hero of HeroTest.scene (with its bullet and dust), standing on one-way
    platforms, its origin 0.9 above its feet."""
    objects = look.hero_objects((0, 0.9))
    hero = next(o for o in objects if o["id"] == "hero")
    hero["components"].insert(2, world_test.sounds(world_test.HERO_SOUNDS))
    hero["components"].append({"class": "Assets.Scripts.ObjectIdentifier",
                               "fields": {"name": "Hero"}})
    for c in hero["components"]:
        if c["class"] == "Engine.CharacterController2D":
            # Pushable boxes are stood on as ground.
            c["fields"]["platformMask"] = ["Map", "ParticlesColliders"]
    (TEMPLATES / "Level" / "Hero.json").write_text(json.dumps({"objects": objects}, indent=1) +
                                                   "\n")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--draft", nargs="*", metavar="LEVEL",
                        help="redraw these maps (all drafted ones when none is named) from "
                             "their chapter's drafts file first; this overwrites the maps")
    args = parser.parse_args(argv)
    if args.draft is not None:
        import level_drafts
        drafts = {}
        for world, module, _ in CHAPTERS.values():
            chapter = importlib.import_module(module)
            for level, steps in chapter.DRAFTS.items():
                drafts[level] = (steps, chapter.WORLD, {**level_drafts.SHORT, **chapter.SHORT})
        for level in args.draft or sorted(drafts):
            if level not in drafts:
                print(f"make_levels: there is no draft of {level}", file=sys.stderr)
                return 1
            steps, world, short = drafts[level]
            level_drafts.write_map(level, MAPS / f"{level}.tmj", steps, world, short)
    write_hero_template()
    try:
        for level, world in LEVELS.items():
            scene = build_scene(level, world)
            npc_sounds.add_sounds(scene)
            (SCENES / f"{level}.scene").write_text(json.dumps(scene, indent=1) + "\n")
        for level, (arena, world) in ARENAS.items():
            scene = arena_level(level, arena, world)
            npc_sounds.add_sounds(scene)
            (SCENES / f"{level}.scene").write_text(json.dumps(scene, indent=1) + "\n")
    except LevelError as e:
        print(f"make_levels: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    raise SystemExit(main(sys.argv[1:]))
