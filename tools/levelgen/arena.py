"""The boss arena: its walls, doors, way points and the boss; the boss UI.

A closed yard in the level's south-west corner, well away from the player's start at the origin.
Its walls are static and so cut the navigation mesh; its two doors (north and east, towards the
middle of the level) are not: the doorways stay walkable in the bake and a closed door blocks by
its kinematic body alone, with a barrier zone on it that turns the bots away, so the boss walks
out on the mesh as soon as the doors have slid aside. The boss patrols between way points
outside the yard.
"""
import math
from scene import box_collider, obj, r, renderer

# The yard's inner corner points (x, z) and its walls' height.
X0, X1, Z0, Z1 = -84.0, -60.0, -84.0, -60.0
CX, CZ = (X0 + X1) / 2, (Z0 + Z1) / 2
WALL_H, WALL_T = 4.0, 1.0
DOOR_W = 7.0

WAY_POINTS = [(-48, -52), (-72, -44), (-44, -72), (-36, -36), (-58, -28), (-26, -62), (-40, -88), (-88, -40)]






def wall(name, a, b, height=WALL_H, thickness=WALL_T, material="wall", panel=4.0, corners=0):
    """A straight static wall from a to b (x, z), drawn as panels about `panel` long."""
    ax, az = a
    bx, bz = b
    length = math.hypot(bx - ax, bz - az) + corners * thickness
    yaw = math.degrees(math.atan2(bx - ax, bz - az))
    n = max(1, round(length / panel))
    seg = length / n
    panels = [obj(f"Panel{i + 1}", [0, 0, -length / 2 + seg * (i + 0.5)], scale=[thickness, height, seg],
                  comps=[renderer("box", material)]) for i in range(n)]
    return obj(name, [(ax + bx) / 2, height / 2, (az + bz) / 2], [0, yaw, 0], layer="Default", static=True,
               comps=[box_collider([thickness, height, length])], children=panels)


def door(name, centre, along_x):
    """A sliding door across a doorway; it slides along the wall by its own width to open."""
    size = [DOOR_W, WALL_H - 0.2, WALL_T * 0.6] if along_x else [WALL_T * 0.6, WALL_H - 0.2, DOOR_W]
    offset = [-DOOR_W - 0.3, 0, 0] if along_x else [0, 0, DOOR_W + 0.3]
    zone = [size[0] + (0 if along_x else 1.0), size[1], size[2] + (1.0 if along_x else 0)]
    return obj(name, [centre[0], (WALL_H - 0.2) / 2, centre[1]], layer="Default", comps=[
        {"type": "Rigidbody", "_isKinematic": True, "_useGravity": False, "_interpolation": "Interpolate"},
        box_collider(size),
        {"type": "ArenaDoor", "_openOffset": r(offset), "_seconds": 1.8}], children=[
        obj("Plate", scale=size, comps=[renderer("box", "platform")]),
        obj("Stripe", [0, size[1] / 2 - 0.4, 0], scale=[size[0] + 0.02, 0.3, size[2] + 0.02],
            comps=[renderer("box", "flag")]),
        # The bots meet this before the plate and turn away; it travels with the door.
        obj("Zone", scale=zone, layer="BotBarrier", comps=[box_collider(), {"type": "Barrier"}]),
    ])


def door_calls(method):
    return [{"target": {"ref": f"BossArena/Doors/{d}"}, "component": "ArenaDoor", "method": method}
            for d in ("DoorNorth", "DoorEast")]


