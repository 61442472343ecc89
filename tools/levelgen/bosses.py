#!/usr/bin/env python3
"""Writes the boss templates, content/templates/bosses/*.json. Run again after changing a boss below.

Every boss is one body plan: a giant humanoid model on the boss clips, a path agent that moves it,
a kinematic hit body the weapons and the bots' shots meet, a gun pod on each shoulder (the boss
gun on an aim chain of its own, so each side aims by itself), a fan of throw points on its back for
the salvo, and the scan zones. The brain and the health sit on one object right under the root
(the activator removes the root when the boss is gone); the brain is off until the release.
"""
import json
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "content/templates/bosses")

# What the scans find: the player and the bots (the boss's own body, also on the bots' layer,
# is passed over by the brain).
VISIBLE = ["Player", "Bot"]
# What the side guns' rays meet: the level, props, the player and the bots.
GUN_LAYERS = ["Default", "Ground", "Prop", "Player", "PlayerRagdoll", "Bot", "BotRagdoll"]

VARIANTS = [
    # The heavy walker: slow, tough, a long fuse on its salvo.
    dict(name="boss_heavy", height=4.4, bulk=1.8, hp=1000, walk=1.6, run=3.2, shot_delay=1.0, gun_damage=20,
         palette=[[0.36, 0.39, 0.44], [0.52, 0.07, 0.07], [0.13, 0.13, 0.15], [0.22, 0.2, 0.18]],
         throw=[5, 10], count=10, cast_delay=1.0, cast_interval=0.2, scan=26, rage=22, bomb="boss_bomb"),
    # The striker: lighter and faster, shoots sooner, throws fewer, quicker bombs.
    dict(name="boss_striker", height=3.8, bulk=1.4, hp=700, walk=2.4, run=4.6, shot_delay=0.7, gun_damage=14,
         palette=[[0.3, 0.42, 0.34], [0.2, 0.16, 0.45], [0.1, 0.12, 0.1], [0.5, 0.42, 0.12]],
         throw=[7, 12], count=8, cast_delay=0.8, cast_interval=0.15, scan=30, rage=20, bomb="boss_bomb_fast"),
]

BOMBS = [
    dict(name="boss_bomb", scale=0.5, delay=2.2, radius=4.5, damage=45, impulse=90, material="weapon_boss"),
    dict(name="boss_bomb_fast", scale=0.4, delay=1.6, radius=3.5, damage=35, impulse=70, material="level_ball_red"),
]


def ref(path, component=None):
    r = {"ref": path}
    if component: r["component"] = component
    return r


def rnd(v):
    return [round(x, 3) for x in v] if isinstance(v, list) else round(v, 3)


def clip(path, fade=0.3, speed=1.0):
    return {"clip": {"asset": path}, "fadeDuration": fade, "speed": speed}


def gun_pod(side, x, y, v):
    """A shoulder pod that turns the boss gun on it; its aim chain is the pod alone. It rides on
    the chest bone, so it walks, strikes and falls with the body."""
    name = f"GunMount{side}"
    gun = f"Gun{side}"
    path = f"Boss/Model/{name}"
    scale = round(v["height"] / 2.0, 3)
    return {"name": name, "components": [
        {"type": "WeaponSocket", "_bone": "Chest", "_localPosition": rnd([x, y, 0.05]), "_localRotation": [0, 0, 0]},
        {"type": "AimIK", "_weight": 0, "_bones": [{"bone": ref(path), "weight": 1}],
         "_aimTransform": ref(f"{path}/{gun}/Muzzle"), "_clampWeight": 0.05}],
        "children": [
            {"name": "Pod", "position": [0, -0.12, 0.05], "scale": [0.45, 0.3, 0.7],
             "components": [{"type": "MeshRenderer", "mesh": "box", "_materials": [{"asset": "materials/weapon_boss.json"}]}]},
            {"template": "templates/weapons/boss_gun.json", "name": gun, "scale": [scale, scale, scale],
             "overrides": {"": {"AIAimGun": {"_aimIK": ref(path), "_layerMask": GUN_LAYERS,
                                             "_shotDelay": v["shot_delay"], "_damage": v["gun_damage"]}}}},
        ]}


