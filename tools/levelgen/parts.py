"""Pieces that levels are made of: ground, platforms, the flag, hint and tutorial, no-draw boxes,
traps, the opponent car and decorations; and the shared templates (bullet, explosions, the level
play root of the game scene)."""
import math
import random

from bike import bike_tree
from content import (CLOUD, DIRT, DIRT_DARK, GRASS, GRASS_LIGHT, HILL_FAR, HILL_NEAR, INK, LAYER_NO_DRAW, METAL,
                     METAL_LIGHT, ORDER_BIKE, ORDER_DECOR, ORDER_FAR, ORDER_FX, ORDER_GROUND, ORDER_HINT, ORDER_TRAP,
                     RED, STONE, STONE_DARK, WHITE, WOOD, YELLOW, capsule, ccw, circle, comp, fill, node, outline,
                     pts, rect, rounded_rect, rotate, translate)

GROUND_MATERIAL = "asset:Levels/Parts/GroundMaterial"

# Fields that hold references to objects of the same tree (paths from the tree's root).
REF_FIELDS = {"connectedBody", "animator", "boxCantDraw", "tire_front", "tire_back", "motorList", "trailList",
              "camShopTranform", "button", "traps", "Cannons", "point", "fontWheel", "backWheel"}


def place(tree, prefix):
    """Puts a subtree under `prefix` (its path from the template's root): its own references get it."""
    def fix(v):
        if isinstance(v, str) and not v.startswith("asset:"):
            return prefix + v
        if isinstance(v, list):
            return [fix(x) for x in v]
        return v

    def walk(n):
        for c in n.get("components", []):
            for k in list(c.get("fields", {}).keys()):
                if k in REF_FIELDS:
                    c["fields"][k] = fix(c["fields"][k])
        for ch in n.get("children", []):
            walk(ch)
    walk(tree)
    return tree


def inside(poly, x, y):
    c = False
    for i in range(len(poly)):
        x0, y0 = poly[i]
        x1, y1 = poly[(i + 1) % len(poly)]
        if (y0 > y) != (y1 > y) and x < (x1 - x0) * (y - y0) / (y1 - y0) + x0:
            c = not c
    return c


def top_chains(poly):
    """Runs of edges that face up (grass grows there), as point lists."""
    poly = ccw(poly)
    n = len(poly)
    up = []
    for i in range(n):
        x0, y0 = poly[i]
        x1, y1 = poly[(i + 1) % n]
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy)
        # Outward normal of a counter-clockwise polygon is (dy, -dx): edges running left face up.
        up.append(length > 0 and -dx / length > 0.35)
    chains, cur = [], []
    start = next((i for i in range(n) if not up[i]), None)
    if start is None:
        return [poly + [poly[0]]]
    for k in range(1, n + 1):
        i = (start + k) % n
        if up[i]:
            if not cur:
                cur = [poly[i]]
            cur.append(poly[(i + 1) % n])
        elif cur:
            chains.append(cur)
            cur = []
    if cur:
        chains.append(cur)
    return chains


