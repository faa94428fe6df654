#!/usr/bin/env python3
"""Writes the levels that show the worlds' art and the level effects: one tile map and scene
per world (assets/resources/Maps/<Scene>.tmj, assets/scenes/<Scene>.scene: LookVillage,
LookSwamp, LookDesert, LookTest (Dark Woods) and LookIce), the tile materials, the art of
the HeroTest map (its tiles and its static background) and the tiles of the other test maps.
The hero is taken from HeroTest.scene.

Run from anywhere, after tools/make_world_art.py: python3 tools/make_look_levels.py

Which level shows which effect:
  LookVillage  parallax layers and clouds, light rays
  LookSwamp    fog, water surface, lightning
  LookDesert   line meshes along splines (a rope bridge)
  LookTest     darkness around the hero, fireflies, fog, lightning, webs rising, a vine line,
               light rays, the underground shadow collider
  LookIce      sprite mirroring on the ice
"""

import copy
import json
import pathlib
import random

ROOT = pathlib.Path(__file__).resolve().parent.parent / "assets"
MAPS = ROOT / "resources" / "Maps"
SCENES = ROOT / "scenes"
MATERIALS = ROOT / "resources" / "Materials"

WIDTH, HEIGHT = 96, 22
ONE_WAY_LAYER = "TransparentFX"

# Tile ids (see tools/make_world_art.py).
FILL, TOP, TOP_LEFT, TOP_RIGHT, LEFT, RIGHT = 0, 1, 2, 3, 4, 5
DETAIL = 7
SLOPE_UP, SLOPE_DOWN = 8, 9
PLANK_LEFT, PLANK_MID, PLANK_RIGHT = 16, 17, 18
TUFT, FLOWER, ROCK, BUSH, POST, PROP, HANGING, SIGN = 20, 21, 22, 23, 24, 25, 26, 27
GENTLE_UP = (10, 11, 12)

LEVELS = {
    "LookVillage": dict(world="Village", sky=[0.55, 0.75, 0.92, 1], rays=True, clouds=True),
    "LookSwamp": dict(world="Swamp", sky=[0.4, 0.5, 0.45, 1], fog=True, water=True,
                      lightning=True),
    "LookDesert": dict(world="Desert", sky=[0.95, 0.75, 0.5, 1], rope=True, clouds=True),
    "LookTest": dict(world="DarkWoods", sky=[0.06, 0.06, 0.14, 1], dark=True, fireflies=True,
                     fog=True, lightning=True, webs=True, vine=True, rays=True, shadow=True),
    "LookIce": dict(world="Ice", sky=[0.6, 0.75, 0.92, 1], mimic=True, clouds=True),
}


# Terrain ----------------------------------------------------------------------------------------

def terrain(seed):
    """Ground height per column (0 for a gap) and the 1:1 slopes as (x0, base, n, up)."""
    rng = random.Random(seed)
    heights = [0] * WIDTH
    slopes = []
    x, h = 0, 3
    plan = [("flat", 14), ("up", 3), ("flat", 9), ("gap", 3), ("flat", 8), ("down", 2),
            ("flat", 10), ("step", 1), ("flat", 9), ("gap", 6), ("flat", 8), ("up", 2),
            ("flat", 8), ("down", 3), ("flat", 99)]
    for kind, n in plan:
        if kind == "flat":
            n = n + rng.randint(-1, 1) if n < 99 else n
            for _ in range(n):
                if x < WIDTH:
                    heights[x] = h
                    x += 1
        elif kind == "gap":
            x += n
        elif kind == "step":
            h += 1
        elif kind == "up":
            slopes.append((x, h, n, True))
            for i in range(n):
                if x < WIDTH:
                    heights[x] = h + i
                    x += 1
            h += n
        elif kind == "down":
            slopes.append((x, h - n, n, False))
            for i in range(n):
                if x < WIDTH:
                    heights[x] = h - i - 1
                    x += 1
            h -= n
    return heights, slopes


def grid():
    return [[-1] * WIDTH for _ in range(HEIGHT)]


def layer_data(cells):
    # Tiled's rows run from the top; the engine's row 0 is the bottom one.
    out = []
    for y in range(HEIGHT - 1, -1, -1):
        out.extend(0 if t < 0 else t + 1 for t in cells[y])
    return out


