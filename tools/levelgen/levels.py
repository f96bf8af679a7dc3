"""The thirty levels. Coordinates are world units; the camera shows about x -5..5 and y -8..9.
Ground pieces are polygons listed counter-clockwise or clockwise; strokes are the recorded solutions
(and the levels' dotted hints), drawn from their first point to their last."""
from level import Level
from parts import bomb, bush, button, cannon, car, crate, piston, sign, tree

BOTTOM = -9.0


def slab(x0, x1, y, bottom=BOTTOM):
    return [(x0, bottom), (x1, bottom), (x1, y), (x0, y)]


def levels():
    out = []

    # 1: one gap, a straight bridge.
    L = Level(1, start=(-3.9, -0.95), flag=(3.9, -1.5), stroke=[(-1.7, -1.3), (1.7, -1.3)], tutorial=True)
    L.ground(slab(-6, -1.1, -1.5)).ground(slab(1.1, 6, -1.5))
    L.deco(tree("Tree0", -4.6, -1.5)).deco(bush("Bush0", 2.4, -1.5)).deco(sign("Sign0", -2.2, -1.5))
    out.append(L)
    return out
