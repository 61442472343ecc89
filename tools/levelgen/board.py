#!/usr/bin/env python3
"""The hover-board level: writes content/levels/board.json, the rig and skin templates under
content/templates/board/ and the level's own HUD (the house HUD with the weapon and building
pieces switched off and the fourth thumb button turned into the board's). Run again after
changing a skin or the layout below: `cd tools/levelgen && python3 board.py`.

hud.py calls hud_nodes() for the skin screen, which sits with the start screen in every level.
"""
import copy
import json
import math
import os
from scene import box_collider, obj, r

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TEMPLATES = "templates/board"

# id, height, bulk, palette (skin, top, bottom, shoes): three looks a player tells apart at a glance.
SKINS = [
    dict(id="runner", height=1.75, bulk=0.95,
         palette=[[0.86, 0.68, 0.55], [0.95, 0.42, 0.08], [0.12, 0.2, 0.42], [0.95, 0.95, 0.95]]),
    dict(id="miner", height=1.8, bulk=1.2,
         palette=[[0.62, 0.45, 0.33], [0.96, 0.8, 0.1], [0.3, 0.24, 0.18], [0.2, 0.16, 0.12]]),
    dict(id="ghost", height=1.9, bulk=0.85,
         palette=[[0.92, 0.95, 0.98], [0.2, 0.8, 0.78], [0.85, 0.88, 0.92], [0.1, 0.5, 0.55]]),
]
# How a skin's row in the skin screen shows it: its top and bottom colours.
HOVER_HEIGHT = 1.0
BOARD_HEIGHT = 1.3
GROUND_LAYERS = ["Default", "Ground", "Prop"]




def renderer(mesh, material):
    return {"type": "MeshRenderer", "mesh": mesh, "_materials": [{"asset": f"materials/level_{material}.json"}]}



def clip(name, fade=0.25, mode=None):
    c = {"clip": {"asset": f"clips/humanoid/{name}.anim"}, "fadeDuration": fade}
    if mode: c["fadeMode"] = mode
    return c


# --- Templates ---

def skin(s):
    """One skin: a humanoid model whose feet stand on the ground under the floating body."""
    return obj(f"Skin_{s['id']}", [0, -HOVER_HEIGHT, 0], comps=[
        {"type": "Humanoid", "_height": s["height"], "_bulk": s["bulk"], "_palette": s["palette"]},
        {"type": "AnimationPlayer"},
        {"type": "SegmentedRenderer"},
        {"type": "HumanoidBody", "_material": {"asset": "materials/default.json"}},
        {"type": "CharacterSkin", "SkinId": s["id"],
         "_idleClipTransition": clip("idle"), "_walkClipTransition": clip("walk"), "_runClipTransition": clip("run", 0.2),
         "_hoverClipTransition": clip("hover", 0.3), "_jumpStandClipTransition": clip("jump_up", 0.1, "FixedDuration"),
         "_jumpClipTransition": clip("jump_apex", 0.1, "FixedDuration"), "_jumpEndClipTransition": clip("land", 0.15),
         "_digClipTransition": clip("dig", 0.15), "_hitClipTransition": clip("hit", 0.1),
         "_climbUpClipTransition": clip("climb_up", 0.2), "_climbDownClipTransition": clip("climb_down", 0.2),
         "_topBodyMask": {"asset": "clips/masks/upper_body.json"}, "_fullBodyMask": {"asset": "clips/masks/full_body.json"},
         "_ikLayerMask": GROUND_LAYERS},
    ])


