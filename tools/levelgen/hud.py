"""The level's HUD: the crosshair and hit marker in the middle, the rewarded offer in the
top-right corner, its confirmation panel, the message line at the top, the quick bar and the
weapon list (top-left), and the phone controls (movement stick bottom-left, look pad over the
right half, thumb buttons bottom-right). Writes content/templates/ui/hud.json; `objects` gives the level what
places it. Layout in units of the 1920 x 1080 reference screen, colours written as the eye sees
them (sRGB) and stored linear, as the UI blends them."""
import json
import os

TEMPLATE = "templates/ui/hud.json"


def linear(hex_colour, alpha=1.0):
    h = hex_colour.lstrip("#")
    out = []
    for i in (0, 2, 4):
        c = int(h[i:i + 2], 16) / 255.0
        out.append(round(c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4, 4))
    return out + [alpha]


ROUND = {"texture": "roundrect", "border": [24, 24, 24, 24]}
WHITE = linear("#FFFFFF")


def rect(anchor_min, anchor_max, size, pos=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def centred(size, pos=(0, 0)):
    return rect((0.5, 0.5), (0.5, 0.5), size, pos)


def image(colour, rounded=True, hits=False):
    c = {"type": "Image", "color": colour, "raycastTarget": hits}
    if rounded: c.update(sprite=ROUND, imageType="Sliced")
    return c


# No text is drawn smaller than this: 16 pixels on a 1280 x 720 phone, where the canvas shows
# the reference layout at two thirds.
MIN_TEXT = 24


def text(size, colour=WHITE, align="MiddleCenter", fit=None, outline=1.0, value=""):
    size = max(size, MIN_TEXT)
    if fit: fit = max(fit, MIN_TEXT)
    c = {"type": "Text", "text": value, "fontSize": size, "color": colour, "alignment": align,
         "raycastTarget": False, "outline": outline}
    if fit: c.update(bestFit=True, minSize=fit)
    return c


def node(name, components, children=None, active=True, rotation=None):
    o = {"name": name}
    if not active: o["active"] = False
    if rotation: o["rotation"] = list(rotation)
    o["components"] = components
    if children: o["children"] = children
    return o


def label(name, key, layout, size, fit=None, colour=WHITE, align="MiddleCenter"):
    return node(name, [layout, text(size, colour, align, fit), {"type": "LocalizedTextExt", "LocalizationKey": key}])


def call(path, component, method):
    return [{"target": {"ref": path}, "component": component, "method": method}]


def button(name, layout, colour, on_click, children):
    # The image is white; its colour is the button's normal tint, so the pressed and hovered
    # looks darken the colour rather than replace it.
    return node(name, [layout, image(WHITE, hits=True),
                       {"type": "Button", "normalColor": colour, "highlightedColor": [min(1, c * 1.25) for c in colour[:3]] + [colour[3]],
                        "pressedColor": [c * 0.7 for c in colour[:3]] + [colour[3]],
                        "disabledColor": linear("#59606E", 0.9), "onClick": on_click}],
                children)


def balls(y):
    """Three beach balls, the reward's picture."""
    spots = [(-30, -8, "#E8432E"), (30, -8, "#2F7FE0"), (0, 18, "#F4C430")]
    return node("Balls", [centred((150, 100), (0, y))],
                [node(f"Ball{i + 1}", [centred((48, 48), (x, yy)), image(linear(c))]) for i, (x, yy, c) in enumerate(spots)])


OFFER_READY = linear("#F08A16", 0.96)
OFFER_IDLE = linear("#3C4456", 0.88)


def offer():
    """The button in the top-right corner: a play mark, what the ad pays, and its state."""
    return node("RewardOffer", [
        rect((1, 1), (1, 1), (470, 116), (-36, -36), pivot=(1, 1)),
        image(OFFER_IDLE, hits=True),
        {"type": "Button", "highlightedColor": [1.15, 1.15, 1.15, 1], "pressedColor": [0.75, 0.75, 0.75, 1],
         "onClick": call("RewardOffer", "RewardedOfferButton", "Open")},
        {"type": "PurchaseAvailableColor", "_defaultColor": OFFER_IDLE, "_activeColor": OFFER_READY,
         "_image": {"ref": "RewardOffer"}},
        {"type": "RewardedOfferButton", "_panel": {"ref": "RewardPanel"}, "_purchaser": {"ref": "BallShower"},
         "_availableColor": {"ref": "RewardOffer"}, "_statusText": {"ref": "RewardOffer/Status"},
         "_agreeButton": {"ref": "RewardPanel/Card/Agree"}, "_toast": {"ref": "Toast"}, "_shortcutKey": "g"},
    ], [
        node("Play", [rect((0, 0.5), (0, 0.5), (80, 80), (58, 0)), image(linear("#FFFFFF", 0.95))],
             [node("Mark", [centred((80, 80), (4, 2)), text(40, linear("#E0700A"), outline=0, value="\u25B6")])]),
        label("Title", "hud_offer_title", rect((0, 0.5), (1, 0.5), (-186, 44), (19, 18)), 34, fit=20, align="MiddleLeft"),
        node("Status", [rect((0, 0.5), (1, 0.5), (-186, 36), (19, -22)), text(26, linear("#FFFFFF", 0.9), "MiddleLeft", fit=16)]),
        # The keyboard badge: hidden while the phone controls show.
        node("Key", [rect((1, 0.5), (1, 0.5), (48, 48), (-38, 0)), image(linear("#000000", 0.35))],
             [node("Letter", [centred((48, 48)), text(26, outline=0, value="G")])]),
    ])


def panel():
    """The confirmation: a dimmed screen and a card asking whether to watch the ad."""
    card = node("Card", [centred((860, 440)), image(linear("#1B2233", 0.98), hits=True)], [
        balls(128),
        node("Sentence", [centred((760, 130), (0, 10)), text(40, fit=22)]),
        button("Close", centred((330, 96), (-185, -140)), linear("#454D60"), call("RewardPanel", "PurchasePanelRewarded", "Close"),
               [label("Label", "purchase_close", centred((310, 96)), 34, fit=20)]),
        button("Agree", centred((330, 96), (185, -140)), linear("#F08A16"), call("RewardPanel", "PurchasePanelRewarded", "Agree"),
               [label("Label", "purchase_agree", centred((310, 96)), 36, fit=20)]),
    ])
    return node("RewardPanel", [
        rect((0, 0), (1, 1), (0, 0)),
        # Takes every click, so nothing behind the question reacts while it is asked.
        image(linear("#000000", 0.5), rounded=False, hits=True),
        {"type": "PurchasePanelRewarded", "_textBaseId": "purchase_offer", "_textField": {"ref": "RewardPanel/Card/Sentence"}},
        {"type": "FreeCursorWhileShown"},
        # The phone controls are blocked while the question is asked.
        {"type": "InputLock"},
    ], [card], active=False)


def toast():
    return node("Toast", [
        rect((0.5, 1), (0.5, 1), (600, 76), (0, -44), pivot=(0.5, 1)),
        image(linear("#10141E", 0.82)),
        {"type": "CanvasGroup", "alpha": 0, "interactable": False, "blocksRaycasts": False},
        {"type": "HudToast", "_text": {"ref": "Toast/Line"}, "_group": {"ref": "Toast"}, "_background": {"ref": "Toast"}},
    ], [node("Line", [rect((0, 0), (1, 1), (0, 0)), text(32)])])


# The crosshair: four ticks around a dot, each a white line on a dark rim so it reads over the
# bright sky and the dark walls alike. Sizes suit a phone held at arm's length and 1280 x 800.
LINE = linear("#FFFFFF", 0.95)
RIM = linear("#000000", 0.55)
TICK = (6, 22)
EDGE = 2


def rimmed(name, size, pos=(0, 0), pivot=(0.5, 0.5), rotation=None, line_name="Line"):
    w, h = size
    rim = rect((0.5, 0.5), (0.5, 0.5), (w + 2 * EDGE, h + 2 * EDGE), pos, pivot)
    return node(name, [rim, image(RIM, rounded=False)],
                [node(line_name, [centred((w, h)), image(LINE, rounded=False)])], rotation=rotation)


def crosshair():
    w, h = TICK
    # Each tick's pivot is its inner end; the crosshair moves them out from the centre as it opens.
    ticks = [rimmed("Up", (w, h), pivot=(0.5, 0)), rimmed("Right", (h, w), pivot=(0, 0.5)),
             rimmed("Down", (w, h), pivot=(0.5, 1)), rimmed("Left", (h, w), pivot=(1, 0.5))]
    lines = node("Crosshair", [
        centred((120, 120)),
        {"type": "CanvasGroup", "alpha": 0, "interactable": False, "blocksRaycasts": False},
    ], [rimmed("Dot", (6, 6))] + ticks)
    # The hit marker: four diagonal strokes around the gap, white for a hit, red for a kill.
    d = 20
    strokes = [rimmed(n, (6, 20), (x * d, y * d), rotation=(0, 0, -45 * x * y))
               for n, x, y in (("UpRight", 1, 1), ("UpLeft", -1, 1), ("DownLeft", -1, -1), ("DownRight", 1, -1))]
    marker = node("HitMarker", [
        centred((120, 120)),
        {"type": "CanvasGroup", "alpha": 0, "interactable": False, "blocksRaycasts": False},
    ], strokes)
    return node("Aim", [
        centred((0, 0)),
        {"type": "HudCrosshair", "_crosshair": {"ref": "Aim/Crosshair"}, "_hitMarker": {"ref": "Aim/HitMarker"},
         "_hitColor": LINE, "_killColor": linear("#FF2A1A"),
         "_ticks": [{"ref": f"Aim/Crosshair/{n}"} for n in ("Up", "Right", "Down", "Left")],
         "_hitImages": [{"ref": f"Aim/HitMarker/{n}/Line"} for n in ("UpRight", "UpLeft", "DownLeft", "DownRight")]},
    ], [lines, marker])


# The phone controls. The thumbs rest at the bottom corners of a phone held in landscape: the
# movement stick's zone is the lower left, the look pad the right half, the buttons sit in an
# arc the right thumb reaches without leaving the glass. Sizes are UI units of the reference
# screen; the smallest button (BUTTON_MIN) is what the HUD keeps at 9 mm or more.
PILL = {"texture": "roundrect"}
BUTTON_MIN = 150
STICK_RANGE = 110
STICK_REST = (255, 290)  # clear of the jump button on a phone held upright, too
THUMB = [
    # name, label key, control path, size, centre from the bottom-right corner, colour, game side
    ("Hit", "hud_touch_shoot", "<Gamepad>/buttonWest", 230, (-200, 230), "#E8432E", "HitButton"),
    ("Jump", "hud_touch_jump", "<Gamepad>/buttonSouth", 190, (-470, 150), "#2F7FE0", "JumpButton"),
    ("Aim", "hud_touch_aim", "<Gamepad>/leftTrigger", 170, (-200, 500), "#3C4456", None),
    ("Weapon", "hud_touch_weapon", "<Gamepad>/buttonNorth", BUTTON_MIN, (-450, 400), "#3C4456", None),
]


def round_image(colour, hits=False):
    return {"type": "Image", "color": colour, "raycastTarget": hits, "sprite": PILL}


def thumb_button(name, key, path, size, pos, colour, game_side):
    components = [rect((1, 0), (1, 0), (size, size), pos), round_image(linear(colour, 0.78), hits=True),
                  {"type": "TouchButton", "_controlPath": path}]
    if game_side: components.append({"type": game_side})
    components.append({"type": "ButtonPress", "_pressedScale": 0.88, "_pressedAlpha": 0.45})
    return node(name, components, [label("Label", key, centred((size - 16, 60)), 34, fit=22)])


def touch_controls():
    look = node("LookPad", [
        rect((0.5, 0), (1, 1), (0, 0)),
        # Invisible, but it takes the fingers that land on it.
        {"type": "Image", "color": [0, 0, 0, 0], "raycastTarget": True},
        {"type": "JoystickCamera"},
        {"type": "CameraLook", "_cameraJoystick": {"ref": "Touch/Safe/LookPad"}, "_lookSpeed": 0.45},
    ])
    x, y = STICK_REST
    ring = 2 * STICK_RANGE + 40
    stick = node("MoveZone", [
        rect((0, 0), (0.42, 0.78), (0, 0), pivot=(0, 0)),
        {"type": "Image", "color": [0, 0, 0, 0], "raycastTarget": True},
        {"type": "TouchStick", "_controlPath": "<Gamepad>/leftStick", "_movementRange": STICK_RANGE,
         "_base": {"ref": "Touch/Safe/MoveZone/Base"}, "_knob": {"ref": "Touch/Safe/MoveZone/Knob"}},
        {"type": "JoystickMovement"},
    ], [
        node("Base", [rect((0, 0), (0, 0), (ring, ring), (x, y)), round_image(linear("#10141E", 0.35))],
             [node("Rim", [rect((0, 0), (1, 1), (-12, -12)), round_image(linear("#FFFFFF", 0.18))])]),
        node("Knob", [rect((0, 0), (0, 0), (130, 130), (x, y)), round_image(linear("#FFFFFF", 0.7))]),
    ])
    buttons = node("Buttons", [rect((1, 0), (1, 0), (0, 0), pivot=(1, 0))],
                   [thumb_button(*b) for b in THUMB])
    blocker = node("Blocker", [rect((0, 0), (1, 1), (0, 0)), {"type": "Image", "color": [0, 0, 0, 0], "raycastTarget": True},
                               {"type": "InputLockObject"}])
    safe = node("Safe", [rect((0, 0), (1, 1), (0, 0))], [look, stick, buttons, blocker])
    return node("Touch", [
        rect((0, 0), (1, 1), (0, 0)),
        {"type": "TouchHud", "_touchControls": {"ref": "Touch/Safe"}, "_keyBadges": [{"ref": "RewardOffer/Key"}],
         "_safeArea": {"ref": "Touch/Safe"}, "_thumbClusters": [{"ref": "Touch/Safe/Buttons"}],
         "_buttonUnits": BUTTON_MIN, "_minButtonMm": 9,
         # Buttons a finger also presses: each grows on its own when it would be too small.
         "_buttons": [{"ref": "RewardOffer"}, {"ref": "RewardPanel/Card"}, {"ref": "Weapons/Corner"},
                      {"ref": "Weapons/WeaponList/Card"}],
         # Kept out of notches and rounded corners too.
         "_insetElements": [{"ref": "RewardOffer"}, {"ref": "Toast"}, {"ref": "Weapons/Corner"}]},
        {"type": "RaycastPanel"},
    ], [safe])


def gift():
    colours = ["red", "blue", "yellow", "red", "blue", "yellow", None]
    return node("BallShower", [{
        "type": "PropDropPurchaser", "_nameId": "reward_ball_shower", "_prefab": {"template": "templates/props/ball.json"},
        "_materials": [{"asset": f"materials/level_ball_{c}.json" if c else "materials/level_ball.json"} for c in colours],
        "_count": 14, "_distance": 12, "_height": 6, "_spread": 2.2, "_maxDropped": 42, "_groundLayers": ["Ground", "Default"],
        "_toast": {"ref": "Toast"}, "_toastKey": "reward_granted"}])


# The weapons: the quick bar in the top-left corner (the tool gun fixed in its first slot, the
# others filled with the weapons the player took in hand last; keys 1 to 4), the button and key
# (I) that open the full weapon list, the list itself (a card of weapon buttons; a used-up
# weapon shows dimmed) and the count of a consumable in hand. The inventory sits on the root,
# which is always active, so its counts exist before the list is first opened.
# The list's order is also the weapon key's; the player starts with the first.
WEAPONS = [
    # template, inventory name, there from the start, consumable, keeps the building mode
    ("pistol", "Pistol", True, False, False),
    ("rifle", "Rifle", True, False, False),
    ("shotgun", "Shotgun", True, False, False),
    ("laser_rifle", "LaserRifle", True, False, False),
    ("toolgun", "ToolGun", True, False, True),
]
SLOT = 112
# Four slots: on a phone each grows to 9 mm and a long gun's is twice as wide, so a fifth would
# run into the offer in the other corner.
QUICK_SLOTS = 4
SLOT_BACK = linear("#10141E", 0.72)
ICONS = "textures/icons/weapons/"


def weapon_template(name):
    return {"template": f"templates/weapons/{name}.json"}


def quick_slot(i, preset=None):
    name = f"Slot{i + 1}"
    path = f"Weapons/Corner/QuickBar/{name}"
    item = {"type": "FastSelectorItem", "_icon": {"ref": path + "/Icon"}, "_back": {"ref": path}}
    if preset: item["Weapon"] = weapon_template(preset)
    return node(name, [
        centred((SLOT, SLOT)), image(WHITE, hits=True),
        {"type": "Button", "normalColor": SLOT_BACK, "highlightedColor": linear("#2A3346", 0.85),
         "pressedColor": linear("#000000", 0.85), "onClick": call(path, "FastSelectorItem", "ApplyWeapon")},
        item,
    ], [
        node("Icon", [centred((SLOT - 16, SLOT - 16)), {"type": "Image", "color": WHITE, "raycastTarget": False,
                                                       "preserveAspect": True}]),
        node("Key", [rect((0, 1), (0, 1), (30, 30), (18, -18)), text(24, linear("#FFFFFF", 0.8), outline=0.6,
                                                                     value=str(i + 1))]),
    ])


def weapon_button(i, template, inventory_name, default, consumable, can_build):
    path = f"Weapons/WeaponList/Card/Row/{inventory_name}"
    width, gap = 190, 20
    x = (i - (len(WEAPONS) - 1) / 2) * (width + gap)
    return node(inventory_name, [
        centred((width, 230), (x, 0)), {"type": "Image", "color": [0, 0, 0, 0], "raycastTarget": True},
        {"type": "Button", "targetGraphic": {"ref": path + "/Face"}, "normalColor": linear("#2A3346"),
         "highlightedColor": linear("#364157"),
         "pressedColor": linear("#1B2233"), "disabledColor": linear("#59606E", 0.9),
         # Choosing closes the list: the player came for one weapon.
         "onClick": call("Weapons/Corner/QuickBar", "FastSelectorPanel", "ToggleWeaponList")},
        {"type": "SelectWeapon", "_weapon": weapon_template(template), "_isDefaultAvailable": default,
         "_isConsumable": consumable, "_canBuild": can_build, "_imageIco": {"ref": path + "/Icon"},
         "_counterField": {"ref": path + "/Count"}, "_selectionImage": {"ref": path + "/Selected"}},
    ], [
        node("Selected", [rect((0, 0), (1, 1), (12, 12)), image(linear("#F4C430", 0.95))], active=False),
        node("Face", [rect((0, 0), (1, 1), (0, 0)), image(WHITE)]),
        node("Icon", [centred((170, 100), (0, 30)), {"type": "Image", "color": WHITE, "raycastTarget": False,
                                                     "preserveAspect": True}]),
        label("Name", f"weapon_name_{inventory_name}", centred((180, 50), (0, -70)), 30, fit=20),
        node("Count", [rect((1, 1), (1, 1), (60, 40), (-36, -26)), text(28, value="0")], active=False),
    ])


def weapon_selection():
    bar = node("QuickBar", [
        rect((0, 1), (0, 1), (SLOT * QUICK_SLOTS, SLOT), (0, 0), pivot=(0, 1)),
        {"type": "FastSelectorPanel", "_items": [{"ref": f"Weapons/Corner/QuickBar/Slot{i + 1}"} for i in range(QUICK_SLOTS)],
         "_toolGun": weapon_template("toolgun"), "_gap": 12, "_weaponList": {"ref": "Weapons/WeaponList"},
         "_listKey": "i"},
    ], [quick_slot(0, "toolgun")] + [quick_slot(i) for i in range(1, QUICK_SLOTS)])
    open_list = button("ListButton", rect((0, 1), (0, 1), (236, SLOT), (0, -SLOT - 14), pivot=(0, 1)),
                       linear("#3C4456", 0.88), call("Weapons/Corner/QuickBar", "FastSelectorPanel", "ToggleWeaponList"),
                       [label("Label", "hud_weapons_open", rect((0, 0), (1, 1), (-16, 0)), 28, fit=18)])
    ammo = node("Ammo", [rect((0, 1), (0, 1), (160, SLOT), (236 + 14, -SLOT - 14), pivot=(0, 1))], [
        node("Count", [rect((0, 0), (1, 1), (0, 0)), text(40, align="MiddleLeft"), {"type": "AmmoDisplay"}]),
    ])
    card = node("Card", [centred((1160, 520)), image(linear("#1B2233", 0.97), hits=True)], [
        label("Title", "hud_weapons_title", centred((900, 70), (0, 200)), 44, fit=24),
        node("Row", [centred((1100, 240), (0, 10))],
             [weapon_button(i, *w) for i, w in enumerate(WEAPONS)]),
        button("Close", centred((300, 80), (0, -200)), linear("#454D60"),
               call("Weapons/Corner/QuickBar", "FastSelectorPanel", "ToggleWeaponList"),
               [label("Label", "hud_weapons_close", rect((0, 0), (1, 1), (-20, 0)), 34, fit=20)]),
    ])
    weapon_list = node("WeaponList", [rect((0, 0), (1, 1), (0, 0)), image(linear("#000000", 0.45), rounded=False, hits=True),
                                      {"type": "FreeCursorWhileShown"}], [card], active=False)
    # The tool gun's range: shown while it holds something; a finger dragged up pushes it away.
    range_control = node("ToolGunRange", [
        rect((1, 0.5), (1, 0.5), (150, 300), (-95, 215)), image(linear("#10141E", 0.55), hits=True),
        {"type": "ScrollUI", "_knob": {"ref": "Weapons/ToolGunRange/Knob"}, "_speed": 15},
    ], [
        node("Track", [centred((10, 240)), image(linear("#FFFFFF", 0.35))]),
        node("Knob", [centred((96, 56)), image(linear("#8FD3FF", 0.9))]),
        label("Far", "hud_toolgun_far", centred((150, 36), (0, 126)), 24),
        label("Near", "hud_toolgun_near", centred((150, 36), (0, -126)), 24),
    ])
    return node("Weapons", [
        rect((0, 0), (1, 1), (0, 0)),
        {"type": "Inventory", "_weapons": [{"ref": f"Weapons/WeaponList/Card/Row/{w[1]}"} for w in WEAPONS],
         "_defaultWeapon": weapon_template("pistol")},
    ], [node("Corner", [rect((0, 1), (0, 1), (SLOT, SLOT), (36, -36), pivot=(0, 1))], [bar, open_list, ammo]),
        range_control, weapon_list])


def hud():
    return node("HUD", [
        {"type": "Canvas", "sortingOrder": 10, "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5},
        {"type": "GraphicRaycaster"},
        {"type": "PortraitFieldOfView"},
    ], [crosshair(), touch_controls(), weapon_selection(), offer(), toast(), panel(), gift()])


def objects(root):
    """Writes the HUD template under `root`/content and returns what the level holds of it."""
    path = os.path.join(root, "content", TEMPLATE)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(json.dumps(hud(), indent=1, ensure_ascii=False) + "\n")
    return [{"template": TEMPLATE}]
