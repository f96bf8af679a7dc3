"""The thirty levels. Coordinates are world units; the camera shows about x -5.4..5.4 and y -9.2..10.2.
Ground pieces are polygons listed counter-clockwise or clockwise; strokes are the recorded solutions
(and the levels' dotted hints), drawn from their first point to their last."""
from level import Level
from parts import (balloon, bomb, bush, button, cannon, car, crate, fence, flowers, island, piston, rock, sign,
                   tree)

BOTTOM = -10.5


def slab(x0, x1, y, bottom=BOTTOM):
    return [(x0, bottom), (x1, bottom), (x1, y), (x0, y)]


def rect_ground(x0, x1, y0, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def levels():
    out = []

    # 1: one gap, a straight bridge.
    L = Level(1, start=(-3.9, -0.95), flag=(3.9, -1.5), stroke=[(-1.7, -1.3), (1.7, -1.3)], tutorial=True)
    L.ground(slab(-7, -1.1, -1.5)).ground(slab(1.1, 6, -1.5))
    L.deco(tree("Tree0", -4.6, -1.5)).deco(bush("Bush0", 2.4, -1.5)).deco(sign("Sign0", -2.2, -1.5))
    out.append(L)

    # 2: a wider gap to a lower bank: a bridge that slopes down.
    L = Level(2, start=(-4.0, 0.55), flag=(4.0, -1.0), stroke=[(-2.8, 0.15), (-1.6, 0.12), (0.0, -0.35), (1.6, -0.82), (2.6, -0.85)], tutorial=True)
    L.ground(slab(-7, -1.5, 0.0)).ground(slab(1.4, 6, -1.0))
    L.deco(tree("Tree0", 3.0, -1.0, 0.9)).deco(bush("Bush0", -4.8, 0.0)).deco(bush("Bush1", 4.8, -1.0, 0.8))
    out.append(L)

    # 3: a cliff too high to ride: a ramp up onto the ledge.
    L = Level(3, start=(-4.6, -2.45), flag=(3.9, -1.2),
              stroke=[(-3.2, -2.88), (-2.4, -2.86), (0.6, -1.1), (1.6, -1.06)], tutorial=True)
    L.ground(slab(-7, -1.2, -3.0)).ground(slab(0.8, 6, -1.2))
    L.deco(tree("Tree0", 2.6, -1.2)).deco(sign("Sign0", -3.6, -3.0)).deco(bush("Bush0", 4.6, -1.2))
    out.append(L)

    # 4: two gaps with a pillar between them: one long bridge.
    L = Level(4, start=(-4.2, -0.45), flag=(4.1, -1.0),
              stroke=[(-2.8, -0.8), (-1.0, -0.85), (1.0, -0.9), (2.8, -0.95)])
    L.ground(slab(-7, -2.4, -1.0)).ground(slab(-0.5, 0.5, -1.0)).ground(slab(2.4, 6, -1.0))
    L.deco(tree("Tree0", -5.0, -1.0)).deco(bush("Bush0", 3.4, -1.0))
    out.append(L)

    # 5: the far bank is higher: a bridge that climbs.
    L = Level(5, start=(-4.2, -0.95), flag=(4.1, -0.9),
              stroke=[(-2.6, -1.32), (-1.5, -1.3), (1.4, -0.78), (2.6, -0.76)])
    L.ground(slab(-7, -1.2, -1.5)).ground(slab(1.2, 6, -0.9))
    L.deco(bush("Bush0", -5.2, -1.5)).deco(tree("Tree0", 3.2, -0.9, 0.8))
    out.append(L)

    # 6: a no-draw box hangs over the gap: the bridge goes under it.
    L = Level(6, start=(-4.0, -0.45), flag=(4.0, -1.0), stroke=[(-2.0, -0.75), (0.0, -0.85), (2.0, -0.9)])
    L.ground(slab(-7, -1.4, -1.0)).ground(slab(1.4, 6, -1.0))
    L.no_draw(-1.2, -0.2, 1.2, 2.4)
    L.deco(tree("Tree0", 3.2, -1.0)).deco(sign("Sign0", -2.4, -1.0))
    out.append(L)

    # 7: from a high bank down to a low one across a gap: a long slide.
    L = Level(7, start=(-4.3, 1.05), flag=(4.1, -2.0), stroke=[(-3.0, 0.66), (-2.2, 0.62), (2.0, -1.82), (3.0, -1.86)])
    L.ground(slab(-7, -2.0, 0.5)).ground(slab(2.3, 6, -2.0))
    L.deco(tree("Tree0", -5.0, 0.5)).deco(bush("Bush0", 3.2, -2.0)).deco(sign("Sign0", 4.8, -2.0))
    out.append(L)

    # 8: bombs on the road: an arch over them.
    L = Level(8, start=(-4.6, -0.95), flag=(4.1, -1.5),
              stroke=[(-3.3, -1.36), (-1.0, -0.22), (1.0, -0.22), (3.3, -1.36)])
    L.ground(slab(-7, 6, -1.5))
    L.trap(bomb("Bomb0", (0.0, -1.26))).trap(bomb("Bomb1", (0.0, -0.78)))
    L.deco(tree("Tree0", -5.2, -1.5)).deco(bush("Bush0", 3.4, -1.5))
    out.append(L)

    # 9: a red button opens a trapdoor ahead of the bike: a bridge over the trapdoor first.
    L = Level(9, start=(-4.3, -0.95), flag=(4.1, -1.5), stroke=[(-1.9, -1.34), (0.0, -1.34), (1.9, -1.34)])
    L.ground(slab(-7, -1.2, -1.5)).ground(slab(1.2, 6, -1.5))
    L.trap(button("Button0", (-2.8, -1.5), traps=["Traps/Door0/Head:MoveBlock"]))
    L.trap(piston("Door0", (0.0, -1.8), (2.4, 0.6), -4.0, time=0.8))
    L.deco(bush("Bush0", -5.0, -1.5)).deco(tree("Tree0", 3.4, -1.5))
    out.append(L)

    # 10: the red button fires a cannon down the road; a rock is in the way. A ramp over the rock with a
    # raised lip takes the shot and jumps the bike.
    L = Level(10, start=(-4.4, -0.95), flag=(3.3, -1.5),
              stroke=[(-2.4, -1.37), (-0.3, -0.88), (0.5, -0.86), (1.0, -0.5)])
    L.ground(slab(-7, 6, -1.5)).ground([(-0.3, -1.5), (0.9, -1.5), (0.8, -1.0), (-0.2, -1.0)], "stone")
    L.ground(rect_ground(3.9, 5.4, -1.5, -1.0), "stone")
    L.trap(button("Button0", (-3.1, -1.5), cannons=["Traps/Cannon0/Gun:Cannon"]))
    L.trap(cannon("Cannon0", (4.6, -0.75), 180, 90))
    L.deco(tree("Tree0", -5.2, -1.5)).deco(bush("Bush0", 2.2, -1.5))
    out.append(L)

    # 11: a car goes first over your bridge.
    L = Level(11, start=(-4.8, -0.95), flag=(4.2, -1.1),
              stroke=[(-2.4, -1.32), (-1.3, -1.3), (1.3, -0.92), (2.6, -0.9)])
    L.ground(slab(-7, -1.3, -1.5)).ground(slab(1.3, 6, -1.1))
    L.trap(car("Car0", (-3.4, -1.1), facing=1, speed=1300, torque=1.2, mass=0.8), tree=True)
    L.deco(fence("Fence0", 2.4, 3.6, -1.1)).deco(tree("Tree0", 5.0, -1.1)).deco(flowers("Flowers0", -5.8, -5.0, -1.5))
    out.append(L)

    # 12: a no-draw box sits in the gap: the bridge arches over it.
    L = Level(12, start=(-4.4, -0.95), flag=(4.1, -1.5),
              stroke=[(-2.4, -1.33), (-0.8, -0.8), (0.8, -0.8), (2.4, -1.33)], backdrop="mountains")
    L.ground(slab(-7, -1.3, -1.5)).ground(slab(1.3, 6, -1.5))
    L.no_draw(-0.7, -1.8, 0.7, -1.05)
    L.deco(tree("Tree0", -5.2, -1.5, 0.9)).deco(rock("Rock0", 3.0, -1.5)).deco(bush("Bush0", 5.0, -1.5))
    out.append(L)

    # 13: an island with a bomb between two banks: one long arch over both gaps.
    L = Level(13, start=(-4.5, -0.95), flag=(4.3, -1.5),
              stroke=[(-3.1, -1.33), (-1.4, -0.76), (1.4, -0.76), (3.1, -1.33)], backdrop="sky")
    L.ground(slab(-7, -2.0, -1.5)).ground(island(-0.7, 0.7, -1.5, 1.4, seed=13)).ground(slab(2.0, 6, -1.5))
    L.trap(bomb("Bomb0", (0.0, -1.26)))
    L.deco(tree("Tree0", 3.0, -1.5, 0.8)).deco(flowers("Flowers0", -5.8, -4.9, -1.5, 13))
    out.append(L)

    # 14: the button drops two trapdoors with a pillar between them: one long bridge.
    L = Level(14, start=(-4.85, -0.95), flag=(4.3, -1.5), stroke=[(-3.15, -1.34), (0.0, -1.34), (3.2, -1.34)])
    L.ground(slab(-7, -2.5, -1.5)).ground(slab(-0.5, 0.5, -1.5)).ground(slab(2.5, 6, -1.5))
    L.trap(button("Button0", (-3.7, -1.5), traps=["Traps/Door0/Head:MoveBlock", "Traps/Door1/Head:MoveBlock"]))
    L.trap(piston("Door0", (-1.5, -1.8), (2.0, 0.6), -4.0, time=0.8))
    L.trap(piston("Door1", (1.5, -1.8), (2.0, 0.6), -4.0, time=0.8))
    L.deco(tree("Tree0", -5.3, -1.5)).deco(bush("Bush0", 3.6, -1.5)).deco(sign("Sign0", 5.2, -1.5))
    out.append(L)

    # 15: a long climb to a high bank. The front tyre is lighter on this level (gravity scale 1), so the
    # bike rears up more easily: the ramp starts early and stays gentle.
    L = Level(15, start=(-4.6, -1.95), flag=(4.2, -1.1),
              stroke=[(-3.4, -2.37), (-2.8, -2.36), (0.2, -0.98), (1.2, -0.96)], backdrop="mountains")
    L.ground(slab(-7, -1.4, -2.5)).ground(slab(0.4, 6, -1.1))
    L.deco(tree("Tree0", 2.4, -1.1)).deco(tree("Tree1", 3.1, -1.1, 0.7)).deco(rock("Rock0", -5.4, -2.5, 0.8))
    out.append(L)

    # 16: a cannon in the pit fires up when the button is pressed: the bridge shields the rider.
    L = Level(16, start=(-4.5, -0.95), flag=(4.2, -1.5), stroke=[(-2.0, -1.32), (0.0, -1.32), (2.0, -1.32)])
    L.ground(slab(-7, -1.3, -1.5)).ground(slab(1.3, 6, -1.5))
    L.ground(rect_ground(-1.0, 1.0, -6.2, -5.8), "stone")
    L.trap(button("Button0", (-2.6, -1.5), cannons=["Traps/Cannon0/Gun:Cannon"]))
    L.trap(cannon("Cannon0", (0.3, -5.55), 100, 90))
    L.deco(bush("Bush0", -5.4, -1.5)).deco(tree("Tree0", 3.2, -1.5)).deco(fence("Fence0", 4.6, 5.8, -1.5))
    out.append(L)

    # 17: no-draw boxes guard both edges of the gap: the bridge starts before them and arches over.
    L = Level(17, start=(-4.6, -0.95), flag=(4.2, -1.8),
              stroke=[(-3.3, -1.33), (-2.3, -0.78), (-1.2, -0.58), (1.2, -0.76), (2.0, -1.0), (3.0, -1.63)])
    L.ground(slab(-7, -1.0, -1.5)).ground(slab(1.0, 6, -1.8))
    L.no_draw(-1.8, -1.5, -1.0, -0.9).no_draw(1.0, -1.8, 1.8, -1.15)
    L.deco(tree("Tree0", -5.4, -1.5)).deco(rock("Rock0", 3.6, -1.8)).deco(flowers("Flowers0", 4.6, 5.8, -1.8, 17))
    out.append(L)

    # 18: a valley lined with bombs: bridge it.
    L = Level(18, start=(-4.5, -0.95), flag=(4.2, -1.5), stroke=[(-2.6, -1.33), (0.0, -1.36), (2.6, -1.33)],
              backdrop="mountains")
    L.ground([(-7, BOTTOM), (6, BOTTOM), (6, -1.5), (1.8, -1.5), (0.6, -3.0), (-0.6, -3.0), (-1.8, -1.5), (-7, -1.5)])
    for i, (bx, by) in enumerate([(-0.35, -2.76), (0.35, -2.76), (0.0, -2.32), (-0.8, -2.2), (0.8, -2.2),
                                  (-0.42, -1.88), (0.42, -1.88)]):
        L.trap(bomb("Bomb%d" % i, (bx, by)))
    L.deco(tree("Tree0", -5.2, -1.5)).deco(bush("Bush0", 3.4, -1.5))
    out.append(L)

    # 19: a trapdoor on the far side of a gap: the bridge reaches past it.
    L = Level(19, start=(-4.6, -0.95), flag=(4.5, -1.5), stroke=[(-2.0, -1.34), (0.6, -1.34), (3.4, -1.34)])
    L.ground(slab(-7, -1.2, -1.5)).ground(slab(0.8, 1.2, -1.5)).ground(slab(3.2, 6, -1.5))
    L.trap(button("Button0", (-2.8, -1.5), traps=["Traps/Door0/Head:MoveBlock"]))
    L.trap(piston("Door0", (2.2, -1.8), (2.0, 0.6), -4.0, time=0.7))
    L.deco(bush("Bush0", -5.4, -1.5)).deco(tree("Tree0", 3.8, -1.5)).deco(sign("Sign0", -3.6, -1.5))
    out.append(L)

    # 20: crates of explosives stacked on the road: an arch over them.
    L = Level(20, start=(-4.6, -0.95), flag=(4.2, -1.5),
              stroke=[(-3.2, -1.35), (-1.0, -0.2), (1.0, -0.2), (3.2, -1.35)], backdrop="sky")
    L.ground(slab(-7, 6, -1.5))
    L.trap(crate("Crate0", (-0.28, -1.25))).trap(crate("Crate1", (0.28, -1.25))).trap(crate("Crate2", (0.0, -0.74)))
    L.deco(tree("Tree0", -5.3, -1.5)).deco(fence("Fence0", 3.6, 5.6, -1.5))
    out.append(L)

    # 21: in the desert a cannon guards the road beyond a dune: a ramp over the dune whose lip takes the shot.
    L = Level(21, start=(-4.4, -0.95), flag=(2.6, -1.5),
              stroke=[(-2.4, -1.37), (-0.3, -0.88), (0.5, -0.86), (1.0, -0.5)], backdrop="mountains")
    L.ground(slab(-7, 6, -1.5), "sand").ground([(-0.3, -1.5), (0.9, -1.5), (0.8, -1.0), (-0.2, -1.0)], "stone")
    L.ground(rect_ground(3.9, 5.4, -1.5, -1.0), "stone")
    L.trap(button("Button0", (-3.1, -1.5), cannons=["Traps/Cannon0/Gun:Cannon"]))
    L.trap(cannon("Cannon0", (4.6, -0.75), 180, 90))
    L.deco(rock("Rock0", -5.3, -1.5, 0.9, [0.80, 0.62, 0.42, 1])).deco(rock("Rock1", 2.2, -1.5, 0.6))
    out.append(L)

    # 22: between floating islands a car goes first up a bridge to the higher one.
    L = Level(22, start=(-4.95, -0.95), flag=(4.2, -1.0),
              stroke=[(-2.38, -1.32), (-1.28, -1.3), (1.32, -0.82), (2.52, -0.8)], backdrop="sky")
    L.ground(island(-6.0, -1.3, -1.5, 1.8, seed=22)).ground(island(1.3, 6.0, -1.0, 1.8, seed=23))
    L.trap(car("Car0", (-3.45, -1.1), facing=1, speed=1300, torque=1.2, mass=0.8, body_color=(0.90, 0.55, 0.20, 1)),
           tree=True)
    L.deco(tree("Tree0", -5.6, -1.5, 0.8)).deco(bush("Bush0", 3.4, -1.0)).deco(sign("Sign0", 5.0, -1.0))
    out.append(L)

    # 23: a crate of explosives under a no-draw box: a low arch between them.
    L = Level(23, start=(-4.6, -0.95), flag=(4.1, -1.5),
              stroke=[(-3.3, -1.36), (-1.0, -0.52), (1.0, -0.52), (3.3, -1.36)])
    L.ground(slab(-7, 6, -1.5))
    L.trap(crate("Crate0", (0.0, -1.25)))
    L.no_draw(-0.9, 0.0, 0.9, 1.4)
    L.deco(tree("Tree0", -5.3, -1.5)).deco(flowers("Flowers0", 3.3, 5.6, -1.5, 23))
    out.append(L)

    # 24: an island with bombs and a lower far bank: a long bridge that slopes down over it all.
    L = Level(24, start=(-4.6, -0.45), flag=(4.3, -1.5),
              stroke=[(-3.2, -0.83), (-1.4, -0.62), (1.4, -0.9), (3.2, -1.34)], backdrop="sky")
    L.ground(island(-6.0, -2.0, -1.0, 1.8, seed=24)).ground(island(-0.6, 0.6, -1.4, 1.2, seed=25))
    L.ground(island(2.0, 6.0, -1.5, 1.8, seed=26))
    L.trap(bomb("Bomb0", (0.0, -1.16)))
    L.deco(tree("Tree0", -5.2, -1.0, 0.8)).deco(bush("Bush0", 4.8, -1.5))
    out.append(L)

    # 25: a trapdoor under a no-draw box: the bridge goes under the box.
    L = Level(25, start=(-4.6, -0.95), flag=(4.3, -1.5), stroke=[(-2.3, -1.34), (0.0, -1.34), (2.3, -1.34)])
    L.ground(slab(-7, -1.2, -1.5)).ground(slab(1.2, 6, -1.5))
    L.trap(button("Button0", (-3.0, -1.5), traps=["Traps/Door0/Head:MoveBlock"]))
    L.trap(piston("Door0", (0.0, -1.8), (2.4, 0.6), -4.0, time=0.8))
    L.no_draw(-1.4, -0.55, 1.4, 1.6)
    L.deco(tree("Tree0", -5.4, -1.5)).deco(fence("Fence0", 3.0, 4.0, -1.5))
    out.append(L)

    # 26: in the mountains a car goes first up a bridge to the higher bank.
    L = Level(26, start=(-4.9, -1.45), flag=(4.2, -1.2),
              stroke=[(-2.4, -1.82), (-1.3, -1.8), (1.3, -1.02), (2.6, -1.0)], backdrop="mountains")
    L.ground(slab(-7, -1.3, -2.0), "snow").ground(slab(1.3, 6, -1.2), "snow")
    L.trap(car("Car0", (-3.45, -1.6), facing=1, speed=1300, torque=1.2, mass=0.8, body_color=(0.45, 0.75, 0.35, 1)),
           tree=True)
    L.deco(tree("Tree0", 3.4, -1.2)).deco(rock("Rock0", 5.2, -1.2, 0.8, [0.85, 0.88, 0.94, 1]))
    out.append(L)

    # 27: a snowy slope down to a lower bank across a wide gap.
    L = Level(27, start=(-4.5, 0.55), flag=(4.2, -2.3),
              stroke=[(-3.0, 0.16), (-2.2, 0.12), (1.8, -2.12), (2.9, -2.16)], backdrop="mountains")
    L.ground(slab(-7, -2.0, 0.0), "snow").ground(slab(2.2, 6, -2.3), "snow")
    L.deco(tree("Tree0", -5.3, 0.0, 0.8)).deco(rock("Rock0", 3.4, -2.3, 0.8, [0.85, 0.88, 0.94, 1]))
    out.append(L)

    # 28: up onto a high island. The front tyre is lighter on this level (gravity scale 1): the climb is
    # long and gentle so the bike does not rear up.
    L = Level(28, start=(-4.6, -1.95), flag=(4.0, -1.2),
              stroke=[(-3.4, -2.37), (-2.8, -2.36), (0.2, -1.08), (1.2, -1.06)], backdrop="sky")
    L.ground(island(-6.0, -1.4, -2.5, 2.0, seed=28)).ground(island(0.4, 5.6, -1.2, 2.2, seed=29))
    L.deco(tree("Tree0", 2.6, -1.2)).deco(bush("Bush0", -5.3, -2.5)).deco(flowers("Flowers0", 3.2, 5.2, -1.2, 28))
    out.append(L)

    # 29: crates on a snowy road, a gap behind them: an arch over the crates down to the far bank.
    L = Level(29, start=(-4.6, -0.95), flag=(4.3, -1.5),
              stroke=[(-3.3, -1.35), (-1.2, -0.2), (0.6, -0.2), (2.6, -1.34), (3.2, -1.34)], backdrop="mountains")
    L.ground(slab(-7, 1.2, -1.5), "snow").ground(slab(2.4, 6, -1.5), "snow")
    L.trap(crate("Crate0", (-0.28, -1.25))).trap(crate("Crate1", (0.28, -1.25))).trap(crate("Crate2", (0.0, -0.74)))
    L.deco(tree("Tree0", -5.3, -1.5, 0.8)).deco(rock("Rock0", 4.9, -1.5, 0.8, [0.85, 0.88, 0.94, 1]))
    out.append(L)

    # 30: the last road: the button opens a trapdoor and fires a cannon; one bridge with a lip at its end
    # spans the trapdoor and takes the shot.
    L = Level(30, start=(-4.6, -0.95), flag=(3.3, -1.5),
              stroke=[(-2.4, -1.34), (0.0, -1.34), (1.0, -1.32), (2.0, -0.78), (2.7, -0.76), (3.2, -0.45)])
    L.ground(slab(-7, -1.2, -1.5)).ground(slab(1.2, 6, -1.5))
    L.ground([(2.0, -1.5), (3.2, -1.5), (3.1, -1.0), (2.1, -1.0)], "stone")
    L.trap(button("Button0", (-3.3, -1.5), traps=["Traps/Door0/Head:MoveBlock"], cannons=["Traps/Cannon0/Gun:Cannon"]))
    L.trap(piston("Door0", (0.0, -1.8), (2.4, 0.6), -4.0, time=0.8))
    L.ground(rect_ground(3.9, 5.4, -1.5, -1.0), "stone")
    L.trap(cannon("Cannon0", (4.6, -0.75), 180, 90))
    L.deco(tree("Tree0", -5.6, -1.5, 0.8)).deco(bush("Bush0", 2.7, -1.5))
    out.append(L)
    return out
