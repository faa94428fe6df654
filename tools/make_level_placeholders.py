#!/usr/bin/env python3
"""Writes one placeholder scene per level (assets/scenes/Level_<chapter>_<level>.scene) and
checks that the first scene's InfoLoadManager names exactly these scenes in its Chapters.

Run from anywhere: python3 tools/make_level_placeholders.py
Real levels replace the placeholders one by one; the generator never overwrites a scene that
is no longer a placeholder."""

import json
import pathlib
import sys

CHAPTERS = 5
LEVELS = 10
SCENES = pathlib.Path(__file__).resolve().parent.parent / "assets" / "scenes"
MARK = "Level placeholder"


def scene_name(chapter, level):
    return f"Level_{chapter}_{level}"


def placeholder(chapter, level):
    return {
        "objects": [
            {
                "id": "level",
                "name": f"{MARK} {chapter}-{level}",
            }
        ]
    }


def main():
    SCENES.mkdir(parents=True, exist_ok=True)
    for chapter in range(1, CHAPTERS + 1):
        for level in range(1, LEVELS + 1):
            path = SCENES / f"{scene_name(chapter, level)}.scene"
            if path.exists() and MARK not in path.read_text():
                continue
            path.write_text(json.dumps(placeholder(chapter, level), indent=2) + "\n")

    boot = SCENES / "Boot.scene"
    if not boot.exists():
        return 0
    expected = [[scene_name(c, l) for l in range(1, LEVELS + 1)] for c in range(1, CHAPTERS + 1)]
    for obj in json.loads(boot.read_text())["objects"]:
        for component in obj.get("components", []):
            if component.get("class") == "Assets.Scripts.InfoLoadManager":
                chapters = [c["Scenes"] for c in component["fields"]["Chapters"]]
                if chapters != expected:
                    print("Boot.scene: the InfoLoadManager's Chapters differ from the level scenes",
                          file=sys.stderr)
                    return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
