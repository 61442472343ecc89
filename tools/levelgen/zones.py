"""Triggers and zones: markers, the hold-to-open interaction, lava, gates, animated pieces.

The play yard east of the start (around x 66): a cage of balls that opens when the player stays
on its pad, a counting gate that swallows the balls and swings its doors open after five, a
windmill that turns only while balls roll past it, a button that drops a bonus ball (tapped on a
phone, walked up to on keyboard or pad), a lava pool, and a sign that pops up on the way in.
Analytics markers sit on the main paths of the level.
"""

import math
from scene import box_collider, obj, r

# The yard's origin; everything below is placed from it.
YARD = (66.0, 0.0, 0.0)
GATE_TARGET = 5




def renderer(mesh, material, shadows=True):
    c = {"type": "MeshRenderer", "mesh": mesh, "_materials": [{"asset": f"materials/{material}.json"}]}
    if not shadows: c["castShadows"] = False
    return c



def at(x, y, z):
    return [YARD[0] + x, YARD[1] + y, YARD[2] + z]


def block(name, pos, size, material, comps=None, children=None, **extra):
    """A solid box: collider on the object, the drawn box as a child so the collider keeps scale 1."""
    return obj(name, pos, comps=[box_collider(size)] + (comps or []),
               children=[obj("Mesh", scale=size, comps=[renderer("box", material)])] + (children or []), **extra)


def ball(name, pos, material):
    # On the activator layer (the windmill wakes for them) and tagged for the gate.
    return obj(name, pos, layer="Activator", scale=[0.8, 0.8, 0.8], comps=[
        renderer("sphere", material),
        {"type": "SphereCollider", "_radius": 0.5, "_material": {"asset": "materials/level_phys_rubber.json"}},
        {"type": "Rigidbody", "_mass": 2, "_drag": 0.05, "_angularDrag": 0.3, "_interpolation": "Interpolate"},
        {"type": "TriggerId", "Id": "Ball"}])


def marker(name, pos, size, message):
    return obj(name, pos, layer="Trigger", comps=[
        box_collider(size, trigger=True),
        {"type": "CharacterTriggerEvent", "_analMessage": message, "_delay": 30}])


def world_label(name, pos, key, width=420, size=44, rot=(0, 180, 0), comps=None, active=True):
    """A world-space sign of one line of localized text, 0.01 units per pixel."""
    panel = obj("Panel", rot=list(rot), scale=[0.01, 0.01, 0.01], comps=[
        {"type": "RectTransform", "sizeDelta": [width, 90]}, {"type": "Canvas", "renderMode": "WorldSpace"},
        *(comps or [])], children=[
        obj("Back", comps=[{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                           {"type": "Image", "color": [0.02, 0.03, 0.06, 0.7], "raycastTarget": False}]),
        obj("Text", comps=[{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, 0]},
                           {"type": "Text", "fontSize": size, "alignment": "MiddleCenter", "outline": 1,
                            "bestFit": True, "minSize": 24, "raycastTarget": False},
                           *([{"type": "LocalizedTextExt", "LocalizationKey": key}] if key else [])])])
    if not active: panel["active"] = False
    return obj(name, pos, comps=[{"type": "Billboard"}], children=[panel])


def cage():
    """Five balls in a raised cage whose door slides up once the player has stood on the pad
    beside it for 2 s; the cage floor leans towards the door and a railed ramp runs from it down
    to the gate, so the freed balls roll into the gate by themselves."""
    walls = [
        block("Support", [0, -1.7, 0.2], [4.3, 3.0, 5.8], "zones_gate", static=True),
        obj("Floor", [0, -0.1, 0.15], rot=[-6, 0, 0], comps=[box_collider([3.8, 0.2, 5.3])], static=True,
            children=[obj("Mesh", scale=[3.8, 0.2, 5.3], comps=[renderer("box", "level_platform")])]),
        block("Back", [0, 0.6, 2.5], [4.3, 1.6, 0.3], "zones_gate"),
        block("Left", [-2.0, 0.6, 0], [0.3, 1.6, 5.3], "zones_gate"),
        block("Right", [2.0, 0.6, 0], [0.3, 1.6, 5.3], "zones_gate"),
        # Kinematic, so the tween that lifts it moves its collider with it.
        block("Door", [0, 0.6, -2.5], [4.3, 1.6, 0.3], "level_wall_low",
              comps=[{"type": "Rigidbody", "_isKinematic": True},
                     {"type": "SlidingDoor", "_openOffset": [0, 1.8, 0], "_duration": 1.2}]),
    ]
    balls = [ball(f"Ball{i + 1}", [-1.2 + 0.6 * i, 0.5, -1.6 if i % 2 else -0.7],
                  ["level_ball_yellow", "level_ball_blue", "level_ball_red"][i % 3]) for i in range(GATE_TARGET)]
    pad = obj("Pad", [-5, -3.0, -4], layer="Trigger", comps=[
        box_collider([2.6, 2.0, 2.6], center=[0, 1.0, 0], trigger=True),
        {"type": "TriggerInteractionDelayed", "_delay": 2,
         "_targetInteractable": {"ref": "Zones/BallCage/Door", "component": "SlidingDoor"}}],
        children=[obj("Disc", [0, 0.02, 0], scale=[2.4, 0.02, 2.4],
                      comps=[renderer("cylinder", "zones_pad", shadows=False)])])
    sign = world_label("Hint", [-5, -0.1, -4.2], "zones_hold_open", width=620, size=40)
    return obj("BallCage", at(0, 3.0, 14), children=walls + balls + [pad, sign])


