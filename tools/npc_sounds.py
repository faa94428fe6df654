#!/usr/bin/env python3
"""Gives the enemies and bosses their voices: a SoundHelperObject on every object that carries an
enemy's or a boss's own component, whose dictionary names each sound the component asks for
(its steps, attacks, hurts, death, loops) and the clip that plays it (assets/sounds/npc_*.ogg,
made by tools/make_sounds.sh).

Run after regenerating enemy templates, boss arenas or levels (tools/make_levels.py runs it on the
levels it writes); it changes nothing that already has its sounds:

    python3 tools/npc_sounds.py        # the templates in assets/resources/Enemies and the scenes
"""

import json
import pathlib
import re

ASSETS = pathlib.Path(__file__).resolve().parent.parent / "assets"
HELPER = "Assets.Scripts.SoundHelperObject"
AUDIO_MANAGER = "Assets.Scripts.Audio.AudioManager"
# The enemies' own test levels, opened on their own.
TEST_SCENES = {"EnemyTest", "EnemyTest2", "EnemyTest3", "FlierTest"}


def ranged(name, last, first=1):
    return [f"{name}{i}" for i in range(first, last + 1)]


# The sounds each component asks for, by its class (the last part of its registered name).
KEYS = {
    "Village_Small_NPC": ["Alarm", "Attack", *ranged("Step_", 2), *ranged("Damage_", 2), "Death"],
    "Village_Large_NPC": ["Alarm", "Attack", *ranged("Step_", 3), *ranged("Damage_", 3), "Death"],
    "WinterBear": [*ranged("Step_", 4), "Attack", *ranged("Damage_", 4), "Death"],
    "Wasteland_Golem_Large": [*ranged("Step_", 4), *ranged("Run_", 4), *ranged("Attack_", 2),
                              "Attack_Fists", *ranged("Damage_", 4), "Death"],
    "WinterCrystal": ["Attack", *ranged("Damage_", 2), "Death"],
    "Caterspillar": [*ranged("Move_", 2), *ranged("Attack_", 3), *ranged("Damage_", 4), "Death"],
    "DarkWoodEnemy": [*ranged("Attack_", 3), *ranged("Damage_", 4), "Death", "Teleport"],
    "Mosquito": [*ranged("Attack_", 3), *ranged("Damage_", 3), "Death", "Fly"],
    "Bee": ["Fly", "Death"],
    "StaticPlant": [*ranged("Attack_", 3), *ranged("Damage_", 3), "Death"],
    "BugShooter": [*ranged("Attack_", 3), *ranged("Damage_", 3), "Death"],
    "BugShooterShell": ranged("Boom_", 3),
    "Village_Boss_NPC": [*ranged("Bomb_", 3), "Death", *ranged("Hurt_", 3), "Idle", "In",
                         *ranged("Reload_", 3), *ranged("Shoot_", 2), "Vulnarable", "Launch",
                         *ranged("Ride_", 2)],
    "VillageBossShellHelper": ranged("Boom_", 2),
    "BossStageHelper": ["Stage"],
    "SwampBoss": ["Chain", "Circle", "CircleSingle", "Cross", "Death", "Grow",
                  *ranged("Hurt_", 3), "Idle", "In", "Insect", "Ready"],
    "ScorpionBoss": ["Claws", "Death", *ranged("Hurt_", 4), "In", "Jump", "Laser", "Ready"],
    "DarkWoodBoss": [*ranged("Claw_", 3), "Darkness", "Death", *ranged("Hurt_", 4), "Ready",
                     "Spiders", "Stuck", "Web"],
    "DarkWoodLittleSpiderOnBoss": ranged("Death_", 2),
    "DarkWoodBossFightZone": ["In"],
    "WinterBoss": ["Death", *ranged("Hurt_", 4), "Jaws", "Laser", "Laugh", "Ready"],
}
# Loops a component expects to run from the object's sound setup.
LOOPS_ON_START = {"Mosquito": ["Fly"]}
# Heard across their arena rather than only near the camera.
BOSSES = {"Village_Boss_NPC", "SwampBoss", "ScorpionBoss", "DarkWoodBoss", "WinterBoss",
          "DarkWoodBossFightZone"}

# Which clip plays a sound, by the sound's name (without its number).
CLIPS = [
    (r"(Step|Run|Move)_", "npc_step_{alt}"),
    (r"(Damage|Hurt)_", "npc_hurt_{n4}"),
    (r"Death", "npc_death"),
    (r"Fly", "npc_fly"),
    (r"Teleport|Darkness", "npc_teleport"),
    (r"Boom_", "npc_boom"),
    (r"Laser", "npc_laser"),
    (r"Ready|Vulnarable", "boss_ready"),
    (r"Idle", "boss_idle"),
    (r"In$|Laugh|Alarm|Stage", "npc_alarm"),
    (r"Reload_", "Click"),
    (r".*", "npc_attack"),
]


def clip(key):
    number = re.search(r"(\d+)$", key)
    n = int(number.group(1)) if number else 1
    for pattern, name in CLIPS:
        if re.match(pattern, key):
            return name.format(alt=(n - 1) % 2 + 1, n4=(n - 1) % 4 + 1)
    raise ValueError(key)


def helper(cls):
    fields = {"StringToAudioClipDictionary": {"keys": KEYS[cls],
                                              "values": [clip(k) for k in KEYS[cls]]}}
    if cls in LOOPS_ON_START:
        fields["ToPlayOnStartWithLoop"] = LOOPS_ON_START[cls]
    if cls in BOSSES:
        fields["SpatialBlend"] = 0
    return {"class": HELPER, "fields": fields}


def voiced(component):
    cls = component.get("class", "").rsplit(".", 1)[-1]
    return cls if cls in KEYS else None


def add_sounds(doc):
    """Adds the helper to each object of a scene or template that needs one; whether it did."""
    changed = False
    for o in doc.get("objects", []):
        components = o.get("components", [])
        if any(c.get("class") == HELPER for c in components):
            continue
        for c in components:
            cls = voiced(c)
            if cls:
                components.append(helper(cls))
                changed = True
                break
    return changed


def give_audio(doc):
    """A test scene opened on its own has no audio manager from the first scene: one of its own
    sets its sources' volume."""
    if not any(c.get("class") == AUDIO_MANAGER for o in doc.get("objects", [])
               for c in o.get("components", [])):
        doc["objects"].append({"id": "audio", "name": "AudioManager",
                               "components": [{"class": AUDIO_MANAGER}]})


def main():
    files = sorted((ASSETS / "resources" / "Enemies").glob("*.json"))
    files += sorted((ASSETS / "scenes").glob("*.scene"))
    for path in files:
        doc = json.loads(path.read_text())
        before = len(doc.get("objects", []))
        if path.stem in TEST_SCENES:
            give_audio(doc)
        if add_sounds(doc) or len(doc.get("objects", [])) != before:
            path.write_text(json.dumps(doc, indent=1) + "\n")
            print("voiced", path.relative_to(ASSETS))


if __name__ == "__main__":
    main()
