#!/usr/bin/env python3
"""First drafts of chapter 3's maps ("Desert"), as walks from left to right: see
tools/level_drafts.py for the steps. `python3 tools/make_levels.py --draft Level_3_N` writes
assets/resources/Maps/Level_3_N.tmj from its draft (overwriting the map). The desert's level
objects are templates under assets/resources/Desert/ (tools/make_desert_objects.py)."""

from level_drafts import arc, souls  # noqa: F401

WORLD = "Desert"
SHORT = {
    "golem": "Enemies/Wasteland_Golem_Large", "bug": "Enemies/BugShooter",
    "arrows": "Desert/ArrowTrap", "wheel": "Desert/DeathWheel",
    "cracked": "Desert/FracturedPlatform", "rope": "Desert/RopeBridge",
    "elevator": "Desert/Elevator",
}


def bridge():
    """A rope bridge of planks over a pit of 6."""
    return [("plank", 0, -1, 6), ("rope", 0, 0), ("gap", 6)]


def cracked(n=6):
    """A pit of n with a slab that gives way in its middle."""
    return [("cracked", n / 2 - 0.5, 0), ("gap", n)]


def trap():
    """A button in the sand; the arrows come from a stone 8 ahead."""
    return [("arrows", 2, 0), ("flat", 14)]


def ravine():
    """Up onto the mesa, a rope bridge over a ravine of 6 with a golem down in it (too far below
    to see the hero, too deep to climb out), and down again."""
    return [("up", 2), ("flat", 5), ("up", 2), ("flat", 8), ("down", 4), ("plank", 0, 3, 6),
            ("rope", 0, 4), ("golem", 3, 0), ("flat", 6), ("up", 4), ("flat", 8), ("down", 2),
            ("flat", 5), ("down", 2)]


def wheel():
    """A turning blade over the path."""
    return [("flat", 4), ("wheel", 2, 0), ("flat", 8)]


# -- the levels ---------------------------------------------------------------------------------

