import json, os
import os
M = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "materials") + "/"
def mat(name, title, color, tex="white", scale=(1, 1), smooth=0.3, metal=0.0, emission=None, rim=None):
    props = {"_Color": [round(c, 3) for c in color]}
    if tex != "white": props["_MainTex"] = {"texture": tex, "scale": list(scale)}
    props["_Smoothness"] = smooth
    if metal: props["_Metallic"] = metal
    if emission: props["_EmissionColor"] = emission
    if rim: props["_RimStrength"] = rim
    doc = {"type": "Material", "name": title, "shader": "Standard", "properties": props}
    open(M + "level_" + name + ".json", "w").write(json.dumps(doc) + "\n")
def phys(name, dyn, stat, bounce, fc="Average", bc="Average"):
    doc = {"type": "PhysicMaterial", "_dynamicFriction": dyn, "_staticFriction": stat, "_bounciness": bounce,
           "_frictionCombine": fc, "_bounceCombine": bc}
    open(M + "level_" + name + ".json", "w").write(json.dumps(doc) + "\n")

# Ground: 600 units across, 8 checker cells per repeat: 2-unit squares of mown lawn.
mat("grass", "Lawn", (0.13, 0.3, 0.08), "checker", (37.5, 37.5), smooth=0.08)
# Structures are built from ~4-unit blocks, so a texture repeat per face gives 1-unit tiles.
mat("concrete", "Concrete", (0.42, 0.41, 0.39), "tiles", (1, 1), smooth=0.2)
mat("tower", "Tower", (0.5, 0.2, 0.1), "tiles", (1, 1), smooth=0.2)
mat("step", "Stair stone", (0.46, 0.4, 0.31), smooth=0.15)
mat("wall", "Wall", (0.45, 0.49, 0.55), "tiles", (0.75, 1), smooth=0.2)
mat("wall_low", "Low wall", (0.45, 0.49, 0.55), "tiles", (0.25, 1), smooth=0.2)
mat("ramp", "Ramp", (0.24, 0.45, 0.78), "tiles", (1.5, 1), smooth=0.3)
mat("platform", "Moving platform", (0.95, 0.62, 0.08), "tiles", (1, 1), smooth=0.4, emission=[0.06, 0.03, 0.0, 1])
mat("crate", "Crate", (0.62, 0.38, 0.18), "tiles", (1, 1), smooth=0.25)
mat("barrel", "Barrel", (0.70, 0.08, 0.05), smooth=0.55, metal=0.2)
mat("barrel_ring", "Barrel ring", (0.18, 0.18, 0.2), smooth=0.6, metal=0.8)
mat("ball", "Ball white", (0.9, 0.9, 0.88), smooth=0.7, rim=0.15)
mat("ball_red", "Ball red", (0.85, 0.1, 0.08), smooth=0.7, rim=0.15)
mat("ball_blue", "Ball blue", (0.1, 0.3, 0.9), smooth=0.7, rim=0.15)
mat("ball_yellow", "Ball yellow", (0.95, 0.75, 0.1), smooth=0.7, rim=0.15)
mat("trunk", "Tree trunk", (0.32, 0.2, 0.11), smooth=0.1)
mat("leaves", "Leaves", (0.16, 0.42, 0.1), smooth=0.15)
mat("leaves_light", "Leaves light", (0.3, 0.55, 0.12), smooth=0.15)
mat("mountain", "Hills", (0.16, 0.3, 0.16), smooth=0.05)
mat("flag", "Flag", (0.9, 0.12, 0.08), smooth=0.3)
mat("pole", "Pole", (0.85, 0.85, 0.85), smooth=0.6, metal=0.7)
mat("spawn_pad", "Spawn pad", (0.42, 0.42, 0.4), smooth=0.3)

phys("phys_wood", 0.55, 0.65, 0.05)
phys("phys_metal", 0.4, 0.5, 0.1)
phys("phys_rubber", 0.8, 0.9, 0.6, bc="Maximum")
mat("beam", "Stair beam", (0.26, 0.27, 0.29), smooth=0.35, metal=0.3)
mat("hurdle", "Hurdle", (0.95, 0.8, 0.1), "tiles", (4, 1), smooth=0.4, emission=[0.05, 0.04, 0.0, 1])
mat("fence", "Fence", (0.75, 0.2, 0.12), "tiles", (1.5, 1), smooth=0.3)
mat("basin", "Fountain basin", (0.62, 0.6, 0.56), "tiles", (2, 0.5), smooth=0.3)
mat("water", "Water", (0.12, 0.42, 0.72), smooth=0.92, emission=[0.01, 0.05, 0.1, 1], rim=0.35)
