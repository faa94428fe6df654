#!/usr/bin/env python3
"""Draws a first draft of a level's map from a walk from left to right. Each chapter keeps its
drafts in its own file (tools/village_drafts.py for chapter 1, ...) as DRAFTS, its WORLD (the
tileset and art) and, where it places more kinds of objects, its own SHORT names.
`python3 tools/make_levels.py --draft Level_C_N` writes assets/resources/Maps/Level_C_N.tmj from
the draft (overwriting the map), and from then on the map is edited in the Tiled editor.

A draft is a list of steps; the pen starts at column 0 on ground `BASE` high:
  ("flat", n)             n columns of ground at the pen's height
  ("up", k) / ("down", k) the ground steps k cells up or down (a wall of k cells)
  ("gap", n)              n columns without ground
  ("plank", dx, dy, n)    a one-way plank of n cells, dy above the ground, from dx columns ahead
  ("block", dx, dy, n, h) a solid block of n x h cells, dy above the ground
  ("gate", lever_dx, door_dx[, lever_dy])
                          a lever lever_dx ahead (lever_dy above the ground) that opens a
                          door door_dx ahead, under a lintel too high to jump over
  ("breakable", dx)       a breakable door dx ahead under a lintel: the sword opens the way
  (template, dx, dy, {properties})
                          a placed object standing dx columns ahead, dy above the ground;
                          templates by short name (see SHORT) or by resource path
"""

import json
import random

import make_look_levels as look

HEIGHT = 24
BASE = 3
SHORT = {
    "hero": "Level/Hero", "checkpoint": "Level/Checkpoint", "finish": "Level/Finish",
    "mushroom": "Level/Mushroom", "liana": "Level/Liana",
    "soul": "AdditionalObjects/CoinSoul", "box": "AdditionalObjects/CoinBox",
    "small": "Enemies/Village_Small_NPC", "large": "Enemies/Village_Large_NPC",
    "plant": "Enemies/StaticPlant",
    "teach_jump": "Level/TutorialJump", "teach_sword": "Level/TutorialSword",
    "teach_shoot": "Level/TutorialShoot",
    "lever": "Level/Lever", "door": "Level/Door", "camera": "Level/CameraTrigger",
    "arrows": "Level/ArrowTrap", "break_door": "AdditionalObjects/BreakDoor",
}


class Link:
    """A property value that names another placed object of the draft (by its place in the
    list of placed objects): written as a Tiled property of type "object"."""

    def __init__(self, index):
        self.index = index


def souls(dx, dy, n, step=1.5, rise=0):
    return [("soul", dx + i * step, dy + i * rise) for i in range(n)]


def arc(dx, n, top=2.5):
    """n souls in an arc over a jump, from dx ahead."""
    out = []
    for i in range(n):
        t = (i + 0.5) / n
        out.append(("soul", dx + i, 1 + top * 4 * t * (1 - t)))
    return out


def lintel(blocks, x, y):
    """The stone over a door from y up: 3 wide and 4 thick, out of a double jump's reach."""
    for i in range(-1, 2):
        for j in range(4):
            blocks.add((x + i, y + j))


# -- drawing ------------------------------------------------------------------------------------

def walk(steps, short=SHORT):
    """The solid cells, the plank cells and the placed objects of a draft."""
    x, h = 0, BASE
    ground = {}      # column -> height of its ground (absent: a gap)
    blocks, planks, placed = set(), set(), []
    for step in steps:
        kind = step[0]
        if kind == "flat":
            for _ in range(step[1]):
                ground[x] = h
                x += 1
        elif kind == "up":
            h += step[1]
        elif kind == "down":
            h -= step[1]
            if h < BASE:
                raise ValueError(f"the ground steps down below {BASE} at column {x}")
        elif kind == "gap":
            # A pit: water over its floor that costs the hero a life.
            placed.append(("Level/Pit", x + step[1] / 2 - 0.5, -h + 1.5,
                           {"size": [step[1], 1]}))
            x += step[1]
        elif kind == "plank":
            _, dx, dy, n = step
            for i in range(n):
                planks.add((x + dx + i, h + dy))
        elif kind == "gate":
            lever_dx, door_dx = step[1], step[2]
            lever_dy = step[3] if len(step) > 3 else 0
            placed.append(("Level/Door", x + door_dx, h, {}))
            link = Link(len(placed) - 1)
            placed.append(("Level/Lever", x + lever_dx, h + lever_dy,
                           {"Switcher.AttachedObject": link}))
            lintel(blocks, x + door_dx, h + 4)
        elif kind == "breakable":
            placed.append(("AdditionalObjects/BreakDoor", x + step[1], h, {}))
            lintel(blocks, x + step[1], h + 3)
        elif kind == "block":
            _, dx, dy, n, bh = step
            for i in range(n):
                for j in range(bh):
                    blocks.add((x + dx + i, h + dy + j))
        else:
            template = short.get(kind, kind)
            dx, dy = step[1], step[2]
            props = step[3] if len(step) > 3 else {}
            placed.append((template, x + dx, h + dy, props))
    return x, ground, blocks, planks, placed


