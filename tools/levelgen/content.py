"""Building blocks of the game's templates: nodes, components, shapes and the palette.

Every template is written out whole (no included templates), so the references inside a tree are
paths from its own root.
"""
import json
import math

# ---- Palette (sky of the game scene, earth, ink).
SKY = [0.62, 0.84, 0.96, 1]
SKY_TOP = [0.55, 0.80, 0.95, 1]
INK = [0.13, 0.14, 0.17, 1]
DIRT = [0.55, 0.38, 0.24, 1]
DIRT_DARK = [0.45, 0.30, 0.19, 1]
GRASS = [0.36, 0.62, 0.33, 1]
GRASS_LIGHT = [0.46, 0.72, 0.38, 1]
STONE = [0.56, 0.60, 0.66, 1]
STONE_DARK = [0.42, 0.45, 0.52, 1]
WOOD = [0.66, 0.46, 0.28, 1]
WHITE = [1, 1, 1, 1]
CLOUD = [1, 1, 1, 0.92]
HILL_FAR = [0.62, 0.78, 0.70, 1]
HILL_NEAR = [0.50, 0.72, 0.52, 1]
RED = [0.90, 0.22, 0.20, 1]
METAL = [0.35, 0.37, 0.42, 1]
METAL_LIGHT = [0.62, 0.64, 0.68, 1]
YELLOW = [0.98, 0.78, 0.20, 1]

# Layers: 0 the world, 10 the no-draw boxes (they meet only the pen, layer 8).
LAYER_NO_DRAW = 10

# Drawing order (sortingOrder).
ORDER_FAR = -90
ORDER_DECOR = -60
ORDER_HINT = 5
ORDER_GROUND = 0
ORDER_TRAP = 2
ORDER_BIKE = 10
ORDER_FX = 30


def r3(v):
    return round(v, 4)


def pts(points):
    return [[r3(x), r3(y)] for x, y in points]


def comp(type_, **fields):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def node(name, pos=None, comps=None, children=None, tag=None, layer=None, active=None, rot=None, scale=None):
    n = {"name": name}
    if tag:
        n["tag"] = tag
    if layer is not None:
        n["layer"] = layer
    if active is not None:
        n["active"] = active
    if pos is not None:
        n["position"] = [r3(p) for p in (list(pos) + [0] * (3 - len(pos)))]
    if rot is not None:
        n["rotation"] = [0, 0, r3(rot)] if not isinstance(rot, list) else rot
    if scale is not None:
        n["scale"] = scale
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


# ---- Shapes (lists of (x, y), counter-clockwise).
def circle(r, n=20, cx=0.0, cy=0.0, start=0.0):
    return [(cx + r * math.cos(start + 2 * math.pi * i / n), cy + r * math.sin(start + 2 * math.pi * i / n))
            for i in range(n)]


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def rounded_rect(x0, y0, x1, y1, r, n=4):
    out = []
    corners = [(x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)]
    for cx, cy, a0 in corners:
        for i in range(n + 1):
            a = math.radians(a0 + 90 * i / n)
            out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def translate(points, dx, dy):
    return [(x + dx, y + dy) for x, y in points]


def rotate(points, deg, cx=0.0, cy=0.0):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


def capsule(ax, ay, bx, by, r, n=6):
    """A segment with round ends, as a polygon."""
    ang = math.atan2(by - ay, bx - ax)
    out = []
    for i in range(n + 1):
        a = ang - math.pi / 2 - math.pi * i / n
        out.append((ax + r * math.cos(a), ay + r * math.sin(a)))
    for i in range(n + 1):
        a = ang + math.pi / 2 - math.pi * i / n
        out.append((bx + r * math.cos(a), by + r * math.sin(a)))
    return out


def area(points):
    a = 0
    for i in range(len(points)):
        x0, y0 = points[i]
        x1, y1 = points[(i + 1) % len(points)]
        a += x0 * y1 - x1 * y0
    return a / 2


def ccw(points):
    return points if area(points) > 0 else list(reversed(points))


# ---- Renderers.
def fill(points, color, order=0, layer=0):
    f = {"points": pts(points), "color": color, "sortingOrder": order}
    if layer:
        f["sortingLayer"] = layer
    return comp("PolygonRenderer", **f)


def outline(points, color=INK, width=0.05, order=1, loop=True):
    p = [[r3(x), r3(y), 0] for x, y in points]
    return comp("LineRenderer", positions=p, useWorldSpace=False, loop=loop, startWidth=width, endWidth=width,
                startColor=color, endColor=color, sortingOrder=order)


def shape(name, points, color, order=0, pos=None, line=None, line_width=0.04, rot=None):
    """A filled polygon with an optional outline, as its own object."""
    comps = [fill(points, color, order)]
    if line:
        comps.append(outline(points, line, line_width, order + 1))
    return node(name, pos=pos, comps=comps, rot=rot)


def write(path, obj):
    text = json.dumps(obj, indent=1, separators=(",", ": "))
    with open(path, "w") as f:
        f.write(text + "\n")


def dumps(obj):
    return json.dumps(obj, indent=1, separators=(",", ": ")) + "\n"
