#!/usr/bin/env python3
"""First drafts of chapter 2's maps ("Swamp"), as walks from left to right: see
tools/level_drafts.py for the steps. `python3 tools/make_levels.py --draft Level_2_N` writes
assets/resources/Maps/Level_2_N.tmj from its draft (overwriting the map).

The swamp's own pieces: slowing dirt (`dirt(n)`: the next n columns of ground are mud the hero
wades through), banks of fog and the storm's lightning (laid along the whole level by
`swamp()`), mosquitoes patrolling the air, caterpillars crawling on the ground, bug shooters and
the spitting plant."""

from level_drafts import arc, souls  # noqa: F401

WORLD = "Swamp"
SHORT = {
    "dirt": "Swamp/SlowingDirt", "fog": "Swamp/Fog", "storm": "Swamp/Lightning",
    "mosquito": "Enemies/Mosquito", "bee": "Enemies/Bee", "caterpillar": "Enemies/Caterspillar",
    "bug": "Enemies/BugShooter",
}

FOG_EVERY = 44     # columns between the middles of two fog banks
STORM_EVERY = 90   # columns between two lightning storms


def dirt(n):
    """The next n columns of ground, covered in slowing dirt."""
    return [("dirt", (n - 1) / 2, 0, {"size": [n, 1]}), ("flat", n)]


def swamp(steps):
    """The draft with the swamp's weather laid along it: a fog bank every FOG_EVERY columns and
    a storm every STORM_EVERY, each where the walk reaches it."""
    out, x = [], 0
    fog_at, storm_at = FOG_EVERY // 2, STORM_EVERY // 2
    for step in steps:
        out.append(step)
        if step[0] in ("flat", "gap"):
            x += step[1]
            while x >= fog_at:
                out.append(("fog", fog_at - x, 0))
                fog_at += FOG_EVERY
            while x >= storm_at:
                out.append(("storm", storm_at - x, 0))
                storm_at += STORM_EVERY
    return out


# -- the levels ---------------------------------------------------------------------------------

