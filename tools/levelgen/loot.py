"""Loot boxes, their landing spots, the bot population; the value and timer displays.

Writes the box template and the weapon previews under content/templates/loot/ (the level calls
level_objects, which writes them first), and gives the level the dropper with its light ray and
landing points, a box by the start that cools down between openings, and the population: the
autospawner fills the lawn 3 s in and the controller replaces bots that die. The HUD gets the
reward state (ready, the time left, or no ad) and the bot count at the top."""
import json
import os

LOOT = "templates/loot"
BOX = f"{LOOT}/loot_box.json"
# The weapons a box may hold, with the uses it grants: the counted ones, which the player does
# not start with, so that what a box holds is worth an ad (the guns never run out).
PRESETS = [("grenade_caster", 3), ("mine_caster", 3), ("grenade_caster", 5)]
# Around the start, clear of the walls, the stairs and the shooting range.
LANDING_POINTS = [(-10, 0, 4), (10, 0, -6), (-6, 0, -18), (18, 0, 12)]
# The box that stands by the start and cools down after each opening.
STANDING_BOX = dict(pos=(5, 0, -6), yaw=-30, weapon="mine_caster", count=2, cool_down=45)

# The level places 12 bots and the building allows 20 (19 with a preview shown): the fill adds
# MINIMUM_BOTS - 1, and the controller keeps the 16 alive, so the lawn never passes 16 by itself.
MINIMUM_BOTS = 5
TARGET_POPULATION = 16
BOT_TEMPLATES = ["templates/bots/bot_grunt.json", "templates/bots/bot_scout.json", "templates/bots/bot_heavy.json"]
BOT_SPAWNS = [(-30, 0, -20), (30, 0, -30), (36, 0, 28), (-36, 0, 36), (0, 0, -52)]


def r(v, n=3):
    if isinstance(v, (list, tuple)): return [r(x, n) for x in v]
    v = round(float(v), n)
    return int(v) if v == int(v) else v


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, layer=None, active=True):
    o = {"name": name}
    if layer: o["layer"] = layer
    if not active: o["active"] = False
    if pos is not None: o["position"] = r(pos)
    if rot is not None and any(rot): o["rotation"] = r(rot)
    if scale is not None: o["scale"] = r(scale)
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o


def mesh(kind, material, shadows=True):
    c = {"type": "MeshRenderer", "mesh": kind, "_materials": [{"asset": material}]}
    if not shadows: c["castShadows"] = False
    return c


def ui(size, pos=(0, 0)):
    return {"type": "RectTransform", "sizeDelta": list(size), "anchoredPosition": list(pos)}


def ui_text(size, colour=(1, 1, 1, 1), value=""):
    return {"type": "Text", "text": value, "fontSize": size, "color": list(colour), "alignment": "MiddleCenter",
            "wrap": False, "outline": 1, "raycastTarget": False}


def localized(key):
    return {"type": "LocalizedTextExt", "LocalizationKey": key}


# ---------------------------------------------------------------- templates
def weapon_path(name):
    return f"templates/weapons/{name}.json"


def preview_path(name):
    return f"{LOOT}/preview_{name}.json"


def preview(root, name):
    """The weapon's model alone, twice its size, in the forming material: what rises out of an
    opened box and spins."""
    with open(os.path.join(root, "content", weapon_path(name))) as f:
        weapon = json.load(f)
    model = next(c for c in weapon["children"] if c["name"] == "Model")

    def strip(o):
        out = {k: v for k, v in o.items() if k in ("name", "position", "rotation", "scale")}
        comps = [dict(c, _materials=[{"asset": "materials/form.json"}], castShadows=False)
                 for c in o.get("components", []) if c["type"] == "MeshRenderer"]
        if comps: out["components"] = comps
        kids = [strip(c) for c in o.get("children", [])]
        if kids: out["children"] = kids
        return out

    return obj(f"Preview{weapon['components'][0].get('InventoryName', name)}", scale=[2.2, 2.2, 2.2],
               children=[strip(model)])


