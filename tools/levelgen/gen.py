#!/usr/bin/env python3
"""Writes content/levels/sandbox.json. Run again after changing the layout below."""
import json
import os, math, sys
import arena
import buildings
import effects
import hud
import loot
import zones
from scene import box_collider, obj, r, renderer

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "content/levels/sandbox.json")
CAM = json.loads(sys.argv[2]) if len(sys.argv) > 2 else None


def mat(name): return [{"asset": f"materials/level_{name}.json"}]




def blocks(size, material, cell=4.0, prefix="Block"):
    """Visual blocks about `cell` units on a side filling a box of `size` centred on the parent, so
    that a texture repeat per face shows tiles of the same size on every face."""
    n = [max(1, round(s / cell)) for s in size]
    d = [s / k for s, k in zip(size, n)]
    out, i = [], 0
    for ix in range(n[0]):
        for iy in range(n[1]):
            for iz in range(n[2]):
                # Only the shell is ever seen.
                if 0 < ix < n[0] - 1 and 0 < iy < n[1] - 1 and 0 < iz < n[2] - 1: continue
                i += 1
                p = [-size[0] / 2 + d[0] * (ix + 0.5), -size[1] / 2 + d[1] * (iy + 0.5), -size[2] / 2 + d[2] * (iz + 0.5)]
                out.append(obj(f"{prefix}{i}", p, scale=d, comps=[renderer("box", material)]))
    return out

def solid(name, centre, size, material, layer="Ground", cell=4.0, extra_children=None):
    """A static block of level geometry: one collider, drawn as tiled blocks."""
    return obj(name, centre, layer=layer, static=True, comps=[box_collider(size)],
               children=blocks(size, material, cell) + (extra_children or []))

def stairs(name, x, z0, width, depth, rise, first_top, count, direction=1, pillar_every=4.5):
    """An open flight climbing towards +Z (direction 1) or -Z (-1) from z0: treads one rise thick
    (closed risers), a stringer along each side hiding the saw-tooth ends, and pillars below."""
    children = []
    # Each tread reaches a little under the next one: a ray straight down on the line where two
    # treads meet can otherwise pass between them.
    for i in range(count):
        top = first_top + rise * i
        tuck = 0.05 if i < count - 1 else 0.0  # the last one meets the landing flush
        zc = (depth * (i + 0.5) + tuck / 2) * direction
        children.append(obj(f"Step{i + 1:02d}", [0, top - rise / 2, zc], scale=[width, rise, depth + tuck],
                            comps=[renderer("box", "step"), box_collider()]))
    theta = math.atan2(rise, depth)
    # The nosing line runs through the front top corner of every tread; the tread ends reach
    # 2 rises below it. The stringer covers that band with a lip above and a margin below.
    above, below = 0.3, 2 * rise + 0.35
    band = above + below
    # The foot of each stringer runs down until its top edge meets the floor the flight starts on.
    run_before, run_after = (rise + above) / math.tan(theta), 0.0
    run = count * depth + run_before + run_after
    length = run / math.cos(theta)
    mid_run = -run_before + run / 2
    centre_y = first_top + mid_run * math.tan(theta) + (above - below) / 2
    sw = 0.3
    for side, sx in (("Left", -(width + sw) / 2), ("Right", (width + sw) / 2)):
        children.append(obj(f"Stringer{side}", [sx, centre_y, mid_run * direction], [-direction * math.degrees(theta), 0, 0],
                            comps=[box_collider([sw, band * math.cos(theta), length])],
                            children=[obj("Beam", scale=[sw, band * math.cos(theta), length],
                                          comps=[renderer("box", "beam")])]))
    # Pillars under the stringers wherever there is room for one.
    k, d = 0, pillar_every / 2
    while d < count * depth - 0.5:
        bottom = first_top + d * math.tan(theta) - below
        if bottom > 1.5:
            k += 1
            for side, sx in (("L", -(width + sw) / 2), ("R", (width + sw) / 2)):
                children.append(obj(f"Pillar{k}{side}", [sx, bottom / 2, d * direction], scale=[0.5, bottom, 0.5],
                                    comps=[renderer("box", "beam"), box_collider()]))
        d += pillar_every
    return obj(name, [x, 0, z0], layer="Ground", static=True, children=children)

