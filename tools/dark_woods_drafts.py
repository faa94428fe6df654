#!/usr/bin/env python3
"""First drafts of chapter 4's maps ("Dark Woods"), as walks from left to right: see
tools/level_drafts.py for the steps. `python3 tools/make_levels.py --draft Level_4_N` writes
assets/resources/Maps/Level_4_N.tmj from its draft (overwriting the map).

Besides the common steps a draft here places the dark-wood objects by their short names below.
A ("lever", dx, dy) opens the next ("door", dx, dy) of the walk: the link (the lever's
AttachedObject, the door's object id in the map) is written into the lever's properties here.
What the walk cannot say (the darkness, the fireflies and the webs of a map, asked for by the
map's properties "dark", "fireflies" and "webs") is set on the drawn map afterwards."""

import level_drafts
from level_drafts import arc, souls  # noqa: F401

WORLD = "DarkWoods"
SHORT = {
    "enemy": "Enemies/DarkWoodEnemy",
    "spider": "DarkWoods/LittleSpider", "laser": "DarkWoods/Laser",
    "lever": "DarkWoods/Switcher", "door": "DarkWoods/Door", "roots": "DarkWoods/Roots",
}
SPIDER_HANG = 5.6  # above the ground: the spider comes down to the hero's knees


def spider(dx, **timing):
    """A little spider over the path dx ahead; `timing` overrides its DarkWoodLittleSpider
    fields (OnStartTimeOffset, DelayBetweenCycle)."""
    return ("spider", dx, SPIDER_HANG,
            {f"DarkWoodLittleSpider.{k}": v for k, v in timing.items()})


def linked(steps):
    """The steps with each lever attached to the door that follows it."""
    out = list(steps)
    templates = {**level_drafts.SHORT, **SHORT}
    # The map's object ids are the placed objects' order in the walk (pits included).
    _, _, _, _, placed = level_drafts.walk(out, templates)
    ids = iter(range(1, len(placed) + 1))
    order = []  # (step index or None, object id)
    for i, step in enumerate(out):
        if step[0] in ("flat", "up", "down", "plank", "block"):
            continue
        order.append((i if step[0] != "gap" else None, next(ids)))
    pending = []
    for i, object_id in order:
        if i is None:
            continue
        if out[i][0] == "lever":
            pending.append(i)
        elif out[i][0] == "door" and pending:
            lever = pending.pop(0)
            kind, dx, dy = out[lever][:3]
            props = dict(out[lever][3]) if len(out[lever]) > 3 else {}
            props["SwitcherDarkWood.AttachedObject"] = {"ref": f"@t{object_id}_door"}
            out[lever] = (kind, dx, dy, props)
    return out


# -- the levels ---------------------------------------------------------------------------------

