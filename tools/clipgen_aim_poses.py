#!/usr/bin/env python3
"""Writes the aim-pose clips (content/clips/humanoid/aim_<weapon>_<direction>.anim).

Each is a held key pose: the hands hold the weapon in the chest's frame, so turning the spine
aims it; legs stand in a bladed stance. Run from the repository root after changing a number
here; the clips are plain key-pose data the engine's KeyPoses generator samples at load.
"""
import json
import os

LEGS = {
    "leftFoot": {"position": [-0.13, 0.072, 0.12], "rotation": [0, -18, 0], "bend": [-0.1, 0, 1]},
    "rightFoot": {"position": [0.14, 0.072, -0.14], "rotation": [0, 28, 0], "bend": [0.2, 0, 1]},
}
# Spine, chest, neck and head angles per aim direction (degrees: pitch, yaw, roll).
DIRECTIONS = {
    "forward": {"Spine": [3, -8, 0], "Chest": [2, -10, 0], "Neck": [6, 0, 0], "Head": [-2, 2, -8]},
    "up": {"Spine": [-10, -8, 0], "Chest": [-16, -10, 0], "Neck": [-6, 0, 0], "Head": [-10, 2, -8]},
    "down": {"Spine": [16, -8, 0], "Chest": [18, -10, 0], "Neck": [10, 0, 0], "Head": [8, 2, -8]},
    "left": {"Spine": [3, -30, 0], "Chest": [2, -34, 0], "Neck": [6, -4, 0], "Head": [-2, -2, -8]},
    "right": {"Spine": [3, 12, 0], "Chest": [2, 16, 0], "Neck": [6, 4, 0], "Head": [-2, 4, -8]},
}
# Wrist targets in the chest's frame; rotations put the palms on the grip and under the barrel.
HANDS = {
    "rifle": {
        "rightHand": {"position": [0.13, 0.16, 0.26], "rotation": [-58, 0, -18], "bend": [0.9, -1, -0.3]},
        "leftHand": {"position": [-0.04, 0.17, 0.52], "rotation": [0, -68, 90], "bend": [-1, -0.8, 0]},
    },
    "pistol": {
        "rightHand": {"position": [0.03, 0.36, 0.56], "rotation": [-90, -11, 0], "bend": [0.8, -1, -0.2]},
        "leftHand": {"position": [-0.03, 0.34, 0.54], "rotation": [-90, 11, 0], "bend": [-0.8, -1, -0.2]},
    },
}
HIPS_TURN = {"rifle": 18, "pistol": 8}  # a rifle is held side-on, a pistol square


def main():
    out = os.path.join("content", "clips", "humanoid")
    for weapon, hands in HANDS.items():
        for direction, bones in DIRECTIONS.items():
            if weapon == "pistol":
                bones = {k: [v[0], v[1] + 10, 0] for k, v in bones.items()}
            key = {"time": 0.0, "hips": [0.0, 0.965, 0.0], "hipsRotation": [4, HIPS_TURN[weapon], 0],
                   "bones": dict(bones)}
            key.update(LEGS)
            key.update(hands)
            clip = {"generator": "KeyPoses",
                    "params": {"length": 3.0, "loop": True, "breathing": 1.0, "breathPeriod": 3.0,
                               "handSpace": "chest", "keys": [key]},
                    "curves": {"LeftFootIK": [[0, 1], [3, 1]], "RightFootIK": [[0, 1], [3, 1]]}}
            with open(os.path.join(out, f"aim_{weapon}_{direction}.anim"), "w") as f:
                f.write(json.dumps(clip, indent=1) + "\n")


if __name__ == "__main__":
    main()