def ramp(name, x, width, z_top, y_top, angle, material="ramp", direction=1, thickness=0.5, overlap=0.6):
    """A slab rising towards +Z (direction 1) or -Z (-1) at `angle` degrees, whose top surface reaches
    y_top at z_top, where it ends flush with whatever it leads onto; its foot runs `overlap` on
    into the ground so the join there is hidden."""
    a = math.radians(angle)
    run = y_top / math.tan(a) + overlap * math.cos(a)
    length = y_top / math.sin(a) + overlap
    mid_z, mid_y = z_top - direction * run / 2, (y_top - overlap * math.sin(a)) / 2
    # The slab's centre sits half its thickness below the middle of the top surface.
    n = (0, math.cos(a), -direction * math.sin(a))
    centre = [x, mid_y - n[1] * thickness / 2, mid_z - n[2] * thickness / 2]
    segs = max(1, round(length / 4))
    seg = length / segs
    children = [obj(f"Segment{i + 1}", [0, 0, -length / 2 + seg * (i + 0.5)], scale=[width, thickness, seg],
                    comps=[renderer("box", material)]) for i in range(segs)]
    return obj(name, centre, [-direction * angle, 0, 0], layer="Ground", static=True,
               comps=[box_collider([width, thickness, length])], children=children)

def wall(name, a, b, height=3.0, thickness=0.6, material="wall", panel=4.0, layer="Default", corners=0):
    """A straight wall from a to b (x, z) on the ground, drawn as panels about `panel` long. Where
    walls meet at a corner one runs on by half its thickness (corners=1) and the other stops at
    its face (corners=-1), so the corner is closed and no two faces lie in one plane."""
    ax, az = a; bx, bz = b
    length = math.hypot(bx - ax, bz - az) + corners * thickness
    yaw = math.degrees(math.atan2(bx - ax, bz - az))  # the wall runs along its local Z
    n = max(1, round(length / panel))
    seg = length / n
    panels = [obj(f"Panel{i + 1}", [0, 0, -length / 2 + seg * (i + 0.5)], scale=[thickness, height, seg],
                  comps=[renderer("box", material)]) for i in range(n)]
    return obj(name, [(ax + bx) / 2, height / 2, (az + bz) / 2], [0, yaw, 0], layer=layer, static=True,
               comps=[box_collider([thickness, height, length])], children=panels)

def instance(template, name, pos, rot=None, scale=None, overrides=None):
    o = {"template": f"templates/props/{template}.json", "name": name, "position": r(pos)}
    if rot is not None and any(rot): o["rotation"] = r(rot)
    if scale is not None: o["scale"] = r(scale)
    if overrides: o["overrides"] = overrides
    return o

def tree(name, x, z, size=1.0, light=False, yaw=0):
    s = size
    return obj(name, [x, 0, z], [0, yaw, 0], layer="Default", static=True, comps=[
        {"type": "CapsuleCollider", "_radius": r(0.3 * s), "_height": r(3.2 * s), "_center": r([0, 1.6 * s, 0])}],
        children=[
            obj("Trunk", [0, 1.5 * s, 0], scale=[0.45 * s, 1.5 * s, 0.45 * s], comps=[renderer("cylinder", "trunk")]),
            obj("Crown", [0, 4.2 * s, 0], scale=[3.4 * s, 3.0 * s, 3.4 * s],
                comps=[renderer("sphere", "leaves_light" if light else "leaves")]),
            obj("CrownTop", [0.3 * s, 5.4 * s, -0.2 * s], scale=[2.2 * s, 2.0 * s, 2.2 * s],
                comps=[renderer("sphere", "leaves" if light else "leaves_light")]),
        ])

# ---------------------------------------------------------------- layout
STEP_RISE, STEP_DEPTH, STAIR_X, STAIR_W = 0.25, 0.45, 8.0, 4.0
LOWER_Z0, LOWER_STEPS = 14.0, 36                     # 0 -> 9
LEDGE_TOP, LEDGE_DEPTH, LEDGE_W = 9.0, 8.0, 12.0
LEDGE_Z0 = LOWER_Z0 + LOWER_STEPS * STEP_DEPTH       # 30.2
UPPER_Z0 = LEDGE_Z0 + LEDGE_DEPTH                    # 38.2
UPPER_STEPS = 44                                     # 9 -> 20
TOWER_TOP, TOWER_W = 20.0, 8.0
TOWER_Z0 = UPPER_Z0 + UPPER_STEPS * STEP_DEPTH       # 58.0