def throw_points(v):
    # A fan over the boss's back, tilted up: the salvo rains down all round the front.
    h = v["height"]
    points = []
    for i, yaw in enumerate([-60, -30, 0, 30, 60]):
        points.append({"name": f"Throw{i + 1}", "position": rnd([0.25 * (i - 2), h * 0.86, -0.35]),
                       "rotation": [-42, yaw, 0]})
    return {"name": "ThrowPoints", "children": points}


def boss(v):
    h = v["height"]
    # Beside the shoulders, in the chest bone's space.
    shoulder_x = round(0.24 * h / 1.8 * v["bulk"] ** 0.5 + 0.45, 3)
    shoulder_y = round(0.12 * h, 3)
    spawns = [f"Boss/ThrowPoints/Throw{i + 1}" for i in range(5)]
    return {"name": v["name"], "children": [{
        "name": "Boss",
        "layer": "Bot",
        "components": [
            {"type": "NavPathAgent", "maxSpeed": 0, "acceleration": 6, "angularSpeed": 100, "stoppingDistance": 0.5,
             "radius": round(0.36 * h / 1.8 * v["bulk"] ** 0.5, 3), "height": h, "updateRotation": True},
            {"type": "Health", "HP": v["hp"], "Center": ref("Boss/Center")},
            {"type": "BossBehaviour", "enabled": False,
             "_animationPlayer": ref("Boss/Model", "AnimationPlayer"),
             "_walkTransition": {"children": [
                 {"clip": {"asset": "clips/humanoid/idle.anim"}, "threshold": 0, "synchronize": False},
                 {"clip": {"asset": "clips/boss/walk.anim"}, "threshold": 1}], "fadeDuration": 0.3},
             "_heavyAttack": clip("clips/boss/attack.anim"),
             "_death1": clip("clips/boss/death_a.anim"),
             "_death2": clip("clips/boss/death_b.anim"),
             "_maxSpeed": v["run"], "_walkSpeed": v["walk"],
             "_rb": ref("Boss/HitBody"),
             "_visibleZone": ref("Boss/VisibleZone"), "_visibleMask": VISIBLE,
             "_gunLeft": ref("Boss/Model/GunMountL/GunL", "AIAimGun"),
             "_gunRight": ref("Boss/Model/GunMountR/GunR", "AIAimGun"),
             "_health": ref("Boss"),
             "_onDeathPlayer": ref("Boss/DeathFeedback"),
             "SRage": {"_ragePlayer": ref("Boss/RageFeedback"),
                       "_projectile": {"template": f"templates/bosses/{v['bomb']}.json"},
                       "_projectileSpawns": [ref(p) for p in spawns],
                       "_throwForce": v["throw"], "_projectilesCount": v["count"],
                       "_castDelay": v["cast_delay"], "_castInterval": v["cast_interval"],
                       "_rageZone": ref("Boss/RageZone")}},
        ],
        "children": [
            {"name": "Model", "components": [
                {"type": "Humanoid", "_height": h, "_bulk": v["bulk"], "_palette": v["palette"]},
                {"type": "AnimationPlayer"},
                {"type": "SegmentedRenderer"},
                {"type": "HumanoidBody", "_material": {"asset": "materials/default.json"}},
            ], "children": [gun_pod("L", -shoulder_x, shoulder_y, v), gun_pod("R", shoulder_x, shoulder_y, v)]},
            {"name": "Center", "position": [0, round(0.62 * h, 3), 0]},
            # What the bots aim at and walk towards: low on the body, so the point is still
            # within a bot's reach of the navigation mesh below it.
            {"name": "AimPoint", "position": [0, 1.8, 0], "components": [{"type": "BossCenter"}]},
            {"name": "HitBody", "layer": "Bot", "components": [
                {"type": "Rigidbody", "_isKinematic": True, "_useGravity": False},
                {"type": "CapsuleCollider", "_center": [0, round(h / 2, 3), 0], "_height": h,
                 "_radius": round(0.42 * h / 1.8 * v["bulk"] ** 0.5, 3)}]},
            # The scan zones: their x scale is the radius.
            {"name": "VisibleZone", "position": [0, 1.5, 0], "scale": [v["scan"], v["scan"], v["scan"]]},
            {"name": "RageZone", "position": [0, 1.5, 0], "scale": [v["rage"], v["rage"], v["rage"]]},
            throw_points(v),
            {"name": "RageFeedback", "components": [{"type": "FeedbackPlayer", "_feedbacks": [
                {"Type": "Sound", "Clips": [{"asset": "sounds/explosion.wav"}], "Volume": 0.7, "Pitch": [0.45, 0.55]},
                {"Type": "CameraShake", "Amplitude": 0.25, "Frequency": 12, "Duration": 0.6}]}]},
            {"name": "DeathFeedback", "components": [{"type": "FeedbackPlayer", "_feedbacks": [
                {"Type": "Sound", "Clips": [{"asset": "sounds/explosion.wav"}], "Volume": 1.0, "Pitch": [0.6, 0.7]},
                {"Type": "Particles", "Template": {"template": "templates/fx/explosion_smoke.json"}},
                {"Type": "CameraShake", "Amplitude": 0.5, "Frequency": 18, "Duration": 0.8}]}]},
        ]}]}