def box_template():
    size = [1.0, 0.8, 1.0]
    open_fx = {"type": "FeedbackPlayer", "_feedbacks": [
        {"Type": "Sound", "Clips": [{"asset": "sounds/weapon_switch.wav"}], "Volume": 0.9},
        {"Type": "ScalePunch", "Target": {"ref": "Lid"}, "Punch": [0.25, 0.6, 0.25], "Duration": 0.4},
        {"Type": "Particles", "Template": {"template": "templates/fx/impact_sparks.json"}}]}
    close_fx = {"type": "FeedbackPlayer", "_feedbacks": [
        {"Type": "Sound", "Clips": [{"asset": "sounds/toolgun_start.wav"}], "Volume": 0.7},
        {"Type": "ScalePunch", "Target": {"ref": ""}, "Punch": [0.15, 0.15, 0.15], "Duration": 0.3}]}
    panel = obj("Panel", rot=[0, 180, 0], scale=[0.01, 0.01, 0.01],
                comps=[{"type": "RectTransform", "sizeDelta": [240, 190]}, {"type": "Canvas", "renderMode": "WorldSpace"}],
                children=[
                    obj("Back", comps=[ui((240, 120), (0, 30)),
                                       {"type": "Image", "color": [0.02, 0.03, 0.06, 0.55], "raycastTarget": False,
                                        "sprite": {"texture": "roundrect", "border": [24, 24, 24, 24]},
                                        "imageType": "Sliced"}]),
                    obj("Icon", comps=[ui((200, 100), (0, 30)),
                                       {"type": "Image", "raycastTarget": False, "preserveAspect": True}]),
                    obj("Count", comps=[ui((90, 50), (92, 70)), ui_text(40, (1.0, 0.82, 0.3, 1), "x2")]),
                    # What the box needs now: nothing (walk in), the wait, or an ad to load.
                    obj("Take", comps=[ui((360, 56), (0, -58)), ui_text(34, (0.55, 1.0, 0.55, 1)), localized("loot_take")],
                        active=False),
                    obj("Wait", comps=[ui((360, 56), (0, -58)), ui_text(36, (1.0, 0.85, 0.5, 1)),
                                       {"type": "RewardTimer", "LocalTimerObj": {"ref": "", "component": "LootBox"},
                                        "_timerField": {"ref": "Display/Panel/Wait"}}], active=False),
                    obj("NoAd", comps=[ui((360, 56), (0, -58)), ui_text(30, (0.8, 0.8, 0.8, 1)), localized("loot_no_ad")],
                        active=False),
                ])
    display = obj("Display", [0, 1.75, 0], comps=[
        {"type": "Billboard"},
        {"type": "RewardReadyIndicator", "_lootBox": {"ref": "", "component": "LootBox"},
         "_mainTake": {"ref": "Display/Panel/Take"}, "_timerIndicator": {"ref": "Display/Panel/Wait"},
         "_unavailableIndicator": {"ref": "Display/Panel/NoAd"}}], children=[panel])
    return obj("LootBox", layer="Prop", comps=[
        {"type": "LootBox", "_weapon": {"template": weapon_path(PRESETS[0][0])}, "_count": PRESETS[0][1],
         "_preview": {"template": preview_path(PRESETS[0][0])}, "_previewHolder": {"ref": "Holder"},
         "Renderers": [{"ref": "Body"}, {"ref": "Lid"}, {"ref": "BandLeft"}, {"ref": "BandRight"}],
         "_dissolveMaterial": {"asset": "materials/dissolve.json"}, "_openPlayer": {"ref": "Open"},
         "_closePlayer": {"ref": "Close"}, "_countTextField": {"ref": "Display/Panel/Count"},
         "_icon": {"ref": "Display/Panel/Icon"}, "_coolDown": 0},
        {"type": "BoxCollider", "_size": size, "_center": [0, size[1] / 2, 0]},
    ], children=[
        obj("Body", [0, 0.35, 0], scale=[1.0, 0.7, 1.0], layer="Prop", comps=[mesh("box", "materials/level_crate.json")]),
        obj("Lid", [0, 0.75, 0], scale=[1.08, 0.12, 1.08], layer="Prop", comps=[mesh("box", "materials/level_ball_yellow.json")]),
        obj("BandLeft", [-0.3, 0.36, 0], scale=[0.1, 0.72, 1.04], layer="Prop", comps=[mesh("box", "materials/level_ball_yellow.json")]),
        obj("BandRight", [0.3, 0.36, 0], scale=[0.1, 0.72, 1.04], layer="Prop", comps=[mesh("box", "materials/level_ball_yellow.json")]),
        obj("Holder", [0, 0.9, 0]),
        # Walking into it asks for the ad; the volume reaches a little past the box all round.
        obj("Trigger", [0, 0.8, 0], layer="Trigger", comps=[
            {"type": "Rigidbody", "_isKinematic": True},
            {"type": "BoxCollider", "_isTrigger": True, "_size": [1.9, 1.6, 1.9]},
            {"type": "TriggerInteraction", "_targetInteractable": {"ref": "", "component": "LootBox"}}]),
        obj("Open", comps=[open_fx]),
        obj("Close", comps=[close_fx]),
        display,
    ])


def write_templates(root):
    folder = os.path.join(root, "content", LOOT)
    os.makedirs(folder, exist_ok=True)
    files = {os.path.basename(BOX): box_template()}
    for name, _ in PRESETS:
        files[os.path.basename(preview_path(name))] = preview(root, name)
    for file, data in files.items():
        with open(os.path.join(folder, file), "w") as f:
            f.write(json.dumps(data, indent=1, ensure_ascii=False) + "\n")


