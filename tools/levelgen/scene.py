"""The small builders every level writer here shares: numbers rounded for readable files, scene
objects, drawn meshes and box colliders in the level's own JSON shape."""


def r(v, n=3):
    if isinstance(v, (list, tuple)): return [r(x, n) for x in v]
    v = round(float(v), n)
    return int(v) if v == int(v) else v


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, layer=None, static=None, **extra):
    o = {"name": name}
    if layer: o["layer"] = layer
    if static: o["static"] = True
    o.update(extra)
    if pos is not None: o["position"] = r(pos)
    if rot is not None and any(rot): o["rotation"] = r(rot)
    if scale is not None: o["scale"] = r(scale)
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o


def renderer(mesh, material, shadows=True, prefix="level_"):
    """A mesh drawn with materials/<prefix><material>.json (the level's own materials by default)."""
    c = {"type": "MeshRenderer", "mesh": mesh, "_materials": [{"asset": f"materials/{prefix}{material}.json"}]}
    if not shadows: c["castShadows"] = False
    return c


def box_collider(size=None, center=None, trigger=False):
    c = {"type": "BoxCollider"}
    if size is not None: c["_size"] = r(size)
    if center is not None: c["_center"] = r(center)
    if trigger: c["_isTrigger"] = True
    return c