def build_map(level, cfg):
    heights, slopes = terrain(level)
    rng = random.Random(level + "deco")
    solid = [[heights[x] > y for x in range(WIDTH)] for y in range(HEIGHT)]
    ground, oneway, deco = grid(), grid(), grid()
    slope_cells = set()
    for x0, base, n, up in slopes:
        for i in range(n):
            x = x0 + i
            y = base + (i if up else n - 1 - i)
            deco[y][x] = SLOPE_UP if up else SLOPE_DOWN
            slope_cells.add((x, y))

    def is_solid(x, y):
        # Slope tiles count as ground beside the cells under them.
        return 0 <= x < WIDTH and 0 <= y < HEIGHT and (solid[y][x] or (x, y) in slope_cells)

    for y in range(HEIGHT):
        for x in range(WIDTH):
            if not solid[y][x]:
                continue
            covered = is_solid(x, y + 1) or (x, y + 1) in slope_cells
            left, right = is_solid(x - 1, y), is_solid(x + 1, y)
            if not covered:
                ground[y][x] = TOP_LEFT if not left else TOP_RIGHT if not right else TOP
            elif not left:
                ground[y][x] = LEFT
            elif not right:
                ground[y][x] = RIGHT
            else:
                ground[y][x] = DETAIL if rng.random() < 0.15 else FILL

    platforms = []
    for x0, length, lift in ((20, 5, 3), (46, 6, 4), (70, 4, 3)):
        y = max(heights[x0:x0 + length] or [3]) + lift
        for i in range(length):
            oneway[y][x0 + i] = PLANK_LEFT if i == 0 else PLANK_RIGHT if i == length - 1 \
                else PLANK_MID
        platforms.append((x0, y, length))

    props = [TUFT, FLOWER, ROCK, BUSH, PROP, TUFT, POST, SIGN]
    for x in range(2, WIDTH - 2):
        y = heights[x]
        if y <= 0 or y >= HEIGHT or (x, y) in slope_cells or deco[y][x] >= 0:
            continue
        if heights[x - 1] != y or heights[x + 1] != y:
            continue
        if rng.random() < 0.3:
            deco[y][x] = props[rng.randrange(len(props))]
    for x0, y, length in platforms:
        if y - 1 >= 0 and deco[y - 1][x0 + 1] < 0 and not solid[y - 1][x0 + 1]:
            deco[y - 1][x0 + 1] = HANGING

    tileset = {"firstgid": 1, "name": cfg["world"], "image": f"Tiles/{cfg['world']}.png",
               "tilewidth": 32, "tileheight": 32, "columns": 8, "tilecount": 32,
               "imagewidth": 256, "imageheight": 128, "margin": 0, "spacing": 0}
    layers = [
        {"type": "tilelayer", "name": "Ground", "id": 1, "width": WIDTH, "height": HEIGHT,
         "x": 0, "y": 0, "opacity": 1, "visible": True, "data": layer_data(ground)},
        {"type": "tilelayer", "name": "OneWay", "id": 2, "width": WIDTH, "height": HEIGHT,
         "x": 0, "y": 0, "opacity": 1, "visible": True, "data": layer_data(oneway),
         "properties": [{"name": "physicsLayer", "type": "string", "value": ONE_WAY_LAYER}]},
        {"type": "tilelayer", "name": "Decoration", "id": 3, "width": WIDTH, "height": HEIGHT,
         "x": 0, "y": 0, "opacity": 1, "visible": True, "data": layer_data(deco),
         "properties": [{"name": "collision", "type": "bool", "value": False}]},
    ]
    tmj = {"type": "map", "version": "1.10", "orientation": "orthogonal",
           "renderorder": "right-down", "infinite": False, "width": WIDTH, "height": HEIGHT,
           "tilewidth": 32, "tileheight": 32, "nextlayerid": 4, "nextobjectid": 1,
           "layers": layers, "tilesets": [tileset]}
    return tmj, heights, slopes, platforms


# Scene pieces -----------------------------------------------------------------------------------

