"""The building catalogue: the placeable prop templates (content/templates/catalogue/*.json), the
tabs they are listed under, and the level's building object (creator, pivot, bot limit,
deleter, history) with its aim point. Every prop's origin is at its base, so a copy placed on
the aim point stands on the surface the player looks at rather than sinking half into it."""
import json
import os

FOLDER = "templates/catalogue"

# The catalogue's tabs, in order: a label key and its entries (template path, mode).
TABS = []


def mat(name):
    return [{"asset": f"materials/{name}.json"}]


def phys(name):
    return {"asset": f"materials/level_phys_{name}.json"}


def mesh(name, shape, material, pos, scale, rot=None):
    o = {"name": name, "layer": "Prop", "position": pos, "scale": scale,
         "components": [{"type": "MeshRenderer", "mesh": shape, "_materials": mat(material)}]}
    if rot: o["rotation"] = rot
    return o


def prop(name, mass, shapes, visuals, extra_components=None, extra_children=None, drag=0.0, angular=0.1):
    """A prop: shapes on the root (deletable there), the visuals as children, the first one the
    main renderer and the others further parts of the preview."""
    comps = list(shapes) + [
        {"type": "Rigidbody", "_mass": mass, "_drag": drag, "_angularDrag": angular, "_interpolation": "Interpolate"},
        {"type": "ImpactSound"},
        {"type": "DeletableBuilding"},
        {"type": "Building", "_renderer": {"ref": visuals[0]["name"]}, "_rigidbody": {"ref": ""},
         "_colliders": [{"ref": "", "component": s["type"]} for s in shapes[:1]],
         "_renderers": [{"ref": v["name"]} for v in visuals[1:]]},
    ] + (extra_components or [])
    return {"name": name, "layer": "Prop", "components": comps, "children": visuals + (extra_children or [])}


def box(size, centre, material="level_phys_wood"):
    return {"type": "BoxCollider", "_size": size, "_center": centre, "_material": {"asset": f"materials/{material}.json"}}


def crate(name, s, mass):
    return prop(name, mass, [box([s, s, s], [0, s / 2, 0])], [mesh("Visual", "box", "level_crate", [0, s / 2, 0], [s, s, s])])


def ball(name, d, mass, material):
    return prop(name, mass, [{"type": "SphereCollider", "_radius": d / 2, "_center": [0, d / 2, 0], "_material": phys("rubber")}],
                [mesh("Visual", "sphere", material, [0, d / 2, 0], [d, d, d])], drag=0.05, angular=0.3)


def barrel(name, body_material, explosive=False):
    h, w = 0.9, 0.6
    visuals = [mesh("Visual", "cylinder", body_material, [0, h / 2, 0], [w, h / 2, w]),
               mesh("RingTop", "cylinder", "level_barrel_ring", [0, h / 2 + 0.2, 0], [0.625, 0.02, 0.625]),
               mesh("RingBottom", "cylinder", "level_barrel_ring", [0, h / 2 - 0.2, 0], [0.625, 0.02, 0.625])]
    shapes = [{"type": "CapsuleCollider", "_radius": 0.3, "_height": h, "_direction": 1, "_center": [0, h / 2, 0],
               "_material": phys("metal")}]
    extra, children = [], []
    if explosive:
        visuals.insert(1, mesh("Band", "cylinder", "explosive-barrel-band", [0, h / 2, 0], [0.612, 0.08, 0.612]))
        extra = [{"type": "Health", "HP": 30},
                 {"type": "Explosible", "_health": {"ref": ""}, "_explosionPlayer": {"ref": "Explosion"},
                  "_radius": 6, "_damage": 120, "_impulse": 160, "_delay": 0.15,
                  "_layerMask": ["Default", "Player", "PlayerRagdoll", "Bot", "BotRagdoll", "Prop", "Ground", "Projectile"],
                  "_decal": {"template": "templates/fx/scorch_decal.json"}}]
        children = [{"name": "Explosion", "components": [{"type": "FeedbackPlayer", "_feedbacks": [
            {"Type": "Sound", "Clips": [{"asset": "sounds/explosion.wav"}], "Volume": 1.0, "Pitch": [0.9, 1.1]},
            {"Type": "Particles", "Template": {"template": "templates/fx/explosion_fire.json"}},
            {"Type": "Particles", "Template": {"template": "templates/fx/explosion_smoke.json"}},
            {"Type": "CameraShake", "Amplitude": 0.6, "Frequency": 22, "Duration": 0.45}]}]}]
    return prop(name, 18, shapes, visuals, extra, children)


def slab(name, size, mass, material, collider="level_phys_wood"):
    return prop(name, mass, [box(size, [0, size[1] / 2, 0], collider)],
                [mesh("Visual", "box", material, [0, size[1] / 2, 0], size)])