# ---------------------------------------------------------------- level
def dropper():
    landing = {"type": "FeedbackPlayer", "_feedbacks": [
        {"Type": "Sound", "Clips": [{"asset": "sounds/toolgun_impact.wav"}], "Volume": 1.0},
        {"Type": "Particles", "Template": {"template": "templates/fx/impact_sparks.json"}},
        {"Type": "CameraShake", "Amplitude": 0.15, "Frequency": 20, "Duration": 0.25}]}
    return obj("LootDropper", comps=[{
        "type": "DeployingLootBox", "_lootBox": {"template": BOX}, "_spawnRay": {"ref": "LootDropper/Ray"},
        "_deployPoints": [{"ref": f"LootDropper/Point{i + 1}"} for i in range(len(LANDING_POINTS))],
        "_delpoyInterval": [60, 120], "_deployPlayer": {"ref": "LootDropper/Landing"},
        # The beam texture ten times along the ray's 200 units, the noise four times.
        "MainTextureLength": 0.05, "NoiseTextureLength": 0.02, "Length": [10, 1, 4, 1],
        "_lootList": [{"Weapon": {"template": weapon_path(w)}, "Preview": {"template": preview_path(w)}, "Count": n}
                      for w, n in PRESETS]}],
        children=[obj("Ray", comps=[{"type": "LineRenderer", "_materials": [{"asset": "materials/lightray.json"}],
                                     "castShadows": False, "startWidth": 1.4, "endWidth": 1.0}], active=False),
                  obj("Landing", comps=[landing])] +
                 [obj(f"Point{i + 1}", p) for i, p in enumerate(LANDING_POINTS)])


def standing_box():
    b = STANDING_BOX
    return {"template": BOX, "name": "LootBoxStanding", "position": r(b["pos"]), "rotation": [0, b["yaw"], 0],
            "overrides": {"": {"LootBox": {"_weapon": {"template": weapon_path(b["weapon"])},
                                           "_preview": {"template": preview_path(b["weapon"])},
                                           "_count": b["count"], "_coolDown": b["cool_down"]}}}}


def population():
    points = [{"ref": f"Population/Spawn{i + 1}"} for i in range(len(BOT_SPAWNS))]
    return obj("Population", comps=[
        {"type": "BotAutospawner", "_minimumBots": MINIMUM_BOTS,
         "_bots": {"bots": [{"template": t} for t in BOT_TEMPLATES]}, "_spawnPoints": points},
        {"type": "PopulationController", "_targetPopulation": TARGET_POPULATION,
         "_spawnable": [{"template": t} for t in BOT_TEMPLATES], "_spawnPoints": points},
    ], children=[obj(f"Spawn{i + 1}", p) for i, p in enumerate(BOT_SPAWNS)])


def level_objects(root):
    """The objects this part adds to the sandbox level."""
    write_templates(root)
    return [dropper(), standing_box(), population()]


# ---------------------------------------------------------------- HUD
def hud_nodes():
    """The nodes this part adds to the HUD canvas (drawn under the menus): one row at the top in
    the middle, below where the building controls open and clear of the phone's buttons, with
    the reward state (ready, the time left, or no ad) and the bot count."""
    import hud
    panel = hud.linear("#10141E", 0.72)

    def view(name, key, colour, timer=False):
        children = [hud.label("Label", key, hud.rect((0, 0), (1, 1), (-150 if timer else -40, 0), (-55 if timer else 0, 0)),
                              28, fit=18, colour=colour)]
        comps = [hud.rect((0, 0), (1, 1), (0, 0))]
        if timer:
            children.append(hud.node("Time", [hud.rect((1, 0.5), (1, 0.5), (130, 56), (-80, 0)),
                                              hud.text(34, hud.linear("#FFD08A"), "MiddleRight")]))
            comps.append({"type": "RewardTimer", "_timerField": {"ref": "LootStatus/Wait/Time"}})
        return hud.node(name, comps, children, active=False)

    status = hud.node("LootStatus", [
        hud.rect((0.5, 1), (0.5, 1), (440, 60), (-130, -214), pivot=(0.5, 1)), hud.image(panel),
        {"type": "RewardReadyIndicator", "_mainTake": {"ref": "LootStatus/Ready"},
         "_timerIndicator": {"ref": "LootStatus/Wait"}, "_unavailableIndicator": {"ref": "LootStatus/NoAd"}},
    ], [view("Ready", "loot_ready", hud.linear("#9CF59C")), view("Wait", "loot_wait", hud.linear("#FFFFFF", 0.9), timer=True),
        view("NoAd", "loot_no_ad_hud", hud.linear("#FFFFFF", 0.7))])
    bots = hud.node("BotCount", [
        hud.rect((0.5, 1), (0.5, 1), (260, 60), (240, -214), pivot=(0.5, 1)), hud.image(panel),
    ], [hud.label("Label", "loot_bots", hud.rect((0, 0.5), (0, 0.5), (130, 56), (80, 0)), 28, fit=18, align="MiddleLeft"),
        hud.node("Count", [hud.rect((1, 0.5), (1, 0.5), (150, 56), (-90, 0)), hud.text(34, align="MiddleRight"),
                           {"type": "BotsCountUI", "_countTMP": {"ref": "BotCount/Count"}}])])
    return [status, bots]
