#!/usr/bin/env python3
"""First drafts of chapter 1's maps ("Village"), as walks from left to right: see
tools/level_drafts.py for the steps. `python3 tools/make_levels.py --draft Level_1_N` writes
assets/resources/Maps/Level_1_N.tmj from its draft (overwriting the map)."""

from level_drafts import arc, souls  # noqa: F401

WORLD = "Village"
SHORT = {}  # more short names than level_drafts.SHORT: none

# -- the levels ---------------------------------------------------------------------------------

DRAFTS = {
    # Walking, jumping over steps and ditches, the first souls and boxes of souls.
    "Level_1_1": [
        ("flat", 3), ("hero", 1, 0), *souls(7, 0.8, 3), ("teach_jump", 14, 0), ("flat", 14),
        ("up", 1), ("flat", 8),
        *arc(2, 3), ("flat", 6), ("up", 1), ("flat", 6), ("box", 3, 0), ("flat", 8),
        ("checkpoint", 2, 0), ("flat", 6), *arc(3, 3), ("flat", 5), ("gap", 2), ("flat", 8),
        ("down", 1), ("flat", 6), ("plank", 1, 3, 4), *souls(1.5, 3.8, 3), ("flat", 10),
        ("up", 1), ("flat", 5), ("gap", 2), ("flat", 6), *souls(1, 0.8, 3), ("flat", 8),
        # Past the well: more steps, a longer plank and the second box.
        ("down", 1), ("flat", 6), *arc(2, 3), ("flat", 6), ("gap", 2), ("flat", 6), ("up", 1),
        ("flat", 8), ("plank", 2, 3, 5), *souls(2.5, 3.8, 3), ("flat", 10),
        ("checkpoint", 2, 0), ("flat", 6), ("down", 1), ("flat", 8), ("box", 3, 0), ("flat", 8),
        ("gap", 2), ("flat", 6), *arc(1, 3), ("flat", 6), ("up", 1), ("flat", 6),
        *souls(1, 0.8, 3), ("flat", 8), ("gap", 2), ("flat", 4), ("gap", 2), ("flat", 8),
        ("down", 1), ("flat", 6), ("plank", 1, 3, 4), *souls(1.5, 3.8, 3), ("flat", 10),
        # The orchard: ditches one after another, then the last box.
        ("checkpoint", 2, 0), ("flat", 6), *arc(2, 3), ("flat", 6), ("gap", 2), ("flat", 6),
        ("up", 1), ("flat", 8), ("box", 3, 0), ("flat", 8), ("gap", 2), ("flat", 5),
        ("gap", 2), ("flat", 5), *souls(1, 0.8, 3), ("flat", 8), ("down", 1), ("flat", 6),
        ("plank", 2, 3, 5), *souls(2.5, 3.8, 3), ("flat", 10), ("up", 1), ("flat", 6),
        *arc(2, 3), ("flat", 6), ("gap", 2), ("flat", 8), *souls(1, 0.8, 3), ("flat", 8),
        # The last field before the village road.
        ("down", 1), ("flat", 6), *arc(2, 3), ("flat", 6), ("gap", 2), ("flat", 6), ("up", 1),
        ("flat", 8), ("plank", 2, 3, 5), *souls(2.5, 3.8, 3), ("flat", 10), ("gap", 2),
        ("flat", 6), *souls(1, 0.8, 3), ("flat", 8), ("finish", 4, 0), ("flat", 10)],
    # Higher steps, wider ditches, the first villagers with forks.
    "Level_1_2": [
        ("flat", 3), ("hero", 1, 0), ("flat", 10), ("up", 2), ("flat", 8), *souls(2, 0.8, 3),
        ("flat", 8), ("gap", 3), ("flat", 6), ("down", 1), ("teach_sword", 3, 0),
        ("small", 8, 0), ("flat", 14), ("checkpoint", 2, 0), ("flat", 6), ("up", 2), ("flat", 5),
        ("box", 2, 0), ("flat", 6),
        *arc(2, 3), ("flat", 4), ("gap", 3), ("flat", 8), ("plank", 2, 3, 5),
        *souls(2.5, 3.8, 3), ("flat", 10), ("down", 2), ("small", 6, 0), ("flat", 12),
        *souls(2, 0.8, 3), ("flat", 6),
        # Through the farmyard: villagers on the steps.
        ("checkpoint", 2, 0), ("flat", 6), ("up", 2), ("flat", 6), ("small", 5, 0),
        ("flat", 12), ("gap", 3), ("flat", 6), *arc(2, 3), ("flat", 6), ("down", 1),
        ("flat", 6), ("box", 2, 0), ("flat", 6), ("plank", 2, 3, 5), *souls(2.5, 3.8, 3),
        ("flat", 10), ("up", 2), ("flat", 6), ("small", 6, 0), ("flat", 14), ("gap", 3),
        ("flat", 6), *souls(2, 0.8, 3), ("flat", 8),
        # Down to the pond.
        ("checkpoint", 2, 0), ("flat", 6), ("down", 2), ("flat", 6), ("small", 6, 0),
        ("flat", 12), *arc(2, 3), ("flat", 4), ("gap", 3), ("flat", 8), ("up", 2), ("flat", 6),
        ("box", 2, 0), ("flat", 6), ("gap", 3), ("flat", 6), ("plank", 2, 3, 4),
        *souls(2.5, 3.8, 3), ("flat", 10), ("down", 1), ("small", 6, 0), ("flat", 12),
        *souls(2, 0.8, 3), ("flat", 6), ("finish", 4, 0), ("flat", 10)],
    # The double jump: walls too high for one jump, and pits; the first lever and its gate.
    "Level_1_3": [
        ("flat", 3), ("hero", 1, 0), ("flat", 10), ("up", 3), ("flat", 6), *souls(1, 0.8, 3),
        ("flat", 6), ("gap", 4), ("teach_shoot", 1, 0), ("flat", 8), ("small", 5, 0),
        ("flat", 10), ("up", 3),
        ("flat", 6), ("checkpoint", 2, 0), ("flat", 6), ("box", 2, 0), ("flat", 6), ("gap", 3),
        ("flat", 4), ("up", 2), ("flat", 6), *arc(2, 3, 3), ("flat", 4), ("gap", 4), ("flat", 6),
        ("down", 3), ("small", 8, 0), ("flat", 14),
        # The lever by the barn opens the gate ahead.
        ("gate", 3, 12), ("flat", 16), *souls(1, 0.8, 3), ("flat", 6), ("up", 3), ("flat", 6),
        ("checkpoint", 2, 0), ("flat", 6), ("gap", 4), ("flat", 6), ("small", 5, 0),
        ("flat", 10), *arc(2, 3, 3), ("flat", 4), ("up", 3), ("flat", 6), ("box", 2, 0),
        ("flat", 6), ("gap", 3), ("flat", 6), ("down", 3), ("flat", 6), ("small", 6, 0),
        ("flat", 12),
        ("checkpoint", 2, 0), ("flat", 6), ("up", 3), ("flat", 6), *souls(1, 0.8, 3),
        ("flat", 6), ("gap", 4), ("flat", 6), ("down", 2), ("gate", 2, 10), ("flat", 14),
        ("small", 6, 0), ("flat", 12), ("down", 3), ("flat", 6), ("box", 2, 0), ("flat", 6),
        ("gap", 4), ("flat", 6), ("small", 5, 0), ("flat", 10), ("up", 3), ("flat", 6),
        *arc(2, 3, 3), ("flat", 4), ("gap", 3), ("flat", 8), ("checkpoint", 2, 0),
        ("flat", 6), ("up", 3), ("flat", 6), *souls(1, 0.8, 3), ("flat", 6), ("gap", 4),
        ("flat", 6), ("small", 6, 0), ("flat", 12), ("up", 2), ("flat", 6), *souls(1, 0.8, 3),
        ("flat", 6), ("finish", 4, 0), ("flat", 10)],
    # Mushrooms throw the hero up to rows of souls; a lever up on a ledge.
    "Level_1_4": [
        ("flat", 3), ("hero", 1, 0), ("flat", 8), ("mushroom", 4, 0), *souls(4, 5, 3, 1),
        ("flat", 14), ("up", 2), ("flat", 8), ("small", 4, 0), ("flat", 8), ("gap", 3),
        ("flat", 6), ("checkpoint", 2, 0), ("flat", 6), ("mushroom", 3, 0), *souls(3, 5, 3, 1),
        ("flat", 12), ("box", 2, 0), ("flat", 6), ("up", 3), ("flat", 8), ("small", 5, 0),
        ("flat", 10), ("gap", 4), ("flat", 6), ("down", 2), ("mushroom", 4, 0),
        *souls(4, 5, 3, 1), ("flat", 14), ("small", 3, 0), ("flat", 8),
        # The mill's gate.
        ("checkpoint", 2, 0), ("flat", 6), ("gate", 3, 12), ("flat", 16), ("up", 2),
        ("flat", 6), ("small", 5, 0), ("flat", 10), ("mushroom", 3, 0), *souls(3, 5, 3, 1),
        ("flat", 12), ("gap", 3), ("flat", 6), ("box", 2, 0), ("flat", 6), ("up", 3),
        ("flat", 8), ("small", 4, 0), ("flat", 10), ("gap", 4), ("flat", 6), ("down", 3),
        ("flat", 6),
        ("checkpoint", 2, 0), ("flat", 6), ("mushroom", 4, 0), *souls(4, 5, 3, 1),
        ("flat", 14), ("small", 5, 0), ("flat", 10), ("up", 2), ("flat", 6), ("gate", 2, 10),
        ("flat", 14), ("gap", 3), ("flat", 6), ("mushroom", 3, 0), *souls(3, 5, 3, 1),
        ("flat", 12), ("small", 3, 0), ("flat", 8), ("checkpoint", 2, 0), ("flat", 6),
        ("down", 2), ("mushroom", 4, 0), *souls(4, 5, 3, 1), ("flat", 14), ("small", 5, 0),
        ("flat", 10), ("gap", 3), ("flat", 6), ("up", 2), ("flat", 6), ("box", 2, 0),
        ("flat", 6), ("mushroom", 3, 0), *souls(3, 5, 3, 1), ("flat", 12), ("small", 3, 0),
        ("flat", 8), ("finish", 4, 0), ("flat", 10)],
    # The big villager and the plant that spits; a breakable door.
    "Level_1_5": [
        ("flat", 3), ("hero", 1, 0), ("flat", 12), ("plant", 4, 0), ("flat", 10), ("up", 2),
        ("flat", 6), *souls(1, 0.8, 3), ("flat", 6), ("large", 8, 0), ("flat", 16),
        ("checkpoint", 2, 0), ("flat", 6), ("gap", 3), ("flat", 6), ("box", 2, 0), ("flat", 6),
        ("small", 6, 0), ("flat", 12), ("up", 3), ("flat", 6), ("plant", 4, 0), ("flat", 10),
        ("down", 1), ("flat", 4), *arc(1, 3), ("gap", 3), ("flat", 8), ("large", 8, 0),
        ("flat", 16),
        # The storehouse: its door breaks under the sword.
        ("checkpoint", 2, 0), ("flat", 6), ("breakable", 4), ("flat", 10), *souls(2, 0.8, 3),
        ("flat", 6), ("up", 2), ("flat", 6), ("plant", 4, 0), ("flat", 10), ("gap", 3),
        ("flat", 6), ("small", 6, 0), ("flat", 12), ("gate", 3, 12), ("flat", 16),
        ("down", 2), ("flat", 6), ("box", 2, 0), ("flat", 6),
        ("checkpoint", 2, 0), ("flat", 6), ("large", 8, 0), ("flat", 16), ("up", 2),
        ("flat", 4), *arc(1, 3), ("gap", 3), ("flat", 8), ("plant", 4, 0), ("flat", 10),
        ("breakable", 4), ("flat", 10), *souls(2, 0.8, 3), ("flat", 6), ("finish", 4, 0),
        ("flat", 10)],
    # Planks over pits, villagers on both sides, an arrow trap.
    "Level_1_6": [
        ("flat", 3), ("hero", 1, 0), ("flat", 10), ("small", 6, 0), ("flat", 12), ("gap", 3),
        ("flat", 6), ("plank", 1, 3, 5), *souls(1.5, 3.8, 3), ("flat", 8), ("up", 2),
        ("flat", 6), ("plant", 4, 0), ("flat", 10), ("checkpoint", 2, 0), ("flat", 6),
        ("gap", 4), ("flat", 6), ("small", 4, 0), ("small", 8, 0), ("flat", 14), ("up", 3),
        ("flat", 6), ("box", 2, 0), ("flat", 6), ("gap", 3), ("flat", 6), ("large", 8, 0),
        ("flat", 14), ("checkpoint", 2, 0), ("flat", 6), ("down", 2), ("plank", 2, 3, 4),
        *souls(2.5, 3.8, 3), ("flat", 10), ("plant", 4, 0), ("flat", 10),
        # The fence with arrows: a plate on the path fires them from the post.
        ("arrows", 5, 0), ("flat", 14), ("gap", 3), ("flat", 6), ("small", 6, 0),
        ("flat", 12), ("gate", 3, 12), ("flat", 16), ("checkpoint", 2, 0), ("flat", 6),
        ("up", 2), ("plank", 2, 3, 5), *souls(2.5, 3.8, 3), ("flat", 10), ("gap", 4),
        ("flat", 6), ("large", 8, 0), ("flat", 14), ("box", 2, 0), ("flat", 6),
        ("arrows", 4, 0), ("flat", 12), ("down", 2), ("flat", 10), ("small", 6, 0),
        ("flat", 12), *souls(2, 0.8, 3), ("flat", 6), ("finish", 4, 0), ("flat", 10)],
    # Climbing the hill to the old mill: high walls, wide pits seen from afar, more villagers.
    "Level_1_7": [
        ("flat", 3), ("hero", 1, 0), ("flat", 10), ("up", 2), ("flat", 6), ("small", 3, 0),
        ("flat", 8), ("up", 3), ("flat", 8), *souls(2, 0.8, 3), ("flat", 6), ("gap", 4),
        ("flat", 6), ("large", 6, 0), ("flat", 14), ("checkpoint", 2, 0), ("flat", 6),
        ("mushroom", 3, 0), *souls(3, 5, 3, 1), ("flat", 12), ("up", 3), ("flat", 6),
        ("plant", 4, 0), ("flat", 10), ("box", 2, 0), ("flat", 6), ("gap", 3), ("flat", 4),
        ("up", 2), ("flat", 8), ("small", 4, 0), ("small", 9, 0), ("flat", 14),
        ("checkpoint", 2, 0), ("flat", 6), ("down", 3), ("flat", 4),
        # The ravine: the view widens over its pits.
        ("camera", 8, 0, {"CameraTrigger.TiggerSize": 14.0}), ("flat", 2), ("gap", 4),
        ("flat", 3), ("gap", 4), ("flat", 8), ("large", 6, 0), ("flat", 14),
        ("arrows", 5, 0), ("flat", 12), ("gate", 3, 12), ("flat", 16), ("up", 3),
        ("flat", 6), ("plant", 4, 0), ("flat", 10), ("checkpoint", 2, 0), ("flat", 6),
        ("mushroom", 3, 0), *souls(3, 5, 3, 1), ("flat", 12), ("small", 5, 0), ("flat", 10),
        ("breakable", 4), ("flat", 10), ("down", 2), ("flat", 6), ("box", 2, 0), ("flat", 6),
        ("large", 6, 0), ("flat", 14), *souls(2, 0.8, 3), ("flat", 6), ("finish", 4, 0),
        ("flat", 10)],
    # A long run along the fields, every enemy and trap the village has.
    "Level_1_8": [
        ("flat", 3), ("hero", 1, 0), ("flat", 8), ("small", 5, 0), ("flat", 10), ("plant", 4, 0),
        ("flat", 10), ("gap", 4), ("flat", 6), ("up", 2), ("flat", 6), ("large", 6, 0),
        ("flat", 14), ("checkpoint", 2, 0), ("flat", 6), ("box", 2, 0), ("flat", 6),
        ("up", 3), ("flat", 6), ("small", 4, 0), ("flat", 8), ("gap", 3), ("flat", 6),
        ("plank", 1, 3, 5), *souls(1.5, 3.8, 3), ("flat", 10), ("plant", 4, 0), ("flat", 10),
        ("checkpoint", 2, 0), ("flat", 6), ("down", 2), ("large", 8, 0), ("flat", 14),
        ("small", 4, 0), ("small", 8, 0), ("flat", 14), ("gap", 4), ("flat", 6),
        ("mushroom", 3, 0), *souls(3, 5, 3, 1), ("flat", 12),
        # The granary and its gate.
        ("arrows", 5, 0), ("flat", 12), ("gate", 3, 12), ("flat", 16), ("small", 5, 0),
        ("flat", 10), ("checkpoint", 2, 0), ("flat", 6), ("up", 2), ("flat", 6),
        ("plant", 4, 0), ("flat", 10), ("breakable", 4), ("flat", 10), ("gap", 4),
        ("flat", 6), ("large", 8, 0), ("flat", 14), ("box", 2, 0), ("flat", 6),
        ("arrows", 4, 0), ("flat", 12), *souls(2, 0.8, 3), ("flat", 6), ("finish", 4, 0),
        ("flat", 10)],
    # To the village gate: the hardest stretch before the boss.
    "Level_1_9": [
        ("flat", 3), ("hero", 1, 0), ("flat", 8), ("small", 5, 0), ("small", 9, 0),
        ("flat", 14), ("up", 3), ("flat", 6), ("plant", 4, 0), ("flat", 8), ("gap", 4),
        ("flat", 6), ("large", 6, 0), ("flat", 12), ("checkpoint", 2, 0), ("flat", 6),
        ("up", 2), ("flat", 4), ("gap", 3), ("flat", 6), ("box", 2, 0), ("flat", 4),
        ("small", 4, 0), ("plant", 10, 0), ("flat", 16), ("down", 2), ("flat", 4), ("gap", 4),
        ("flat", 6), ("large", 6, 0), ("flat", 12), ("checkpoint", 2, 0), ("flat", 6),
        ("arrows", 5, 0), ("flat", 12), ("gate", 3, 12), ("flat", 16),
        ("up", 3), ("flat", 6), ("small", 4, 0), ("small", 8, 0), ("flat", 12),
        ("mushroom", 3, 0), *souls(3, 5, 3, 1), ("flat", 12), ("breakable", 4), ("flat", 10),
        ("large", 6, 0), ("flat", 14), ("checkpoint", 2, 0), ("flat", 6), ("up", 2),
        ("flat", 4), ("gap", 3), ("flat", 6), ("small", 4, 0), ("plant", 10, 0), ("flat", 16),
        ("box", 2, 0), ("flat", 6), ("down", 2), ("flat", 4), ("gap", 4), ("flat", 6),
        ("large", 6, 0), ("flat", 14), ("checkpoint", 2, 0), ("flat", 6),
        # Before the village gate the view widens over the last pits.
        ("camera", 8, 0, {"CameraTrigger.TiggerSize": 14.0}), ("flat", 2), ("gap", 4),
        ("flat", 3), ("gap", 4), ("flat", 8), ("arrows", 4, 0), ("flat", 12),
        *souls(2, 0.8, 3), ("flat", 6), ("gate", 3, 12), ("flat", 16), ("finish", 4, 0),
        ("flat", 10)],
}