def ground(name, poly, kind="earth", seed=1):
    """A static piece of ground: collider, filled body, grass along its top and a dark outline."""
    poly = ccw(poly)
    body = {"earth": DIRT, "stone": STONE, "wood": WOOD, "sand": [0.90, 0.78, 0.52, 1],
            "snow": [0.62, 0.66, 0.74, 1]}[kind]
    dark = {"earth": DIRT_DARK, "stone": STONE_DARK, "wood": [0.52, 0.35, 0.20, 1], "sand": [0.80, 0.66, 0.42, 1],
            "snow": [0.52, 0.56, 0.64, 1]}[kind]
    comps = [comp("PolygonCollider2D", paths=[pts(poly)], sharedMaterial=GROUND_MATERIAL),
             fill(poly, body, ORDER_GROUND), outline(poly, INK, 0.05, ORDER_GROUND + 3)]
    children = []
    rnd = random.Random(seed)
    xs = [p[0] for p in poly]
    ys = [p[1] for p in poly]
    spots = 0
    for _ in range(400):
        if spots >= max(3, int((max(xs) - min(xs)) * (max(ys) - min(ys)) / 1.2)):
            break
        x = rnd.uniform(min(xs), max(xs))
        y = rnd.uniform(min(ys), max(ys))
        r = rnd.uniform(0.05, 0.11)
        if all(inside(poly, x + dx, y + dy) for dx, dy in ((r + 0.12, 0), (-r - 0.12, 0), (0, r + 0.25), (0, -r - 0.12))):
            children.append(node("Spot%d" % spots, comps=[fill(circle(r, 10, x, y), dark, ORDER_GROUND + 1)]))
            spots += 1
    tops = {"earth": (GRASS, 0.14), "sand": ([0.96, 0.88, 0.64, 1], 0.10), "snow": ([0.97, 0.98, 1.0, 1], 0.18)}
    if kind in tops:
        color, width = tops[kind]
        for i, chain in enumerate(top_chains(poly)):
            line = [[round(x, 4), round(y - width * 0.45, 4), 0] for x, y in chain]
            children.append(node("Top%d" % i, comps=[
                comp("LineRenderer", positions=line, useWorldSpace=False, startWidth=width, endWidth=width,
                     startColor=color, endColor=color, sortingOrder=ORDER_GROUND + 2)]))
    elif kind == "wood":
        for i, chain in enumerate(top_chains(poly)):
            line = [[round(x, 4), round(y - 0.05, 4), 0] for x, y in chain]
            children.append(node("Plank%d" % i, comps=[
                comp("LineRenderer", positions=line, useWorldSpace=False, startWidth=0.08, endWidth=0.08,
                     startColor=[0.78, 0.58, 0.36, 1], endColor=[0.78, 0.58, 0.36, 1],
                     sortingOrder=ORDER_GROUND + 2)]))
    return node(name, comps=comps, children=children)


def flag(pos):
    """The finish flag: a pole with a chequered banner; it spins about its pole."""
    pole = capsule(0, 0, 0, 1.5, 0.04)
    cells = []
    for row in range(3):
        for col in range(4):
            color = INK if (row + col) % 2 else WHITE
            cells.append(fill(rect(0.04 + col * 0.14, 1.48 - (row + 1) * 0.14, 0.04 + (col + 1) * 0.14,
                                   1.48 - row * 0.14), color, ORDER_TRAP + 2))
    banner_outline = rect(0.04, 1.06, 0.60, 1.48)
    return node("Flag", pos=pos, comps=[fill(pole, METAL_LIGHT, ORDER_TRAP + 1), outline(pole, INK, 0.02, ORDER_TRAP + 2)],
                children=[node("Banner", comps=cells + [outline(banner_outline, INK, 0.025, ORDER_TRAP + 3)]),
                          node("Knob", comps=[fill(circle(0.07, 12, 0, 1.52), RED, ORDER_TRAP + 3)]),
                          node("Base", comps=[fill(rounded_rect(-0.16, -0.04, 0.16, 0.06, 0.03), METAL,
                                                   ORDER_TRAP + 2)])])


def polyline_length(points):
    return sum(math.hypot(points[i + 1][0] - points[i][0], points[i + 1][1] - points[i][1])
               for i in range(len(points) - 1))


def resample(points, step):
    """Points every `step` along a polyline, ends included."""
    out = [points[0]]
    carry = 0.0
    for i in range(len(points) - 1):
        (x0, y0), (x1, y1) = points[i], points[i + 1]
        seg = math.hypot(x1 - x0, y1 - y0)
        d = step - carry
        while d <= seg:
            t = d / seg
            out.append((x0 + (x1 - x0) * t, y0 + (y1 - y0) * t))
            d += step
        carry = seg - (d - step)
    if math.hypot(out[-1][0] - points[-1][0], out[-1][1] - points[-1][1]) > step * 0.3:
        out.append(points[-1])
    return out