def bomb(b):
    s = b["scale"]
    return {
        "name": b["name"], "layer": "Projectile",
        "components": [
            {"type": "SphereCollider", "enabled": False, "_radius": round(s / 2, 3),
             "_material": {"asset": "materials/level_phys_rubber.json"}},
            {"type": "Rigidbody", "_mass": 3, "_angularDrag": 0.3, "_isKinematic": True, "_interpolation": "Interpolate"},
            {"type": "Explosible", "_explosionPlayer": ref("Explosion"), "_radius": b["radius"], "_damage": b["damage"],
             "_impulse": b["impulse"], "_delay": b["delay"],
             "_layerMask": ["Default", "Player", "PlayerRagdoll", "Bot", "BotRagdoll", "Prop", "Ground"],
             "_decal": {"template": "templates/fx/scorch_decal.json"}},
            {"type": "Projectile", "Body": ref(""), "_collider": ref(""), "_explosible": ref("")},
        ],
        "children": [
            {"name": "Visual", "layer": "Projectile", "children": [
                {"name": "Shell", "layer": "Projectile", "scale": [s, s, s], "components": [
                    {"type": "MeshRenderer", "mesh": "sphere", "_materials": [{"asset": f"materials/{b['material']}.json"}]}]},
                {"name": "Glow", "layer": "Projectile", "scale": rnd([s * 0.35] * 3), "position": [0, round(s * 0.42, 3), 0],
                 "components": [{"type": "MeshRenderer", "mesh": "sphere",
                                 "_materials": [{"asset": "materials/weapon_laser_glow.json"}]}]}]},
            {"name": "Explosion", "components": [{"type": "FeedbackPlayer", "_feedbacks": [
                {"Type": "Sound", "Clips": [{"asset": "sounds/explosion.wav"}], "Volume": 0.9, "Pitch": [0.85, 1.0]},
                {"Type": "Particles", "Template": {"template": "templates/fx/explosion_fire.json"}},
                {"Type": "Particles", "Template": {"template": "templates/fx/explosion_smoke.json"}},
                {"Type": "CameraShake", "Amplitude": 0.35, "Frequency": 24, "Duration": 0.3},
                {"Type": "SetActive", "Target": ref("Visual"), "Active": False}]}]},
        ],
    }


def write(name, data):
    path = os.path.join(OUT, name + ".json")
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path, ROOT))


def main():
    os.makedirs(OUT, exist_ok=True)
    for b in BOMBS:
        write(b["name"], bomb(b))
    for v in VARIANTS:
        write(v["name"], boss(v))


if __name__ == "__main__":
    main()
