#!/usr/bin/env python3
"""Writes the bot templates, content/templates/bots/*.json. Run again after changing a bot below.

Every bot is one body plan: an animated humanoid model on the bot animator graph, a navigation
agent that moves the bot's object, two barrier volumes in front of it (legs, torso), a frozen bump
body around it, a ragdoll built on the skeleton's bones, and a set of weapon models in the right
hand of which one is drawn at creation. The variants differ in looks, build, activity and guns.
"""
import json
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "content/templates/bots")

# What a bot's shot line can meet: the level, props, the player and the other bots (water and
# barriers stop a shot, so the line must be able to meet them too).
SHOOT_LAYERS = ["Default", "Ground", "Prop", "Water", "Player", "PlayerRagdoll", "Bot", "BotRagdoll"]

WEAPONS = {
    "pistol": "HitscanWeapon",
    "rifle": "HitscanWeapon",
    "shotgun": "HitscanShotgun",
    "laser_rifle": "HitscanWeapon",
}

VARIANTS = [
    # name, height, bulk, palette (skin, top, bottom, shoes), activity, agent radius, weapons, hp
    dict(name="bot_grunt", height=1.8, bulk=1.0, palette=[[0.86, 0.68, 0.55], [0.92, 0.45, 0.1], [0.25, 0.27, 0.3], [0.12, 0.12, 0.12]],
         activity=0.5, weapons=["pistol", "rifle"], hp=100),
    dict(name="bot_scout", height=1.7, bulk=0.85, palette=[[0.62, 0.45, 0.33], [0.2, 0.65, 0.35], [0.78, 0.74, 0.62], [0.9, 0.9, 0.9]],
         activity=0.9, weapons=["pistol", "shotgun"], hp=75),
    dict(name="bot_heavy", height=1.95, bulk=1.3, palette=[[0.95, 0.82, 0.7], [0.55, 0.08, 0.1], [0.15, 0.15, 0.18], [0.35, 0.22, 0.12]],
         activity=0.2, weapons=["rifle", "shotgun", "laser_rifle"], hp=200),
]


def ref(path, component=None):
    r = {"ref": path}
    if component: r["component"] = component
    return r


# The barrier volumes only need to meet barriers (the level's Default and Ignore Raycast shapes)
# and the player's body; everything else would only add pairs for the physics to test, and a
# crowd of bots brings a great many of them.
CHECK_IGNORES = ["TransparentFX", "Water", "UI", "Activator", "PlayerRagdoll", "Bot", "BotRagdoll", "Prop", "Ground",
                 "Trigger", "Projectile", "Preview"]


def check_volume(name, y, size):
    # A trigger volume just ahead of the bot's feet or chest. It rides on a kinematic body, so it
    # meets the level's static obstacles as the agent walks.
    return {"name": name, "position": [0, y, 0.45], "layer": "Trigger", "components": [
        {"type": "Rigidbody", "_isKinematic": True, "_useGravity": False},
        {"type": "BoxCollider", "_isTrigger": True, "_size": size, "_excludeLayers": CHECK_IGNORES},
        {"type": "BotBarrierChecker"}]}


def weapon(key):
    # The bot's weapon model fires for show only: the hit is the bot's own line test.
    return {"template": f"templates/weapons/{key}.json", "name": key, "active": False,
            "overrides": {"": {WEAPONS[key]: {"_damage": 0, "_impulse": 0, "_source": "None"}}}}


