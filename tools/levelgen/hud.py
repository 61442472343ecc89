"""The level's HUD: the crosshair and hit marker in the middle, the rewarded offer in the
top-right corner, its confirmation panel, the message line at the top, the phone controls
(movement stick bottom-left, look pad over the right half, thumb buttons bottom-right, the pause
button top-right beside the offer), the health bar top-left with the frame counter under it, the
quick bar and the weapon list under those (and the tool gun's range control on the right), the
red edge of a hit, the first-start controls card, and the shell's screens over everything: the
start screen, the pause menu and the settings with their controls page. Writes content/templates/ui/hud.json; `objects` gives the level what
places it. Layout in units of the 1920 x 1080 reference screen, colours written as the eye sees
them (sRGB) and stored linear, as the UI blends them."""
import json
import os

import arena
import board
import buildings
import loot
import zones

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
    # First or third person; the pad's select button is the view toggle's.
    ("View", "hud_touch_view", "<Gamepad>/select", BUTTON_MIN, (-450, 620), "#3C4456", None),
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
    safe = node("Safe", [rect((0, 0), (1, 1), (0, 0))], [look, stick, buttons, pause_button(), blocker])
    return node("Touch", [
        rect((0, 0), (1, 1), (0, 0)),
        {"type": "TouchHud", "_touchControls": {"ref": "Touch/Safe"}, "_keyBadges": [{"ref": "RewardOffer/Key"}, {"ref": "Building/BuildButton/Key"},
                                                                                  {"ref": "Weapons/Corner/ListButton/Key"}]
                       + [{"ref": f"Weapons/Corner/QuickBar/Slot{i + 1}/Key"} for i in range(QUICK_SLOTS)]
                       + control_key_badges(),
         "_safeArea": {"ref": "Touch/Safe"}, "_thumbClusters": [{"ref": "Touch/Safe/Buttons"}],
         "_buttonUnits": BUTTON_MIN, "_minButtonMm": 9,
         # Buttons a finger also presses: each grows on its own when it would be too small.
         "_buttons": [{"ref": "RewardOffer"}, {"ref": "RewardPanel/Card"}, {"ref": "Touch/Safe/Pause"},
                      {"ref": "Building/BuildButton"}, {"ref": "Weapons/Corner"}, {"ref": "Weapons/WeaponList/Card"},
                      {"ref": "ActionCard/Menu/Card"}],
         # Kept out of notches and rounded corners too.
         "_insetElements": [{"ref": "RewardOffer"}, {"ref": "Toast"}, {"ref": "Health"}, {"ref": "FrameCounter"},
                            {"ref": "Building/BuildButton"}, {"ref": "Building/Controls"}, {"ref": "Building/Grid"},
                            {"ref": "Building/Catalogue"}, {"ref": "Weapons/Corner"}]},
        {"type": "RaycastPanel"},
    ], [safe])


def gift():
    colours = ["red", "blue", "yellow", "red", "blue", "yellow", None]
    return node("BallShower", [{
        "type": "PropDropPurchaser", "_nameId": "reward_ball_shower", "_prefab": {"template": "templates/props/ball.json"},
        "_materials": [{"asset": f"materials/level_ball_{c}.json" if c else "materials/level_ball.json"} for c in colours],
        "_count": 14, "_distance": 12, "_height": 6, "_spread": 2.2, "_maxDropped": 42, "_groundLayers": ["Ground", "Default"],
        "_toast": {"ref": "Toast"}, "_toastKey": "reward_granted"}])


# The weapons: the quick bar in the top-left corner, under the health bar (the tool gun fixed in its first slot, the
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
    ("mine_caster", "Mine", False, True, False),
    ("grenade_caster", "Grenade", False, True, False),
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
        item, {"type": "QuickSlotCount", "_item": {"ref": path}, "_text": {"ref": path + "/Count"}},
    ], [
        node("Icon", [centred((SLOT - 16, SLOT - 16)), {"type": "Image", "color": WHITE, "raycastTarget": False,
                                                       "preserveAspect": True}]),
        node("Key", [rect((0, 1), (0, 1), (30, 30), (18, -18)), text(24, linear("#FFFFFF", 0.8), outline=0.6,
                                                                     value=str(i + 1))]),
        node("Count", [rect((1, 0), (1, 0), (60, 34), (-32, 20)), text(26, outline=0.6, value="0")], active=False),
    ])