def cone(name):
    return prop(name, 3, [box([0.5, 1.0, 0.5], [0, 0.5, 0], "level_phys_rubber")],
                [mesh("Visual", "cone", "level_flag", [0, 0.5, 0], [0.7, 1.0, 0.7]),
                 mesh("Foot", "box", "level_wall_low", [0, 0.03, 0], [0.8, 0.06, 0.8])])


def pillar(name):
    return prop(name, 60, [{"type": "CapsuleCollider", "_radius": 0.3, "_height": 2.4, "_direction": 1, "_center": [0, 1.2, 0],
                            "_material": phys("metal")}],
                [mesh("Visual", "cylinder", "level_concrete", [0, 1.2, 0], [0.6, 1.2, 0.6])])


def ramp(name):
    """A slab tilted 20 degrees on a heavy body: the tilted shape sits on a child, which names the
    whole ramp as the thing to delete."""
    length, thick, width = 3.2, 0.2, 2.0
    import math
    a = math.radians(20)
    rise = length / 2 * math.sin(a) + thick / 2 * math.cos(a)
    slope = {"name": "Slope", "layer": "Prop", "position": [0, round(rise, 3), 0], "rotation": [-20, 0, 0],
             "components": [{"type": "BoxCollider", "_size": [width, thick, length], "_material": phys("wood")},
                            {"type": "DeletableBuilding", "_root": {"ref": ""}}],
             "children": [mesh("Visual", "box", "level_ramp", [0, 0, 0], [width, thick, length])]}
    return {"name": name, "layer": "Prop", "components": [
        {"type": "Rigidbody", "_mass": 150, "_angularDrag": 0.5, "_interpolation": "Interpolate"},
        {"type": "ImpactSound"},
        {"type": "Building", "_renderer": {"ref": "Slope/Visual"}, "_rigidbody": {"ref": ""},
         "_colliders": [{"ref": "Slope", "component": "BoxCollider"}]}], "children": [slope]}


PROPS = [
    ("crate", crate("Crate", 1.0, 15)),
    ("crate_large", crate("LargeCrate", 1.6, 40)),
    ("barrel", barrel("Barrel", "level_barrel")),
    ("explosive_barrel", barrel("ExplosiveBarrel", "explosive-barrel", explosive=True)),
    ("ball", ball("Ball", 0.8, 2, "level_ball_red")),
    ("ball_large", ball("LargeBall", 1.6, 8, "level_ball_blue")),
    ("cone", cone("Cone")),
    ("plank", slab("Plank", [3.0, 0.12, 0.4], 6, "level_crate")),
    ("platform", slab("Platform", [2.0, 0.2, 2.0], 50, "level_platform")),
    ("wall", slab("Wall", [3.0, 2.0, 0.25], 120, "level_wall", "level_phys_metal")),
    ("pillar", pillar("Pillar")),
    ("ramp", ramp("Ramp")),
]

BOTS = ["templates/bots/bot_grunt.json", "templates/bots/bot_scout.json", "templates/bots/bot_heavy.json"]

TABS = [
    ("building_tab_props", [(f"{FOLDER}/{n}.json", "PROPS") for n in
                            ("crate", "crate_large", "barrel", "explosive_barrel", "ball", "ball_large", "cone")]),
    ("building_tab_construction", [(f"{FOLDER}/{n}.json", "PROPS") for n in ("plank", "platform", "wall", "pillar", "ramp")]),
    ("building_tab_bots", [(p, "BOTS") for p in BOTS]),
]


def write_templates(root):
    folder = os.path.join(root, "content", FOLDER)
    os.makedirs(folder, exist_ok=True)
    for name, template in PROPS:
        with open(os.path.join(folder, name + ".json"), "w") as f:
            f.write(json.dumps(template, indent=1) + "\n")


def level_objects():
    """The building object and the aim point it follows."""
    building = {"name": "Building", "components": [
        {"type": "BuildingPivot", "_gridSize": 1, "_gridEnabled": False},
        {"type": "BuildingCreator", "_previewMaterial": {"asset": "materials/preview.json"},
         "_toolGun": "templates/weapons/toolgun.json", "_createSound": {"ref": "Building/CreateSound"}},
        {"type": "BuildingBotsLimit", "MaxBotsCount": 20},
        {"type": "BuildingDeleter"},
        {"type": "BuildingController"},
        {"type": "BuildingHistory"},
    ], "children": [{"name": "CreateSound", "components": [{"type": "FeedbackPlayer", "_feedbacks": [
        {"Type": "Sound", "Clips": [{"asset": "sounds/prop_create.wav"}], "Volume": 0.8, "Pitch": [0.95, 1.05]}]}]}]}
    aim = {"name": "BuildingAim", "components": [
        {"type": "BuildingAimTarget"},
        {"type": "BuildingAimRay", "_layers": ["Default", "Ground", "Prop", "Bot", "BotRagdoll"], "_maxDistance": 14}]}
    return [building, aim]