DECK = dict(x0=-31.0, x1=-19.0, z0=24.0, z1=32.0, top=3.0)
LANDING = dict(x0=-8.0, x1=-2.0, z0=24.0, z1=32.0, top=3.0)
PLATFORM_SIZE = [4.0, 0.5, 4.0]
GAP = 0.1
PLATFORM_A = DECK["x1"] + GAP + PLATFORM_SIZE[0] / 2
PLATFORM_B = LANDING["x0"] - GAP - PLATFORM_SIZE[0] / 2
PLATFORM_Z = (DECK["z0"] + DECK["z1"]) / 2

SUN_ROT, SUN_INTENSITY = [46, 62, 0], 1.7
objects = []

objects.append(obj("Lighting", comps=[{"type": "SceneLighting", "settings": {
    "skyZenith": [0.12, 0.3, 0.72], "skyHorizon": [0.58, 0.72, 0.9], "groundColor": [0.36, 0.44, 0.4],
    "sunSize": 0.9988, "sunIntensity": 14,
    "ambientSky": [0.4, 0.5, 0.68], "ambientEquator": [0.4, 0.44, 0.46], "ambientGround": [0.22, 0.24, 0.18],
    "ambientIntensity": 0.75,
    "fog": True, "fogColor": [0.6, 0.72, 0.88], "fogDensity": 0.0035, "fogStart": 40,
    "shadowDistance": 90, "shadowResolution": 2048}}]))
objects.append(obj("LevelSettings", comps=[{"type": "PhysicsLevelSettings", "_killHeight": -30}]))
objects.append(obj("Sun", [0, 30, 0], SUN_ROT, comps=[{"type": "Light", "color": [1.0, 0.93, 0.82],
    "intensity": SUN_INTENSITY, "shadows": "Soft", "shadowStrength": 0.9, "shadowBias": 0.05}]))

cam_pos, cam_rot = ([-18, 12, -20], [14, 28, 0]) if CAM is None else (CAM[0], CAM[1])
objects.append(obj("Main Camera", cam_pos, cam_rot, tag="MainCamera", comps=[
    {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.1, "farClipPlane": 600},
    {"type": "AudioListener"},
    # The player drives this orbit rig after every frame (it finds it on the main camera).
    {"type": "CameraController", "distance": 6, "minDistance": 2, "maxDistance": 6, "offset": [0, 1.6, 0],
     "yMinLimit": -30, "yMaxLimit": 70, "rotationSensitivity": 2.5, "followSpeed": 12,
     # Walls and the level's big bodies pull the camera in; the player, bots and ragdolls never do.
     "blockingLayers": ["Default", "Ground", "Prop"], "blockingRadius": 0.3, "blockedOffset": 0.1,
     "blockingSmoothTime": 0.3, "blockingMinDistance": 0.5, "blockingMinSize": 1.0},
    # The brain blends the views; the orbit rig has placed the camera for both, so each view's
    # virtual camera is a child that stays where the rig put it. The lens stays the camera's own.
    {"type": "CameraBrain", "DefaultBlendTime": 0.4, "ApplyLens": False},
    {"type": "ViewToggler", "_3rdPersonCam": {"ref": "Main Camera/ThirdPersonView"},
     "_1stPersonCam": {"ref": "Main Camera/FirstPersonView"}, "_zoomedDistance": 2.2}],
    children=[
        obj("ThirdPersonView", comps=[{"type": "VirtualCamera", "Priority": 10}]),
        obj("FirstPersonView", comps=[{"type": "VirtualCamera", "Priority": 10, "enabled": False}]),
        # Where the camera looks, for placing and throwing things there.
        obj("LookPoint", comps=[{"type": "CameraLookPoint",
                                 "_layerMask": ["Default", "Ground", "Prop", "Bot", "BotRagdoll", "Water"]}]),
    ]))