def hint(stroke):
    """A dotted outline of a stroke that solves the level."""
    dots = []
    for i, (x, y) in enumerate(resample(stroke, 0.2)):
        r = 0.075 if i == 0 else 0.05
        dots.append(fill(circle(r, 10, x, y), [0.13, 0.14, 0.17, 0.6], ORDER_HINT))
    return node("Hint", comps=dots, active=False)


def tutorial(stroke):
    """Where to draw: a ring at the stroke's start and a hand that bobs toward it."""
    x, y = stroke[0]
    ring = [fill(circle(0.26, 24, x, y), [1, 1, 1, 0.35], ORDER_HINT + 1),
            outline(circle(0.26, 24, x, y), [1, 1, 1, 0.95], 0.04, ORDER_HINT + 2)]
    finger = capsule(0, 0, 0, -0.34, 0.07)
    palm = rounded_rect(-0.14, -0.72, 0.16, -0.30, 0.08)
    hand = node("Hand", pos=(x + 0.05, y - 0.05), comps=[
        fill(finger, WHITE, ORDER_HINT + 3), outline(finger, INK, 0.03, ORDER_HINT + 4),
        fill(palm, WHITE, ORDER_HINT + 3), outline(palm, INK, 0.03, ORDER_HINT + 4),
        comp("Animator", defaultState="Tap", states=[
            {"name": "Tap", "localPosition": [x + 0.05, y - 0.05, 0], "angle": 15, "bobHeight": -0.18,
             "bobPeriod": 0.9}])])
    return node("Tutorial", comps=ring, children=[hand])


def no_draw(name, x0, y0, x1, y1):
    """A box the stroke may not start in: red and striped; solid for the pen while drawing."""
    w, h = x1 - x0, y1 - y0
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    box = rect(-w / 2, -h / 2, w / 2, h / 2)
    stripes = []
    s = -w / 2 - h
    while s < w / 2:
        a = [(s, -h / 2), (s + 0.12, -h / 2), (s + 0.12 + h, h / 2), (s + h, h / 2)]
        clipped = clip_box(a, -w / 2, -h / 2, w / 2, h / 2)
        if len(clipped) >= 3:
            stripes.append(fill(clipped, [0.90, 0.25, 0.22, 0.30], ORDER_HINT - 2))
        s += 0.36
    return node(name, pos=(cx, cy), layer=LAYER_NO_DRAW, comps=[
        comp("BoxCollider2D", size=[w, h]), fill(box, [0.95, 0.35, 0.30, 0.16], ORDER_HINT - 3)] + stripes + [
        outline(box, [0.85, 0.20, 0.18, 0.9], 0.04, ORDER_HINT - 1)])


def clip_box(poly, x0, y0, x1, y1):
    def clip(poly, inside_fn, cut):
        out = []
        for i in range(len(poly)):
            a, b = poly[i], poly[(i + 1) % len(poly)]
            ia, ib = inside_fn(a), inside_fn(b)
            if ia:
                out.append(a)
            if ia != ib:
                out.append(cut(a, b))
        return out

    def cx(v):
        return lambda a, b: (v, a[1] + (b[1] - a[1]) * (v - a[0]) / (b[0] - a[0]))

    def cy(v):
        return lambda a, b: (a[0] + (b[0] - a[0]) * (v - a[1]) / (b[1] - a[1]), v)

    for f, c in ((lambda p: p[0] >= x0, cx(x0)), (lambda p: p[0] <= x1, cx(x1)),
                 (lambda p: p[1] >= y0, cy(y0)), (lambda p: p[1] <= y1, cy(y1))):
        poly = clip(poly, f, c)
        if not poly:
            return []
    return poly