def rig():
    """The floating body: a capsule held above the ground by the spring, its first skin, the
    board it rides and the point its dig or hit reaches."""
    return obj("BoardRig", layer="Player", comps=[
        {"type": "Rigidbody", "_mass": 1, "_constraints": "FreezeRotation", "_angularDrag": 0},
        {"type": "CapsuleCollider", "_center": [0, 0.2, 0], "_height": 1.2, "_radius": 0.3},
        {"type": "Character", "_speed": 5, "_climbSpeed": 2.5, "_jumpPower": 6, "_turnSpeedDegPerSec": 720,
         "_hoverHeight": HOVER_HEIGHT, "_hoverSpring": 400, "_hoverDamper": 40,
         "_hoverBoardHeight": BOARD_HEIGHT, "_hoverBoardSpring": 300, "_hoverBoardDamper": 34,
         "_hoverBoardSpeed": 11, "_hoverBoardTurnSpeed": 240, "_hoverBoardJumpPower": 4,
         "SpeedModifier": {"asset": f"{TEMPLATES}/speed_modifier.json"},
         "_groundLayers": GROUND_LAYERS, "_coyoteTime": 0.3,
         # Turning slows for small corrections, so the body does not wobble on its heading.
         "_turningMultiplier": [[0, 0.35], [30, 1], [360, 1]],
         "_hitOverlap": {"ref": "HitOverlap"}, "_hitLayerMask": GROUND_LAYERS, "Damage": 1, "_allocationLimit": 16,
         "_boardHolder": {"ref": "BoardHolder"}},
    ], children=[
        obj("HitOverlap", [0, -0.4, 0.8], scale=[0.7, 0.7, 0.7]),
        obj("BoardHolder", [0, -BOARD_HEIGHT + 0.06, 0], children=[
            obj("Deck", scale=[0.62, 0.07, 1.7], comps=[renderer("box", "ball_red")]),
            obj("Glow", [0, -0.06, 0], scale=[0.45, 0.03, 1.4], comps=[renderer("box", "hurdle")]),
        ]),
        {"template": f"{TEMPLATES}/skin_{SKINS[0]['id']}.json", "name": "Skin", "position": [0, -HOVER_HEIGHT, 0]},
    ])


def write_templates(root=ROOT):
    folder = os.path.join(root, "content", TEMPLATES)
    os.makedirs(folder, exist_ok=True)
    files = {f"skin_{s['id']}.json": skin(s) for s in SKINS}
    files["rig.json"] = rig()
    files["speed_modifier.json"] = {"type": "FloatVariable", "_value": 1}
    for name, data in files.items():
        with open(os.path.join(folder, name), "w") as f:
            json.dump(data, f, indent=1)
            f.write("\n")


# --- The skin screen (on every level's HUD, over the start screen) ---

def hud_nodes():
    import hud
    rows = []
    for i, s in enumerate(SKINS):
        y = 170 - i * 150
        top, bottom = s["palette"][1], s["palette"][2]
        rows.append(hud.focused(hud.button(f"Skin{i + 1}", hud.centred((900, 128), (0, y)), hud.MENU_BUTTON,
                                           [dict(hud.call("SkinsScreen", "SkinsScreen", "Choose")[0], args=[i])], [
            hud.node("Top", [hud.rect((0, 0.5), (0, 0.5), (70, 54), (70, 16)), hud.image(top + [1])]),
            hud.node("Bottom", [hud.rect((0, 0.5), (0, 0.5), (70, 40), (70, -34)), hud.image(bottom + [1])]),
            hud.label("Name", f"skins_name_{s['id']}", hud.rect((0, 0.5), (0, 0.5), (300, 100), (290, 0)), 40,
                      fit=24, align="MiddleLeft"),
            hud.node("Status", [hud.rect((1, 0.5), (1, 0.5), (420, 100), (-240, 0)),
                                hud.text(32, hud.linear("#FFD08A"), "MiddleRight", fit=20)]),
        ]), hud.MENU_BUTTON))
    card = hud.node("Card", [hud.centred((1000, 860)), hud.image(hud.CARD, hits=True)], [
        hud.label("Title", "skins_title", hud.centred((900, 100), (0, 360)), 60, fit=32),
        hud.label("Hint", "skins_hint", hud.centred((900, 60), (0, 285)), 26, colour=hud.DIM, fit=20),
        *rows,
        hud.node("Message", [hud.centred((900, 60), (0, -275)), hud.text(30, hud.linear("#9FE08A"), fit=20)]),
        hud.menu_button("Back", "skins_back", (0, -360), hud.call("SkinsScreen", "SkinsScreen", "Close"),
                        size=(480, 90), colour=hud.ACCENT),
    ])
    screen = hud.menu_root("SkinsScreen", [card], dim=hud.linear("#0B0F18", 0.93))
    screen["components"].append({
        "type": "SkinsScreen", "_startScreen": {"ref": "StartScreen"}, "_message": {"ref": "SkinsScreen/Card/Message"},
        "_status": [{"ref": f"SkinsScreen/Card/Skin{i + 1}/Status"} for i in range(len(SKINS))]})
    # The store of unlocks loads with the level, so it sits on a node that is always there.
    store = hud.node("Skins", [hud.rect((0, 0), (0, 0), (0, 0)), {
        "type": "SkinsMetaData",
        "_skinsDb": [{"template": f"{TEMPLATES}/skin_{s['id']}.json", "component": "CharacterSkin"} for s in SKINS]}])
    return [store, screen]