DRAFTS = {
    # Into the sands: dunes to jump, the first rope bridge and a box of souls.
    "Level_3_1": [
        ("flat", 3), ("hero", 1, 0), *souls(6, 0.8, 3), ("flat", 14), ("up", 1), ("flat", 10),
        *arc(2, 3), ("flat", 6), ("up", 2), ("flat", 8), ("box", 3, 0), ("flat", 10),
        ("down", 1), ("flat", 8), *bridge(), ("flat", 8), *souls(1, 0.8, 3), ("flat", 10),
        ("checkpoint", 2, 0), ("flat", 10), ("up", 2), ("flat", 8), *arc(2, 3, 3), ("flat", 4),
        ("gap", 3), ("flat", 10), ("down", 2), ("flat", 12), ("plank", 2, 3, 5),
        *souls(2.5, 3.8, 3), ("flat", 14), ("up", 1), ("flat", 8), *bridge(), ("flat", 10),
        ("down", 1), ("flat", 12), *souls(2, 0.8, 3), ("flat", 10), ("up", 2), ("flat", 12),
        ("box", 4, 0), ("flat", 12), ("gap", 3), ("flat", 10), *souls(2, 0.8, 3), ("flat", 10),
        ("checkpoint", 2, 0), ("flat", 8), ("up", 3), ("flat", 8), *arc(2, 3, 3), ("flat", 4),
        ("gap", 4), ("flat", 10), *bridge(), ("flat", 8), ("down", 3), ("flat", 10),
        ("plank", 2, 3, 5), *souls(2.5, 3.8, 3), ("flat", 12), ("up", 2), ("flat", 10),
        *arc(2, 3), ("flat", 4), ("gap", 3), ("flat", 12), ("box", 3, 0), ("flat", 10),
        ("down", 2), ("flat", 12), *bridge(), ("flat", 10), *souls(2, 0.8, 3), ("flat", 12),
        ("finish", 4, 0), ("flat", 10)],
    # The bug that lobs shells from the dunes, and the first arrow trap.
    "Level_3_2": [
        ("flat", 3), ("hero", 1, 0), ("flat", 12), ("up", 1), ("flat", 8), ("bug", 8, 0),
        ("flat", 16), *souls(2, 0.8, 3), ("flat", 8), *trap(), ("flat", 6), ("up", 2),
        ("flat", 8), ("box", 3, 0), ("flat", 10), ("checkpoint", 2, 0), ("flat", 8),
        *bridge(), ("flat", 8), ("bug", 10, 0), ("flat", 18), ("down", 2), ("flat", 8),
        *arc(2, 3), ("flat", 4), ("gap", 3), ("flat", 10), *trap(), ("flat", 6),
        *souls(2, 0.8, 3), ("flat", 10), ("up", 1), ("flat", 10), ("bug", 8, 0), ("flat", 16),
        ("plank", 2, 3, 5), *souls(2.5, 3.8, 3), ("flat", 14), ("down", 1), ("flat", 10),
        *souls(2, 0.8, 3), ("flat", 8), ("checkpoint", 2, 0), ("flat", 8), ("up", 2),
        ("flat", 8), ("bug", 8, 0), ("flat", 16), *bridge(), ("flat", 8), *trap(), ("flat", 6),
        ("box", 3, 0), ("flat", 10), ("down", 2), ("flat", 8), *souls(2, 0.8, 3), ("flat", 8),
        ("finish", 4, 0), ("flat", 10)],
    # The wasteland golem: too heavy for bullets, it is cut after its punch.
    "Level_3_3": [
        ("flat", 3), ("hero", 1, 0), ("flat", 12), *souls(2, 0.8, 3), ("flat", 8), ("up", 1),
        ("flat", 6), *ravine(), ("flat", 6), ("checkpoint", 2, 0), ("flat", 8),
        *bridge(), ("flat", 8), ("box", 3, 0), ("flat", 8), ("up", 2), ("flat", 8),
        ("bug", 8, 0), ("flat", 16), *arc(2, 3), ("flat", 4), ("gap", 3), ("flat", 8),
        ("down", 2), ("flat", 6), *ravine(), ("flat", 6), *souls(2, 0.8, 3),
        ("flat", 8), ("checkpoint", 2, 0), ("flat", 8), *trap(), ("flat", 8), ("up", 1),
        ("flat", 10), ("plank", 2, 3, 5), *souls(2.5, 3.8, 3), ("flat", 14), ("down", 1),
        ("flat", 8), *souls(2, 0.8, 3), ("flat", 8), ("finish", 4, 0), ("flat", 10)],
    # Slabs that crack under the hero over the pits.
    "Level_3_4": [
        ("flat", 3), ("hero", 1, 0), ("flat", 12), *cracked(), ("flat", 10), *souls(2, 0.8, 3),
        ("flat", 8), ("bug", 8, 0), ("flat", 16), ("up", 2), ("flat", 8), *cracked(),
        ("flat", 8), ("box", 3, 0), ("flat", 8), ("checkpoint", 2, 0), ("flat", 8),
        ("flat", 6), ("bug", 8, 0), ("flat", 16), *bridge(), ("flat", 8), *arc(2, 3, 3), ("flat", 4),
        ("gap", 3), ("flat", 8), ("down", 2), ("flat", 6), *cracked(), ("flat", 10),
        *trap(), ("flat", 6), ("bug", 8, 0), ("flat", 16), ("checkpoint", 2, 0), ("flat", 8),
        ("up", 1), ("flat", 8), *cracked(), ("flat", 8), *souls(2, 0.8, 3), ("flat", 8),
        ("finish", 4, 0), ("flat", 10)],
    # The death wheels that turn over the road.
    "Level_3_5": [
        ("flat", 3), ("hero", 1, 0), ("flat", 12), *wheel(), *souls(2, 0.8, 3), ("flat", 8),
        ("up", 1), ("flat", 8), ("bug", 8, 0), ("flat", 16), *wheel(), ("box", 3, 0),
        ("flat", 8), ("checkpoint", 2, 0), ("flat", 8), *bridge(), ("flat", 8),
        ("flat", 6), ("bug", 8, 0), ("flat", 16), ("up", 2), ("flat", 6), *wheel(), *arc(2, 3),
        ("flat", 4), ("gap", 3), ("flat", 8), ("down", 2), ("flat", 6), *trap(),
        ("checkpoint", 2, 0), ("flat", 8), *cracked(), ("flat", 8), *wheel(), ("bug", 8, 0),
        ("flat", 16), *souls(2, 0.8, 3), ("flat", 8), ("finish", 4, 0), ("flat", 10)],
    # Lifts of stone up the cliffs.
    "Level_3_6": [
        ("flat", 3), ("hero", 1, 0), ("flat", 12), ("elevator", 2, 0), ("flat", 4),
        ("up", 6), ("flat", 10), *souls(2, 0.8, 3), ("flat", 8), ("bug", 8, 0), ("flat", 16),
        *bridge(), ("flat", 8), ("box", 3, 0), ("flat", 8), ("checkpoint", 2, 0), ("flat", 8),
        ("down", 3), ("flat", 6), ("flat", 6), ("bug", 8, 0), ("flat", 16), *wheel(),
        ("elevator", 2, 0), ("flat", 4), ("up", 6), ("flat", 10), *arc(2, 3), ("flat", 4),
        ("gap", 3), ("flat", 8), ("checkpoint", 2, 0), ("flat", 8), *trap(), ("down", 3),
        ("flat", 6), *cracked(), ("flat", 8), ("bug", 8, 0), ("flat", 16), ("down", 3),
        ("flat", 8), *souls(2, 0.8, 3), ("flat", 8), ("finish", 4, 0), ("flat", 10)],
    # The canyon: two golems and the bugs above the bridges.
    "Level_3_7": [
        ("flat", 3), ("hero", 1, 0), ("flat", 10), ("bug", 8, 0), ("flat", 16), *bridge(),
        ("flat", 8), *ravine(), ("flat", 6), *souls(2, 0.8, 3), ("flat", 8),
        ("checkpoint", 2, 0), ("flat", 8), ("up", 2), ("flat", 6), *wheel(), *cracked(),
        ("flat", 8), ("box", 3, 0), ("flat", 8), ("bug", 8, 0), ("flat", 16), ("down", 2),
        ("flat", 6), *trap(), ("checkpoint", 2, 0), ("flat", 8), *bridge(), ("flat", 8),
        *ravine(), ("flat", 6), ("up", 3), ("flat", 6), *arc(2, 3, 3), ("flat", 4),
        ("gap", 4), ("flat", 8), *souls(2, 0.8, 3), ("flat", 8), ("finish", 4, 0),
        ("flat", 10)],
    # A long march by the old road with everything the desert has.
    "Level_3_8": [
        ("flat", 3), ("hero", 1, 0), ("flat", 10), ("bug", 8, 0), ("flat", 16), *trap(),
        *ravine(), ("flat", 6), ("checkpoint", 2, 0), ("flat", 8), *cracked(),
        ("flat", 8), *wheel(), ("box", 3, 0), ("flat", 8), ("up", 2), ("flat", 6),
        ("bug", 8, 0), ("flat", 16), *bridge(), ("flat", 8), *souls(2, 0.8, 3), ("flat", 8),
        ("checkpoint", 2, 0), ("flat", 8), *ravine(), ("flat", 6), *wheel(),
        ("down", 2), ("flat", 6), *cracked(), ("flat", 8), *trap(), ("bug", 8, 0),
        ("flat", 16), ("checkpoint", 2, 0), ("flat", 8), *ravine(), ("flat", 6),
        *souls(2, 0.8, 3), ("flat", 8), ("finish", 4, 0), ("flat", 10)],
    # To the scorpion's lair: the hardest stretch, three golems.
    "Level_3_9": [
        ("flat", 3), ("hero", 1, 0), ("flat", 10), *ravine(), ("flat", 6), ("bug", 8, 0),
        ("flat", 16), *wheel(), *cracked(), ("flat", 8), ("checkpoint", 2, 0), ("flat", 8),
        *trap(), ("up", 2), ("flat", 6), *ravine(), ("flat", 6), ("box", 3, 0),
        ("flat", 8), *bridge(), ("flat", 8), ("bug", 8, 0), ("flat", 16), ("checkpoint", 2, 0),
        ("flat", 8), *wheel(), ("down", 2), ("flat", 6), *cracked(), ("flat", 8),
        ("bug", 8, 0), ("flat", 16), *trap(), ("checkpoint", 2, 0), ("flat", 8),
        *ravine(), ("flat", 6), *souls(2, 0.8, 3), ("flat", 8), ("finish", 4, 0),
        ("flat", 10)],
}