# ---- Traps.
def button(name, pos, traps=(), cannons=()):
    """A red pressure button on a grey housing; anything tagged Player, OrtherCar, Boom or Line presses it.
    Traps and the button's own parts are named by their paths from the level's root (under Traps/)."""
    housing = [(-0.36, 0), (0.36, 0), (0.30, 0.10), (-0.30, 0.10)]
    cap = rounded_rect(-0.22, 0, 0.22, 0.12, 0.05)
    return node(name, pos=pos, comps=[
        comp("BoxCollider2D", isTrigger=True, size=[0.6, 0.3], offset=[0, 0.17]),
        comp("RedButton", button="Traps/%s/Cap" % name, traps=list(traps), Cannons=list(cannons))],
        children=[
            node("Cap", pos=(0, 0.10), comps=[fill(cap, RED, ORDER_TRAP), outline(cap, INK, 0.03, ORDER_TRAP + 1)]),
            node("Housing", comps=[comp("BoxCollider2D", size=[0.72, 0.1], offset=[0, 0.05]),
                                   fill(housing, METAL, ORDER_TRAP + 2), outline(housing, INK, 0.03, ORDER_TRAP + 3)]),
        ])


def piston(name, pos, size, value_y, time=0.35, rot=0):
    """A block in a housing that shoots out by value_y when its button fires."""
    w, h = size
    head = rounded_rect(-w / 2, -h / 2, w / 2, h / 2, 0.06)
    rod = rect(-0.08, -h / 2 - 1.6, 0.08, -h / 2)
    housing = rect(-w / 2 - 0.08, -h / 2 - 0.35, w / 2 + 0.08, -h / 2 + 0.05)
    stripes = [fill(rect(-w / 2 + 0.05 + i * 0.3, -0.04, -w / 2 + 0.2 + i * 0.3, 0.04), YELLOW, ORDER_TRAP + 2)
               for i in range(int((w - 0.1) / 0.3))]
    children = [node("Head", comps=[comp("Rigidbody2D", bodyType="Kinematic"), comp("BoxCollider2D", size=[w, h]),
                                    comp("MoveBlock", valueY=value_y, time=time), fill(rod, METAL_LIGHT, ORDER_TRAP - 1),
                                    fill(head, METAL, ORDER_TRAP), outline(head, INK, 0.04, ORDER_TRAP + 1)] + stripes)]
    if value_y > 0:
        # A piston that rises comes out of its housing; a trapdoor just falls away.
        children.append(node("Housing", comps=[fill(housing, STONE_DARK, ORDER_TRAP + 3),
                                               outline(housing, INK, 0.04, ORDER_TRAP + 4)]))
    return node(name, pos=pos, rot=rot, children=children)


def cannon(name, pos, angle, speed):
    """A cannon on a wheel; its barrel points along `angle` degrees, the shot flies that way."""
    barrel = rounded_rect(-0.1, -0.15, 0.62, 0.15, 0.05)
    ring = rect(0.48, -0.18, 0.60, 0.18)
    return node(name, pos=pos, children=[
        node("Gun", rot=angle, comps=[
            comp("Cannon", bullet="asset:Levels/Parts/Bullet", point="Traps/%s/Gun/Muzzle" % name, speed=speed),
            fill(barrel, [0.22, 0.23, 0.27, 1], ORDER_TRAP), outline(barrel, INK, 0.04, ORDER_TRAP + 1),
            fill(ring, METAL_LIGHT, ORDER_TRAP + 2)], children=[node("Muzzle", pos=(0.75, 0))]),
        node("Wheel", comps=[fill(circle(0.22, 18), WOOD, ORDER_TRAP + 3), outline(circle(0.22, 18), INK, 0.04,
                                                                                   ORDER_TRAP + 4),
                             fill(circle(0.06, 10), METAL, ORDER_TRAP + 5)]),
    ])


def bomb(name, pos):
    """A round bomb with a lit fuse: deadly, gone once it goes off."""
    ball = circle(0.24, 20)
    return node(name, pos=pos, tag="Boom", comps=[
        comp("CircleCollider2D", radius=0.24),
        fill(ball, [0.16, 0.16, 0.20, 1], ORDER_TRAP), outline(ball, INK, 0.03, ORDER_TRAP + 1),
        fill(circle(0.06, 10, -0.08, 0.08), [0.45, 0.46, 0.52, 1], ORDER_TRAP + 2),
        fill(rect(-0.06, 0.2, 0.06, 0.3), METAL, ORDER_TRAP + 2),
        fill(capsule(0, 0.3, 0.1, 0.42, 0.02), [0.55, 0.40, 0.25, 1], ORDER_TRAP + 2),
        fill(circle(0.05, 8, 0.11, 0.44), [1.0, 0.75, 0.2, 1], ORDER_TRAP + 3),
    ])