# --- The board level's HUD: the house HUD without weapons, building and loot pieces ---

HIDDEN = {"Building", "Weapons", "RewardOffer", "RewardPanel", "ActionCard", "BallShower", "Crosshair", "Health",
          "Aim", "View", "BossUI", "LootStatus", "BotCount", "HoldIndicator"}
# Thumb buttons that mean something else on the board: name, label key.
RELABEL = {"Weapon": "skins_board_toggle", "Hit": "skins_touch_dig"}


def board_hud(root=ROOT):
    import hud
    tree = copy.deepcopy(hud.hud())

    def walk(n, overlay=False):
        if n.get("name") in HIDDEN: n["active"] = False
        # The first-start card tells the board's controls, not the sandbox's.
        overlay = overlay or n.get("name") == "ControlsOverlay"
        if overlay:
            for comp in n["components"]:
                key = comp.get("LocalizationKey", "")
                if comp.get("type") == "LocalizedTextExt" and key.startswith("overlay_") and key[8:].startswith(
                        ("keyboard_", "gamepad_", "touch_")):
                    comp["LocalizationKey"] = "skins_" + key
        # The weapon button feeds <Gamepad>/buttonNorth, the board's key; the shoot button digs.
        if n.get("name") in RELABEL and any(c.get("type") == "TouchButton" for c in n["components"]):
            for c in n.get("children", []):
                for comp in c["components"]:
                    if comp.get("type") == "LocalizedTextExt": comp["LocalizationKey"] = RELABEL[n["name"]]
        for c in n.get("children", []): walk(c, overlay)
    walk(tree)
    path = os.path.join(root, "content", TEMPLATES, "hud.json")
    with open(path, "w") as f:
        f.write(json.dumps(tree, indent=1, ensure_ascii=False) + "\n")
    return {"template": f"{TEMPLATES}/hud.json"}


# --- The level ---

def bump(name, x, z, w, d, h, yaw=0, tilt=(0, 0)):
    """A low slab half sunk in the ground, tilted: uneven footing for the feet."""
    return obj(name, [x, h / 2 - 0.12, z], [tilt[0], yaw, tilt[1]], layer="Ground", static=True,
               comps=[box_collider([w, h, d])], children=[obj("Top", scale=[w, h, d], comps=[renderer("box", "concrete")])])