# The second half of each level, walked after a checkpoint before its finish.
SECOND_HALVES = {
    "Level_3_2": [
        ("bug", 8, 0), ("flat", 16), *trap(), ("up", 1), ("flat", 8), *souls(2, 0.8, 3),
        ("flat", 8), *bridge(), ("flat", 8), ("bug", 8, 0), ("flat", 16), ("down", 1),
        ("flat", 8)],
    "Level_3_3": [
        ("up", 1), ("flat", 8), ("bug", 8, 0), ("flat", 16), *ravine(), ("flat", 8),
        *souls(2, 0.8, 3), ("flat", 8), *trap(), ("box", 3, 0), ("flat", 8), ("gap", 3),
        ("flat", 8), ("bug", 8, 0), ("flat", 16), ("down", 1), ("flat", 8)],
    "Level_3_4": [
        *cracked(), ("flat", 8), ("bug", 8, 0), ("flat", 16), *souls(2, 0.8, 3), ("flat", 8),
        ("up", 2), ("flat", 6), *cracked(), ("flat", 6), *cracked(), ("flat", 8),
        ("box", 3, 0), ("flat", 8), ("checkpoint", 2, 0), ("flat", 8), *trap(),
        *bridge(), ("flat", 8), ("bug", 8, 0), ("flat", 16), ("down", 2), ("flat", 6),
        *cracked(), ("flat", 8), *souls(2, 0.8, 3), ("flat", 8)],
    "Level_3_5": [
        *wheel(), *souls(2, 0.8, 3), ("flat", 8), ("bug", 8, 0), ("flat", 16), *wheel(),
        ("up", 1), ("flat", 8), *wheel(), ("box", 3, 0), ("flat", 8), ("checkpoint", 2, 0),
        ("flat", 8), *cracked(), ("flat", 8), *trap(), *wheel(), ("bug", 8, 0), ("flat", 16),
        ("down", 1), ("flat", 8), *souls(2, 0.8, 3), ("flat", 8)],
    "Level_3_6": [
        ("bug", 8, 0), ("flat", 16), ("elevator", 2, 0), ("flat", 4), ("up", 6), ("flat", 8),
        *souls(2, 0.8, 3), ("flat", 8), *wheel(), ("box", 3, 0), ("flat", 8), *bridge(),
        ("flat", 8), ("down", 3), ("flat", 8), ("bug", 8, 0), ("flat", 16), ("down", 3),
        ("flat", 8)],
    "Level_3_7": [
        ("bug", 8, 0), ("flat", 16), *ravine(), ("flat", 8), *wheel(), *souls(2, 0.8, 3),
        ("flat", 8), ("checkpoint", 2, 0), ("flat", 8), *cracked(), ("flat", 8), *trap(),
        ("bug", 8, 0), ("flat", 16), ("box", 3, 0), ("flat", 8), *bridge(), ("flat", 8),
        *wheel(), ("bug", 8, 0), ("flat", 16)],
    "Level_3_8": [
        *ravine(), ("flat", 8), ("bug", 8, 0), ("flat", 16), *wheel(), *cracked(),
        ("flat", 8), *souls(2, 0.8, 3), ("flat", 8), *trap(), ("bug", 8, 0), ("flat", 16)],
    "Level_3_9": [
        *wheel(), ("bug", 8, 0), ("flat", 16), *cracked(), ("flat", 8), *ravine(),
        ("flat", 8), *souls(2, 0.8, 3), ("flat", 8), ("checkpoint", 2, 0), ("flat", 8),
        *trap(), *wheel(), ("bug", 8, 0), ("flat", 16), *cracked(), ("flat", 8),
        ("bug", 8, 0), ("flat", 16)],
}
for _level, _half in SECOND_HALVES.items():
    _at = next(i for i, s in enumerate(DRAFTS[_level]) if s[0] == "finish")
    DRAFTS[_level] = (DRAFTS[_level][:_at - 1] + [("checkpoint", 2, 0), ("flat", 8), *_half] +
                      DRAFTS[_level][_at - 1:])
