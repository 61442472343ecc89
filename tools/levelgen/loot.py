"""Loot boxes, their landing spots, the bot population; the value and timer displays."""


def level_objects(root):
    """The objects this part adds to the sandbox level."""
    return []


def hud_nodes():
    """The nodes this part adds to the HUD canvas (drawn under the menus)."""
    return []