def level(root=ROOT):
    objects = []
    objects.append(obj("Lighting", comps=[{"type": "SceneLighting", "settings": {
        "skyZenith": [0.1, 0.22, 0.55], "skyHorizon": [0.85, 0.62, 0.5], "groundColor": [0.36, 0.4, 0.36],
        "sunSize": 0.9988, "sunIntensity": 12,
        "ambientSky": [0.45, 0.48, 0.62], "ambientEquator": [0.5, 0.44, 0.42], "ambientGround": [0.22, 0.22, 0.2],
        "ambientIntensity": 0.8, "fog": True, "fogColor": [0.8, 0.66, 0.6], "fogDensity": 0.006, "fogStart": 30,
        "shadowDistance": 60, "shadowResolution": 2048}}]))
    objects.append(obj("LevelSettings", comps=[{"type": "PhysicsLevelSettings", "_killHeight": -30}]))
    objects.append(obj("Sun", [0, 30, 0], [38, 130, 0], comps=[{"type": "Light", "color": [1.0, 0.9, 0.78],
        "intensity": 1.6, "shadows": "Soft", "shadowStrength": 0.85, "shadowBias": 0.05}]))
    objects.append(obj("Main Camera", [0, 4, -12], [12, 0, 0], tag="MainCamera", comps=[
        {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.1, "farClipPlane": 400},
        {"type": "AudioListener"},
        {"type": "CameraController", "target": {"ref": "BoardRig"}, "distance": 6, "minDistance": 2, "maxDistance": 7,
         "offset": [0, 0.8, 0], "yMinLimit": -20, "yMaxLimit": 70, "rotationSensitivity": 2.5, "followSpeed": 10,
         "blockingLayers": ["Default", "Ground"], "blockingRadius": 0.3, "blockedOffset": 0.1,
         "blockingSmoothTime": 0.3, "blockingMinDistance": 0.5, "blockingMinSize": 1.0}]))
    objects.append(obj("Ground", [0, -0.5, 0], scale=[160, 1, 160], layer="Ground", static=True,
                       comps=[renderer("box", "grass"), box_collider()]))

    # Uneven footing: tilted slabs the feet have to find, on the way from the start to the wall.
    bumps = []
    for i in range(9):
        a = i * 0.7
        bumps.append(bump(f"Bump{i + 1}", -5 + (i % 3) * 2.6, -2 + (i // 3) * 2.4, 1.8, 1.6, 0.28 + 0.06 * (i % 2),
                          yaw=(i * 23) % 60, tilt=(6 * math.sin(a), 5 * math.cos(a))))
    objects.append(obj("UnevenGround", children=bumps))
    objects.append(obj("Ramp", [6, 0.6, 2], [-12, 0, 0], layer="Ground", static=True, comps=[box_collider([4, 0.4, 10])],
                       children=[obj("Slab", scale=[4, 0.4, 10], comps=[renderer("box", "ramp")])]))

    # The climb wall: a block whose face carries the climb volume; its forward points into the
    # wall, up the way up. A ledge on top to step off onto.
    wall_z, wall_h = 10.0, 4.0
    objects.append(obj("ClimbWall", [0, wall_h / 2, wall_z + 1], layer="Default", static=True,
                       comps=[box_collider([6, wall_h, 2])],
                       children=[obj("Face", scale=[6, wall_h, 2], comps=[renderer("box", "wall")]),
                                 obj("Grips", [0, 0, -1.02], scale=[5.4, wall_h - 0.3, 0.06],
                                     comps=[renderer("box", "hurdle")])]))
    objects.append(obj("ClimbSurface", [0, wall_h / 2 + 0.5, wall_z], layer="Trigger", comps=[
        {"type": "BoxCollider", "_isTrigger": True, "_size": [5, wall_h + 1, 1.4]},
        {"type": "ClimbTrigger"}]))

    # Things to dig up or knock down: mounds of earth and crates, a few blows each.
    diggables = []
    for i, (x, z, kind) in enumerate([(0, -4.2, "mound"), (-6, 5, "mound"), (-3.5, 6.5, "mound"),
                                      (2.5, 5.5, "crate"), (-1.2, 5, "crate"), (-8, 1, "mound")]):
        if kind == "mound":
            diggables.append(obj(f"Mound{i + 1}", [x, 0.1, z], scale=[1.4, 0.9, 1.4], layer="Prop", comps=[
                {"type": "SphereCollider", "_radius": 0.5}, {"type": "DigSpot", "_hits": 3}],
                children=[obj("Earth", comps=[renderer("sphere", "trunk")])]))
        else:
            diggables.append(obj(f"Crate{i + 1}", [x, 0.45, z], [0, 20 * i, 0], scale=[0.9, 0.9, 0.9], layer="Prop",
                                 comps=[box_collider([1, 1, 1]), {"type": "DigSpot", "_hits": 2}],
                                 children=[obj("Box", comps=[renderer("box", "crate")])]))
    objects.append(obj("DigSpots", children=diggables))

    for name, comp in (("Ads", "AdsInit"), ("Analytics", "AnalyticsSender"), ("Localization", "LocalizationRead")):
        objects.append({"name": name, "components": [{"type": comp}]})
    objects.append(board_hud(root))
    objects.append({"template": f"{TEMPLATES}/rig.json", "name": "BoardRig", "position": [0, HOVER_HEIGHT + 0.05, -6]})
    return {"name": "Board", "objects": objects}


def main():
    write_templates(ROOT)
    data = level(ROOT)
    path = os.path.join(ROOT, "content/levels/board.json")
    with open(path, "w") as f:
        f.write(json.dumps(data, indent=1) + "\n")
    print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