def weapon_button(i, template, inventory_name, default, consumable, can_build):
    path = f"Weapons/WeaponList/Card/Row/{inventory_name}"
    width, gap = 190, 20
    x = (i - (len(WEAPONS) - 1) / 2) * (width + gap)
    return node(inventory_name, [
        centred((width, 230), (x, 0)), {"type": "Image", "color": [0, 0, 0, 0], "raycastTarget": True},
        # The highlight is also the pad's focus, so it must show from across the room.
        {"type": "Button", "targetGraphic": {"ref": path + "/Face"}, "normalColor": linear("#2A3346"),
         "highlightedColor": linear("#55648A"),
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
                       [label("Label", "hud_weapons_open", rect((0, 0), (1, 1), (-80, 0), (-28, 0)), 28, fit=18),
                        key_badge("I", (-32, 0))])
    ammo = node("Ammo", [rect((0, 1), (0, 1), (160, SLOT), (236 + 14, -SLOT - 14), pivot=(0, 1))], [
        node("Count", [rect((0, 0), (1, 1), (0, 0)), text(40, align="MiddleLeft"), {"type": "AmmoDisplay"}]),
    ])
    card = node("Card", [centred((max(1160, len(WEAPONS) * 210 + 60), 520)), image(linear("#1B2233", 0.97), hits=True)], [
        label("Title", "hud_weapons_title", centred((900, 70), (0, 200)), 44, fit=24),
        node("Row", [centred((len(WEAPONS) * 210, 240), (0, 10))],
             [weapon_button(i, *w) for i, w in enumerate(WEAPONS)]),
        button("Close", centred((300, 80), (0, -200)), linear("#454D60"),
               call("Weapons/Corner/QuickBar", "FastSelectorPanel", "ToggleWeaponList"),
               [label("Label", "hud_weapons_close", rect((0, 0), (1, 1), (-20, 0)), 34, fit=20)]),
    ])
    # A pad walks the weapons with the d-pad (the stick and the keys still steer the player).
    weapon_list = node("WeaponList", [rect((0, 0), (1, 1), (0, 0)), image(linear("#000000", 0.45), rounded=False, hits=True),
                                      {"type": "FreeCursorWhileShown"}, {"type": "MenuNavigation", "padOnly": True}],
                       [card], active=False)
    # The tool gun's range: shown while it holds something; a finger dragged up pushes it away.
    range_control = node("ToolGunRange", [
        rect((1, 0.5), (1, 0.5), (150, 300), (-700, 40)), image(linear("#10141E", 0.55), hits=True),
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
        {"type": "WeaponStock", "_stock": [{"weapon": "Mine", "count": 5}, {"weapon": "Grenade", "count": 5}]},
    # Under the health bar and the frame counter.
    ], [node("Corner", [rect((0, 1), (0, 1), (SLOT, SLOT), (36, -150), pivot=(0, 1))], [bar, open_list, ammo]),
        range_control, weapon_list])


# ---------------------------------------------------------------- the shell
SHELL = "Shell"
MENU_BACK = linear("#0B0F18", 0.86)
CARD = linear("#1B2233", 0.98)
MENU_BUTTON = linear("#3C4456")
ACCENT = linear("#F08A16")
DIM = linear("#FFFFFF", 0.72)


def shell_call(method):
    return call(SHELL, "GameShell", method)


def menu_root(name, children, active=False, dim=MENU_BACK):
    """A full-screen menu: it takes every click, frees the mouse and blocks the phone controls."""
    return node(name, [
        rect((0, 0), (1, 1), (0, 0)),
        image(dim, rounded=False, hits=True),
        {"type": "MenuNavigation"},
        {"type": "FreeCursorWhileShown"},
        {"type": "InputLock"},
    ], children, active=active)


def focused(b, colour):
    """The focus of keys and pads must show from across the room: a clear lighter shade."""
    b["components"][2]["highlightedColor"] = [round(c + (1 - c) * 0.08, 4) for c in colour[:3]] + [colour[3]]
    return b


def menu_button(name, key, pos, on_click, size=(560, 96), colour=MENU_BUTTON, active=True):
    b = focused(button(name, centred(size, pos), colour, on_click,
                       [label("Label", key, centred((size[0] - 30, size[1])), 38, fit=22)]), colour)
    b["components"].append({"type": "ScaleOnPress", "_minScale": 0.94})
    if not active: b["active"] = False
    return b


def start_screen():
    return menu_root("StartScreen", [
        label("Title", "start_title", centred((1400, 160), (0, 300)), 96, fit=48),
        label("Tagline", "start_tagline", centred((1400, 60), (0, 205)), 34, colour=DIM, fit=22),
        menu_button("Play", "start_play", (0, 90), shell_call("Play"), size=(620, 116), colour=ACCENT),
        menu_button("Board", "skins_start_board", (0, -30), [dict(shell_call("PlayLevel")[0], args=["levels/board.json"])]),
        menu_button("Skins", "start_skins", (0, -140), call("SkinsScreen", "SkinsScreen", "Open")),
        menu_button("Settings", "start_settings", (0, -250), shell_call("OpenSettings")),
        menu_button("Quit", "start_quit", (0, -360), shell_call("Quit")),
    ], active=False, dim=linear("#0B0F18", 0.93))


def pause_menu():
    card = node("Card", [centred((760, 720)), image(CARD, hits=True),
                         {"type": "WindowStartScale", "_curve": [[0, 0, 0, 1.2], [0.75, 1.05, 0.6, 0], [1, 1, 0, 0]]}], [
        label("Title", "pause_title", centred((700, 110), (0, 270)), 64, fit=32),
        menu_button("Resume", "pause_resume", (0, 140), shell_call("Resume"), colour=ACCENT),
        menu_button("Restart", "pause_restart", (0, 20), shell_call("Restart")),
        menu_button("Settings", "pause_settings", (0, -100), shell_call("OpenSettings")),
        menu_button("Quit", "pause_quit", (0, -220), shell_call("QuitToStart")),
    ])
    return menu_root("PauseMenu", [card], dim=linear("#000000", 0.55))


# Rows of the settings' general page: (setting, label key); two columns.
SETTINGS_LEFT = [
    ("musicVolume", "settings_music"), ("effectsVolume", "settings_effects"),
    ("mouseSensitivity", "settings_mouse_sensitivity"), ("mouseInvert", "settings_mouse_invert"),
    ("stickSensitivity", "settings_stick_sensitivity"), ("stickInvert", "settings_stick_invert"),
    ("touchSensitivity", "settings_touch_sensitivity"), ("touchInvert", "settings_touch_invert"),
    ("language", "settings_language"),
]
SETTINGS_RIGHT = [
    ("quality", "settings_quality"), ("shadows", "settings_shadows"), ("bloom", "settings_bloom"),
    ("resolutionScale", "settings_resolution"), ("vsync", "settings_vsync"), ("frameCap", "settings_frame_cap"),
    ("showFps", "settings_show_fps"), ("touchLayoutSize", "settings_touch_size"),
]
# Rows of the controls page, keyboard on the left and gamepad on the right: (action, device,
# label key, composite part or "").
BINDINGS = [
    [("Player/Move", "Keyboard", "bind_forward_keyboard", "up"), ("Player/Move", "Keyboard", "bind_back_keyboard", "down"),
     ("Player/Move", "Keyboard", "bind_left_keyboard", "left"), ("Player/Move", "Keyboard", "bind_right_keyboard", "right"),
     ("Player/Jump", "Keyboard", "bind_jump_keyboard", ""), ("Player/Hit", "Keyboard", "bind_shoot_keyboard", ""),
     ("Player/AimMode", "Keyboard", "bind_aim_keyboard", ""), ("Weapons/Next", "Keyboard", "bind_next_keyboard", "")],
    [("Player/Jump", "Gamepad", "bind_jump_gamepad", ""), ("Player/Hit", "Gamepad", "bind_shoot_gamepad", ""),
     ("Player/AimMode", "Gamepad", "bind_aim_gamepad", ""), ("Weapons/Next", "Gamepad", "bind_next_gamepad", "")],
]
ROW = (780, 78)
ROW_STEP = 88


def setting_row(name, key, pos):
    w, h = ROW
    return focused(button(name, centred(ROW, pos), MENU_BUTTON, [], [
        label("Label", key, rect((0, 0.5), (0, 0.5), (w * 0.6, h), (30 + w * 0.3, 0)), 32, fit=20, align="MiddleLeft"),
        node("Value", [rect((1, 0.5), (1, 0.5), (w * 0.36, h), (-30 - w * 0.18, 0)),
                       text(32, linear("#FFD08A"), "MiddleRight", fit=20)]),
    ]), MENU_BUTTON)


def settings():
    general_rows = []
    names, buttons, values = [], [], []
    for column, x in ((SETTINGS_LEFT, -420), (SETTINGS_RIGHT, 420)):
        for i, (setting, key) in enumerate(column):
            row = "Row_" + setting
            general_rows.append(setting_row(row, key, (x, 330 - i * ROW_STEP)))
            names.append(setting)
            buttons.append({"ref": f"Settings/General/{row}"})
            values.append({"ref": f"Settings/General/{row}/Value"})
    general_rows.append(menu_button("Controls", "settings_controls", (-300, -470), call("Settings", "SettingsMenu", "ShowControls"),
                                    size=(520, 90)))
    general_rows.append(menu_button("Back", "settings_back", (300, -470), shell_call("CloseSettings"), size=(520, 90),
                                    colour=ACCENT))
    general = node("General", [rect((0, 0), (1, 1), (0, 0))], general_rows)

    binding_rows = []
    actions, devices, parts, bbuttons, bvalues = [], [], [], [], []
    for column, x in ((BINDINGS[0], -420), (BINDINGS[1], 420)):
        for i, (action, device, key, part) in enumerate(column):
            row = f"Bind_{len(actions)}"
            binding_rows.append(setting_row(row, key, (x, 330 - i * ROW_STEP)))
            actions.append(action)
            devices.append(device)
            parts.append(part)
            bbuttons.append({"ref": f"Settings/Controls/{row}"})
            bvalues.append({"ref": f"Settings/Controls/{row}/Value"})
    binding_rows.append(label("Hint", "controls_hint", centred((1400, 56), (0, -372)), 28, colour=DIM, fit=20))
    binding_rows.append(menu_button("Restore", "settings_restore", (-300, -470), call("Settings", "SettingsMenu", "RestoreDefaults"),
                                    size=(520, 90)))
    binding_rows.append(menu_button("Back", "settings_back", (300, -470), call("Settings", "SettingsMenu", "ShowGeneral"),
                                    size=(520, 90), colour=ACCENT))
    controls = node("Controls", [rect((0, 0), (1, 1), (0, 0))], binding_rows, active=False)

    root = menu_root("Settings", [
        label("Title", "settings_title", rect((0.5, 1), (0.5, 1), (1400, 110), (0, -70), pivot=(0.5, 1)), 60, fit=30),
        general, controls,
    ], dim=linear("#0B0F18", 0.94))
    root["components"].append({
        "type": "SettingsMenu", "_settingNames": names, "_settingButtons": buttons, "_settingValues": values,
        "_bindingActions": actions, "_bindingDevices": devices, "_bindingParts": parts, "_bindingButtons": bbuttons, "_bindingValues": bvalues,
        "_generalPage": {"ref": "Settings/General"}, "_controlsPage": {"ref": "Settings/Controls"}})
    return root


def health_bar():
    """Top-left, out of the thumbs' way: the player's hit points."""
    return node("Health", [rect((0, 1), (0, 1), (440, 40), (36, -40), pivot=(0, 1)), image(linear("#000000", 0.45))], [
        node("Fill", [rect((0, 0), (1, 1), (-8, -8)),
                      {"type": "Image", "color": linear("#E8432E"), "raycastTarget": False,
                       "imageType": "Filled", "fillMethod": "Horizontal", "fillOrigin": 0, "fillAmount": 1}]),
    ])


def frame_counter():
    return node("FrameCounter", [rect((0, 1), (0, 1), (300, 44), (36, -92), pivot=(0, 1)),
                                 text(28, linear("#B8FFB0"), "MiddleLeft"),
                                 {"type": "FrameCounter", "_text": {"ref": "FrameCounter"}}])


def damage_edge():
    """Four red bars along the screen's edges; their group's opacity is the hit's strength."""
    red = linear("#D0141A", 0.55)
    deep = 70
    bars = [("Top", (0, 1), (1, 1), (0, deep), (0.5, 1)), ("Bottom", (0, 0), (1, 0), (0, deep), (0.5, 0)),
            ("Left", (0, 0), (0, 1), (deep, 0), (0, 0.5)), ("Right", (1, 0), (1, 1), (deep, 0), (1, 0.5))]
    return node("DamageEdge", [
        rect((0, 0), (1, 1), (0, 0)),
        {"type": "CanvasGroup", "alpha": 0, "interactable": False, "blocksRaycasts": False},
    ], [node(n, [rect(a0, a1, size, pivot=pv), image(red, rounded=False)]) for n, a0, a1, size, pv in bars])


def controls_card():
    cards = []
    for device, count in (("keyboard", 5), ("gamepad", 5), ("touch", 4)):
        lines = [label(f"Line{i}", f"overlay_{device}_{i}", rect((0, 1), (1, 1), (-60, 50), (0, -100 - i * 56), pivot=(0.5, 1)),
                       32, fit=20) for i in range(count)]
        cards.append(node(device.capitalize(), [rect((0, 0), (1, 1), (0, 0))], lines, active=False))
    return node("ControlsOverlay", [
        rect((0.5, 0), (0.5, 0), (820, 420), (0, 60), pivot=(0.5, 0)),
        image(linear("#10141E", 0.88)),
    ], [label("Title", "overlay_title", rect((0, 1), (1, 1), (-60, 70), (0, -20), pivot=(0.5, 1)), 40, fit=24)] + cards +
       [label("Dismiss", "overlay_dismiss", rect((0, 0), (1, 0), (-60, 44), (0, 12), pivot=(0.5, 0)), 26, colour=DIM, fit=18)],
       active=False)


def shell():
    """The shell's own object: the screens' switch, the camera shake and the hit feedback."""
    return node(SHELL, [
        {"type": "GameShell", "_startScreen": {"ref": "StartScreen"}, "_pauseMenu": {"ref": "PauseMenu"},
         "_settings": {"ref": "Settings"}, "_pauseButton": {"ref": "Touch/Safe/Pause"}},
        {"type": "CameraShake"},
        {"type": "HudDamageFeedback", "_edge": {"ref": "DamageEdge"}, "_healthFill": {"ref": "Health/Fill"}},
        {"type": "ControlsOverlay", "_panel": {"ref": "ControlsOverlay"},
         "_cards": [{"ref": "ControlsOverlay/Keyboard"}, {"ref": "ControlsOverlay/Gamepad"}, {"ref": "ControlsOverlay/Touch"}]},
    ])


def pause_button():
    """The phone's pause button: top-right, under the offer, where no thumb rests (beside the
    offer it ran into the health bar on a phone held upright)."""
    return node("Pause", [rect((1, 1), (1, 1), (116, 116), (-36, -166), pivot=(1, 1)), round_image(linear("#10141E", 0.6), hits=True),
                          {"type": "Button", "highlightedColor": [1.15, 1.15, 1.15, 1], "pressedColor": [0.75, 0.75, 0.75, 1],
                           "onClick": shell_call("Pause")}],
                [node("Bar1", [centred((16, 52), (-14, 0)), image(WHITE, rounded=False)]),
                 node("Bar2", [centred((16, 52), (14, 0)), image(WHITE, rounded=False)])])


# The building canvas: the build button (top left, under the health bar and frame counter), the catalogue (tabs of entries whose icons
# the game renders from the templates), and the placement controls shown while something is
# selected: cancel, the two turns, delete, undo, redo, clear, save, load, and the grid toggle.
BUILD_PANEL = linear("#1B2233", 0.94)
BUILD_BUTTON = linear("#3C4456", 0.92)
BUILD_ACCENT = linear("#F08A16")
ENTRY = 176
ENTRY_GAP = 18
COLUMNS = 7


def build_call(method, args=None):
    c = {"target": {"ref": "Building"}, "component": "BuildingSystemCanvas", "method": method}
    if args is not None: c["args"] = args
    return [c]


def catalogue_entry(page, i, path, mode, name=None):
    """One entry; with `path` None an empty one (the Recent tab fills its entries as it opens)."""
    name = name or os.path.splitext(os.path.basename(path))[0]
    col, row = i % COLUMNS, i // COLUMNS
    width = COLUMNS * ENTRY + (COLUMNS - 1) * ENTRY_GAP
    x = -width / 2 + ENTRY / 2 + col * (ENTRY + ENTRY_GAP)
    y = -40 - row * (ENTRY + 56 + ENTRY_GAP)
    here = f"Building/Catalogue/Page{page}/{name}"
    entry = {"type": "PropPanelUI", "_typeOfBuilding": mode, "_selectImage": {"ref": here + "/Frame"},
             "_imageIco": {"ref": here + "/Icon"}}
    # Bots are listed by path: their templates come with the bots and may be absent from a build.
    if path is None: pass
    elif mode == "BOTS": entry["_templatePath"] = path
    else: entry["template"] = {"template": path}
    return node(name, [
        rect((0.5, 1), (0.5, 1), (ENTRY, ENTRY + 44), (x, y), pivot=(0.5, 1)),
        image(linear("#2A3246", 0.95), hits=True),
        # The inner face lights up, bright enough to be the pad's focus too.
        {"type": "Button", "targetGraphic": {"ref": here + "/Inner"}, "normalColor": linear("#2A3246"),
         "highlightedColor": linear("#56648A"), "pressedColor": linear("#1B2233")},
        entry,
    ], [
        node("Frame", [rect((0, 0), (1, 1), (10, 10)), image(BUILD_ACCENT)]),
        node("Inner", [rect((0, 0), (1, 1), (-6, -6)), image(WHITE)]),
        node("Icon", [rect((0.5, 1), (0.5, 1), (ENTRY - 16, ENTRY - 16), (0, -8), pivot=(0.5, 1)),
                      {"type": "Image", "color": [1, 1, 1, 0], "raycastTarget": False, "preserveAspect": True}]),
        label("Label", f"building_item_{name}" if path else "", rect((0, 0), (1, 0), (-8, 40), (0, 24)), 24, fit=16),
    ], active=path is not None)


RECENT_ENTRIES = 8  # RecentTemplates::MaxCount


def recent_page(i):
    here = f"Building/Catalogue/Page{i}"
    entries = [catalogue_entry(i, j, None, "PROPS", name=f"Recent{j}") for j in range(RECENT_ENTRIES)]
    empty = label("Empty", "building_recent_empty", centred((1200, 80), (0, -40)), 30, colour=DIM, fit=20)
    return node(f"Page{i}", [rect((0, 0), (1, 1), (0, -120), (0, -60)),
                             {"type": "RecentCataloguePage", "_entries": [{"ref": f"{here}/Recent{j}"} for j in range(RECENT_ENTRIES)],
                              "_empty": {"ref": f"{here}/Empty"}}],
                entries + [empty], active=False)


def catalogue():
    tabs, pages = [], []
    all_tabs = buildings.TABS + [("building_tab_recent", None)]
    for i, (key, entries) in enumerate(all_tabs):
        x = (i - (len(all_tabs) - 1) / 2) * 330
        tabs.append(node(f"Tab{i}", [
            rect((0.5, 1), (0.5, 1), (310, 76), (x, -20), pivot=(0.5, 1)),
            image(WHITE, hits=True),
            {"type": "Button", "normalColor": BUILD_BUTTON, "highlightedColor": linear("#6A7898"),
             "pressedColor": linear("#2A3246"),
             "onClick": [{"target": {"ref": "Building/Catalogue"}, "component": "BuildingsUICategories",
                          "method": "SetCategoryIndex", "args": [i]},
                         {"target": {"ref": "Building/Catalogue"}, "component": "CataloguePages",
                          "method": "Show", "args": [i]}]},
            {"type": "BuildingsUICategoriesButton", "_selectedImage": {"ref": f"Building/Catalogue/Tab{i}/Selected"}},
        ], [
            node("Selected", [rect((0, 0), (1, 0), (0, 8), (0, 4)), image(BUILD_ACCENT, rounded=False)]),
            label("Label", key, centred((290, 70)), 32, fit=20),
        ]))
        if entries is None:
            pages.append(recent_page(i))
            continue
        pages.append(node(f"Page{i}", [rect((0, 0), (1, 1), (0, -120), (0, -60))],
                          [catalogue_entry(i, j, p, m) for j, (p, m) in enumerate(entries)], active=(i == 0)))
    close = button("Close", rect((1, 1), (1, 1), (76, 76), (-20, -20), pivot=(1, 1)), linear("#454D60"),
                   build_call("ToggleCatalogue"), [node("Mark", [centred((76, 76)), text(40, outline=0, value="\u2715")])])
    return node("Catalogue", [
        rect((0.5, 0), (0.5, 0), (1520, 440), (0, 40), pivot=(0.5, 0)),
        image(BUILD_PANEL, hits=True),
        {"type": "BuildingsUICategories", "_buttons": [{"ref": f"Building/Catalogue/Tab{i}"} for i in range(len(tabs))]},
        {"type": "CataloguePages", "_pages": [{"ref": f"Building/Catalogue/Page{i}"} for i in range(len(pages))]},
        {"type": "FreeCursorWhileShown"},
        # A pad walks the tabs and entries with the d-pad, the stick still steering the player.
        {"type": "MenuNavigation", "padOnly": True},
    ], tabs + pages + [close], active=False)


CONTROLS = [
    # name, label key, method of the canvas
    ("Cancel", "building_cancel", "CancelPressed"),
    ("TurnLeft", "building_turn_left", "RotateLeftPressed"),
    ("TurnRight", "building_turn_right", "RotateRightPressed"),
    ("Delete", "building_delete", "DeleteButtonPressed"),
    ("Undo", "building_undo", "UndoPressed"),
    ("Redo", "building_redo", "RedoPressed"),
    ("Clear", "building_clear", "ClearPressed"),
    ("Save", "building_save", "SavePressed"),
    ("Load", "building_load", "LoadPressed"),
]


CONTROL_W = 120
CONTROL_GAP = 10
CONTROL_ROWS = [CONTROLS[:4], CONTROLS[4:]]  # placing (cancel, turn, delete), then the history and saves
CONTROL_KEYS = {"Delete": "E"}  # keyboard badges, hidden by the phone HUD


def placement_controls():
    rows = []
    for r, row in enumerate(CONTROL_ROWS):
        items = []
        for name, key, method in row:
            on_click = build_call(method)
            colour = linear("#B8432E", 0.92) if name in ("Delete", "Clear") else BUILD_BUTTON
            children = [label("Label", key, centred((CONTROL_W - 8, 80)), 28, fit=18)]
            if name in CONTROL_KEYS:
                children.append(node("Key", [rect((0, 1), (0, 1), (26, 26), (14, -14)),
                                             text(20, linear("#FFFFFF", 0.8), outline=0.6, value=CONTROL_KEYS[name])]))
            items.append(button(name, rect((0.5, 0.5), (0.5, 0.5), (CONTROL_W, 84)), colour, on_click, children))
        width = CONTROL_W * len(row) + CONTROL_GAP * (len(row) - 1)
        rows.append(node(f"Row{r + 1}", [
            rect((0.5, 1), (0.5, 1), (width, 84), (0, -r * (84 + CONTROL_GAP)), pivot=(0.5, 1)),
            {"type": "HorizontalGrid", "Items": [{"ref": f"Building/Controls/Row{r + 1}/{n}"} for n, _, _ in row],
             "_offset": CONTROL_GAP},
        ], items))
    return node("Controls", [
        # Top middle, in two short rows: between the quick bar and the pause button, above the
        # preview, and clear of the stick, the thumb buttons and the tool gun's range.
        rect((0.5, 1), (0.5, 1), (CONTROL_W * 5 + CONTROL_GAP * 4, 2 * 84 + CONTROL_GAP), (0, -24), pivot=(0.5, 1)),
        # A pad walks them as a menu after d-pad down (the canvas turns it on and off).
        {"type": "MenuNavigation", "padOnly": True, "enabled": False},
    ], rows, active=False)


def control_key_badges():
    return [{"ref": f"Building/Controls/Row{r + 1}/{name}/Key"} for r, row in enumerate(CONTROL_ROWS)
            for name, _, _ in row if name in CONTROL_KEYS]


def grid_toggle():
    return node("Grid", [
        # Beside the build button.
        rect((0, 1), (0, 1), (150, 96), (36 + 240 + 14, -420), pivot=(0, 1)),
        image(WHITE, hits=True),
        {"type": "Button", "normalColor": BUILD_BUTTON, "highlightedColor": linear("#4A5468"), "pressedColor": linear("#2A3246"),
         "onClick": build_call("GridPressed")},
    ], [
        node("On", [rect((0, 0), (1, 1), (8, 8)), image(BUILD_ACCENT)]),
        node("Inner", [rect((0, 0), (1, 1), (-4, -4)), image(BUILD_BUTTON)]),
        label("Label", "building_grid", centred((140, 80)), 28, fit=18),
    ], active=False)


def key_badge(letter, at):
    """A keyboard key shown on a button; the phone HUD hides it (TouchHud's key badges)."""
    return node("Key", [rect((1, 0.5), (1, 0.5), (44, 44), at), image(linear("#000000", 0.35))],
                [node("Letter", [centred((44, 44)), text(24, outline=0, value=letter)])])


def build_button():
    return button("BuildButton", rect((0, 1), (0, 1), (240, 96), (36, -420), pivot=(0, 1)), linear("#2F7FE0", 0.92),
                  build_call("BuildButtonPressed"), [label("Label", "building_build", centred((160, 90), (-24, 0)), 32, fit=20),
                                                     key_badge("F", (-34, 0))])


# The long-press card (what a finger held still on a prop or a bot can do with it): a tap beside
# it closes it; the card itself grows with the other finger buttons when the screen is dense.
CARD_W, CARD_BUTTON = 440, 128


def action_card():
    path = "ActionCard/Menu/Card"
    rows = [("Delete", "hud_card_delete", "Delete", linear("#B8432E", 0.95)),
            ("Freeze", "hud_card_freeze", "Freeze", linear("#2F7FE0", 0.95)),
            ("Copy", "hud_card_copy", "Copy", linear("#454D60", 0.95))]
    items = [node("Title", [rect((0, 1), (1, 1), (-32, 72), (0, -16), pivot=(0.5, 1)), text(34, fit=24)])]
    for i, (name, key, method, colour) in enumerate(rows):
        children = [label("Label", key, centred((CARD_W - 80, CARD_BUTTON - 12)), 40, fit=26)]
        if name == "Freeze":
            # Lit while the thing is frozen: the same button lets it go again.
            children.insert(0, node("On", [rect((0, 0), (0, 1), (16, -24), (20, 0), pivot=(0, 0.5)), image(linear("#F4C430"))]))
        items.append(button(name, rect((0.5, 1), (0.5, 1), (CARD_W - 48, CARD_BUTTON), (0, -104 - i * (CARD_BUTTON + 20)), pivot=(0.5, 1)),
                            colour, call("ActionCard", "PropActionCard", method), children))
    height = 104 + len(rows) * (CARD_BUTTON + 20) + 8
    card = node("Card", [rect((0, 0), (0, 0), (CARD_W, height), pivot=(0, 0)), image(linear("#1B2233", 0.96), hits=True)], items)
    dismiss = node("Dismiss", [rect((0, 0), (1, 1), (0, 0)), image([0, 0, 0, 0], rounded=False, hits=True),
                               {"type": "Button", "normalColor": [0, 0, 0, 0], "highlightedColor": [0, 0, 0, 0], "pressedColor": [0, 0, 0, 0],
                                "onClick": call("ActionCard", "PropActionCard", "Close")}])
    menu = node("Menu", [rect((0, 0), (1, 1), (0, 0))], [dismiss, card], active=False)
    return node("ActionCard", [
        rect((0, 0), (1, 1), (0, 0)),
        {"type": "PropActionCard", "_menu": {"ref": "ActionCard/Menu"}, "_card": {"ref": path},
         "_title": {"ref": path + "/Title"}, "_frozenMark": {"ref": path + "/Freeze/On"}, "_toast": {"ref": "Toast"}},
    ], [menu])


def building_canvas():
    return node("Building", [
        rect((0, 0), (1, 1), (0, 0)),
        {"type": "BuildingSystemCanvas", "_control": {"ref": "Building/Controls"}, "_gridActivator": {"ref": "Building/Grid"},
         "_gridSelectImage": {"ref": "Building/Grid/On"}, "_catalogue": {"ref": "Building/Catalogue"}},
    ], [build_button(), placement_controls(), grid_toggle(), catalogue()])


def hud():
    return node("HUD", [
        {"type": "Canvas", "sortingOrder": 10, "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5},
        {"type": "GraphicRaycaster"},
        {"type": "PortraitFieldOfView"},
        {"type": "NarrowScreenShift", "_elements": [{"ref": r} for r in ("BossUI/BossHealth", "BossUI/Countdown", "LootStatus", "BotCount")],
         "_drop": 520},
    ], [damage_edge(), crosshair(), health_bar(), frame_counter(), touch_controls(), building_canvas(),
        weapon_selection(), offer(), action_card(), toast(), controls_card(), panel(), gift(),
        *arena.hud_nodes(), *loot.hud_nodes(), *zones.hud_nodes(), start_screen(), *board.hud_nodes(), pause_menu(), settings(),
        shell()])


def objects(root):
    """Writes the HUD template under `root`/content and returns what the level holds of it."""
    path = os.path.join(root, "content", TEMPLATE)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(json.dumps(hud(), indent=1, ensure_ascii=False) + "\n")
    return [{"template": TEMPLATE}]
