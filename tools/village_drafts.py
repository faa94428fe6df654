#!/usr/bin/env python3
"""First drafts of chapter 1's maps ("Village"), as walks from left to right: see
tools/level_drafts.py for the steps. `python3 tools/make_levels.py --draft Level_1_N` writes
assets/resources/Maps/Level_1_N.tmj from its draft (overwriting the map)."""

from level_drafts import arc, souls  # noqa: F401

WORLD = "Village"
SHORT = {}  # more short names than level_drafts.SHORT: none

# -- the levels ---------------------------------------------------------------------------------

DRAFTS = {
    # Walking, jumping over steps and a ditch, the first souls and a box of souls.
    "Level_1_1": [
        ("flat", 3), ("hero", 1, 0), *souls(7, 0.8, 3), ("teach_jump", 14, 0), ("flat", 14),
        ("up", 1), ("flat", 8),
        *arc(2, 3), ("flat", 6), ("up", 1), ("flat", 6), ("box", 3, 0), ("flat", 8),
        ("checkpoint", 2, 0), ("flat", 6), *arc(3, 3), ("flat", 5), ("gap", 2), ("flat", 8),
        ("down", 1), ("flat", 6), ("plank", 1, 3, 4), *souls(1.5, 3.8, 3), ("flat", 10),
        ("up", 1), ("flat", 5), ("gap", 2), ("flat", 6), *souls(1, 0.8, 3), ("flat", 8),
        ("finish", 4, 0), ("flat", 10)],
    # Higher steps, wider ditches, the first villager with a fork.
    "Level_1_2": [
        ("flat", 3), ("hero", 1, 0), ("flat", 10), ("up", 2), ("flat", 8), *souls(2, 0.8, 3),
        ("flat", 8), ("gap", 3), ("flat", 6), ("down", 1), ("teach_sword", 3, 0),
        ("small", 8, 0), ("flat", 14), ("checkpoint", 2, 0), ("flat", 6), ("up", 2), ("flat", 5),
        ("box", 2, 0), ("flat", 6),
        *arc(2, 3), ("flat", 4), ("gap", 3), ("flat", 8), ("plank", 2, 3, 5),
        *souls(2.5, 3.8, 3), ("flat", 10), ("down", 2), ("small", 6, 0), ("flat", 12),
        *souls(2, 0.8, 3), ("flat", 6), ("finish", 4, 0), ("flat", 10)],
    # The double jump: walls too high for one jump, and pits.
    "Level_1_3": [
        ("flat", 3), ("hero", 1, 0), ("flat", 10), ("up", 3), ("flat", 6), *souls(1, 0.8, 3),
        ("flat", 6), ("gap", 4), ("teach_shoot", 1, 0), ("flat", 8), ("small", 5, 0),
        ("flat", 10), ("up", 3),
        ("flat", 6), ("checkpoint", 2, 0), ("flat", 6), ("box", 2, 0), ("flat", 6), ("gap", 3),
        ("flat", 4), ("up", 2), ("flat", 6), *arc(2, 3, 3), ("flat", 4), ("gap", 4), ("flat", 6),
        ("down", 3), ("small", 8, 0), ("flat", 14), ("up", 3), ("flat", 6), *souls(1, 0.8, 3),
        ("flat", 6), ("finish", 4, 0), ("flat", 10)],
    # Mushrooms throw the hero up to a row of souls.
    "Level_1_4": [
        ("flat", 3), ("hero", 1, 0), ("flat", 8), ("mushroom", 4, 0), *souls(4, 5, 3, 1),
        ("flat", 14), ("up", 2), ("flat", 8), ("small", 4, 0), ("flat", 8), ("gap", 3),
        ("flat", 6), ("checkpoint", 2, 0), ("flat", 6), ("mushroom", 3, 0), *souls(3, 5, 3, 1),
        ("flat", 12), ("box", 2, 0), ("flat", 6), ("up", 3), ("flat", 8), ("small", 5, 0),
        ("flat", 10), ("gap", 4), ("flat", 6), ("down", 2), ("mushroom", 4, 0),
        *souls(4, 5, 3, 1), ("flat", 14), ("small", 3, 0), ("flat", 8), ("finish", 4, 0),
        ("flat", 10)],
    # The big villager and the plant that spits.
    "Level_1_5": [
        ("flat", 3), ("hero", 1, 0), ("flat", 12), ("plant", 4, 0), ("flat", 10), ("up", 2),
        ("flat", 6), *souls(1, 0.8, 3), ("flat", 6), ("large", 8, 0), ("flat", 16),
        ("checkpoint", 2, 0), ("flat", 6), ("gap", 3), ("flat", 6), ("box", 2, 0), ("flat", 6),
        ("small", 6, 0), ("flat", 12), ("up", 3), ("flat", 6), ("plant", 4, 0), ("flat", 10),
        ("down", 1), ("flat", 4), *arc(1, 3), ("gap", 3), ("flat", 8), ("large", 8, 0),
        ("flat", 16), *souls(2, 0.8, 3), ("flat", 6), ("finish", 4, 0), ("flat", 10)],
    # Planks over pits, villagers on both sides.
    "Level_1_6": [
        ("flat", 3), ("hero", 1, 0), ("flat", 10), ("small", 6, 0), ("flat", 12), ("gap", 3),
        ("flat", 6), ("plank", 1, 3, 5), *souls(1.5, 3.8, 3), ("flat", 8), ("up", 2),
        ("flat", 6), ("plant", 4, 0), ("flat", 10), ("checkpoint", 2, 0), ("flat", 6),
        ("gap", 4), ("flat", 6), ("small", 4, 0), ("small", 8, 0), ("flat", 14), ("up", 3),
        ("flat", 6), ("box", 2, 0), ("flat", 6), ("gap", 3), ("flat", 6), ("large", 8, 0),
        ("flat", 14), ("checkpoint", 2, 0), ("flat", 6), ("down", 2), ("plank", 2, 3, 4),
        *souls(2.5, 3.8, 3), ("flat", 10), ("plant", 4, 0), ("flat", 10), ("finish", 4, 0),
        ("flat", 10)],
    # Climbing the hill to the old mill: high walls, a mushroom, more villagers.
    "Level_1_7": [
        ("flat", 3), ("hero", 1, 0), ("flat", 10), ("up", 2), ("flat", 6), ("small", 3, 0),
        ("flat", 8), ("up", 3), ("flat", 8), *souls(2, 0.8, 3), ("flat", 6), ("gap", 4),
        ("flat", 6), ("large", 6, 0), ("flat", 14), ("checkpoint", 2, 0), ("flat", 6),
        ("mushroom", 3, 0), *souls(3, 5, 3, 1), ("flat", 12), ("up", 3), ("flat", 6),
        ("plant", 4, 0), ("flat", 10), ("box", 2, 0), ("flat", 6), ("gap", 3), ("flat", 4),
        ("up", 2), ("flat", 8), ("small", 4, 0), ("small", 9, 0), ("flat", 14),
        ("checkpoint", 2, 0), ("flat", 6), ("down", 3), ("flat", 4), ("gap", 4), ("flat", 8),
        ("large", 6, 0), ("flat", 14), *souls(2, 0.8, 3), ("flat", 6), ("finish", 4, 0),
        ("flat", 10)],
    # A long run along the fields, every enemy the village has.
    "Level_1_8": [
        ("flat", 3), ("hero", 1, 0), ("flat", 8), ("small", 5, 0), ("flat", 10), ("plant", 4, 0),
        ("flat", 10), ("gap", 4), ("flat", 6), ("up", 2), ("flat", 6), ("large", 6, 0),
        ("flat", 14), ("checkpoint", 2, 0), ("flat", 6), ("box", 2, 0), ("flat", 6),
        ("up", 3), ("flat", 6), ("small", 4, 0), ("flat", 8), ("gap", 3), ("flat", 6),
        ("plank", 1, 3, 5), *souls(1.5, 3.8, 3), ("flat", 10), ("plant", 4, 0), ("flat", 10),
        ("checkpoint", 2, 0), ("flat", 6), ("down", 2), ("large", 8, 0), ("flat", 14),
        ("small", 4, 0), ("small", 8, 0), ("flat", 14), ("gap", 4), ("flat", 6),
        ("mushroom", 3, 0), *souls(3, 5, 3, 1), ("flat", 12), *souls(2, 0.8, 3), ("flat", 6),
        ("finish", 4, 0), ("flat", 10)],
    # To the village gate: the hardest stretch before the boss.
    "Level_1_9": [
        ("flat", 3), ("hero", 1, 0), ("flat", 8), ("small", 5, 0), ("small", 9, 0),
        ("flat", 14), ("up", 3), ("flat", 6), ("plant", 4, 0), ("flat", 8), ("gap", 4),
        ("flat", 6), ("large", 6, 0), ("flat", 12), ("checkpoint", 2, 0), ("flat", 6),
        ("up", 2), ("flat", 4), ("gap", 3), ("flat", 6), ("box", 2, 0), ("flat", 4),
        ("small", 4, 0), ("plant", 10, 0), ("flat", 16), ("down", 2), ("flat", 4), ("gap", 4),
        ("flat", 6), ("large", 6, 0), ("flat", 12), ("checkpoint", 2, 0), ("flat", 6),
        ("up", 3), ("flat", 6), ("small", 4, 0), ("small", 8, 0), ("flat", 12),
        ("mushroom", 3, 0), *souls(3, 5, 3, 1), ("flat", 12), ("large", 6, 0), ("flat", 14),
        *souls(2, 0.8, 3), ("flat", 6), ("finish", 4, 0), ("flat", 10)],
}
