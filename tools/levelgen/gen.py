#!/usr/bin/env python3
"""Writes the level content: the level play root of the game scene, the bike's ragdolls, the shared
parts and the thirty levels with their recorded solutions.

  python3 tools/levelgen/gen.py            writes into the repository
  python3 tools/levelgen/gen.py --check    exit 1 when a committed file differs from what it makes
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from bike import SKINS, ragdoll  # noqa: E402
from content import dumps  # noqa: E402
from levels import levels  # noqa: E402
from parts import bullet_template, car_explosion_template, level_play_template  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))


def outputs():
    files = {}
    c = "content/"
    files[c + "Levels/Parts/LevelPlay.json"] = level_play_template()
    files[c + "Levels/Parts/Bullet.json"] = bullet_template()
    files[c + "Levels/Parts/CarExplosion.json"] = car_explosion_template()
    files[c + "Levels/Parts/TyreMaterial.json"] = {"friction": 1.1, "bounciness": 0.0}
    files[c + "Levels/Parts/BodyMaterial.json"] = {"friction": 0.3, "bounciness": 0.0}
    files[c + "Levels/Parts/GroundMaterial.json"] = {"friction": 0.8, "bounciness": 0.0}
    for i in range(len(SKINS)):
        files[c + "MotorRagdoll/%d.json" % i] = ragdoll(i)
    index = []
    for L in levels():
        files[c + "Levels/Level%d.json" % L.number] = L.template()
        sol = "tests/game/solutions/level%d.json" % L.number
        files[sol] = L.events()
        dash = L.dash or L.default_dash()
        index.append({"level": L.number, "solution": "level%d.json" % L.number,
                      "dash": [[round(x, 4), round(y, 4)] for x, y in dash]})
    files["tests/game/solutions/index.json"] = {"levels": index}
    return files


def main():
    check = "--check" in sys.argv
    bad = 0
    for rel, obj in outputs().items():
        path = os.path.join(ROOT, rel)
        text = dumps(obj)
        if check:
            try:
                with open(path) as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                print("differs: " + rel)
                bad += 1
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