def sprite(obj_id, name, path, size, position, order, parent=None, material=None, extra=None,
           euler=None):
    fields = {"sprite": {"path": path, "size": size}, "sortingOrder": order}
    if material is not None:
        fields["material"] = material
    o = {"id": obj_id, "name": name, "position": position,
         "components": [{"class": "Engine.SpriteRenderer", "fields": fields}]}
    if parent is not None:
        o["parent"] = parent
    if euler is not None:
        o["euler"] = euler
    if extra:
        o["components"].extend(extra)
    return o


SUNS = {"Village": "#fff0b4", "Swamp": "#dce6be", "Desert": "#fffad2", "DarkWoods": "#dcdcff",
        "Ice": "#fffff0"}
LAYER_PIXELS = (768, 352)  # the layer images of tools/make_world_art.py
LAYER_PIECES = 4


def background_layer(obj_id, name, path, size, position, order, whole):
    """A parallax layer; the wide ones are cut into pieces side by side, which keeps each quad
    small on screen. The sky stays whole: the background takes the sweep range from it."""
    if whole:
        return [sprite(obj_id, name, path, size, position, order)]
    out = [{"id": obj_id, "name": name, "position": position}]
    piece_w = LAYER_PIXELS[0] // LAYER_PIECES
    for i in range(LAYER_PIECES):
        x = -size[0] / 2 + size[0] / LAYER_PIECES * (i + 0.5)
        o = sprite(f"{obj_id}_{i}", name, path, [size[0] / LAYER_PIECES, size[1]], [x, 0, 0],
                   order, parent=obj_id)
        o["components"][0]["fields"]["sprite"]["rect"] = [piece_w * i, 0, piece_w,
                                                          LAYER_PIXELS[1]]
        out.append(o)
    return out


def audio_object():
    """The game's audio manager as the first scene holds it, so that a level opened directly
    plays its sounds at the stored volumes (in the game the first scene's copy lives on and this
    one removes itself)."""
    scene = json.loads((SCENES / "Boot.scene").read_text())
    return copy.deepcopy(next(o for o in scene["objects"] if o["id"] == "audio"))


def hero_objects(start):
    scene = json.loads((SCENES / "HeroTest.scene").read_text())
    keep = {"hero", "sword", "body_trigger", "skeleton", "left_leg", "left_foot", "right_leg",
            "right_foot", "body_bone", "shoot_arm", "gun_barrel", "bullet", "bullet_hit", "dust"}
    out = []
    for o in scene["objects"]:
        if o["id"] not in keep:
            continue
        o = copy.deepcopy(o)
        if o["id"] == "hero":
            o["position"] = [start[0], start[1], 0]
            for c in o["components"]:
                if c["class"] == "Engine.CharacterController2D":
                    c["fields"]["oneWayPlatformMask"] = [ONE_WAY_LAYER]
        out.append(o)
    return out


def particle(obj_id, name, position, fields, parent=None):
    o = {"id": obj_id, "name": name, "position": position,
         "components": [{"class": "Engine.ParticleSystem", "fields": fields}]}
    if parent is not None:
        o["parent"] = parent
    return o


def fog_system(y, colour_alpha):
    return {
        "main": {"duration": 5, "loop": True, "startLifetime": [10, 14], "startSpeed": [0.1, 0.4],
                 "startSize": [4, 7], "startColor": [1, 1, 1, colour_alpha],
                 "simulationSpace": "World", "maxParticles": 200},
        "emission": {"rateOverTime": 5, "bursts": [{"time": 0, "count": 40}]},
        "shape": {"shapeType": "Box", "scale": [WIDTH, 1.5, 1]},
        "velocityOverLifetime": {"enabled": True, "xMultiplier": 0.3},
        "colorOverLifetime": {"enabled": True, "start": [1, 1, 1, 1], "end": [1, 1, 1, 0]},
        "material": {"shader": "Sprites/Default", "texture": "Effects/Fog"},
        "sortingOrder": 5,
    }