def crate(name, pos, size=0.5):
    """A dynamic crate of explosives: deadly to touch, and it falls and tumbles."""
    s = size / 2
    box = rect(-s, -s, s, s)
    return node(name, pos=pos, tag="Boom", comps=[
        comp("Rigidbody2D", mass=0.8), comp("BoxCollider2D", size=[size, size]),
        fill(box, [0.80, 0.25, 0.18, 1], ORDER_TRAP), outline(box, INK, 0.04, ORDER_TRAP + 1),
        fill(rect(-s, -0.06, s, 0.06), [0.98, 0.86, 0.70, 1], ORDER_TRAP + 2),
        fill([(-s, -s), (-s + 0.1, -s), (s, s - 0.1), (s, s), (s - 0.1, s), (-s, -s + 0.1)],
             [0.55, 0.16, 0.12, 1], ORDER_TRAP + 1),
    ])


def car(name, pos, facing=-1, speed=500, torque=3.0, mass=1.6, body_color=(0.25, 0.55, 0.85, 1)):
    """An opponent car: waits while the player draws, then drives; blows up landing on its roof."""
    f = facing
    body = [(-0.62, -0.10), (0.62, -0.10), (0.62, 0.12), (0.30, 0.16), (0.12, 0.40), (-0.34, 0.40),
            (-0.52, 0.16), (-0.62, 0.14)]
    body = [(x * f, y) for x, y in body]
    window = [(x * f, y) for x, y in [(0.06, 0.18), (0.24, 0.18), (0.10, 0.34), (0.06, 0.34)]]
    window2 = [(x * f, y) for x, y in [(-0.30, 0.18), (0.00, 0.18), (0.00, 0.34), (-0.26, 0.34)]]
    front, back = (0.42 * f, -0.22), (-0.42 * f, -0.22)

    def wheel(wname, wpos):
        return node(wname, pos=wpos, tag="OrtherCar", comps=[
            comp("Rigidbody2D", mass=0.3, collisionDetectionMode="Continuous",
                 sharedMaterial="asset:Levels/Parts/TyreMaterial"),
            comp("CircleCollider2D", radius=0.18),
            fill(circle(0.18, 18), [0.16, 0.17, 0.20, 1], ORDER_TRAP + 1),
            fill(circle(0.08, 12), METAL_LIGHT, ORDER_TRAP + 2),
            fill(rect(-0.015, -0.12, 0.015, 0.12), METAL, ORDER_TRAP + 3)])

    joints = [comp("WheelJoint2D", connectedBody=w + ":Rigidbody2D", anchor=list(p),
                   suspension={"dampingRatio": 0.8, "frequency": 5.0, "angle": 90})
              for w, p in (("WheelFront", front), ("WheelBack", back))]
    # Motor speed is counter-clockwise positive: a car facing left drives with a positive speed.
    return node(name, pos=pos, tag="OrtherCar", comps=[
        comp("Rigidbody2D", mass=mass, collisionDetectionMode="Continuous"),
        comp("PolygonCollider2D", paths=[pts(ccw(body))])] + joints + [
        comp("OrtherCar", speedF=speed * -f, torqueF=torque, boxCantDraw="NoDraw:BoxCollider2D",
             Explosion="asset:Levels/Parts/CarExplosion"),
        fill(body, list(body_color), ORDER_TRAP), outline(ccw(body), INK, 0.035, ORDER_TRAP + 1),
        fill(window, [0.80, 0.92, 0.98, 1], ORDER_TRAP + 2), fill(window2, [0.80, 0.92, 0.98, 1], ORDER_TRAP + 2),
        fill(circle(0.05, 8, 0.58 * f, 0.04), YELLOW, ORDER_TRAP + 2),
    ], children=[wheel("WheelFront", front), wheel("WheelBack", back),
                 node("NoDraw", layer=LAYER_NO_DRAW, comps=[comp("BoxCollider2D", size=[1.7, 1.1], offset=[0, 0.1])])])


