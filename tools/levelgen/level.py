"""A level from a compact description: the template (content/Levels/Level<n>.json) and its recorded
solution (tests/game/solutions/level<n>.json)."""
import math

from content import comp, node
from parts import (balloon, birds, bush, cloud, flag, ground, hills, hint, mountains, no_draw, place, resample, sign,
                   sun, tree, tutorial, HILL_FAR, HILL_NEAR)

# Solution scripts: the press comes once the level is in place, the pen moves at a steady pace.
FIRST_FRAME = 30
PEN_STEP = 0.12
HOLD_FRAMES = 8

# Past the flag the bike drives on until the win window hides it (1.5 s of real time, about 8 units at
# its top speed): the road runs on out of sight, so a won ride never ends by falling off the level.
# It starts inside the last ground piece, beyond the view's right edge (about x 5).
RUN_OUT_X0 = 5.5
RUN_OUT_X1 = 24.0
RUN_OUT_DEPTH = 1.0


class Level:
    def __init__(self, number, start, flag, stroke, cam=(0.0, 0.5), tutorial=False, seed=None, backdrop="hills"):
        self.number = number
        self.start = start
        self.flag = flag
        self.stroke = stroke
        self.cam = cam
        self.tutorial = tutorial
        self.seed = seed if seed is not None else number * 7 + 3
        self.grounds = []
        self.edge_kind = "earth"
        self.boxes = []
        self.traps = []
        self.decor = []
        self.hide = None
        self.dash = None
        self.backdrop_kind = backdrop

    # ---- Building.
    def ground(self, poly, kind="earth"):
        self.grounds.append(ground("G%d" % len(self.grounds), poly, kind, seed=self.seed + len(self.grounds)))
        if max(x for x, _ in poly) >= RUN_OUT_X0:
            self.edge_kind = kind
        return self

    def run_out(self):
        """The road beyond the view's right edge, level with the flag's foot."""
        y = self.flag[1]
        poly = [(RUN_OUT_X0, y - RUN_OUT_DEPTH), (RUN_OUT_X1, y - RUN_OUT_DEPTH), (RUN_OUT_X1, y), (RUN_OUT_X0, y)]
        road = ground("RunOut", poly, self.edge_kind, seed=self.seed + 97)
        # Out of sight: no dirt spots.
        road["children"] = [c for c in road.get("children", []) if not c["name"].startswith("Spot")]
        return road

    def no_draw(self, x0, y0, x1, y1):
        self.boxes.append(no_draw("B%d" % len(self.boxes), x0, y0, x1, y1))
        return self

    def trap(self, n, tree=False):
        """Adds a trap node; `tree` nodes carry references of their own and are placed under Traps/."""
        self.traps.append(place(n, "Traps/%s/" % n["name"]) if tree else n)
        return self

    def deco(self, n):
        self.decor.append(n)
        return self

    # ---- Output.
    def template(self):
        # The view is about 11 units wide (the game scene camera): centred between the bike's tail and the flag's banner.
        cam_x = round(((self.start[0] - 0.9) + (self.flag[0] + 0.65)) / 2, 2)
        cam = node("Camera", pos=(cam_x, self.cam[1], -10))
        start = node("Start", pos=self.start)
        children = [cam, start, flag(self.flag), hint(self.stroke)]
        if self.tutorial:
            children.append(tutorial(self.stroke))
        children.append(node("Ground", children=self.grounds + [self.run_out()]))
        if self.boxes:
            children.append(node("NoDraw", children=self.boxes))
        if self.traps:
            children.append(node("Traps", children=self.traps))
        children.append(node("Decor", children=self.backdrop() + self.decor))
        fields = dict(posCam="Camera", posStartMotor="Start", flagObject="Flag", tutLevelObject="Hint",
                      listBox=["NoDraw/%s:BoxCollider2D" % b["name"] for b in self.boxes])
        if self.tutorial:
            fields["tutLevelObject2"] = "Tutorial"
        if self.hide:
            fields["gameObjectHide"] = self.hide
        return node("Level%d" % self.number, comps=[comp("LevelController", **fields)], children=children)

    def backdrop(self):
        s = self.seed
        out = []
        if self.backdrop_kind == "mountains":
            out.append(mountains("Mountains", s, -2.6))
            out.append(hills("HillsNear", -3.6 + (s % 2) * 0.4, HILL_NEAR, s + 1, -92, amp=0.6))
        elif self.backdrop_kind == "sky":
            out.append(cloud("Cloud2", 0.4, -4.2, 1.2))
            out.append(cloud("Cloud3", -3.4, -6.0, 1.0))
            out.append(cloud("Cloud4", 3.6, -7.0, 1.3))
        else:
            out.append(hills("HillsFar", -2.2 + (s % 3) * 0.3, HILL_FAR, s, -95, amp=1.2))
            out.append(hills("HillsNear", -3.4 + (s % 2) * 0.4, HILL_NEAR, s + 1, -92, amp=0.7))
        out += [cloud("Cloud0", -3.2 + (s % 5) * 0.4, 5.6 - (s % 3) * 0.3, 0.9),
                cloud("Cloud1", 2.6 - (s % 4) * 0.3, 6.6 - (s % 2) * 0.4, 0.7)]
        if s % 2:
            out.append(sun("Sun", 3.4, 7.4))
        if s % 3 == 0:
            out.append(birds("Birds", -1.5 + (s % 4) * 0.5, 3.6 + (s % 3) * 0.4, s))
        if s % 5 == 2:
            out.append(balloon("Balloon", -3.6 + (s % 7) * 0.3, 3.2))
        return out

    def events(self, stroke=None, dx=0.0, dy=0.0):
        """The pointer script drawing `stroke` (the solution by default), shifted by (dx, dy)."""
        pointsOnPath = resample(stroke or self.stroke, PEN_STEP)
        ev = []
        f = FIRST_FRAME
        for i, (x, y) in enumerate(pointsOnPath):
            ev.append({"frame": f, "type": "down" if i == 0 else "move", "x": round(x + dx, 4),
                       "y": round(y + dy, 4), "space": "world"})
            f += 1
        x, y = pointsOnPath[-1]
        for _ in range(HOLD_FRAMES):
            ev.append({"frame": f, "type": "move", "x": round(x + dx, 4), "y": round(y + dy, 4), "space": "world"})
            f += 1
        ev.append({"frame": f, "type": "up", "x": round(x + dx, 4), "y": round(y + dy, 4), "space": "world"})
        # Frames count from the game scene's activation, so the script plays the same after any start-up.
        return {"from_scene": "GamePlay", "events": ev}

    def default_dash(self):
        """A short stroke that helps nothing: above and behind the bike."""
        x, y = self.start
        return [(x - 0.9, y + 2.6), (x - 0.3, y + 2.6)]