def ball_run():
    """The railed ramp from the cage's door down to the gate's mouth."""
    top, bottom = (11.4, 2.68), (-7.2, 0.0)
    run, rise = top[0] - bottom[0], top[1] - bottom[1]
    length, angle = math.hypot(run, rise), math.degrees(math.atan2(rise, run))
    mid_z, mid_y = (top[0] + bottom[0]) / 2, (top[1] + bottom[1]) / 2
    parts = [obj("Ramp", at(0, mid_y - 0.1, mid_z), rot=[-angle, 0, 0], static=True,
                 comps=[box_collider([3.6, 0.2, length])],
                 children=[obj("Mesh", scale=[3.6, 0.2, length], comps=[renderer("box", "level_ramp")])])]
    for side, x in (("L", -1.85), ("R", 1.85)):
        parts.append(obj(f"RampRail{side}", at(x, mid_y + 0.25, mid_z), rot=[-angle, 0, 0], static=True,
                         comps=[box_collider([0.1, 0.5, length])],
                         children=[obj("Mesh", scale=[0.1, 0.5, length], comps=[renderer("box", "level_beam")])]))
    return obj("BallRun", children=parts)


def gate():
    """Posts and a lintel around a mouth that takes tagged balls; five of them open its doors."""
    mouth = obj("Mouth", [0, 1.2, 0], layer="Trigger", comps=[
        box_collider([3.4, 2.4, 0.8], trigger=True), {"type": "TriggerObjectById", "_keys": ["Ball"]}])
    # The wings hinge on the posts: each wing's origin is its outer edge.
    wings = [
        obj("WingL", [-1.7, 0, -0.9], comps=[
            {"type": "SlidingDoor", "_openOffset": [0, 0, 0], "_openRotation": [0, 100, 0], "_duration": 1.0}],
            children=[block("Leaf", [0.85, 1.2, 0], [1.7, 2.4, 0.15], "level_beam")]),
        obj("WingR", [1.7, 0, -0.9], comps=[
            {"type": "SlidingDoor", "_openOffset": [0, 0, 0], "_openRotation": [0, -100, 0], "_duration": 1.0}],
            children=[block("Leaf", [-0.85, 1.2, 0], [1.7, 2.4, 0.15], "level_beam")]),
    ]
    count = world_label("Count", [0, 3.6, 0], None, width=200, size=64)
    open_doors = [{"target": {"ref": f"Zones/Gate/{w}"}, "component": "SlidingDoor", "method": "Open"}
                  for w in ("WingL", "WingR")]
    return obj("Gate", at(0, 0, -8), comps=[
        {"type": "FakeGates", "Trigger": {"ref": "Zones/Gate/Mouth", "component": "TriggerObjectById"},
         "_targetCount": GATE_TARGET, "_textField": {"ref": "Zones/Gate/Count/Panel/Text", "component": "Text"},
         "_onTargetReached": open_doors}], children=[
        block("PostL", [-2.0, 1.5, 0], [0.6, 3.0, 0.6], "zones_gate"),
        block("PostR", [2.0, 1.5, 0], [0.6, 3.0, 0.6], "zones_gate"),
        block("Lintel", [0, 3.15, 0], [4.6, 0.5, 0.7], "zones_gate"),
        mouth, *wings, count])


def windmill():
    """Turns while something on the activator layer is within 6 units (balls on their way to the
    gate); sleeps otherwise."""
    blades = obj("Blades", [0, 5.2, -0.7], children=[
        obj(f"Blade{i}", rot=[0, 0, 90 * i], children=[
            obj("Mesh", [0, 1.4, 0], scale=[0.5, 2.6, 0.08], comps=[renderer("box", "level_platform")])])
        for i in range(4)] + [obj("Hub", scale=[0.5, 0.5, 0.3], comps=[renderer("sphere", "level_pole")])])
    return obj("Windmill", at(5, 0, -1), layer="Trigger", comps=[
        {"type": "AnimationPlayer"},
        {"type": "AnimatorController", "_graph": {"asset": "clips/animators/zones_windmill.json"}},
        {"type": "SphereCollider", "_radius": 6, "_isTrigger": True},
        {"type": "TriggerAnimatorOnOff", "_animator": {"ref": "Zones/Windmill", "component": "AnimatorController"}}],
        children=[block("Tower", [0, 2.6, 0], [1.0, 5.2, 1.0], "level_tower"), blades])