def write_map(level, path, steps, world="Village", short=SHORT):
    width, ground, blocks, planks, placed = walk(steps, short)
    width += 2
    solid = [[False] * width for _ in range(HEIGHT)]
    for x in range(width):
        # The first and last columns are walls that keep the hero in the map; pits have a floor.
        top = HEIGHT if x in (0, width - 1) else ground.get(x, 1)
        for y in range(min(top, HEIGHT)):
            solid[y][x] = True
    for x, y in blocks:
        solid[y][x] = True

    def rows(cells):
        return [cells[y][x] for y in range(HEIGHT - 1, -1, -1) for x in range(width)]

    layer = {"data": [1 if v else 0 for v in rows(solid)]}
    ground_data = look.autotile(layer, width, HEIGHT)
    rng = random.Random(level)
    oneway = [[0] * width for _ in range(HEIGHT)]
    for x, y in planks:
        left, right = (x - 1, y) in planks, (x + 1, y) in planks
        tile = look.PLANK_MID if left and right else look.PLANK_RIGHT if left else \
            look.PLANK_LEFT if right else 19
        oneway[y][x] = tile + 1
    deco = [[0] * width for _ in range(HEIGHT)]
    taken = {int(p[1]) for p in placed}
    props = [look.TUFT, look.FLOWER, look.ROCK, look.BUSH, look.PROP, look.TUFT, look.POST,
             look.SIGN, look.FLOWER, look.TUFT]
    for x in range(2, width - 2):
        y = ground.get(x)
        if y is None or y >= HEIGHT or ground.get(x - 1) != y or ground.get(x + 1) != y:
            continue
        if x in taken or (x, y) in planks:
            continue
        if rng.random() < 0.35:
            deco[y][x] = props[rng.randrange(len(props))] + 1
    for x, y in planks:
        if (x - 1, y) not in planks and y > 0 and not solid[y - 1][x + 1]:
            deco[y - 1][x + 1] = look.HANGING + 1

    objects = []
    for k, (template, x, y, p) in enumerate(placed, start=1):
        o = {"id": k, "name": template.split("/")[-1], "type": template, "point": True,
             "x": round(x * 32 + 16, 2), "y": round((HEIGHT - y) * 32, 2), "width": 0,
             "height": 0, "rotation": 0, "visible": True}
        if p:
            o["properties"] = [{"name": n, "type": "object", "value": v.index + 1}
                               if isinstance(v, Link) else
                               {"name": n, "type": "string" if isinstance(v, (list, dict))
                                else "float" if isinstance(v, float) else "int"
                                if isinstance(v, int) and not isinstance(v, bool) else "bool"
                                if isinstance(v, bool) else "string",
                                "value": json.dumps(v) if isinstance(v, (list, dict)) else v}
                               for n, v in p.items()]
        objects.append(o)

    def tile_layer(id_, name, data, properties=None):
        layer = {"type": "tilelayer", "name": name, "id": id_, "width": width, "height": HEIGHT,
                 "x": 0, "y": 0, "opacity": 1, "visible": True, "data": data}
        if properties:
            layer["properties"] = properties
        return layer

    tmj = {
        "type": "map", "version": "1.10", "orientation": "orthogonal",
        "renderorder": "right-down", "infinite": False, "width": width, "height": HEIGHT,
        "tilewidth": 32, "tileheight": 32, "nextlayerid": 5, "nextobjectid": len(objects) + 1,
        "properties": [{"name": "world", "type": "string", "value": world}],
        "tilesets": [{**look.world_tileset(world), "tilecount": 32, "imagewidth": 256,
                      "imageheight": 128, "margin": 0, "spacing": 0}],
        "layers": [
            tile_layer(1, "Ground", ground_data),
            tile_layer(2, "OneWay", [v for row in oneway[::-1] for v in row],
                       [{"name": "physicsLayer", "type": "string", "value": look.ONE_WAY_LAYER}]),
            tile_layer(3, "Decoration", [v for row in deco[::-1] for v in row],
                       [{"name": "collision", "type": "bool", "value": False}]),
            {"type": "objectgroup", "name": "Objects", "id": 4, "opacity": 1, "visible": True,
             "x": 0, "y": 0, "draworder": "topdown", "objects": objects},
        ],
    }
    path.write_text(json.dumps(tmj, separators=(",", ":")) + "\n")