# The flying camera (V, or the right stick's press) for looking round the level; above both views.
objects.append(obj("FlyingCamera", comps=[
    {"type": "VirtualCamera", "Priority": 20, "enabled": False},
    {"type": "FlyingCamera", "step": 0.2, "enabled": False},
    {"type": "FlyingCameraSwitch", "_flyingCamera": {"ref": "FlyingCamera"},
     "_virtualCamera": {"ref": "FlyingCamera"}}]))
objects.extend(effects.level_objects(ROOT))  # the audio player: music playlist, interface sounds

objects.append(obj("Ground", [0, -0.5, 0], scale=[600, 1, 600], layer="Ground", static=True,
                   comps=[renderer("box", "grass", shadows=False), box_collider()]))

# The climb: stairs to the ledge, the ledge, stairs on to the tower top.
objects.append(stairs("LedgeStairs", STAIR_X, LOWER_Z0, STAIR_W, STEP_DEPTH, STEP_RISE, STEP_RISE, LOWER_STEPS))
objects.append(solid("Ledge", [STAIR_X, LEDGE_TOP / 2, LEDGE_Z0 + LEDGE_DEPTH / 2], [LEDGE_W, LEDGE_TOP, LEDGE_DEPTH],
                     "concrete"))
objects.append(stairs("TowerStairs", STAIR_X, UPPER_Z0, STAIR_W, STEP_DEPTH, STEP_RISE, LEDGE_TOP + STEP_RISE,
                      UPPER_STEPS))
tower_centre = [STAIR_X, TOWER_TOP / 2, TOWER_Z0 + TOWER_W / 2]
h = TOWER_TOP / 2
tower_extras = [
    # A knee-high rim on the three far sides keeps balls up there; the stair side stays open.
    obj("RimBack", [0, h + 0.2, TOWER_W / 2 - 0.15], scale=[TOWER_W, 0.4, 0.3],
        comps=[renderer("box", "step"), box_collider()]),
    obj("RimLeft", [-TOWER_W / 2 + 0.15, h + 0.2, 0.35], scale=[0.3, 0.4, TOWER_W - 1.3],
        comps=[renderer("box", "step"), box_collider()]),
    obj("RimRight", [TOWER_W / 2 - 0.15, h + 0.2, 0.35], scale=[0.3, 0.4, TOWER_W - 1.3],
        comps=[renderer("box", "step"), box_collider()]),
    obj("FlagPole", [TOWER_W / 2 - 0.6, h + 2.5, TOWER_W / 2 - 0.6], scale=[0.12, 2.5, 0.12],
        comps=[renderer("cylinder", "pole"), {"type": "CapsuleCollider", "_radius": 0.5, "_height": 2}]),
    obj("Flag", [TOWER_W / 2 - 0.6 - 0.8, h + 4.4, TOWER_W / 2 - 0.6], scale=[1.6, 1.0, 0.05],
        comps=[renderer("box", "flag")]),
]
objects.append(solid("Tower", tower_centre, [TOWER_W, TOWER_TOP, TOWER_W], "tower", extra_children=tower_extras))

# The ramp deck, its ramps, the moving platform across to the landing, and the landing's stairs.
deck_size = [DECK["x1"] - DECK["x0"], DECK["top"], DECK["z1"] - DECK["z0"]]
deck_x = (DECK["x0"] + DECK["x1"]) / 2
objects.append(solid("RampDeck", [deck_x, DECK["top"] / 2, PLATFORM_Z], deck_size, "concrete", cell=3.5))
objects.append(obj("Ramps", layer="Ground", static=True, children=[
    ramp("RampGentle", deck_x, 6, DECK["z0"], DECK["top"], 15, direction=1),
    ramp("RampSteep", deck_x, 6, DECK["z1"], DECK["top"], 30, direction=-1),
    ramp("Kicker", -14, 4, -22, 1.2, 18, direction=1),
]))
objects.append(obj("MovingPlatform", [PLATFORM_A, DECK["top"] - PLATFORM_SIZE[1] / 2, PLATFORM_Z], layer="Ground",
                   comps=[box_collider(PLATFORM_SIZE),
                          {"type": "Rigidbody", "_mass": 200, "_isKinematic": True, "_interpolation": "Interpolate"},
                          {"type": "MovingPlatform", "_pointA": [0, 0, 0], "_pointB": r([PLATFORM_B - PLATFORM_A, 0, 0]),
                           "_speed": 2, "_pause": 1.5}],
                   children=[obj("Deck", scale=PLATFORM_SIZE, comps=[renderer("box", "platform")])]))