DRAFTS = {
    # Into the woods: steps, ditches and the first souls under the trees; one dark-wood walker
    # at the end, who teleports away when the hero comes close.
    "Level_4_1": [
        ("flat", 3), ("hero", 1, 0), *souls(7, 0.8, 3), ("flat", 16), ("up", 1), ("flat", 10),
        *arc(2, 3), ("flat", 6), ("up", 2), ("flat", 8), ("box", 3, 0), ("flat", 10),
        ("gap", 2), ("flat", 10), *souls(2, 0.8, 4), ("flat", 10), ("down", 1), ("flat", 8),
        ("checkpoint", 2, 0), ("flat", 8), *arc(3, 3), ("flat", 5), ("gap", 3), ("flat", 10),
        ("up", 2), ("flat", 12), ("plank", 2, 3, 5), *souls(2.5, 3.8, 3), ("flat", 14),
        ("down", 2), ("flat", 10), *souls(2, 0.8, 3), ("flat", 8), ("gap", 3), ("flat", 10),
        ("up", 1), ("flat", 10), ("enemy", 8, 0), ("flat", 20), ("box", 3, 0), ("flat", 10),
        *arc(2, 3), ("flat", 4), ("gap", 3), ("flat", 10), ("up", 1), ("flat", 10),
        *souls(2, 0.8, 3), ("flat", 8), ("gap", 2), ("flat", 10),
        ("checkpoint", 2, 0), ("flat", 8), ("plank", 2, 3, 5), *souls(2.5, 3.8, 3), ("flat", 12),
        ("up", 2), ("flat", 10), *arc(2, 3), ("flat", 4), ("gap", 3), ("flat", 10),
        ("enemy", 8, 0), ("flat", 20), ("down", 2), ("flat", 10), ("box", 3, 0), ("flat", 10),
        ("gap", 3), ("flat", 12), *souls(2, 0.8, 3), ("flat", 12),
        ("finish", 4, 0), ("flat", 10)],
    # The walkers of the woods: shot from afar before they see the hero.
    "Level_4_2": [
        ("flat", 3), ("hero", 1, 0), ("flat", 12), ("enemy", 8, 0), ("flat", 18), ("up", 2),
        ("flat", 8), *souls(2, 0.8, 3), ("flat", 8), ("gap", 3), ("flat", 10), ("enemy", 8, 0),
        ("flat", 18), ("box", 2, 0), ("flat", 8), ("checkpoint", 2, 0), ("flat", 8),
        ("up", 3), ("flat", 10), *arc(2, 3, 3), ("flat", 4), ("gap", 4), ("flat", 10),
        ("enemy", 8, 0), ("flat", 18), ("down", 2), ("flat", 8), ("plank", 2, 3, 5),
        *souls(2.5, 3.8, 3), ("flat", 12), ("enemy", 8, 0), ("flat", 18), ("checkpoint", 2, 0),
        ("flat", 8), ("gap", 3), ("flat", 8), *souls(2, 0.8, 3), ("flat", 10), ("up", 1),
        ("flat", 10), ("enemy", 8, 0), ("flat", 18), ("down", 2), ("flat", 10),
        ("flat", 6), ("enemy", 8, 0), ("flat", 20), *souls(2, 0.8, 3), ("flat", 8),
        ("finish", 4, 0), ("flat", 10)],
    # The little spiders: each drops on its thread over the path and climbs back; the hero
    # passes under it while it climbs.
    "Level_4_3": [
        ("flat", 3), ("hero", 1, 0), ("flat", 12), spider(8), ("flat", 16), *souls(2, 0.8, 3),
        ("flat", 8), ("up", 2), ("flat", 10), ("enemy", 8, 0), ("flat", 18), ("gap", 3),
        ("flat", 8), spider(6, OnStartTimeOffset=0.8), ("flat", 14), ("box", 2, 0), ("flat", 8),
        ("checkpoint", 2, 0), ("flat", 8), ("up", 2), ("flat", 8), *arc(2, 3, 3), ("flat", 4),
        ("gap", 3), ("flat", 10), spider(6), ("flat", 8), spider(14, OnStartTimeOffset=1.5),
        ("flat", 22), ("enemy", 8, 0), ("flat", 18), ("down", 2), ("flat", 8),
        ("checkpoint", 2, 0), ("flat", 8), ("plank", 2, 3, 5), *souls(2.5, 3.8, 3), ("flat", 12),
        spider(6, OnStartTimeOffset=0.5), ("flat", 14), ("enemy", 8, 0), ("flat", 18),
        ("flat", 6), ("up", 2), ("flat", 14), spider(6, OnStartTimeOffset=1.2), ("flat", 16),
        ("enemy", 8, 0), ("flat", 20), ("gap", 3), ("flat", 12), *souls(2, 0.8, 3), ("flat", 8),
        spider(6), ("flat", 18), *souls(2, 0.8, 3), ("flat", 8), ("gap", 3), ("flat", 10),
        ("finish", 4, 0),
        ("flat", 10)],
    # Into the dark: only the ground around the hero is lit; pits, spiders and walkers.
    "Level_4_4": [
        ("flat", 3), ("hero", 1, 0), ("flat", 12), *souls(2, 0.8, 3), ("flat", 10), ("gap", 3),
        ("flat", 10), ("enemy", 8, 0), ("flat", 18), ("up", 2), ("flat", 8), spider(6),
        ("flat", 14), ("gap", 4), ("flat", 10), ("box", 2, 0), ("flat", 8),
        ("checkpoint", 2, 0), ("flat", 8), ("up", 3), ("flat", 10), ("enemy", 8, 0),
        ("flat", 18), *arc(2, 3, 3), ("flat", 4), ("gap", 4), ("flat", 10), ("down", 2),
        ("flat", 6), spider(6, OnStartTimeOffset=1.0), ("flat", 14), ("enemy", 8, 0),
        ("flat", 18), ("checkpoint", 2, 0), ("flat", 8), ("plank", 2, 3, 5),
        *souls(2.5, 3.8, 3), ("flat", 12), ("gap", 3), ("flat", 10), ("enemy", 8, 0),
        ("flat", 18), ("down", 2), ("flat", 8), ("flat", 6), ("up", 2), ("flat", 14),
        spider(6, OnStartTimeOffset=0.4), ("flat", 16),
        ("enemy", 8, 0), ("flat", 20), ("gap", 4), ("flat", 12), ("box", 2, 0), ("flat", 8),
        ("enemy", 8, 0), ("flat", 20), *souls(2, 0.8, 3), ("flat", 8),
        ("finish", 4, 0), ("flat", 10)],
    # Fences of light rising from the ground, jumped over, and roots that rise before the hero.
    "Level_4_5": [
        ("flat", 3), ("hero", 1, 0), ("flat", 14), ("laser", 6, 0), ("flat", 14),
        *souls(2, 0.8, 3), ("flat", 8), ("enemy", 8, 0), ("flat", 18), ("up", 2), ("flat", 8),
        ("laser", 5, 0), ("laser", 15, 0), ("flat", 18), ("gap", 3), ("flat", 10),
        ("box", 2, 0), ("flat", 8), ("checkpoint", 2, 0), ("flat", 8), ("roots", 2, 0),
        ("flat", 16), ("enemy", 8, 0),
        ("flat", 18), spider(6), ("flat", 14), ("up", 2), ("flat", 8), ("laser", 5, 0),
        ("flat", 10), *arc(2, 3, 3), ("flat", 4), ("gap", 4), ("flat", 10), ("enemy", 8, 0),
        ("flat", 18), ("checkpoint", 2, 0), ("flat", 8), ("down", 2), ("flat", 12),
        ("laser", 5, 0), ("flat", 12), ("plank", 2, 3, 5), *souls(2.5, 3.8, 3), ("flat", 12),
        ("enemy", 8, 0), ("flat", 18), ("laser", 5, 0), ("flat", 12), ("flat", 6), ("up", 2),
        ("flat", 16), ("laser", 5, 0), ("laser", 15, 0), ("flat", 24),
        ("enemy", 8, 0), ("flat", 20), ("gap", 3), ("flat", 12), *souls(2, 0.8, 3),
        ("flat", 8), ("finish", 4, 0), ("flat", 10)],
    # Doors of dark wood, each opened by its lever.
    "Level_4_6": [
        ("flat", 3), ("hero", 1, 0), ("flat", 14), ("lever", 4, 0), ("door", 8, 0),
        ("flat", 16), *souls(2, 0.8, 3), ("flat", 8), ("enemy", 8, 0), ("flat", 18), ("up", 2),
        ("flat", 8), spider(6), ("flat", 14), ("gap", 3), ("flat", 10), ("box", 2, 0),
        ("flat", 8), ("checkpoint", 2, 0), ("flat", 8), ("laser", 5, 0), ("flat", 10),
        ("lever", 4, 0), ("door", 8, 0), ("flat", 16), ("enemy", 8, 0), ("flat", 18),
        ("up", 3), ("flat", 8), *arc(2, 3, 3), ("flat", 4), ("gap", 4), ("flat", 10),
        ("enemy", 8, 0), ("flat", 18), ("checkpoint", 2, 0), ("flat", 8), ("down", 2),
        ("flat", 6), ("lever", 3, 0), ("door", 7, 0), ("flat", 12), spider(4),
        ("flat", 12), ("plank", 2, 3, 5), *souls(2.5, 3.8, 3), ("flat", 12), ("enemy", 8, 0),
        ("flat", 18), ("flat", 6), ("up", 2), ("flat", 14), ("lever", 4, 0), ("door", 8, 0),
        ("flat", 16),
        ("enemy", 8, 0), ("flat", 20), ("gap", 3), ("flat", 12), *souls(2, 0.8, 3), ("flat", 8),
        ("finish", 4, 0), ("flat", 10)],
    # Planks over the pits of the deep woods, in the dark.
    "Level_4_7": [
        ("flat", 3), ("hero", 1, 0), ("flat", 12), ("enemy", 8, 0), ("flat", 18), ("gap", 3),
        ("flat", 6), ("plank", 1, 3, 5), *souls(1.5, 3.8, 3), ("flat", 8), ("up", 2),
        ("flat", 6), spider(6), ("flat", 14), ("laser", 5, 0), ("flat", 10),
        ("checkpoint", 2, 0), ("flat", 8), ("roots", 2, 0), ("flat", 16), ("gap", 4),
        ("flat", 10), ("enemy", 8, 0),
        ("flat", 18), ("up", 3), ("flat", 8), ("box", 2, 0), ("flat", 8), ("gap", 3),
        ("flat", 10), ("lever", 4, 0), ("door", 8, 0), ("flat", 14), ("enemy", 8, 0),
        ("flat", 18), ("checkpoint", 2, 0), ("flat", 8), ("down", 2), ("plank", 2, 3, 4),
        *souls(2.5, 3.8, 3), ("flat", 10), spider(5, OnStartTimeOffset=1.0), ("flat", 12),
        ("laser", 5, 0), ("laser", 15, 0), ("flat", 26), ("enemy", 8, 0), ("flat", 18),
        ("gap", 4), ("flat", 10), ("flat", 6), ("up", 2), ("flat", 14), spider(6), ("flat", 16),
        ("enemy", 8, 0),
        ("flat", 20), *souls(2, 0.8, 3), ("flat", 8), ("finish", 4, 0),
        ("flat", 10)],
    # A long way through the woods with everything they hold.
    "Level_4_8": [
        ("flat", 3), ("hero", 1, 0), ("flat", 10), ("enemy", 8, 0), ("flat", 18),
        ("laser", 5, 0), ("flat", 10), ("gap", 4), ("flat", 8), ("up", 2), ("flat", 6),
        spider(6), ("flat", 14), ("enemy", 8, 0), ("flat", 18), ("checkpoint", 2, 0),
        ("flat", 8), ("box", 2, 0), ("flat", 8), ("lever", 4, 0), ("door", 8, 0), ("flat", 14),
        ("up", 3), ("flat", 8), ("enemy", 8, 0), ("flat", 18), ("gap", 3), ("flat", 8),
        ("plank", 1, 3, 5), *souls(1.5, 3.8, 3), ("flat", 10), spider(5, OnStartTimeOffset=0.7),
        ("flat", 12), ("checkpoint", 2, 0), ("flat", 8), ("roots", 2, 0), ("flat", 16),
        ("down", 2), ("enemy", 8, 0),
        ("flat", 18), ("laser", 5, 0), ("laser", 15, 0), ("flat", 26), ("enemy", 8, 0),
        ("flat", 18), ("gap", 4), ("flat", 8), *arc(2, 3, 3), ("flat", 4), ("gap", 3),
        ("flat", 10), ("checkpoint", 2, 0), ("flat", 8), ("lever", 3, 0), ("door", 7, 0),
        ("flat", 12), spider(5), ("flat", 12), ("enemy", 8, 0), ("flat", 18),
        *souls(2, 0.8, 3), ("flat", 8), ("finish", 4, 0), ("flat", 10)],
    # To the spider's hollow: the hardest stretch of the woods, in the dark.
    "Level_4_9": [
        ("flat", 3), ("hero", 1, 0), ("flat", 10), ("enemy", 8, 0), ("flat", 18), ("up", 3),
        ("flat", 6), spider(6), ("flat", 12), ("laser", 5, 0), ("flat", 10), ("gap", 4),
        ("flat", 8), ("enemy", 8, 0), ("flat", 18), ("checkpoint", 2, 0), ("flat", 8),
        ("roots", 2, 0), ("flat", 16),
        ("up", 2), ("flat", 4), ("gap", 3), ("flat", 8), ("box", 2, 0), ("flat", 8),
        ("lever", 4, 0), ("door", 8, 0), ("flat", 14), ("enemy", 8, 0), ("flat", 18),
        spider(5, OnStartTimeOffset=0.6), ("flat", 12), ("down", 2), ("flat", 4), ("gap", 4),
        ("flat", 8), ("laser", 5, 0), ("laser", 15, 0), ("flat", 16), ("checkpoint", 2, 0),
        ("flat", 8), ("enemy", 8, 0), ("flat", 18), ("up", 3), ("flat", 6),
        ("plank", 2, 3, 5), *souls(2.5, 3.8, 3), ("flat", 12), spider(5), ("flat", 12),
        ("enemy", 8, 0), ("flat", 18), ("checkpoint", 2, 0), ("flat", 8), ("lever", 3, 0),
        ("door", 7, 0), ("flat", 12), ("laser", 5, 0), ("flat", 10), ("enemy", 8, 0),
        ("flat", 18), *souls(2, 0.8, 3), ("flat", 8), ("finish", 4, 0), ("flat", 10)],
}
DRAFTS = {level: linked(steps) for level, steps in DRAFTS.items()}