# ---- Decorations (no colliders).
def cloud(name, x, y, s=1.0):
    blobs = [(0, 0, 0.42), (0.45, 0.08, 0.34), (-0.42, -0.02, 0.3), (0.15, 0.28, 0.32)]
    return node(name, pos=(x, y), scale=[s, s, 1],
                comps=[fill(circle(r, 18, bx, by), CLOUD, ORDER_FAR + 5) for bx, by, r in blobs])


# Backdrops reach far past the sides of a 9:16 view, so a landscape window shows no edge of them.
BACKDROP_HALF_WIDTH = 30


def hills(name, y, color, seed, order, amp=0.8, x0=-BACKDROP_HALF_WIDTH, x1=BACKDROP_HALF_WIDTH):
    rnd = random.Random(seed)
    top = []
    n = int(x1 - x0)
    phase = rnd.uniform(0, 6)
    for i in range(n + 1):
        x = x0 + (x1 - x0) * i / n
        top.append((x, y + amp * (0.5 + 0.5 * math.sin(phase + x * 0.9)) + rnd.uniform(-0.1, 0.1)))
    poly = [(x0, y - 20)] + [(x1, y - 20)] + list(reversed(top))
    return node(name, comps=[fill(ccw(poly), color, order)])


def tree(name, x, y, s=1.0):
    trunk = rect(-0.07, 0, 0.07, 0.6)
    return node(name, pos=(x, y), scale=[s, s, 1], comps=[
        fill(trunk, [0.45, 0.30, 0.18, 1], ORDER_DECOR), fill(circle(0.42, 18, 0, 0.85), GRASS, ORDER_DECOR + 1),
        fill(circle(0.30, 16, -0.25, 0.62), GRASS_LIGHT, ORDER_DECOR + 2),
        fill(circle(0.26, 16, 0.26, 0.70), [0.30, 0.55, 0.28, 1], ORDER_DECOR + 2)])


def bush(name, x, y, s=1.0):
    return node(name, pos=(x, y), scale=[s, s, 1], comps=[
        fill(circle(0.22, 14, -0.18, 0.08), GRASS, ORDER_DECOR + 3),
        fill(circle(0.26, 14, 0.08, 0.12), GRASS_LIGHT, ORDER_DECOR + 3),
        fill(circle(0.18, 14, 0.30, 0.06), GRASS, ORDER_DECOR + 3)])


def sign(name, x, y, arrow=True):
    board = rounded_rect(-0.32, 0.45, 0.32, 0.8, 0.05)
    comps = [fill(rect(-0.04, 0, 0.04, 0.5), WOOD, ORDER_DECOR), fill(board, [0.78, 0.58, 0.36, 1], ORDER_DECOR + 1),
             outline(board, INK, 0.03, ORDER_DECOR + 2)]
    if arrow:
        comps.append(fill([(-0.2, 0.58), (0.08, 0.58), (0.08, 0.52), (0.22, 0.625), (0.08, 0.73), (0.08, 0.67),
                           (-0.2, 0.67)], INK, ORDER_DECOR + 3))
    return node(name, pos=(x, y), comps=comps)


def sun(name, x, y):
    return node(name, pos=(x, y), comps=[fill(circle(0.75, 28), [1.0, 0.90, 0.45, 0.55], ORDER_FAR),
                                         fill(circle(0.55, 28), [1.0, 0.86, 0.30, 1], ORDER_FAR + 1)])


