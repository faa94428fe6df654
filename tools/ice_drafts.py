#!/usr/bin/env python3
"""First drafts of chapter 5's maps ("Kingdom of Ice"), as walks from left to right: see
tools/level_drafts.py for the steps. `python3 tools/make_levels.py --draft Level_5_N` writes
assets/resources/Maps/Level_5_N.tmj from its draft (overwriting the map). The ice's own objects
are templates under assets/resources/Ice/ (tools/make_ice_templates.py)."""

from level_drafts import arc, souls  # noqa: F401

WORLD = "Ice"
SHORT = {
    "bear": "Enemies/WinterBear", "crystal": "Enemies/WinterCrystal",
    "icicle": "Ice/Icicle", "wall": "Ice/BreakableIce", "slide": "Ice/SlipperyIce",
    "floe": "Ice/Platform", "lever": "Ice/LeverDoor", "mirror": "Ice/MirrorCrystal",
}

# A crystal that faces the hero coming from the left: mirrored, its beam shorter than the reach
# of a careful player's shots.
FACING = {"scale": [-1, 1, 1], "WinterCrystal.LaserLength": 6}


def crystal(dx, dy=0):
    return ("crystal", dx, dy, dict(FACING))


def icicles(dx, n, spacing=3, height=5):
    """A ledge of ice overhead, from dx ahead, with n icicles hanging from it."""
    width = (n - 1) * spacing + 3
    return [("block", dx - 1, height, width, 1)] + [
        ("icicle", dx + i * spacing, height) for i in range(n)]


def slide(dx, n):
    """n cells of slippery ice on the ground, from dx ahead."""
    return ("slide", dx + n / 2 - 0.5, 0, {"size": [n, 0.4]})


def floe_pit():
    """A pit of eight with an ice floe gliding over it."""
    return [("floe", 0, 0), ("gap", 8)]


# -- the levels ---------------------------------------------------------------------------------

DRAFTS = {
    # Into the snow: steps, ditches, the first souls and a box, slippery ice, a wall of ice.
    "Level_5_1": [
        ("flat", 3), ("hero", 1, 0), ("mirror", 6, 0), ("flat", 14), *souls(2, 0.8, 3),
        ("flat", 8), ("up", 1), ("flat", 10), *arc(2, 3), ("flat", 5), ("gap", 2), ("flat", 10),
        ("box", 3, 0), ("flat", 8), slide(1, 12), ("flat", 16), ("up", 1), ("flat", 8),
        ("checkpoint", 2, 0), ("flat", 8), ("wall", 4, 0), ("flat", 10), *souls(2, 0.8, 3),
        ("flat", 8), ("gap", 3), ("flat", 10), ("plank", 2, 3, 4), *souls(2.5, 3.8, 3),
        ("flat", 12), ("down", 1), ("mirror", 4, 0), ("flat", 10), slide(1, 14), ("flat", 18),
        ("up", 2), ("flat", 10), *arc(2, 3), ("flat", 4), ("gap", 3), ("flat", 10),
        ("box", 3, 0), ("flat", 10), ("wall", 4, 0), ("flat", 12), ("down", 1), ("flat", 8),
        *souls(2, 0.8, 3), ("flat", 10), ("up", 1), ("flat", 8), ("gap", 2), ("flat", 12),
        ("mirror", 5, 0), ("flat", 10), *souls(2, 0.8, 3), ("flat", 8), ("finish", 4, 0),
        ("flat", 10)],
}