DRAFTS = {k: swamp(v) for k, v in {
    # Into the swamp: the first mud that slows the hero, water in the pits, souls and a box,
    # two spitting plants.
    "Level_2_1": [
        ("flat", 3), ("hero", 1, 0), ("flat", 12), *souls(2, 0.8, 3), ("flat", 8), *dirt(6),
        ("flat", 8), ("gap", 2), ("flat", 8), ("up", 1), ("flat", 6), *arc(2, 3), ("flat", 8),
        ("box", 2, 0), ("flat", 8), *dirt(8), ("flat", 10), ("plant", 8, 0), ("flat", 16),
        ("checkpoint", 2, 0), ("flat", 8), ("gap", 3), ("flat", 8), ("down", 1), ("flat", 6),
        ("plank", 1, 3, 4), *souls(1.5, 3.8, 3), ("flat", 10), *dirt(10), ("flat", 8),
        ("up", 2), ("flat", 8), *souls(2, 0.8, 3), ("flat", 10), ("gap", 3), ("flat", 8),
        ("mushroom", 4, 0), *souls(4, 5, 3, 1), ("flat", 14), ("plant", 8, 0), ("flat", 14),
        ("checkpoint", 2, 0), ("flat", 6), *dirt(8), ("flat", 6), ("down", 2), ("flat", 8),
        *arc(2, 3), ("flat", 6), ("gap", 3), ("flat", 10), ("box", 2, 0), ("flat", 8),
        ("up", 1), ("flat", 8), *souls(2, 0.8, 3), ("flat", 8), ("finish", 4, 0),
        ("flat", 10)],
    # Mosquitoes over the marsh: they patrol the air and come down at the hero.
    "Level_2_2": [
        ("flat", 3), ("hero", 1, 0), ("flat", 14), ("mosquito", 10, 3), ("flat", 18),
        *souls(2, 0.8, 3), ("flat", 8), *dirt(8), ("flat", 6), ("gap", 3), ("flat", 8),
        ("up", 2), ("flat", 6), ("box", 2, 0), ("flat", 8), ("mosquito", 8, 3), ("flat", 16),
        ("checkpoint", 2, 0), ("flat", 8), *dirt(10), ("flat", 6), ("plank", 1, 3, 5),
        *souls(1.5, 3.8, 3), ("flat", 8), ("gap", 3), ("flat", 8), ("down", 2),
        ("plant", 8, 0), ("flat", 16), *arc(2, 3), ("flat", 6), ("gap", 3), ("flat", 10),
        ("mosquito", 8, 3), ("flat", 16), ("checkpoint", 2, 0), ("flat", 8), ("up", 1),
        ("flat", 6), *dirt(8), ("flat", 6), ("mushroom", 4, 0), *souls(4, 5, 3, 1),
        ("flat", 14), ("mosquito", 8, 3), ("flat", 16), ("box", 2, 0), ("flat", 8),
        ("gap", 3), ("flat", 8), *souls(2, 0.8, 3), ("flat", 8), ("finish", 4, 0),
        ("flat", 10)],
    # The caterpillar: its plates turn bullets, so the sword it is, after its bite.
    "Level_2_3": [
        ("flat", 3), ("hero", 1, 0), ("flat", 14), *souls(2, 0.8, 3), ("flat", 8),
        ("caterpillar", 10, 0), ("flat", 20), ("up", 2), ("flat", 8), *dirt(8), ("flat", 6),
        ("gap", 3), ("flat", 8), ("box", 2, 0), ("flat", 8), ("mosquito", 8, 3), ("flat", 16),
        ("checkpoint", 2, 0), ("flat", 8), ("down", 2), ("caterpillar", 10, 0), ("flat", 20),
        ("plank", 1, 3, 5), *souls(1.5, 3.8, 3), ("flat", 8), ("gap", 4), ("flat", 8),
        *dirt(10), ("flat", 6), ("up", 3), ("flat", 8), ("plant", 8, 0), ("flat", 16),
        ("checkpoint", 2, 0), ("flat", 8), *arc(2, 3), ("flat", 6), ("gap", 3), ("flat", 8),
        ("down", 3), ("caterpillar", 10, 0), ("flat", 20), ("box", 2, 0), ("flat", 8),
        *dirt(10), ("flat", 6), ("up", 1), ("mosquito", 8, 3), ("flat", 16), ("gap", 3),
        ("flat", 8), ("caterpillar", 10, 0), ("flat", 20), *souls(2, 0.8, 3), ("flat", 8),
        ("finish", 4, 0), ("flat", 10)],
    # Mushrooms over the deep water, a bug that shoots, mud between.
    "Level_2_4": [
        ("flat", 3), ("hero", 1, 0), ("flat", 12), ("mushroom", 4, 0), *souls(4, 5, 3, 1),
        ("flat", 14), ("gap", 3), ("flat", 8), ("bug", 10, 0), ("flat", 18), *dirt(8),
        ("flat", 6), ("up", 2), ("flat", 8), ("box", 2, 0), ("flat", 8), ("gap", 4),
        ("flat", 8), ("mosquito", 8, 3), ("flat", 16), ("checkpoint", 2, 0), ("flat", 8),
        ("mushroom", 4, 0), *souls(4, 5, 3, 1), ("flat", 14), *dirt(10), ("flat", 6),
        ("bug", 10, 0), ("flat", 18), ("down", 2), ("flat", 6), ("gap", 3), ("flat", 8),
        ("caterpillar", 10, 0), ("flat", 20), ("checkpoint", 2, 0), ("flat", 8), ("up", 3),
        ("flat", 8), *arc(2, 3), ("flat", 6), ("gap", 4), ("flat", 8), ("mushroom", 4, 0),
        *souls(4, 5, 3, 1), ("flat", 14), ("plant", 8, 0), ("flat", 16), ("box", 2, 0),
        ("flat", 8), *souls(2, 0.8, 3), ("flat", 8), ("finish", 4, 0), ("flat", 10)],
    # Long stretches of mud with plants and bugs shooting across them.
    "Level_2_5": [
        ("flat", 3), ("hero", 1, 0), ("flat", 12), *dirt(12), ("flat", 6), ("plant", 8, 0),
        ("flat", 16), ("gap", 3), ("flat", 8), *souls(2, 0.8, 3), ("flat", 8), ("up", 2),
        ("flat", 6), ("bug", 10, 0), ("flat", 18), ("box", 2, 0), ("flat", 8),
        ("checkpoint", 2, 0), ("flat", 8), *dirt(14), ("flat", 6), ("mosquito", 8, 3),
        ("flat", 16), ("gap", 4), ("flat", 8), ("caterpillar", 10, 0), ("flat", 20),
        ("plank", 1, 3, 5), *souls(1.5, 3.8, 3), ("flat", 10), ("checkpoint", 2, 0),
        ("flat", 8), ("down", 2), *dirt(12), ("flat", 6), ("bug", 10, 0), ("flat", 18),
        *arc(2, 3), ("flat", 6), ("gap", 3), ("flat", 8), ("plant", 8, 0), ("flat", 16),
        ("box", 2, 0), ("flat", 8), *souls(2, 0.8, 3), ("flat", 8), ("finish", 4, 0),
        ("flat", 10)],
    # Walls in the reeds: the mosquitoes find their way round them, and a liana up the highest.
    "Level_2_6": [
        ("flat", 3), ("hero", 1, 0), ("flat", 12), ("up", 3), ("flat", 8),
        ("mosquito", 6, 3), ("flat", 14), ("down", 3), ("flat", 8), *souls(2, 0.8, 3),
        ("flat", 8), ("liana", -1, 0), ("up", 7), ("flat", 8), ("box", 2, 0), ("flat", 6),
        ("down", 3), ("flat", 2), ("gap", 3),
        ("flat", 8), ("mosquito", 8, 3), ("flat", 16), ("checkpoint", 2, 0), ("flat", 8),
        ("down", 4), *dirt(10), ("flat", 6), ("caterpillar", 10, 0), ("flat", 20),
        ("up", 3), ("flat", 6), *arc(2, 3), ("flat", 6), ("gap", 4), ("flat", 8),
        ("mosquito", 8, 3), ("flat", 16), ("checkpoint", 2, 0), ("flat", 8), ("down", 3),
        ("bug", 10, 0), ("flat", 18), ("mushroom", 4, 0), *souls(4, 5, 3, 1), ("flat", 14),
        ("up", 2), ("flat", 8), ("plant", 8, 0), ("flat", 16), ("box", 2, 0), ("flat", 8),
        *souls(2, 0.8, 3), ("flat", 8), ("finish", 4, 0), ("flat", 10)],
    # The deep marsh: wide pits, planks, mud on both banks and caterpillars in it.
    "Level_2_7": [
        ("flat", 3), ("hero", 1, 0), ("flat", 12), *dirt(8), ("flat", 6), ("gap", 4),
        ("flat", 8), ("caterpillar", 10, 0), ("flat", 20), ("plank", 1, 3, 5),
        *souls(1.5, 3.8, 3), ("flat", 8), ("gap", 4), ("flat", 8), ("mosquito", 8, 3),
        ("flat", 16), ("checkpoint", 2, 0), ("flat", 8), ("up", 2), *dirt(10), ("flat", 6),
        ("bug", 10, 0), ("flat", 18), ("box", 2, 0), ("flat", 8), ("gap", 4), ("flat", 8),
        ("plant", 8, 0), ("flat", 16), ("checkpoint", 2, 0), ("flat", 8), ("down", 2),
        ("caterpillar", 10, 0), ("flat", 20), ("mushroom", 4, 0), *souls(4, 5, 3, 1),
        ("flat", 14), *dirt(12), ("flat", 6), ("mosquito", 8, 3), ("flat", 16),
        ("checkpoint", 2, 0), ("flat", 8), ("up", 3), ("flat", 6), *arc(2, 3), ("flat", 6),
        ("gap", 4), ("flat", 8), ("caterpillar", 10, 0), ("flat", 20), ("box", 2, 0),
        ("flat", 8), *souls(2, 0.8, 3), ("flat", 8), ("finish", 4, 0), ("flat", 10)],
    # A long way through the swamp with every one of its creatures.
    "Level_2_8": [
        ("flat", 3), ("hero", 1, 0), ("flat", 12), ("mosquito", 10, 3), ("flat", 18),
        ("plant", 8, 0), ("flat", 16), *dirt(10), ("flat", 6), ("gap", 4), ("flat", 8),
        ("up", 2), ("flat", 6), ("bug", 10, 0), ("flat", 18), ("checkpoint", 2, 0),
        ("flat", 8), ("box", 2, 0), ("flat", 8), ("caterpillar", 10, 0), ("flat", 20),
        ("up", 3), ("flat", 8), ("mosquito", 8, 3), ("flat", 16), ("gap", 3), ("flat", 8),
        ("plank", 1, 3, 5), *souls(1.5, 3.8, 3), ("flat", 10), ("checkpoint", 2, 0),
        ("flat", 8), ("down", 3), *dirt(12), ("flat", 6), ("plant", 8, 0), ("flat", 16),
        ("caterpillar", 10, 0), ("flat", 20), ("mushroom", 4, 0), *souls(4, 5, 3, 1),
        ("flat", 14), ("checkpoint", 2, 0), ("flat", 8), ("gap", 4), ("flat", 8),
        ("bug", 10, 0), ("flat", 18), ("mosquito", 8, 3), ("flat", 16), ("up", 2),
        ("flat", 6), ("box", 2, 0), ("flat", 8), *souls(2, 0.8, 3), ("flat", 8),
        ("finish", 4, 0), ("flat", 10)],
    # To the heart of the swamp: the hardest way before its master.
    "Level_2_9": [
        ("flat", 3), ("hero", 1, 0), ("flat", 12), ("caterpillar", 10, 0), ("flat", 20),
        ("mosquito", 8, 3), ("flat", 16), ("up", 3), ("flat", 6), ("bug", 10, 0),
        ("flat", 18), *dirt(12), ("flat", 6), ("gap", 4), ("flat", 8), ("plant", 8, 0),
        ("flat", 16), ("checkpoint", 2, 0), ("flat", 8), ("down", 3), ("box", 2, 0),
        ("flat", 8), ("caterpillar", 10, 0), ("flat", 20), ("mosquito", 8, 3), ("flat", 16),
        ("gap", 4), ("flat", 8), ("up", 2), *dirt(10), ("flat", 6), ("bug", 10, 0),
        ("flat", 18), ("checkpoint", 2, 0), ("flat", 8), ("plank", 1, 3, 5),
        *souls(1.5, 3.8, 3), ("flat", 8), ("gap", 4), ("flat", 8), ("mosquito", 8, 3),
        ("flat", 16), ("caterpillar", 10, 0), ("flat", 20), ("down", 2), ("plant", 8, 0),
        ("flat", 16), ("checkpoint", 2, 0), ("flat", 8), ("mushroom", 4, 0),
        *souls(4, 5, 3, 1), ("flat", 14), *dirt(12), ("flat", 6), ("bug", 10, 0),
        ("flat", 18), ("up", 3), ("flat", 6), ("mosquito", 8, 3), ("flat", 16),
        ("box", 2, 0), ("flat", 8), *souls(2, 0.8, 3), ("flat", 8), ("finish", 4, 0),
        ("flat", 10)],
}.items()}