land_size = [LANDING["x1"] - LANDING["x0"], LANDING["top"], LANDING["z1"] - LANDING["z0"]]
land_x = (LANDING["x0"] + LANDING["x1"]) / 2
objects.append(solid("PlatformLanding", [land_x, LANDING["top"] / 2, PLATFORM_Z], land_size, "concrete", cell=3.0))
landing_steps = round(LANDING["top"] / STEP_RISE) - 1
objects.append(stairs("LandingStairs", land_x, LANDING["z0"] - landing_steps * STEP_DEPTH, 4, STEP_DEPTH, STEP_RISE,
                      STEP_RISE, landing_steps))

# Walls: the boundary of the play area and a few to hide behind, vault and knock things against.
B = 100.0
PIT = (30.0, -40.0)
# The shooting range: target dummies in a row in front of the first spawn point, between the two
# flights of stairs, facing it.
RANGE_X, RANGE_Z = 1.5, 10.0
objects.append(obj("Walls", layer="Default", static=True, children=[
    wall("North", (-B, B), (B, B), thickness=1.0, corners=1),
    wall("South", (B, -B), (-B, -B), thickness=1.0, corners=1),
    wall("East", (B, B), (B, -B), thickness=1.0, corners=-1),
    wall("West", (-B, -B), (-B, B), thickness=1.0, corners=-1),
    wall("Cover1", (20, 2), (28, 2)),
    wall("Cover2", (32, 6), (32, 14)),
    wall("Cover3", (22, 18), (30, 18)),
    wall("GateLeft", (-10, -30), (-2, -30)),
    wall("GateRight", (2, -30), (10, -30)),
    wall("LowWall1", (-14, -8), (-6, -8), height=1.0, material="wall_low"),
    wall("LowWall2", (24, -18), (32, -18), height=1.0, material="wall_low"),
    # The shooting range's backstop, straight ahead of the first spawn point: static, so shots
    # that miss the dummies mark it.
    wall("RangeWall", (RANGE_X - 4.5, RANGE_Z + 3), (RANGE_X + 4.5, RANGE_Z + 3)),
    # The ball pit: a low pen full of balls to wade through.
    wall("BallPitNorth", (PIT[0] - 4.3, PIT[1] + 4.3), (PIT[0] + 4.3, PIT[1] + 4.3), height=1.0, material="wall_low", corners=1),
    wall("BallPitSouth", (PIT[0] + 4.3, PIT[1] - 4.3), (PIT[0] - 4.3, PIT[1] - 4.3), height=1.0, material="wall_low", corners=1),
    wall("BallPitEast", (PIT[0] + 4.3, PIT[1] + 4.3), (PIT[0] + 4.3, PIT[1] - 4.3), height=1.0, material="wall_low", corners=-1),
    wall("BallPitWest", (PIT[0] - 4.3, PIT[1] - 4.3), (PIT[0] - 4.3, PIT[1] + 4.3), height=1.0, material="wall_low", corners=-1),
]))

# Props.
props = []
def crate(i, pos, yaw=0, **kw): props.append(instance("crate", f"Crate{i}", pos, [0, yaw, 0], **kw))
cx, cz = 13.0, 5.0
for k, (dx, y) in enumerate([(-1.05, 0.5), (0, 0.5), (1.05, 0.5), (-0.525, 1.5), (0.525, 1.5), (0, 2.5)]):
    crate(k + 1, [cx + dx, y + 0.002, cz])
crate(7, [-7, 0.5, 9], 15)
crate(8, [-5.6, 0.5, 10.4], -20)
crate(9, [20, 0.5, 24], 35)
crate(10, [16, 0.8, 26], 10, scale=[1.6, 1.6, 1.6], overrides={"": {"Rigidbody": {"_mass": 45}}})
crate(11, [25, 0.5, 5], 5)
crate(12, [8, 9.5, 33], 25)  # on the ledge