def level_objects(root):
    """The objects this part adds to the sandbox level."""
    half = DOOR_W / 2
    walls = obj("Walls", layer="Default", static=True, children=[
        wall("South", (X1, Z0), (X0, Z0), corners=1),
        wall("West", (X0, Z0), (X0, Z1), corners=-1),
        # North and east keep a doorway in their middle.
        wall("NorthWest", (X0 - WALL_T / 2, Z1), (CX - half, Z1)),
        wall("NorthEast", (CX + half, Z1), (X1 + WALL_T / 2, Z1)),
        wall("EastSouth", (X1, Z0), (X1, CZ - half)),
        wall("EastNorth", (X1, CZ + half), (X1, Z1 - WALL_T / 2)),
    ])
    doors = obj("Doors", children=[door("DoorNorth", (CX, Z1), True), door("DoorEast", (X1, CZ), False)])
    floor = obj("Floor", [CX, 0.01, CZ], scale=[X1 - X0, 0.02, Z1 - Z0], static=True,
                comps=[renderer("box", "concrete", shadows=False)])
    way = obj("WayPoints", children=[obj(f"WayPoint{i + 1}", [x, 0, z]) for i, (x, z) in enumerate(WAY_POINTS)])
    spawn = obj("SpawnPoint", [CX - 2, 0, CZ - 2], [0, 45, 0])
    feedback = obj("Feedback", children=[
        obj("Warning", comps=[{"type": "FeedbackPlayer", "_feedbacks": [
            {"Type": "Sound", "Clips": [{"asset": "sounds/alarm.wav"}], "Volume": 0.9, "Spatial": False},
            {"Type": "Sound", "Clips": [{"asset": "sounds/alarm.wav"}], "Volume": 0.9, "Spatial": False, "Delay": 1},
            {"Type": "Sound", "Clips": [{"asset": "sounds/alarm.wav"}], "Volume": 0.9, "Spatial": False, "Delay": 2},
            {"Type": "Sound", "Clips": [{"asset": "sounds/alarm.wav"}], "Volume": 0.9, "Spatial": False, "Delay": 3}]}]),
        obj("DoorsOpen", comps=[{"type": "FeedbackPlayer", "_feedbacks": [
            {"Type": "Events", "Calls": door_calls("Open")},
            {"Type": "Sound", "Clips": [{"asset": "sounds/explosion.wav"}], "Volume": 0.6, "Pitch": [0.4, 0.45]},
            {"Type": "CameraShake", "Amplitude": 0.2, "Frequency": 10, "Duration": 1.2}]}]),
        obj("DoorsClose", comps=[{"type": "FeedbackPlayer", "_feedbacks": [
            {"Type": "Events", "Calls": door_calls("Close")},
            {"Type": "Sound", "Clips": [{"asset": "sounds/explosion.wav"}], "Volume": 0.5, "Pitch": [0.5, 0.55]}]}]),
    ])
    activator = {"type": "BossActivator", "_delaySeconds": 30, "_respawnDelaySeconds": 10,
                 "_spawnPoint": {"ref": "BossArena/SpawnPoint"},
                 "_wayTargets": [{"ref": f"BossArena/WayPoints/WayPoint{i + 1}"} for i in range(len(WAY_POINTS))],
                 "_availableBosses": [{"template": "templates/bosses/boss_heavy.json"},
                                      {"template": "templates/bosses/boss_striker.json"}],
                 "_warningPlayer": {"ref": "BossArena/Feedback/Warning"},
                 "_doorsOpenPlayer": {"ref": "BossArena/Feedback/DoorsOpen"},
                 "_doorsClosePlayer": {"ref": "BossArena/Feedback/DoorsClose"}}
    return [obj("BossArena", comps=[activator], children=[walls, doors, floor, way, spawn, feedback])]


def hud_nodes():
    """The nodes this part adds to the HUD canvas (drawn under the menus): the boss health bar
    with its trailing bar, top centre (narrow enough to keep clear of the phone HUD's pause
    button), and the countdown line under it."""
    import hud
    back = hud.linear("#000000", 0.5)
    bar = hud.node("BossHealth", [hud.rect((0.5, 1), (0.5, 1), (600, 34), (0, -34), pivot=(0.5, 1)), hud.image(back)], [
        hud.node("SubFill", [hud.rect((0, 0), (1, 1), (-8, -8)),
                             {"type": "Image", "color": hud.linear("#F2D16B"), "raycastTarget": False,
                              "imageType": "Filled", "fillMethod": "Horizontal", "fillOrigin": 0, "fillAmount": 1}]),
        hud.node("Fill", [hud.rect((0, 0), (1, 1), (-8, -8)),
                          {"type": "Image", "color": hud.linear("#B3202A"), "raycastTarget": False,
                           "imageType": "Filled", "fillMethod": "Horizontal", "fillOrigin": 0, "fillAmount": 1}]),
        hud.label("Name", "bosses_name", hud.rect((0, 0), (1, 1), (0, 0)), 24),
    ])
    timer = hud.node("Countdown", [hud.rect((0.5, 1), (0.5, 1), (600, 56), (0, -76), pivot=(0.5, 1)),
                                   hud.text(40, hud.linear("#FFE08A"), outline=2.0)], active=False)
    return [hud.node("BossUI", [hud.rect((0, 0), (1, 1), (0, 0)),
                                {"type": "BossUI", "_healthFill": {"ref": "BossUI/BossHealth/Fill"},
                                 "_healthSubFill": {"ref": "BossUI/BossHealth/SubFill"},
                                 "_timerField": {"ref": "BossUI/Countdown"}}], [bar, timer])]
