"""The two consumable weapons: the mine layer (puts mines down where the player looks) and the
grenade (thrown along the arc shown while aiming). Writes content/templates/weapons/
mine_caster.json and grenade_caster.json; the items themselves are mine.json and grenade.json.
Both are held in one hand with the pistol's aim poses. Run again after changing either."""
import copy
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
WEAPONS = os.path.join(ROOT, "content", "templates", "weapons")
# Placed mines are this much larger than the template: big enough to see from the camera.
MINE_SCALE = 2.5
# Launch velocity in the throw's frame (right, up, forward): a lob that lands about 20 units out.
THROW_FORCE = [0, 4, 13]


def load(name):
    with open(os.path.join(WEAPONS, name)) as f:
        return json.load(f)


def pistol_poses():
    return next(c for c in load("pistol.json")["components"] if c["type"] == "AimPoser")


def recoloured(node, material):
    """A copy of `node` whose renderers all wear `material` (the see-through preview)."""
    node = copy.deepcopy(node)
    for c in node.get("components", []):
        if c.get("type") == "MeshRenderer":
            c["_materials"] = [{"asset": material}]
            c["castShadows"] = False
    node["children"] = [recoloured(ch, material) for ch in node.get("children", [])]
    return node


def sound(clip, volume, pitch):
    return {"type": "FeedbackPlayer", "_feedbacks": [
        {"Type": "Sound", "Clips": [{"asset": f"sounds/{clip}.wav"}], "Volume": volume, "Pitch": pitch}]}


def mine_caster():
    visual = next(ch for ch in load("mine.json")["children"] if ch["name"] == "Visual")
    held = copy.deepcopy(visual)
    held.update({"name": "Model", "position": [0, 0, 0.06]})
    preview = recoloured(visual, "materials/preview.json")
    preview.update({"name": "Preview", "active": False, "scale": [MINE_SCALE] * 3})
    return {
        "name": "Mine",
        "components": [
            {"type": "PlaceableCasterWeapon", "AimPoser": {"ref": "."}, "AimTransform": {"ref": "Aim"},
             "InventoryName": "Mine", "_placeable": {"template": "templates/weapons/mine.json"},
             "_spawnedScale": MINE_SCALE, "_demoObject": {"ref": "Preview"},
             "_onPlacedPlayer": {"ref": "PlacedFeedback"}},
            pistol_poses(),
        ],
        "children": [
            held,
            {"name": "Aim", "position": [0, 0.03, 0.2]},
            preview,
            dict(name="PlacedFeedback", components=[sound("prop_create", 0.6, [0.8, 0.9])]),
        ],
    }


def grenade_caster():
    return {
        "name": "Grenade",
        "components": [
            {"type": "ThrowableCaster", "AimPoser": {"ref": "."}, "AimTransform": {"ref": "Aim"},
             "InventoryName": "Grenade", "_projectile": {"ref": "Model/Grenade"},
             # Starting again from the top: a second press during the swing restarts it.
             "_throwAnimation": {"clip": {"asset": "clips/humanoid/throw.anim"}, "fadeDuration": 0.1,
                                 "startTime": 0},
             "_throwingForce": THROW_FORCE, "_hitStartPlayer": {"ref": "ThrowFeedback"}},
            pistol_poses(),
        ],
        "children": [
            {"name": "Model", "position": [0, 0.02, 0.05], "children": [
                {"template": "templates/weapons/grenade.json", "name": "Grenade"}]},
            {"name": "Aim", "position": [0, 0.03, 0.2]},
            dict(name="ThrowFeedback", components=[sound("weapon_switch", 0.7, [1.3, 1.45])]),
        ],
    }


def write(name, template):
    with open(os.path.join(WEAPONS, name), "w") as f:
        json.dump(template, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print(f"templates/weapons/{name}")


if __name__ == "__main__":
    write("mine_caster.json", mine_caster())
    write("grenade_caster.json", grenade_caster())