# A wall of crates to run through, laid like bricks.
n = 12
for row in range(4):
    for k in range(5 - row % 2):
        n += 1
        crate(n, [-16 + k * 1.01 + (0.505 if row % 2 else 0), 0.5 + row * 1.001, -40])

# Ten barrels set up as pins below the gentle ramp; roll the big ball down at them.
n = 0
for row in range(4):
    for k in range(row + 1):
        n += 1
        props.append(instance("barrel", f"Barrel{n}", [deck_x + (k - row / 2) * 0.9, 0.45, 6.0 - row * 0.75]))
for k, (x, z) in enumerate([(18, -4), (18.7, -3.5), (18.2, -2.8)]):
    props.append(instance("barrel", f"Barrel{11 + k}", [x, 0.45, z]))
props.append(instance("barrel", "Barrel14", [-16, 0.3, 2], [0, 30, 90]))

# Explosive barrels by the crates: a shot one throws the crates about and scorches the lawn.
for k, (x, z) in enumerate([(12.5, 3.9), (-14.0, -38.9), (-6.0, 8.6)]):
    props.append(instance("explosive_barrel", f"ExplosiveBarrel{k + 1}", [x, 0.45, z]))

def ball(name, pos, material=None, scale=None, mass=None):
    ov = {}
    if material: ov.setdefault("", {})["MeshRenderer"] = {"_materials": mat(material)}
    if mass: ov.setdefault("", {})["Rigidbody"] = {"_mass": mass}
    props.append(instance("ball", name, pos, scale=scale, overrides=ov or None))
ball("BallBig", [deck_x, DECK["top"] + 1.1, DECK["z0"] + 1.5], "ball_red", [2.2, 2.2, 2.2], 12)
ball("Ball1", [deck_x - 3, DECK["top"] + 0.4, 30], "ball_blue")
ball("Ball2", [deck_x + 3, DECK["top"] + 0.4, 30], "ball_yellow")
ball("Ball3", [6.5, 0.4, 8])  # clear of the shooting range
ball("Ball4", [-4, 0.4, -9], "ball_yellow")
ball("Ball5", [STAIR_X - 1.5, TOWER_TOP + 0.4, TOWER_Z0 + 5], "ball_blue")
ball("Ball6", [STAIR_X + 3, LEDGE_TOP + 0.4, LEDGE_Z0 + 5], "ball_red")
colours = ["ball_red", "ball_blue", "ball_yellow", None]
for k in range(16):
    ix, iz = k % 4, k // 4
    ball(f"PitBall{k + 1}", [PIT[0] - 3 + ix * 2, 0.4, PIT[1] - 3 + iz * 2], colours[(ix + iz) % 4])
objects.append(obj("Props", children=props))

# Target dummies, turned to face the first spawn point; they stand on their own bases, so they
# are no loose props.
objects.append(obj("ShootingRange", children=[
    {"template": "templates/props/target_dummy.json", "name": f"TargetDummy{k + 1}",
     "position": r([RANGE_X + dx, 0, RANGE_Z + 0.6 * (k % 2)]), "rotation": [0, 180, 0]}
    for k, dx in enumerate([-3, -1, 1, 3])]))

# The bots' ground: where they wander, what they jump and turn at, and the water that stops
# their shots.
ATTENTION = [(-22, -12), (-36, -4), (-34, 14), (-44, 34), (-4, -48), (14, -52), (42, -26), (44, 0),
             (46, 22), (20, 46), (-18, 50), (0, -14), (-24, -30), (12, -20), (-50, -20), (30, -60)]
objects.append(obj("AttentionPoints", comps=[{"type": "AttentionPoints"}], children=[
    obj(f"Point{i + 1}", [x, 0, z], comps=[{"type": "AttentionPoint"}]) for i, (x, z) in enumerate(ATTENTION)]))