def water_mesh(length, depth, columns):
    # The mesh lies in its own y-z plane: y along the surface, z up (0 at the surface); the
    # object's rotation stands it in the level's x-y plane.
    vertices, uv, triangles = [], [], []
    for i in range(columns + 1):
        u = length * i / columns
        vertices += [[0, u, -depth], [0, u, 0]]
        uv += [[i / columns * length / 2, 0], [i / columns * length / 2, 1]]
    for i in range(columns):
        a = 2 * i
        triangles += [a, a + 1, a + 2, a + 2, a + 1, a + 3]
    return {"vertices": vertices, "uv": uv, "triangles": triangles}


def spline(points, modes, loop=False):
    return {"class": "Assets.Scripts.BezierLines.BezierSpline",
            "fields": {"points": points, "modes": modes, "loop": loop}}


def map_view(level, world, dark):
    """The components that draw the level's map; a dark map is lit only around the hero."""
    fields = {"mapFile": f"Maps/{level}.tmj", "cellSize": [1, 1]}
    components = [{"class": "Engine.Tilemap", "fields": fields},
                  {"class": "Engine.TilemapRenderer"}]
    if dark:
        fields["material"] = f"Tiles/{world}"
        components.append({"class": "Assets.Scripts.AdditionalObjects.DarkWoodDarkness"})
    return components


def firefly_objects(fewest, most):
    """The firefly colony (a switched-off template) and the controller that spreads from
    `fewest` to `most` copies of it over the level."""
    return [
        {"id": "firefly_colony", "name": "Firefly colony", "active": False,
         "components": [{"class": "Engine.ParticleSystem", "fields": {
             "main": {"startLifetime": [2, 4], "startSpeed": [0.1, 0.4],
                      "startSize": [0.1, 0.2], "startColor": [0.8, 1, 0.5, 1],
                      "maxParticles": 30},
             "emission": {"rateOverTime": 6, "bursts": [{"time": 0, "count": 8}]},
             "shape": {"shapeType": "Circle", "radius": 1.5},
             "colorOverLifetime": {"enabled": True, "start": [1, 1, 1, 1], "end": [1, 1, 1, 0]},
             "material": {"shader": "Sprites/Additive"},
             "sortingOrder": 30}}]},
        {"id": "fireflies", "name": "Fireflies", "components": [
            {"class": "Assets.Scripts.FireFliesController",
             "fields": {"FireFlyColonyTemplate": {"ref": "firefly_colony"},
                        "MinGroupsAmmount": fewest, "MaxGroupsAmmount": most}}]},
    ]


def web_objects(position, places, alphas, parent=None):
    """The rising webs at `position` (under `parent`): the front pair and the back pair at
    `places` (front 1, front 2, back 1, back 2: x, y), the pairs drawn with `alphas`."""
    webs = {"id": "webs", "name": "Webs", "position": position,
            "components": [{"class": "Assets.Scripts.WebParallax", "fields": {
                "FrontWebMoveSpeed": 0.6, "BackWebMoveSpeed": 0.3,
                "FrontWebPart1": {"ref": "web_front_1"},
                "FrontWebPart2": {"ref": "web_front_2"},
                "BackWebPart1": {"ref": "web_back_1"},
                "BackWebPart2": {"ref": "web_back_2"}}}]}
    if parent is not None:
        webs["parent"] = parent
    objects = [webs]
    names = ("web_front_1", "web_front_2", "web_back_1", "web_back_2")
    for k, (name, (x, y)) in enumerate(zip(names, places)):
        z, order, alpha = (0, 25, alphas[0]) if k < 2 else (1, -12, alphas[1])
        objects.append(sprite(name, "Web", "Effects/Web", [8, 8], [x, y, z], order,
                              parent="webs",
                              material={"shader": "Sprites/Default",
                                        "properties": {"_Color": [1, 1, 1, alpha]}}))
    return objects