DRAFTS.update({
    # Icicles overhead and the first crystal with its beam.
    "Level_5_2": [
        ("flat", 3), ("hero", 1, 0), ("flat", 12), *souls(2, 0.8, 3), ("flat", 8),
        *icicles(3, 2), ("flat", 12), ("up", 1), ("flat", 8), ("gap", 3), ("flat", 10),
        crystal(9), ("flat", 14), ("checkpoint", 2, 0), ("flat", 8), ("box", 3, 0), ("flat", 8),
        slide(1, 10), ("flat", 14), *icicles(3, 3), ("flat", 14), ("up", 2), ("flat", 8),
        *arc(2, 3), ("flat", 4), ("gap", 3), ("flat", 10), crystal(9), ("flat", 14),
        ("down", 1), ("mirror", 4, 0), ("flat", 10), ("checkpoint", 2, 0), ("flat", 8),
        ("wall", 4, 0), ("flat", 10), ("plank", 2, 3, 4), *souls(2.5, 3.8, 3), ("flat", 12),
        *icicles(3, 2), ("flat", 12), ("gap", 3), ("flat", 10), crystal(9), ("flat", 14),
        *souls(2, 0.8, 3), ("flat", 8), ("up", 1), ("flat", 10), ("mirror", 3, 0),
        ("finish", 6, 0), ("flat", 10)],
    # The winter bear and its charge; more crystals.
    "Level_5_3": [
        ("flat", 3), ("hero", 1, 0), ("flat", 12), *souls(2, 0.8, 3), ("flat", 10),
        crystal(9), ("flat", 14), ("up", 1), ("flat", 10), ("bear", 10, 0), ("flat", 18),
        ("checkpoint", 2, 0), ("flat", 8), ("gap", 3), ("flat", 10), ("box", 3, 0), ("flat", 8),
        *icicles(3, 2), ("flat", 12), slide(1, 10), ("flat", 14), ("up", 2), ("flat", 8),
        crystal(9), ("flat", 14), ("down", 1), ("flat", 6), ("checkpoint", 2, 0), ("flat", 8),
        ("bear", 10, 0), ("flat", 18), *arc(2, 3), ("flat", 4), ("gap", 3), ("flat", 10),
        ("wall", 4, 0), ("flat", 10), *souls(2, 0.8, 3), ("flat", 10), ("mirror", 3, 0),
        ("flat", 8), ("plank", 2, 3, 4), *souls(2.5, 3.8, 3), ("flat", 12), ("finish", 4, 0),
        ("flat", 10)],
    # Ice floes over wide pits.
    "Level_5_4": [
        ("flat", 3), ("hero", 1, 0), ("flat", 12), *souls(2, 0.8, 3), ("flat", 8), *floe_pit(),
        ("flat", 10), crystal(9), ("flat", 14), ("checkpoint", 2, 0), ("flat", 8),
        *icicles(3, 2), ("flat", 12), *floe_pit(), ("flat", 8), ("box", 3, 0), ("flat", 8),
        ("up", 1), ("flat", 10), ("bear", 10, 0), ("flat", 18), ("checkpoint", 2, 0),
        ("flat", 6), *floe_pit(), ("flat", 8), *souls(2, 0.8, 3), ("flat", 8), slide(1, 10),
        ("flat", 14), crystal(9), ("flat", 14), ("mirror", 3, 0), ("flat", 6), *floe_pit(),
        ("flat", 10), *souls(2, 0.8, 3), ("flat", 8), ("finish", 4, 0), ("flat", 10)],
    # The winter lever and the door it opens; bears behind doors.
    "Level_5_5": [
        ("flat", 3), ("hero", 1, 0), ("flat", 12), *souls(2, 0.8, 3), ("flat", 8),
        ("lever", 3, 0), ("flat", 14), crystal(9), ("flat", 14), ("up", 1), ("flat", 8),
        ("checkpoint", 2, 0), ("flat", 8), ("bear", 10, 0), ("flat", 18), *icicles(3, 3),
        ("flat", 14), ("gap", 3), ("flat", 8), ("box", 3, 0), ("flat", 8), ("lever", 3, 0),
        ("flat", 14), *floe_pit(), ("flat", 10), ("checkpoint", 2, 0), ("flat", 8),
        crystal(9), ("flat", 14), ("up", 2), ("flat", 8), ("bear", 10, 0), ("flat", 18),
        ("wall", 4, 0), ("flat", 10), *souls(2, 0.8, 3), ("flat", 8), ("lever", 3, 0),
        ("flat", 14), ("mirror", 3, 0), ("finish", 6, 0), ("flat", 10)],
    # Crystals on ledges and floes between them.
    "Level_5_6": [
        ("flat", 3), ("hero", 1, 0), ("flat", 12), crystal(9), ("flat", 14), ("up", 2),
        ("flat", 8), *souls(2, 0.8, 3), ("flat", 8), *floe_pit(), ("flat", 10), crystal(9),
        ("flat", 14), ("checkpoint", 2, 0), ("flat", 8), ("bear", 10, 0), ("flat", 18),
        *icicles(3, 3), ("flat", 14), ("down", 1), ("flat", 6), ("box", 3, 0), ("flat", 8),
        *floe_pit(), ("flat", 10), ("checkpoint", 2, 0), ("flat", 8), crystal(9), ("flat", 14),
        ("up", 3), ("flat", 8), ("lever", 3, 0), ("flat", 14), ("bear", 10, 0), ("flat", 18),
        slide(1, 10), ("flat", 14), *souls(2, 0.8, 3), ("flat", 8), ("gap", 3), ("flat", 10),
        crystal(9), ("flat", 14), ("finish", 4, 0), ("flat", 10)],
    # Up the glacier: high walls, icicles, two bears.
    "Level_5_7": [
        ("flat", 3), ("hero", 1, 0), ("flat", 10), ("up", 2), ("flat", 8), *souls(2, 0.8, 3),
        ("flat", 8), ("up", 3), ("flat", 10), crystal(9), ("flat", 14), *icicles(3, 3),
        ("flat", 14), ("checkpoint", 2, 0), ("flat", 8), ("bear", 10, 0), ("flat", 18),
        ("gap", 4), ("flat", 8), ("up", 3), ("flat", 8), ("box", 3, 0), ("flat", 8),
        *floe_pit(), ("flat", 10), ("checkpoint", 2, 0), ("flat", 8), crystal(9), ("flat", 14),
        ("up", 2), ("flat", 8), ("lever", 3, 0), ("flat", 14), ("bear", 10, 0), ("flat", 18),
        *icicles(3, 2), ("flat", 12), ("down", 3), ("flat", 8), *souls(2, 0.8, 3), ("flat", 8),
        ("wall", 4, 0), ("flat", 10), ("mirror", 3, 0), ("finish", 6, 0), ("flat", 10)],
    # A long run over the ice fields with everything the kingdom has.
    "Level_5_8": [
        ("flat", 3), ("hero", 1, 0), ("flat", 10), crystal(9), ("flat", 14), *floe_pit(),
        ("flat", 10), ("bear", 10, 0), ("flat", 18), ("checkpoint", 2, 0), ("flat", 8),
        *icicles(3, 3), ("flat", 14), ("up", 2), ("flat", 8), ("lever", 3, 0), ("flat", 14),
        crystal(9), ("flat", 14), ("box", 3, 0), ("flat", 8), slide(1, 10), ("flat", 14),
        ("checkpoint", 2, 0), ("flat", 8), ("bear", 10, 0), ("flat", 18), *floe_pit(),
        ("flat", 10), crystal(9), ("flat", 14), ("down", 1), ("flat", 6), *icicles(3, 2),
        ("flat", 12), ("checkpoint", 2, 0), ("flat", 8), ("bear", 10, 0), ("flat", 18),
        ("wall", 4, 0), ("flat", 10), *souls(2, 0.8, 3), ("flat", 8), ("finish", 4, 0),
        ("flat", 10)],
    # To the ice palace: the hardest stretch before the boss.
    "Level_5_9": [
        ("flat", 3), ("hero", 1, 0), ("flat", 10), crystal(9), crystal(13), ("flat", 18),
        ("up", 2), ("flat", 8), ("bear", 10, 0), ("flat", 18), *floe_pit(), ("flat", 10),
        ("checkpoint", 2, 0), ("flat", 8), *icicles(3, 4), ("flat", 16), ("lever", 3, 0),
        ("flat", 14), ("bear", 10, 0), ("flat", 18), ("box", 3, 0), ("flat", 8), ("up", 3),
        ("flat", 8), crystal(9), ("flat", 14), ("checkpoint", 2, 0), ("flat", 8), *floe_pit(),
        ("flat", 10), ("bear", 10, 0), ("flat", 18), slide(1, 10), ("flat", 14),
        ("checkpoint", 2, 0), ("flat", 8), crystal(9), crystal(13), ("flat", 18),
        *icicles(3, 3), ("flat", 14), ("bear", 10, 0), ("flat", 18), ("down", 2), ("flat", 6),
        *souls(2, 0.8, 3), ("flat", 8), ("mirror", 3, 0), ("finish", 6, 0), ("flat", 10)],
})