def hurdle(name, x, z, yaw, length=4.0):
    # Knee high: only a bot's legs meet it, so it jumps. Its zone (on the BotBarrier layer, which
    # only the bots' barrier volumes meet) is deep, so a running bot is still in it when it
    # looks again 0.2 s after the contact; the bar itself is thin and the player trips on it.
    # Barriers stay out of the navigation bake, so paths lead through.
    return obj(name, [x, 0, z], [0, yaw, 0], children=[
        obj("Bar", [0, 0.32, 0], scale=[length, 0.12, 0.12], comps=[renderer("box", "hurdle"), box_collider()]),
        obj("PostL", [-length / 2 + 0.1, 0.19, 0], scale=[0.1, 0.38, 0.1], comps=[renderer("box", "fence")]),
        obj("PostR", [length / 2 - 0.1, 0.19, 0], scale=[0.1, 0.38, 0.1], comps=[renderer("box", "fence")]),
        obj("Zone", [0, 0.22, 0], scale=[length, 0.44, 1.6], layer="BotBarrier",
            comps=[box_collider(), {"type": "Barrier"}])])

def fence(name, x, z, yaw, length=6.0, height=2.2):
    # Chest high and more: legs and torso meet it, so a bot turns away. The panel itself is baked
    # into the navigation mesh (paths go round it); the Barrier is a deeper zone around it that
    # the bots' volumes touch when they come close.
    return obj(name, [x, 0, z], [0, yaw, 0], children=[
        obj("Panel", [0, height / 2, 0], scale=[length, height, 0.2], static=True,
            comps=[renderer("box", "fence"), box_collider()]),
        obj("Zone", [0, height / 2, 0], scale=[length + 0.6, height, 1.6], layer="BotBarrier",
            comps=[{"type": "Barrier"}, box_collider()])])

objects.append(obj("Barriers", children=[
    hurdle("Hurdle1", -22, -20, 0), hurdle("Hurdle2", 6, -36, 20), hurdle("Hurdle3", 36, -12, 90),
    hurdle("Hurdle4", -40, 8, 70), hurdle("Hurdle5", 22, 34, 0),
    fence("Fence1", -30, -44, 0), fence("Fence2", 40, 10, 90)]))

# A fountain: a low basin (an obstacle the navigation goes round), its pool and a column of
# water. Shots that meet the water stop there: hide behind the column.
FOUNTAIN = (-28.0, 0.0)
objects.append(obj("Fountain", [FOUNTAIN[0], 0, FOUNTAIN[1]], children=[
    obj("Basin", [0, 0.3, 0], scale=[7, 0.6, 7], static=True, layer="Default",
        comps=[renderer("cylinder", "basin"), {"type": "CapsuleCollider", "_radius": 0.5, "_height": 1}]),
    obj("Pool", [0, 0.62, 0], scale=[6.4, 0.04, 6.4], layer="Water",
        comps=[renderer("cylinder", "water", shadows=False), box_collider([0.7, 1, 0.7])]),
    obj("Column", [0, 2.1, 0], scale=[1.2, 1.5, 1.2], layer="Water",
        comps=[renderer("cylinder", "water", shadows=False),
               {"type": "CapsuleCollider", "_radius": 0.5, "_height": 2}])]))

# A dozen bots out on the lawn at the start.
# The first three stand in the player's first view.
BOTS = [("bot_grunt", -5, 4, 160), ("bot_scout", 5.5, 6, 200), ("bot_heavy", -2.5, 7.5, 180),
        ("bot_grunt", -20, -12, 40), ("bot_grunt", -34, 12, 160), ("bot_grunt", 12, -22, -70),
        ("bot_scout", -6, -46, 200), ("bot_scout", 44, 2, -120), ("bot_scout", -40, 30, 95),
        ("bot_heavy", -24, -30, 10), ("bot_heavy", 46, 20, 300), ("bot_heavy", 14, -50, 130)]
objects.append(obj("Bots", children=[
    {"template": f"templates/bots/{kind}.json", "name": f"Bot{i + 1}", "position": r([x, 0, z]), "rotation": [0, yaw, 0]}
    for i, (kind, x, z, yaw) in enumerate(BOTS)]))

# Where the player appears: open ground, the first at the origin.
spawns = [([0, 0, 0], 0), ([-12, 0, -12], 35), ([16, 0, -12], -35), ([-8, 0, 46], 90)]
objects.append(obj("SpawnPoints", children=[obj(f"SpawnPoint{i + 1}", p, [0, yaw, 0]) for i, (p, yaw) in enumerate(spawns)]))

