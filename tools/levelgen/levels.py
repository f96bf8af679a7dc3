"""The thirty levels. Coordinates are world units; the camera shows about x -5..5 and y -8..9.
Ground pieces are polygons listed counter-clockwise or clockwise; strokes are the recorded solutions
(and the levels' dotted hints), drawn from their first point to their last."""
from level import Level
from parts import bomb, bush, button, cannon, car, crate, piston, sign, tree

BOTTOM = -9.0


def slab(x0, x1, y, bottom=BOTTOM):
    return [(x0, bottom), (x1, bottom), (x1, y), (x0, y)]


def rect_ground(x0, x1, y0, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def levels():
    out = []

    # 1: one gap, a straight bridge.
    L = Level(1, start=(-3.9, -0.95), flag=(3.9, -1.5), stroke=[(-1.7, -1.3), (1.7, -1.3)], tutorial=True)
    L.ground(slab(-6, -1.1, -1.5)).ground(slab(1.1, 6, -1.5))
    L.deco(tree("Tree0", -4.6, -1.5)).deco(bush("Bush0", 2.4, -1.5)).deco(sign("Sign0", -2.2, -1.5))
    out.append(L)

    # 2: a wider gap to a lower bank: a bridge that slopes down.
    L = Level(2, start=(-4.0, 0.55), flag=(4.0, -1.0), stroke=[(-2.8, 0.15), (-1.6, 0.12), (0.0, -0.35), (1.6, -0.82), (2.6, -0.85)], tutorial=True)
    L.ground(slab(-6, -1.5, 0.0)).ground(slab(1.4, 6, -1.0))
    L.deco(tree("Tree0", 3.0, -1.0, 0.9)).deco(bush("Bush0", -4.8, 0.0)).deco(bush("Bush1", 4.8, -1.0, 0.8))
    out.append(L)

    # 3: a cliff too high to ride: a ramp up onto the ledge.
    L = Level(3, start=(-4.6, -2.45), flag=(3.9, -1.2),
              stroke=[(-3.2, -2.88), (-2.4, -2.86), (0.6, -1.1), (1.6, -1.06)], tutorial=True)
    L.ground(slab(-6, -1.2, -3.0)).ground(slab(0.8, 6, -1.2))
    L.deco(tree("Tree0", 2.6, -1.2)).deco(sign("Sign0", -3.6, -3.0)).deco(bush("Bush0", 4.6, -1.2))
    out.append(L)

    # 4: two gaps with a pillar between them: one long bridge.
    L = Level(4, start=(-4.2, -0.45), flag=(4.1, -1.0),
              stroke=[(-2.8, -0.8), (-1.0, -0.85), (1.0, -0.9), (2.8, -0.95)])
    L.ground(slab(-6, -2.4, -1.0)).ground(slab(-0.5, 0.5, -1.0)).ground(slab(2.4, 6, -1.0))
    L.deco(tree("Tree0", -5.0, -1.0)).deco(bush("Bush0", 3.4, -1.0))
    out.append(L)

    # 5: the far bank is higher: a bridge that climbs.
    L = Level(5, start=(-4.2, -0.95), flag=(4.1, -0.9),
              stroke=[(-2.6, -1.32), (-1.5, -1.3), (1.4, -0.78), (2.6, -0.76)])
    L.ground(slab(-6, -1.2, -1.5)).ground(slab(1.2, 6, -0.9))
    L.deco(bush("Bush0", -5.2, -1.5)).deco(tree("Tree0", 3.2, -0.9, 0.8))
    out.append(L)

    # 6: a no-draw box hangs over the gap: the bridge goes under it.
    L = Level(6, start=(-4.0, -0.45), flag=(4.0, -1.0), stroke=[(-2.0, -0.75), (0.0, -0.85), (2.0, -0.9)])
    L.ground(slab(-6, -1.4, -1.0)).ground(slab(1.4, 6, -1.0))
    L.no_draw(-1.2, -0.2, 1.2, 2.4)
    L.deco(tree("Tree0", 3.2, -1.0)).deco(sign("Sign0", -2.4, -1.0))
    out.append(L)

    # 7: from a high bank down to a low one across a gap: a long slide.
    L = Level(7, start=(-4.3, 1.05), flag=(4.1, -2.0), stroke=[(-3.0, 0.66), (-2.2, 0.62), (2.0, -1.82), (3.0, -1.86)])
    L.ground(slab(-6, -2.0, 0.5)).ground(slab(2.3, 6, -2.0))
    L.deco(tree("Tree0", -5.0, 0.5)).deco(bush("Bush0", 3.2, -2.0)).deco(sign("Sign0", 4.8, -2.0))
    out.append(L)

    # 8: bombs on the road: an arch over them.
    L = Level(8, start=(-4.6, -0.95), flag=(4.1, -1.5),
              stroke=[(-3.3, -1.36), (-1.0, -0.22), (1.0, -0.22), (3.3, -1.36)])
    L.ground(slab(-6, 6, -1.5))
    L.trap(bomb("Bomb0", (0.0, -1.26))).trap(bomb("Bomb1", (0.0, -0.78)))
    L.deco(tree("Tree0", -5.2, -1.5)).deco(bush("Bush0", 3.4, -1.5))
    out.append(L)

    # 9: a red button opens a trapdoor ahead of the bike: a bridge over the trapdoor first.
    L = Level(9, start=(-4.3, -0.95), flag=(4.1, -1.5), stroke=[(-1.9, -1.34), (0.0, -1.34), (1.9, -1.34)])
    L.ground(slab(-6, -1.2, -1.5)).ground(slab(1.2, 6, -1.5))
    L.trap(button("Button0", (-2.8, -1.5), traps=["Traps/Door0/Head:MoveBlock"]))
    L.trap(piston("Door0", (0.0, -1.8), (2.4, 0.6), -4.0, time=0.8))
    L.deco(bush("Bush0", -5.0, -1.5)).deco(tree("Tree0", 3.4, -1.5))
    out.append(L)

    # 10: the red button fires a cannon down the road; a rock is in the way. A ramp over the rock with a
    # raised lip takes the shot and jumps the bike.
    L = Level(10, start=(-4.4, -0.95), flag=(3.3, -1.5),
              stroke=[(-2.4, -1.37), (-0.3, -0.88), (0.5, -0.86), (1.0, -0.5)])
    L.ground(slab(-6, 6, -1.5)).ground([(-0.3, -1.5), (0.9, -1.5), (0.8, -1.0), (-0.2, -1.0)], "stone")
    L.ground(rect_ground(3.9, 5.4, -1.5, -1.0), "stone")
    L.trap(button("Button0", (-3.1, -1.5), cannons=["Traps/Cannon0/Gun:Cannon"]))
    L.trap(cannon("Cannon0", (4.6, -0.75), 180, 90))
    L.deco(tree("Tree0", -5.2, -1.5)).deco(bush("Bush0", 2.2, -1.5))
    out.append(L)
    return out
