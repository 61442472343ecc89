"""The boss arena: its walls, doors, way points and the boss; the boss UI."""


def level_objects(root):
    """The objects this part adds to the sandbox level."""
    return []


def hud_nodes():
    """The nodes this part adds to the HUD canvas (drawn under the menus)."""
    return []