def look_scene(level, cfg, heights, slopes, platforms):
    world = cfg["world"]
    # Levels whose effect lies at the wide gap start a few steps before it.
    x = 4
    if cfg.get("water") or cfg.get("rope"):
        x = next(k for k in range(40, WIDTH) if heights[k] == 0) - 6
    start = (x + 0.5, heights[x] + 0.9)
    objects = []
    layer_names = ("Sky", "Far", "Mid", "Near")
    layer_sizes = ([34, 22], [48, 22], [48, 22], [48, 22])
    camera_fields = {"MaxCameraSize": 7, "Zoffset": -10, "SquareBoundsSize": 2}
    background = {"Backgrounds": [{"ref": f"bg_{n.lower()}"} for n in layer_names],
                  "ParallaxScales": [0, 0.2, 0.5, 1], "AdditionalParallaxes": []}
    if cfg.get("clouds"):
        background["AdditionalParallaxes"].append(
            {"ParallaxVector": [0.3, 0.1], "Transform": {"ref": "clouds"}})
    if cfg.get("rays"):
        background["LightFx"] = {"ref": "light_fx"}
    objects.append({
        "id": "camera", "name": "Main Camera", "tag": "MainCamera",
        "position": [start[0] + 8, start[1] + 3, -10],
        "components": [
            {"class": "Engine.Camera", "fields": {"orthographic": True, "orthographicSize": 6,
                                                  "backgroundColor": cfg["sky"]}},
            {"class": "CameraFollowSquare", "fields": camera_fields},
            {"class": "Assets.Scripts.Background", "fields": background}]})
    objects.append({"id": "light", "name": "Directional light",
                    "components": [{"class": "Engine.Light"}]})
    objects.append(audio_object())
    for k, (n, size) in enumerate(zip(layer_names, layer_sizes)):
        objects += background_layer(f"bg_{n.lower()}", n, f"Backgrounds/{world}/{n}", size,
                                    [start[0] + 8, start[1] + 3, 40 - 10 * k], -40 + 10 * k,
                                    whole=k == 0)
    sun = sprite("sun", "Sun" if not cfg.get("dark") else "Moon", "Effects/Sun", [2.5, 2.5],
                 [9, 5.5, 0], -39, parent="bg_sky")
    sun["components"][0]["fields"]["color"] = SUNS[world]
    objects.append(sun)
    if cfg.get("clouds"):
        objects.append({"id": "clouds", "name": "Clouds", "position": [0, 0, 30]})
        rng = random.Random(level + "clouds")
        for k in range(8):
            objects.append(sprite(f"cloud_{k}", "Cloud", "Effects/Fog",
                                  [rng.uniform(5, 9), rng.uniform(2, 3)],
                                  [rng.uniform(0, WIDTH), rng.uniform(12, 17), 0], -35,
                                  parent="clouds"))

    map_components = map_view(level, world, cfg.get("dark"))
    if cfg.get("shadow"):
        map_components.append({"class": "Assets.Scripts.UndergroundShadowColliderBuilder",
                               "fields": {"AttachedCollider": {"ref": "underground_shadow"}}})
    objects.append({"id": "map", "name": "Map", "tag": "Map", "layer": "Map",
                    "position": [0, 0], "components": map_components})
    if cfg.get("shadow"):
        objects.append({"id": "underground_shadow", "name": "Underground shadow",
                        "components": [{"class": "Engine.BoxCollider2D",
                                        "fields": {"isTrigger": True}}]})
    for k, (x0, base, n, up) in enumerate(slopes):
        points = [[x0, base], [x0 + n, base], [x0 + n, base + n]] if up else \
            [[x0, base], [x0 + n, base], [x0, base + n]]
        objects.append({"id": f"slope_{k}", "name": "Slope", "layer": "Map",
                        "components": [{"class": "Engine.PolygonCollider2D",
                                        "fields": {"points": points}}]})
    objects += hero_objects(start)

    if cfg.get("rays"):
        objects.append({"id": "light_fx", "name": "LightFx", "position": [start[0] + 10, 14, 0],
                        "components": [{"class": "Assets.Scripts.LightFx", "fields": {
                            "ChangeSpeed": 0.5,
                            "Parts": [{"ref": f"ray_{k}"} for k in range(3)]}}]})
        for k in range(3):
            objects.append(sprite(f"ray_{k}", "Light ray", "Effects/LightRay", [3, 11],
                                  [-4 + 4 * k, 0, 0], 20, parent="light_fx",
                                  material={"shader": "Sprites/Additive"},
                                  euler=[0, 0, -12 + 6 * k]))

    if cfg.get("fog"):
        objects.append({"id": "fog", "name": "Fog", "components": [
            {"class": "Assets.Scripts.FogParticlesController",
             "fields": {"LowerFogParticleSystem": {"ref": "fog_lower"},
                        "UpperFogParticleSystem": {"ref": "fog_upper"}}}]})
        thin = 0.4 if cfg.get("dark") else 1
        objects.append(particle("fog_lower", "Lower fog", [WIDTH / 2, 3.5, -1],
                                fog_system(3.5, 0.3 * thin), parent="fog"))
        objects.append(particle("fog_upper", "Upper fog", [WIDTH / 2, 9, 5],
                                fog_system(9, 0.15 * thin), parent="fog"))

    if cfg.get("lightning"):
        objects.append({"id": "flash_canvas", "name": "Lightning flash canvas",
                        "components": [{"class": "Engine.Canvas"}]})
        objects.append({"id": "flash", "name": "Lightning flash", "parent": "flash_canvas",
                        "components": [
                            {"class": "Engine.RectTransform",
                             "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                        "sizeDelta": [0, 0]}},
                            {"class": "Engine.Image",
                             "fields": {"raycastTarget": False, "color": [1, 1, 1, 0]}}]})
        objects.append({"id": "lightning", "name": "Lightning", "position": [WIDTH / 2, 15, 8],
                        "components": [
                            {"class": "Engine.ParticleSystem", "fields": {
                                "main": {"loop": True, "startLifetime": 0.35, "startSpeed": 0,
                                         "startSize": [5, 8], "playOnAwake": True,
                                         "simulationSpace": "World"},
                                "emission": {"rateOverTime": 0},
                                "material": {"shader": "Sprites/Additive",
                                             "texture": "Effects/Lightning"},
                                "sortingOrder": -15}},
                            {"class": "Assets.Scripts.SoundHelperObject", "fields": {
                                "SpatialBlend": 0,
                                "StringToAudioClipDictionary": {
                                    "keys": [f"Light_{k}" for k in range(1, 6)],
                                    "values": [f"Light_{k}" for k in range(1, 6)]}}},
                            {"class": "Assets.Scripts.LightningRandomizer",
                             "fields": {"LightningWhiteEffectImage": {"ref": "flash"}}}]})

    if cfg.get("fireflies"):
        objects += firefly_objects(8, 13)

    if cfg.get("webs"):
        objects += web_objects([60, 0, 12], ((0, 14), (0, 6), (6, 15), (6, 7)), (0.6, 0.6))

    line_end = None
    if cfg.get("rope") or cfg.get("vine"):
        line_end = "line_end"
        objects.append(sprite("line_end", "Line end", "Effects/RopeEnd", [0.35, 0.35],
                              [0, -50, 0], 12))
        objects[-1]["active"] = False
    if cfg.get("rope"):
        # A rope bridge over the wide gap; the middle post is a free joint.
        gap = next(x for x in range(40, WIDTH) if heights[x] == 0)
        end = next(x for x in range(gap, WIDTH) if heights[x] > 0)
        y0, y1 = heights[gap - 1] + 0.6, heights[end] + 0.6
        mid = (gap + end) / 2
        pts = [[gap - 0.5, y0, 0], [gap + 0.5, y0 - 0.6, 0], [mid - 1, y0 - 0.9, 0],
               [mid, y0 - 0.9, 0], [mid + 1, y1 - 0.9, 0], [end - 0.5, y1 - 0.6, 0],
               [end + 0.5, y1, 0]]
        for k, (px, py, _) in enumerate((pts[0], pts[3], pts[6])):
            objects.append(sprite(f"bridge_post_{k}", "Bridge post", "Effects/RopeEnd",
                                  [0.3, 1.2], [px, py - 0.4, 0.5], 9))
        objects.append({"id": "rope", "name": "Rope bridge", "components": [
            spline(pts, [0, 0, 0]),
            {"class": "Assets.Scripts.BezierLines.BezierLineRender",
             "fields": {"Materials": [{"shader": "Unlit/Texture", "texture": "Effects/Rope"}],
                        "LineEndTemplate": {"ref": line_end}}}]})
    if cfg.get("vine"):
        pts = [[6, 8, 0], [9, 6, 0], [12, 10, 0], [15, 8, 0], [18, 6, 0], [21, 9, 0],
               [24, 7, 0]]
        objects.append({"id": "vine", "name": "Vine", "components": [
            spline(pts, [0, 1, 0]),
            {"class": "Assets.Scripts.BezierLines.BezierLineRender",
             "fields": {"Materials": [{"shader": "Unlit/Texture", "texture": "Effects/Rope",
                                       "properties": {"_Color": [0.6, 0.9, 0.6, 1]}}],
                        "LineEndTemplate": {"ref": line_end}}}]})

    if cfg.get("water"):
        gap = next(x for x in range(40, WIDTH) if heights[x] == 0)
        end = next(x for x in range(gap, WIDTH) if heights[x] > 0)
        top = heights[gap - 1] - 0.6
        objects.append({"id": "water", "name": "Water", "position": [gap, top, -0.5],
                        "rotation": [-0.5, -0.5, -0.5, 0.5],
                        "components": [
                            {"class": "Engine.MeshFilter",
                             "fields": {"mesh": water_mesh(end - gap, top + 1, 4 * (end - gap))}},
                            {"class": "Engine.MeshRenderer", "fields": {
                                "material": {"shader": "Unlit/Texture",
                                             "texture": "Effects/Water",
                                             "properties": {"_Color": [1, 1, 1, 0.85]}},
                                "sortingOrder": 15}},
                            {"class": "Assets.Scripts.WaterMeshDeformer"}]})

    if cfg.get("mimic"):
        rng = random.Random(level + "mimic")
        mirror = {"shader": "Sprites/Default", "properties": {"_Color": [0.7, 0.85, 1, 0.45]}}
        for k, x in enumerate((9, 27, 52, 78)):
            y = heights[x]
            if y <= 0:
                continue
            size = rng.uniform(0.9, 1.4)
            objects.append({
                "id": f"crystal_{k}", "name": "Ice crystal",
                "position": [x + 0.5, y + size / 2, -0.2],
                "components": [
                    {"class": "Engine.SpriteRenderer", "fields": {
                        "sprite": {"path": "Tiles/Ice", "rect": [32, 96, 32, 32],
                                   "size": [size, size]},
                        "sortingOrder": 8}},
                    {"class": "Qel.SpriteLighting.SpriteMimic",
                     "fields": {"mimicMaterial": mirror}}]})

    return {"objects": objects}


def dark_material(world):
    return {"shader": "Sprites/Default",
            "properties": {"_FirstPosition": [0, 0, 0, 0], "_LightRadius": 4,
                           "_LightFalloff": 9}}


# HeroTest's art ---------------------------------------------------------------------------------

def autotile(layer, w, h, covered=frozenset()):
    """The layer's cells as ground tiles: tops where nothing lies above (or `covered` cells),
    edges at the sides, fill inside. Which cells are solid stays as it was."""
    def solid(x, y):
        return 0 <= x < w and 0 <= y < h and layer["data"][(h - 1 - y) * w + x] != 0

    data = []
    for y in range(h - 1, -1, -1):
        for x in range(w):
            if not solid(x, y):
                data.append(0)
                continue
            above = solid(x, y + 1) or (x, y + 1) in covered
            left, right = solid(x - 1, y), solid(x + 1, y)
            if not above:
                t = TOP_LEFT if not left else TOP_RIGHT if not right else TOP
            elif not left:
                t = LEFT
            elif not right:
                t = RIGHT
            else:
                t = FILL
            data.append(t + 1)
    return data


def world_tileset(world):
    return {"firstgid": 1, "name": world, "image": f"Tiles/{world}.png", "tilewidth": 32,
            "tileheight": 32, "columns": 8}


# The test levels of other parts of the game, drawn in a world's art (their cells unchanged);
# a map not listed here gets the village's.
DRESSED_MAPS = {"EnemyTest": "Swamp", "HazardTest": "Desert", "LegacyTest": "Ice"}


def dress_maps():
    """Every map whose tileset has no image is drawn in a world's tileset."""
    for path in sorted(MAPS.glob("*.tmj")):
        tmj = json.loads(path.read_text())
        if all(t.get("image") for t in tmj.get("tilesets", [])):
            continue
        world = DRESSED_MAPS.get(path.stem, "Village")
        w, h = tmj["width"], tmj["height"]
        for layer in tmj["layers"]:
            if layer.get("type") == "tilelayer" and isinstance(layer.get("data"), list):
                layer["data"] = autotile(layer, w, h)
        tmj["tilesets"] = [world_tileset(world)]
        path.write_text(json.dumps(tmj, indent=1) + "\n")


def hero_test_art():
    path = MAPS / "HeroTest.tmj"
    tmj = json.loads(path.read_text())
    w, h = tmj["width"], tmj["height"]
    ground = next(l for l in tmj["layers"] if l["name"] == "Ground")

    def solid(x, y):
        return 0 <= x < w and 0 <= y < h and ground["data"][(h - 1 - y) * w + x] != 0

    # The slope from (14, 2) to (20, 4) is a collider of the scene; its tiles are decoration.
    slope = {}
    for i in range(6):
        slope[(14 + i, 2 + i // 3)] = GENTLE_UP[i % 3]
    # Under the slope's upper half the collider's ground shows as soil.
    soil = {(x, y - 1) for (x, y) in slope if y > 2 and not solid(x, y - 1)}
    deco = [0] * (w * h)
    data = autotile(ground, w, h, set(slope) | soil)
    for x, y in soil:
        deco[(h - 1 - y) * w + x] = FILL + 1
    for (x, y), t in slope.items():
        if not solid(x, y):
            deco[(h - 1 - y) * w + x] = t + 1
    for (x, t) in ((2, TUFT), (6, FLOWER), (9, BUSH), (22, ROCK), (27, TUFT), (37, SIGN)):
        y = next((yy for yy in range(h) if not solid(x, yy)), None)
        if y is not None and deco[(h - 1 - y) * w + x] == 0 and (x, y) not in slope:
            deco[(h - 1 - y) * w + x] = t + 1
    ground["data"] = data
    tmj["layers"] = [ground, {"type": "tilelayer", "name": "Decoration", "width": w, "height": h,
                              "x": 0, "y": 0, "data": deco,
                              "properties": [{"name": "collision", "type": "bool",
                                              "value": False}]}]
    tmj["tilesets"] = [world_tileset("Village")]
    path.write_text(json.dumps(tmj, indent=1) + "\n")

    scene_path = SCENES / "HeroTest.scene"
    scene = json.loads(scene_path.read_text())
    art_ids = {"view_floor_a", "view_floor_b", "view_platform", "slope_view"}
    objects = [o for o in scene["objects"]
               if o["id"] not in art_ids and not o["id"].startswith("art_")]
    # A still background: the camera of this level does not move.
    art = []
    for k, (name, size) in enumerate((("Sky", [34, 22]), ("Far", [48, 22]), ("Mid", [48, 22]),
                                      ("Near", [48, 22]))):
        art += background_layer(f"art_{name.lower()}", name, f"Backgrounds/Village/{name}", size,
                                [20 if k else 15, 6 if k else 5, 40 - 10 * k], -40 + 10 * k,
                                whole=k == 0)
    sun = sprite("art_sun", "Sun", "Effects/Sun", [2.5, 2.5], [9, 5.5, 0], -39,
                 parent="art_sky")
    sun["components"][0]["fields"]["color"] = SUNS["Village"]
    art.append(sun)
    at = next(i for i, o in enumerate(objects) if o["id"] == "map") + 1
    scene["objects"] = objects[:at] + art + objects[at:]
    scene_path.write_text(json.dumps(scene, indent=1) + "\n")


def main():
    MAPS.mkdir(parents=True, exist_ok=True)
    for level, cfg in LEVELS.items():
        tmj, heights, slopes, platforms = build_map(level, cfg)
        (MAPS / f"{level}.tmj").write_text(json.dumps(tmj, separators=(",", ":")) + "\n")
        scene = look_scene(level, cfg, heights, slopes, platforms)
        (SCENES / f"{level}.scene").write_text(json.dumps(scene, indent=1) + "\n")
        if cfg.get("dark"):
            out = MATERIALS / "Tiles" / f"{cfg['world']}.json"
            out.parent.mkdir(parents=True, exist_ok=True)
            out.write_text(json.dumps(dark_material(cfg["world"]), indent=1) + "\n")
    hero_test_art()
    dress_maps()
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
