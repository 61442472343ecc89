"""Weapon icons for the weapon list and the quick bar: each weapon template's shapes seen from
its right side (the muzzle to the right), drawn light on a clear background with a dark rim so
they read on any HUD colour. Writes content/textures/icons/weapons/<InventoryName>.png; a
weapon much longer than it is high gets a picture twice as wide (the quick bar then gives its
slot a double-width background). Run again after changing a weapon's model."""
import glob
import json
import math
import os
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")
OUT = os.path.join("textures", "icons", "weapons")
HEIGHT = 96
# Unit extents of the primitive meshes (the cylinder stands 2 high, as the engine makes it).
EXTENTS = {"box": (1, 1, 1), "cube": (1, 1, 1), "sphere": (1, 1, 1), "cylinder": (1, 2, 1), "capsule": (1, 2, 1),
           "cone": (1, 1, 1)}


def quat_euler(deg):
    """Rotation about Z, then X, then Y (the engine's Euler order), as a 3x3 matrix."""
    x, y, z = (math.radians(a) for a in deg)

    def rx(a): return [[1, 0, 0], [0, math.cos(a), -math.sin(a)], [0, math.sin(a), math.cos(a)]]

    def ry(a): return [[math.cos(a), 0, math.sin(a)], [0, 1, 0], [-math.sin(a), 0, math.cos(a)]]

    def rz(a): return [[math.cos(a), -math.sin(a), 0], [math.sin(a), math.cos(a), 0], [0, 0, 1]]

    return mul(ry(y), mul(rx(x), rz(z)))


def mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def apply(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]


def colour_of(material):
    try:
        with open(os.path.join(CONTENT, material)) as f:
            props = json.load(f).get("properties", {})
    except (OSError, ValueError):
        return (0.5, 0.5, 0.5), False
    c = props.get("_Color", [0.5, 0.5, 0.5, 1])[:3]
    return tuple(c), "_EmissionColor" in props


def shapes(node, parent_m, parent_t, out):
    """Collects (corners in template space, colour, glows, round) for every mesh under `node`."""
    pos = node.get("position", [0, 0, 0])
    rot = quat_euler(node.get("rotation", [0, 0, 0]))
    scale = node.get("scale", [1, 1, 1])
    m = mul(parent_m, [[rot[i][j] * scale[j] for j in range(3)] for i in range(3)])
    t = [parent_t[i] + v for i, v in enumerate(apply(parent_m, pos))]
    for c in node.get("components", []):
        if c.get("type") != "MeshRenderer" or c.get("mesh") not in EXTENTS: continue
        e = EXTENTS[c["mesh"]]
        corners = [[t[i] + v for i, v in enumerate(apply(m, (sx * e[0] / 2, sy * e[1] / 2, sz * e[2] / 2)))]
                   for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
        mats = c.get("_materials") or [{}]
        colour, glows = colour_of(mats[0].get("asset", ""))
        out.append((corners, colour, glows, c["mesh"] == "sphere"))
    for child in node.get("children", []):
        shapes(child, m, t, out)


def hull(points):
    pts = sorted(set(points))
    if len(pts) < 3: return pts

    def cross(o, a, b): return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0: lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0: upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def inside(poly, x, y):
    n, c = len(poly), False
    for i in range(n):
        (x1, y1), (x2, y2) = poly[i], poly[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1: c = not c
    return c


def shade(colour, glows):
    if glows: return (0.55, 0.85, 1.0)
    # Light greys keyed to the material, so parts stay apart while the whole reads as one shape.
    grey = 0.62 + 0.5 * (sum(colour) / 3)
    return tuple(min(1.0, 0.75 * grey + 0.25 * c + 0.1) for c in colour)


def render(template):
    with open(template) as f:
        t = json.load(f)
    model = [c for c in t.get("children", []) if c.get("name") == "Model"]
    parts = []
    for m in model or [t]:
        shapes(m, [[1, 0, 0], [0, 1, 0], [0, 0, 1]], [0, 0, 0], parts)
    if not parts: return None
    polys = [([(p[2], p[1]) for p in corners], colour, glows, rnd) for corners, colour, glows, rnd in parts]
    xs = [x for poly, *_ in polys for x, _ in poly]
    ys = [y for poly, *_ in polys for _, y in poly]
    w, h = max(xs) - min(xs), max(ys) - min(ys)
    wide = w > 2.2 * h
    width = HEIGHT * 2 if wide else HEIGHT
    margin = 8
    s = min((width - 2 * margin) / w, (HEIGHT - 2 * margin) / h)
    cx, cy = (max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2
    px = [[None] * width for _ in range(HEIGHT)]
    for poly, colour, glows, rnd in polys:
        pts = [((x - cx) * s + width / 2, (y - cy) * s + HEIGHT / 2) for x, y in poly]
        shape = hull(pts)
        x0, x1 = int(min(p[0] for p in shape)), int(max(p[0] for p in shape)) + 1
        y0, y1 = int(min(p[1] for p in shape)), int(max(p[1] for p in shape)) + 1
        fill = shade(colour, glows)
        for yy in range(max(0, y0), min(HEIGHT, y1 + 1)):
            for xx in range(max(0, x0), min(width, x1 + 1)):
                if rnd:
                    rx, ry = (x1 - x0) / 2, (y1 - y0) / 2
                    if ((xx + 0.5 - (x0 + rx)) / max(rx, 0.5)) ** 2 + ((yy + 0.5 - (y0 + ry)) / max(ry, 0.5)) ** 2 > 1:
                        continue
                elif not inside(shape, xx + 0.5, yy + 0.5):
                    continue
                px[yy][xx] = fill
    rows = []
    for yy in range(HEIGHT - 1, -1, -1):  # PNG rows run top to bottom
        row = bytearray([0])
        for xx in range(width):
            c = px[yy][xx]
            if c is not None:
                row += bytes([int(255 * v) for v in c] + [255])
                continue
            rim = any(0 <= yy + dy < HEIGHT and 0 <= xx + dx < width and px[yy + dy][xx + dx] is not None
                      for dy in (-2, -1, 0, 1, 2) for dx in (-2, -1, 0, 1, 2))
            row += bytes([12, 16, 24, 200 if rim else 0])
        rows.append(bytes(row))
    return t.get("name", "weapon"), width, b"".join(rows), wide


def png(path, width, height, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def inventory_name(template):
    with open(template) as f:
        t = json.load(f)
    for c in t.get("components", []):
        if "InventoryName" in c: return c["InventoryName"]
    return t.get("name")


def main():
    os.makedirs(os.path.join(CONTENT, OUT), exist_ok=True)
    for template in sorted(glob.glob(os.path.join(CONTENT, "templates", "weapons", "*.json"))):
        made = render(template)
        if not made: continue
        _, width, raw, wide = made
        name = inventory_name(template)
        png(os.path.join(CONTENT, OUT, name + ".png"), width, HEIGHT, raw)
        print(f"{OUT}/{name}.png {width}x{HEIGHT}{' wide' if wide else ''}")


if __name__ == "__main__":
    main()