# ---- Shared templates.
def burst(name, colors, count, speed, size, life, gravity=-4.0, play=False):
    return node(name, comps=[comp("ParticleEmitter", playOnAwake=play, looping=False, duration=0.1, burstCount=count,
                                  rate=0, lifetime=life, speed=speed, speedVariation=0.6, spreadAngle=360,
                                  direction=90, gravity=[0, gravity], startColor=colors[0], endColor=colors[1],
                                  startSize=size, endSize=size * 0.3, maxParticles=count * 2,
                                  sortingOrder=ORDER_FX)])


def explosion_children(play):
    return [burst("Fire", ([1.0, 0.75, 0.20, 1], [0.9, 0.20, 0.10, 0]), 40, 4.0, 0.26, 0.7, -2, play),
            burst("Smoke", ([0.30, 0.30, 0.34, 0.8], [0.6, 0.6, 0.65, 0]), 24, 1.6, 0.40, 1.2, 1.0, play),
            burst("Sparks", ([1.0, 0.95, 0.6, 1], [1.0, 0.6, 0.2, 0]), 30, 6.0, 0.08, 0.5, -8, play)]


def bullet_template():
    ball = circle(0.14, 16)
    return node("Bullet", tag="Boom", comps=[
        comp("Rigidbody2D", mass=0.1, gravityScale=0.15, collisionDetectionMode="Continuous"),
        comp("CircleCollider2D", radius=0.14), comp("Bullet"),
        fill(ball, [0.12, 0.12, 0.15, 1], ORDER_TRAP + 4), outline(ball, INK, 0.03, ORDER_TRAP + 5),
        fill(circle(0.04, 8, -0.05, 0.05), [0.55, 0.56, 0.62, 1], ORDER_TRAP + 6)])


def car_explosion_template():
    return node("CarExplosion", children=explosion_children(True))


def level_play_template():
    """The level flow's root in the game scene: the manager, the parent of normal loads, the bike and
    the two effects."""
    confetti = [burst("Confetti%d" % i, (c, [c[0], c[1], c[2], 0]), 30, 5.0, 0.12, 1.6, -5, False)
                for i, c in enumerate(([0.95, 0.30, 0.25, 1], [0.25, 0.65, 0.95, 1], [0.98, 0.80, 0.20, 1],
                                       [0.40, 0.85, 0.40, 1]))]
    for c in confetti:
        c["position"] = [0, 1.3, 0]
    return node("LevelPlay", comps=[comp("GamePlayManager", Enviroment="Enviroment", motor="Bike:MotoController",
                                          FxFlag="FxFlag", FxExplosion="FxExplosion", LevelMax=29,
                                          inputPattern="0, 40, 60")],
                children=[node("Enviroment"), place(bike_tree(), "Bike/"),
                          node("FxFlag", active=False, comps=[comp("PlayOnShow")], children=confetti),
                          node("FxExplosion", active=False, comps=[comp("PlayOnShow")],
                               children=explosion_children(False))])


def island(x0, x1, top, depth=1.6, seed=0, top_points=None):
    """A floating island: a flat (or given) top and a rough underside tapering down."""
    rnd = random.Random(seed)
    top_line = top_points or [(x1, top), (x0, top)]
    under = []
    n = max(3, int((x1 - x0) / 0.6))
    for i in range(1, n):
        t = i / n
        x = x0 + (x1 - x0) * t
        d = depth * (0.35 + 0.65 * math.sin(math.pi * t)) + rnd.uniform(-0.12, 0.12)
        under.append((x, top - d))
    return [(x0, top - 0.25)] + under + [(x1, top - 0.25)] + top_line


def rock(name, x, y, s=1.0, color=STONE):
    pts_ = [(-0.4, 0), (0.42, 0), (0.34, 0.22), (0.1, 0.34), (-0.18, 0.3), (-0.36, 0.16)]
    pts_ = [(px * s, py * s) for px, py in pts_]
    return node(name, pos=(x, y), comps=[fill(pts_, color, ORDER_DECOR + 4), outline(pts_, INK, 0.03, ORDER_DECOR + 5)])