def bot(v):
    h = v["height"]
    scale = h / 1.8
    return {
        "name": v["name"],
        "layer": "Bot",
        "components": [
            {"type": "NavMeshAgent", "speed": 0, "acceleration": 8, "angularSpeed": 360, "stoppingDistance": 0.2,
             "radius": round(0.32 * v["bulk"] ** 0.5, 3), "height": h},
            {"type": "AudioSource", "_spatial": True, "_minDistance": 2, "_maxDistance": 40, "_volume": 0.8},
            {"type": "BotStates", "_activity": v["activity"]},
            {"type": "BotMovement"},
            {"type": "BotRotation"},
            {"type": "BotHealth", "HP": v["hp"], "_renderer": ref("Model", "SegmentedRenderer"),
             "_damageMaterial": {"asset": "materials/damage-flash.json"}, "Center": ref("Center")},
            {"type": "BotAudio", "_health": ref("."),
             "_damageClips": [{"asset": "sounds/bot_hurt.wav"}, {"asset": "sounds/bot_hurt_2.wav"}],
             "_stepClips": [{"asset": "sounds/footstep.wav"}, {"asset": "sounds/footstep_2.wav"},
                            {"asset": "sounds/footstep_3.wav"}]},
            {"type": "BotRagdoll", "_buildFromRig": True},
            {"type": "BotWeapons", "_weapons": [ref(f"Model/WeaponHolder/{w}") for w in v["weapons"]]},
            {"type": "BotAggression", "_gunPosition": ref("Model/WeaponHolder"), "_aim": ref("Model/WeaponHolder"),
             "_shootLayers": SHOOT_LAYERS, "_weapon": ref("."),
             "_bloodEffect": {"template": "templates/fx/blood.json"},
             "_tracer": {"template": "templates/fx/bot_tracer.json"}},
            {"type": "BotBehaviour", "_legsBarrierCheck": ref("LegsCheck"), "_torsoBarrierCheck": ref("TorsoCheck"),
             "_armatureCenter": ref("Model"), "_hitRigidbody": ref("HitBody"), "_botAudio": ref("."),
             "_onDestroyPlayer": ref("Removal")},
            # The building catalogue places it; its preview is a still, see-through bot.
            {"type": "BotAsBuilding", "_botBehaviour": ref("."), "_renderer": ref("Model", "SegmentedRenderer")},
        ],
        "children": [
            {"name": "Model", "components": [
                {"type": "Humanoid", "_height": h, "_bulk": v["bulk"], "_palette": v["palette"]},
                # Out of view the pose holds (the clock and the step sounds go on); a crowd
                # mostly stands behind the camera.
                {"type": "AnimationPlayer", "_alwaysAnimate": False, "_cullRadius": round(0.6 * h, 3)},
                {"type": "AnimatorController", "_graph": {"asset": "clips/animators/bot.json"}},
                {"type": "SegmentedRenderer"},
                {"type": "HumanoidBody", "_material": {"asset": "materials/default.json"}},
            ], "children": [
                {"name": "WeaponHolder", "components": [
                    {"type": "WeaponSocket", "_bone": "RightHand", "_localPosition": [0, -0.07, 0.02],
                     "_localRotation": [52.7, 32.5, 37.7]}],
                 "children": [weapon(w) for w in v["weapons"]]},
            ]},
            {"name": "Center", "position": [0, round(1.2 * scale, 3), 0]},
            check_volume("LegsCheck", round(0.3 * scale, 3), [0.5, 0.4, 0.35]),
            check_volume("TorsoCheck", round(1.25 * scale, 3), [0.5, 0.5, 0.35]),
            {"name": "HitBody", "position": [0, 1, 0], "layer": "Bot", "components": [
                {"type": "Rigidbody", "_isKinematic": True, "_useGravity": False},
                {"type": "CapsuleCollider", "_center": [0, round(0.9 * scale - 1, 3), 0],
                 "_height": round(h, 3), "_radius": round(0.34 * v["bulk"], 3)},
                {"type": "BotHitRigidbody"},
                # The building deleter's E removes the whole bot when the aim point touches its body.
                {"type": "DeletableBuilding", "_root": ref(".")}]},
            # The removal: a puff where the body lay; when it has played the brain removes the bot
            # (a Destroy step here would take the whole group the bot sits in).
            {"name": "Removal", "components": [
                {"type": "FeedbackPlayer", "_feedbacks": [
                    {"Type": "Particles", "Template": {"template": "templates/fx/explosion_smoke.json"}}]}]},
        ],
    }


def main():
    os.makedirs(OUT, exist_ok=True)
    for v in VARIANTS:
        path = os.path.join(OUT, v["name"] + ".json")
        with open(path, "w") as f:
            json.dump(bot(v), f, indent=2)
            f.write("\n")
        print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