# The second halves: each level goes on past its first stretch, harder the later the level.
SECOND_HALVES = {
    "Level_5_1": [
        ("flat", 6), ("up", 1), ("flat", 10), *arc(2, 3), ("flat", 4), ("gap", 3), ("flat", 10),
        slide(1, 12), ("flat", 16), ("checkpoint", 2, 0), ("flat", 8), ("wall", 4, 0),
        ("flat", 10), ("plank", 2, 3, 4), *souls(2.5, 3.8, 3), ("flat", 12), ("down", 1),
        ("flat", 8), ("box", 3, 0), ("flat", 10), ("up", 2), ("flat", 8), *souls(2, 0.8, 3),
        ("flat", 10), ("gap", 3), ("flat", 10), ("mirror", 3, 0), ("flat", 8)],
    "Level_5_2": [
        ("flat", 6), ("checkpoint", 2, 0), ("flat", 8), *icicles(3, 3), ("flat", 14),
        crystal(9), ("flat", 14), ("up", 1), ("flat", 8), ("box", 3, 0), ("flat", 8),
        slide(1, 10), ("flat", 14), ("gap", 3), ("flat", 10), *souls(2, 0.8, 3), ("flat", 8),
        *icicles(3, 2), ("flat", 12), ("down", 1), ("flat", 8), crystal(9), ("flat", 14)],
    "Level_5_3": [
        ("flat", 6), ("checkpoint", 2, 0), ("flat", 8), crystal(9), ("flat", 14), ("up", 1),
        ("flat", 8), ("bear", 10, 0), ("flat", 18), *icicles(3, 3), ("flat", 14), ("gap", 3),
        ("flat", 10), ("box", 3, 0), ("flat", 8), ("down", 1), ("flat", 6), ("bear", 10, 0),
        ("flat", 18), *souls(2, 0.8, 3), ("flat", 8)],
    "Level_5_4": [
        ("flat", 6), ("checkpoint", 2, 0), ("flat", 8), *floe_pit(), ("flat", 8),
        ("bear", 10, 0), ("flat", 18), *icicles(3, 2), ("flat", 12), crystal(9), ("flat", 14),
        ("up", 1), ("flat", 6), *floe_pit(), ("flat", 8), ("box", 3, 0), ("flat", 8),
        *souls(2, 0.8, 3), ("flat", 8)],
    "Level_5_5": [
        ("flat", 6), ("checkpoint", 2, 0), ("flat", 8), ("bear", 10, 0), ("flat", 18),
        *floe_pit(), ("flat", 8), crystal(9), ("flat", 14), ("lever", 3, 0), ("flat", 14),
        *icicles(3, 3), ("flat", 14), ("up", 1), ("flat", 8), ("bear", 10, 0), ("flat", 18),
        ("box", 3, 0), ("flat", 8), ("gap", 3), ("flat", 10), *souls(2, 0.8, 3), ("flat", 8)],
    "Level_5_6": [
        ("flat", 6), ("checkpoint", 2, 0), ("flat", 8), *floe_pit(), ("flat", 8), crystal(9),
        ("flat", 14), ("up", 2), ("flat", 8), ("bear", 10, 0), ("flat", 18), *icicles(3, 3),
        ("flat", 14), ("box", 3, 0), ("flat", 8), ("down", 2), ("flat", 6), crystal(9),
        ("flat", 14)],
    "Level_5_7": [
        ("flat", 6), ("checkpoint", 2, 0), ("flat", 8), ("up", 3), ("flat", 8), crystal(9),
        ("flat", 14), ("bear", 10, 0), ("flat", 18), *floe_pit(), ("flat", 8), ("up", 2),
        ("flat", 8), *icicles(3, 3), ("flat", 14), ("box", 3, 0), ("flat", 8), ("down", 3),
        ("flat", 6), ("bear", 10, 0), ("flat", 18), ("down", 2), ("flat", 8)],
    "Level_5_8": [
        ("flat", 6), ("checkpoint", 2, 0), ("flat", 8), crystal(9), ("flat", 14), *floe_pit(),
        ("flat", 8), ("bear", 10, 0), ("flat", 18), ("lever", 3, 0), ("flat", 14),
        *icicles(3, 3), ("flat", 14), ("up", 2), ("flat", 8), ("box", 3, 0), ("flat", 8),
        ("bear", 10, 0), ("flat", 18), ("down", 2), ("flat", 8)],
    "Level_5_9": [
        ("flat", 6), ("checkpoint", 2, 0), ("flat", 8), crystal(9), crystal(13), ("flat", 18),
        *floe_pit(), ("flat", 8), ("bear", 10, 0), ("flat", 18), ("up", 2), ("flat", 6),
        ("lever", 3, 0), ("flat", 14), *icicles(3, 4), ("flat", 16), ("box", 3, 0),
        ("flat", 8), ("bear", 10, 0), ("flat", 18), ("down", 2), ("flat", 8)],
}

for _level, _more in SECOND_HALVES.items():
    _steps = DRAFTS[_level]
    _at = next(i for i, s in enumerate(_steps) if s[0] == "finish")
    DRAFTS[_level] = _steps[:_at] + _more + _steps[_at:]