def bonus_button():
    """A button on a pedestal: a tap on it (or walking up to it) drops a bonus ball onto the ramp."""
    drop = [{"target": {"ref": "Zones/BonusBall"}, "component": "GameObject", "method": "SetActive", "args": [True]}]
    button = obj("Button", [0, 1.15, 0], comps=[
        box_collider([0.7, 0.3, 0.7]), {"type": "RaycastInteractionEvent", "OnActivation": drop}],
        children=[obj("Mesh", scale=[0.6, 0.15, 0.6], comps=[renderer("cylinder", "level_ball_red")])])
    # Knee high, so the camera's tap ray passes over it to the button.
    reach = obj("Reach", [0, 0.4, 0], layer="Trigger", comps=[
        box_collider([2.4, 0.8, 2.4], trigger=True),
        {"type": "TriggerInteraction",
         "_targetInteractable": {"ref": "Zones/BonusButton/Button", "component": "RaycastInteractionEvent"}}])
    return obj("BonusButton", at(-6, 0, -6), children=[
        block("Pedestal", [0, 0.5, 0], [0.9, 1.0, 0.9], "zones_gate"), button, reach,
        world_label("Hint", [0, 2.2, 0], "zones_tap_button", width=620, size=36)])


def lava():
    """A glowing pool, flush with the ground: touching the surface or falling in kills."""
    return obj("LavaPool", at(-12, 0, -18), children=[
        obj("Surface", [0, 0.0, 0], layer="Ground", static=True,
            comps=[box_collider([6, 0.1, 6]), {"type": "DeathTrigger"}],
            children=[obj("Mesh", scale=[6, 0.1, 6], comps=[renderer("box", "zones_lava", shadows=False)])]),
        obj("Volume", [0, 0.6, 0], layer="Trigger", comps=[box_collider([6, 1.0, 6], trigger=True),
                                                           {"type": "DeathTrigger"}]),
        obj("Rim", [0, 0.03, 0], children=[
            obj(f"Edge{i}", [x, 0, z], scale=s, comps=[renderer("box", "zones_gate", shadows=False)])
            for i, (x, z, s) in enumerate([(0, 3.1, [6.4, 0.08, 0.2]), (0, -3.1, [6.4, 0.08, 0.2]),
                                           (3.1, 0, [0.2, 0.08, 6.0]), (-3.1, 0, [0.2, 0.08, 6.0])])])])


def entrance():
    """The way in from the start: a sign that pops up as the player passes, and the yard's marker."""
    sign = world_label("Sign", [0, 2.8, 0], "zones_sign_gate", width=640, size=40,
                       comps=[{"type": "TweenShowHideScale", "_duration": 0.35, "_showEase": "OutBack"}])
    passage = obj("Passage", [0, 1.2, 0], layer="Trigger", comps=[
        box_collider([6, 2.4, 16], trigger=True),
        {"type": "TriggerShowHide", "Targets": [{"ref": "Zones/Entrance/Sign/Panel",
                                                 "component": "TweenShowHideScale"}]}])
    return obj("Entrance", at(-18, 0, 0), children=[sign, passage])


def level_objects(root):
    """The objects this part adds to the sandbox level."""
    yard = obj("Zones", children=[
        entrance(), cage(), ball_run(), gate(), windmill(), bonus_button(), lava(),
        obj("BonusBall", at(0, 4.5, 10), active=False, children=[ball("Ball", [0, 0, 0], "level_ball_yellow")]),
    ])
    markers = obj("Markers", children=[
        marker("LedgeStairs", [8, 1, 12], [5, 2, 1.5], "LedgeStairs"),
        marker("Fountain", [-20, 1, 0], [1.5, 2, 8], "Fountain"),
        marker("PlatformLanding", [-5, 1, 16], [4, 2, 1.5], "PlatformLanding"),
        marker("Yard", at(-20, 1, 0), [1.5, 2, 16], "Yard"),
    ])
    return [yard, markers]


def hud_nodes():
    """The nodes this part adds to the HUD canvas (drawn under the menus)."""
    import hud
    fill = {"type": "Image", "color": hud.linear("#4FB3FF"), "raycastTarget": False, "imageType": "Filled",
            "fillMethod": "Horizontal", "fillOrigin": 0, "fillAmount": 0}
    bar = hud.node("Bar", [hud.centred((560, 92), (0, -190)), hud.image(hud.linear("#0B0F18", 0.75))], [
        hud.label("Label", "zones_hold_open", hud.centred((520, 40), (0, 16)), 30, fit=24),
        hud.node("Track", [hud.centred((500, 18), (0, -22)), hud.image(hud.linear("#FFFFFF", 0.18), rounded=False)], [
            hud.node("Fill", [hud.rect((0, 0), (1, 1), (0, 0)), fill]),
        ]),
    ], active=False)
    indicator = hud.node("HoldIndicator", [
        hud.rect((0, 0), (1, 1), (0, 0)),
        {"type": "InteractionDelayIndicator", "_delayedTriggerPath": "Zones/BallCage/Pad",
         "_fillImage": {"ref": "HoldIndicator/Bar/Track/Fill", "component": "Image"},
         "_enableOnInteraction": [{"ref": "HoldIndicator/Bar"}]},
    ], [bar])
    relay = hud.node("TapRelay", [hud.rect((0, 0), (0, 0), (0, 0)), {"type": "TapInteractionRelay"}])
    return [indicator, relay]