# Scenery: pads under the spawn points, trees, and hills out in the haze.
scenery = [obj("SpawnPads", children=[obj(f"Pad{i + 1}", [p[0], 0.02, p[2]], scale=[1.6, 0.02, 1.6],
                                          comps=[renderer("cylinder", "spawn_pad", shadows=False)])
                                      for i, (p, _) in enumerate(spawns)])]
trees = [(-40, -20, 1.0), (-46, -12, 1.2), (-38, 8, 0.9), (40, -30, 1.1), (46, -24, 0.9), (44, 30, 1.2),
         (36, 40, 1.0), (-42, 44, 1.1), (-30, 56, 0.9), (24, 70, 1.2), (-12, 72, 1.0), (60, 5, 1.3),
         (-60, -40, 1.2), (-20, -50, 1.0), (20, -52, 1.1), (70, -60, 1.3), (-70, 30, 1.2), (80, 70, 1.1)]
scenery.append(obj("Trees", children=[tree(f"Tree{i + 1}", x, z, s, light=i % 3 == 0, yaw=i * 47)
                                      for i, (x, z, s) in enumerate(trees)]))
hills = []
# Rolling hills out in the haze: squashed domes, mostly buried, overlapping into ranges.
for i in range(16):
    a = math.radians(i * 22.5 + 7 * (i % 3))
    d = 230 + (i * 37) % 90
    rad = 60 + (i * 29) % 50
    hgt = 26 + (i * 17) % 30
    hills.append(obj(f"Hill{i + 1}", [math.sin(a) * d, -hgt * 0.35, math.cos(a) * d], scale=[rad * 2, hgt * 2, rad * 2 * 0.8],
                     rot=[0, i * 40, 0], comps=[renderer("sphere", "mountain", shadows=False)]))
scenery.append(obj("Hills", children=hills))
objects.append(obj("Scenery", static=True, children=scenery))

# Static all the way down: decals and the navigation bake look at each drawn object's own flag.
def mark_static(o):
    o["static"] = True
    for c in o.get("children", []): mark_static(c)
for o in objects:
    if o.get("static"): mark_static(o)

for name, comp in (("Ads", "AdsInit"), ("Analytics", "AnalyticsSender"), ("DataUpdater", "DataUpdater"),
                   ("Localization", "LocalizationRead")):
    objects.append({"name": name, "components": [{"type": comp}]})
objects.extend(hud.objects(ROOT))  # after Localization, whose tables its texts need


def building_objects():
    """The catalogue's prop templates, and the building object with the aim point it follows."""
    buildings.write_templates(ROOT)
    return buildings.level_objects()
objects.extend(building_objects())
for part in (arena, loot, zones):
    objects.extend(part.level_objects(ROOT))

# The player starts on the first spawn point and respawns on any of them.
objects.append({"template": "templates/player.json", "position": [0, 0, 0],
                "overrides": {"Character": {"PlayerDeath": {"_spawnPoints": [
                    {"ref": "SpawnPoints/SpawnPoint%d" % i} for i in range(1, 5)]}}}})

# The navigation mesh is baked inside the boundary walls only: the ground reaches far beyond
# them, where no one walks. Last, so that it changes no other object's place in the order.
objects.append({"name": "NavigationBounds", "components": [
    {"type": "NavMeshBounds", "center": [0, 20, 0], "size": [204, 60, 204]}]})

level = {"name": "Sandbox", "objects": objects}

# One object per line below the top level keeps the file readable and its diffs small.
def dump(o, indent=0):
    pad = "  " * indent
    if isinstance(o, dict) and ("children" in o or "objects" in o):
        items = []
        for k, v in o.items():
            if k in ("children", "objects"):
                inner = ",\n".join(dump(c, indent + 2) for c in v)
                items.append(f'{pad}  "{k}": [\n{inner}\n{pad}  ]')
            else:
                items.append(f"{pad}  {json.dumps(k)}: {json.dumps(v)}")
        return pad + "{\n" + ",\n".join(items) + "\n" + pad + "}"
    return pad + json.dumps(o)
open(OUT, "w").write(dump(level) + "\n")
json.load(open(OUT))
print("wrote", OUT)