def fence(name, x0, x1, y):
    comps = []
    n = max(2, int((x1 - x0) / 0.5) + 1)
    for i in range(n):
        x = x0 + (x1 - x0) * i / (n - 1)
        comps.append(fill(rect(x - 0.04, y, x + 0.04, y + 0.45), WOOD, ORDER_DECOR + 2))
    comps.append(fill(rect(x0, y + 0.28, x1, y + 0.34), [0.58, 0.40, 0.24, 1], ORDER_DECOR + 3))
    comps.append(fill(rect(x0, y + 0.12, x1, y + 0.18), [0.58, 0.40, 0.24, 1], ORDER_DECOR + 3))
    return node(name, comps=comps)


def flowers(name, x0, x1, y, seed=0):
    rnd = random.Random(seed)
    comps = []
    for i in range(int((x1 - x0) / 0.35) + 1):
        x = x0 + i * 0.35 + rnd.uniform(-0.08, 0.08)
        c = rnd.choice([[0.98, 0.45, 0.55, 1], [1.0, 0.85, 0.3, 1], [0.75, 0.55, 0.95, 1], [1, 1, 1, 1]])
        comps.append(fill(rect(x - 0.012, y, x + 0.012, y + 0.16), [0.30, 0.55, 0.28, 1], ORDER_DECOR + 5))
        comps.append(fill(circle(0.05, 8, x, y + 0.18), c, ORDER_DECOR + 6))
    return node(name, comps=comps)


def birds(name, x, y, seed=0):
    rnd = random.Random(seed)
    comps = []
    for i in range(3):
        bx, by = x + i * 0.5 + rnd.uniform(-0.1, 0.1), y + rnd.uniform(-0.3, 0.3)
        comps.append(outline([(bx - 0.14, by + 0.06), (bx, by), (bx + 0.14, by + 0.06)], INK, 0.03, ORDER_FAR + 6,
                             loop=False))
    return node(name, comps=comps)


def mountains(name, seed, y=-3.0):
    rnd = random.Random(seed)
    comps = []
    x = -BACKDROP_HALF_WIDTH - 1.0
    k = 0
    while x < BACKDROP_HALF_WIDTH:
        w = rnd.uniform(4.0, 6.0)
        h = rnd.uniform(2.2, 3.6)
        peak = (x + w / 2 + rnd.uniform(-0.4, 0.4), y + h)
        tone = [0.70, 0.78, 0.88, 1] if k % 2 == 0 else [0.64, 0.72, 0.84, 1]
        comps.append(fill([(x, y - 6), (x + w, y - 6), (x + w, y), peak, (x, y)], tone, ORDER_FAR + 1 + k % 2))
        f = 0.28
        cap = [(peak[0] - (peak[0] - x) * f, peak[1] - h * f), (peak[0] - (peak[0] - x) * f * 0.4, peak[1] - h * f * 0.8),
               (peak[0], peak[1] - h * f * 1.05), (peak[0] + (x + w - peak[0]) * f * 0.5, peak[1] - h * f * 0.75),
               (peak[0] + (x + w - peak[0]) * f, peak[1] - h * f), peak]
        comps.append(fill(cap, [0.96, 0.97, 1.0, 1], ORDER_FAR + 3))
        x += w * rnd.uniform(0.5, 0.7)
        k += 1
    return node(name, comps=comps)


def balloon(name, x, y, color=(0.95, 0.40, 0.30, 1)):
    return node(name, pos=(x, y), comps=[
        fill(circle(0.45, 20, 0, 0.55), list(color), ORDER_FAR + 7),
        fill([(-0.1, 0.55), (0.1, 0.55), (0.06, 1.0), (-0.06, 1.0)], [1, 1, 1, 0.5], ORDER_FAR + 8),
        fill(rect(-0.12, -0.1, 0.12, 0.1), WOOD, ORDER_FAR + 7)],
        children=[node("Ropes", comps=[outline([(-0.3, 0.25), (-0.1, 0.08)], INK, 0.015, ORDER_FAR + 7, loop=False),
                                       outline([(0.3, 0.25), (0.1, 0.08)], INK, 0.015, ORDER_FAR + 7, loop=False)])])
