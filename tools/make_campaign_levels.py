#!/usr/bin/env python3
"""Lays out the campaign packs: NORMAL CAMPAIGN DIFFICULTY, HARD CAMPAIGN DIFFICULTY, CRAZY LEVELS.

Every level is one row of the tables at the bottom (NORMAL, HARD, CRAZY): a layout (forward
park, straight back, alley, angle, dock, S-bend, maze, slalom, coin run) and the
numbers that make it easy or hard: trailer and axle scheme, bay breadth, lane and set-up room,
what the lane is lined with, lives, time, go-outs, lamps. The ramp is tuned by changing those
numbers. The surroundings (ground, buildings, trees, water, fields) come from the level's theme
and a seed, outside the fenced yard where the rig drives, so they never block the way.
docs/campaign.md says what each level teaches and why it sits where it does.

The writer is tools/make_levels.py's, which writes these packs with the others, so its
`--check` covers them. This script also writes the ground pictures the levels use
(resources/Resources/art/). No level has a hand plan: the motion planner (docs/planner.md)
solves every one from the level file alone.

Usage:
  tools/make_campaign_levels.py            write the campaign levels and their pictures
  tools/make_campaign_levels.py --check    exit 1 if a committed file differs
  tools/make_campaign_levels.py --list     print pack, index, layout and what the level teaches
"""

import argparse
import json
import math
import os
import random
import re
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_levels as ml  # noqa: E402
from make_levels import Level  # noqa: E402

REPO = ml.REPO
ART = os.path.join(REPO, "resources", "Resources", "art")
# Pictures are named from the pack folder, two levels below the resource's Resources folder.
ART_REF = "../../art/"

NORMAL = "NORMAL CAMPAIGN DIFFICULTY"
HARD = "HARD CAMPAIGN DIFFICULTY"
CRAZY = "CRAZY LEVELS"
PACKS = (NORMAL, HARD, CRAZY)

# A dock door's bay is this much broader than the row says: the tractor needs the room to come in
# line with a trailer that is already against the dock.
DOCK_EXTRA = 8

# The margin of scenery round the fenced yard, px.
MARGIN = 300


def _scene(path):
    with open(os.path.join(REPO, "resources", path), encoding="utf-8") as f:
        return json.load(f)


def tail(feet):
    """Rig origin (middle of the tractor) to the trailer's rear, level px."""
    return -_scene("Resources/trailer%d.json" % feet)["box"]["rear"] / 2.0


def nose(truck):
    """Rig origin to the cab's front, level px."""
    return _scene("assets/trucks/Truck_%d.json" % truck)["cab"]["front"] / 2.0


def pivot(feet, axles):
    """Rig origin to the trailer's axle group (the mean of the scheme's visible axles), level px,
    from the scheme table (src/vehicle/axle_schemes.h) and the trailer scene's previews."""
    with open(os.path.join(REPO, "src", "vehicle", "axle_schemes.h"), encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"\{%d, '%s', (\d+), (\d+), \{([^}]*)\}" % (feet, axles), text)
    shown, placed = int(m.group(1)), int(m.group(2))
    xs = [float(v) for v in m.group(3).split(",")]
    previews = [p["x"] for p in _scene("Resources/trailer%d.json" % feet)["previews"]]
    axle_x = [xs[i] if i < placed else previews[i] for i in range(shown)]
    return -sum(axle_x) / len(axle_x) / 2.0


# The tractor's drive axle behind the rig's origin, level px.
TRACTOR_REAR_AXLE = -90.0


def rig_length(s):
    return tail(s["feet"]) + nose(s["truck"])


# ---------------------------------------------------------------------------------------------
# Pictures: tiny PNGs written here, so the levels' ground textures and painted signs have a
# source in the repository.

def png(width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(struct.pack("4B", *pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def _noise(seed, base, spread):
    rng = random.Random(seed)
    cells = [[rng.random() for _ in range(64)] for _ in range(64)]

    def pixel(x, y):
        v = (cells[y][x] + cells[(y + 1) % 64][x] + cells[y][(x + 1) % 64]) / 3
        return tuple(max(0, min(255, int(c + (v - 0.5) * spread))) for c in base) + (255,)
    return pixel


def _sign(x, y):
    """A painted parking sign: a white P in a blue disc."""
    cx = cy = 32
    d = math.hypot(x - cx, y - cy)
    if d > 30:
        return (0, 0, 0, 0)
    if d > 27:
        return (240, 240, 240, 255)
    inside_p = (20 <= x <= 26 and 14 <= y <= 50) or (26 <= x <= 40 and 14 <= y <= 34 and
                                                     not (26 <= x <= 34 and 20 <= y <= 28))
    return (240, 240, 240, 255) if inside_p else (30, 80, 170, 255)


def _hatch(x, y):
    """Yellow and black warning stripes."""
    return (230, 180, 30, 255) if ((x + y) // 8) % 2 == 0 else (30, 30, 30, 255)


PICTURES = {
    "gravel.png": lambda: png(64, 64, _noise(1, (128, 120, 108), 90)),
    "turf.png": lambda: png(64, 64, _noise(2, (70, 110, 52), 70)),
    "sand.png": lambda: png(64, 64, _noise(3, (196, 170, 120), 60)),
    "snow.png": lambda: png(64, 64, _noise(4, (226, 232, 238), 30)),
    "sign.png": lambda: png(64, 64, _sign),
    "hatch.png": lambda: png(64, 64, _hatch),
}


# ---------------------------------------------------------------------------------------------
# Themes: the look of a level. floor is the yard's ground, land the margin's; texture a picture
# over the margin; fence what closes the yard.

THEMES = {
    "meadow": dict(floor="#ff3b3e43", land="#ff4f7a38", texture="turf.png", fence="wall", fence_color="#ff8a8d91",
                   decor=("tree", "tree", "building"), tree="#cc2f5a2a", tree_edge="#ff1f3d1c"),
    "town": dict(floor="#ff34373c", land="#ff6a6d72", texture=None, fence="wall", fence_color="#ff9a9ea4",
                 decor=("building", "building", "car", "tree"), tree="#cc3d6b30", tree_edge="#ff23401b"),
    "works": dict(floor="#ff5d6066", land="#ff7a6a4f", texture="gravel.png", fence="tallwall", fence_color="#ff9a6b4f",
                  decor=("tank", "building", "crate"), tree="#cc56663a", tree_edge="#ff333d22"),
    "harbour": dict(floor="#ff44474c", land="#ff2a5a86", texture=None, fence="wall", fence_color="#ffb0b3b8",
                    decor=("container", "container", "container"), tree="#cc2f5a2a", tree_edge="#ff1f3d1c"),
    "desert": dict(floor="#ff8c7a5c", land="#ffc2a878", texture="sand.png", fence="wall", fence_color="#ffa08868",
                   decor=("rock", "cactus", "rock"), tree="#cc5f8a3a", tree_edge="#ff3a5a22"),
    "snow": dict(floor="#ff8d949c", land="#ffe6ebf0", texture="snow.png", fence="wall", fence_color="#ff6c7680",
                 decor=("pine", "pine", "building"), tree="#dd1f4a32", tree_edge="#ff10301e"),
    "farm": dict(floor="#ff6e5f48", land="#ff8a9a40", texture=None, fence="wall", fence_color="#ff7a5a3a",
                 decor=("field", "barn", "tree"), tree="#cc3f6a2a", tree_edge="#ff25401a"),
    "autumn": dict(floor="#ff3e3a38", land="#ff6b7a3a", texture="turf.png", fence="wall", fence_color="#ff8a8d91",
                   decor=("tree", "tree", "building"), tree="#ddb8602a", tree_edge="#ff703a18"),
    "airfield": dict(floor="#ff6a6d70", land="#ff5a7f40", texture="turf.png", fence="wall", fence_color="#ffc8c8c8",
                     decor=("hangar", "tree"), tree="#cc2f5a2a", tree_edge="#ff1f3d1c"),
    "night": dict(floor="#ff26282c", land="#ff202a22", texture=None, fence="tallwall", fence_color="#ff6b4a3a",
                  decor=("building", "building", "tree"), tree="#cc1f3a1c", tree_edge="#ff0f200e"),
}

CAR_COLOURS = ("#ff8c2a2a", "#ff2a4c8c", "#ffb0b0b0", "#ff2a6b3a", "#ff202020", "#ffc8a030")
CONTAINER_COLOURS = ("#ff2f6fa0", "#ffb03a2a", "#ff3a8a4a", "#ffc08a2a", "#ff707a84")


class Yard:
    """A fenced yard of W x H px inside a margin of scenery. Layouts draw in yard coordinates,
    optionally mirrored left-right (mx) or top-bottom (my), so one layout gives four looks."""

    def __init__(self, s, w, h):
        self.s = s
        self.w, self.h = w, h
        self.mx, self.my = s.get("mirror", (False, False))
        self.ox = self.oy = MARGIN
        self.theme = THEMES[s["theme"]]
        self.rng = random.Random(s["seed"])
        params = {"maxImpacts": s["lives"], "maxTime": s["time"], "info": s["info"]}
        if s.get("night"):
            params.update(GOALsEnabled=True, maxGoals=s.get("goals", 3))
        self.lv = Level(w + 2 * MARGIN, h + 2 * MARGIN, **params)
        self.map_w = self.lv.width * ml.TILE
        self.map_h = self.lv.height * ml.TILE
        self._surroundings()

    # -- transforms --------------------------------------------------------------------------

    def p(self, x, y):
        return (self.ox + (self.w - x if self.mx else x), self.oy + (self.h - y if self.my else y))

    def pts(self, points):
        return [self.p(x, y) for x, y in points]

    def head(self, deg):
        if self.mx:
            deg = 180 - deg
        if self.my:
            deg = -deg
        return deg % 360

    def rect(self, x, y, w, h):
        """A yard rectangle as the map's top-left corner and size."""
        (ax, ay), (bx, by) = self.p(x, y), self.p(x + w, y + h)
        return min(ax, bx), min(ay, by), abs(bx - ax), abs(by - ay)

    def box(self, x, y, w, h):
        return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]

    # -- the yard itself ---------------------------------------------------------------------

    def _surroundings(self):
        t, lv, rng = self.theme, self.lv, self.rng
        lv.ground(0, 0, self.map_w, self.map_h, color=t["land"], name="ground")
        if t["texture"]:
            lv._add("asphalt", {"type": "asphalt", "x": 0, "y": 0, "width": self.map_w, "height": self.map_h,
                                "properties": lv._props(color=("color", "#ffffffff"),
                                                        texture=("file", ART_REF + t["texture"]))})
        if self.s["theme"] == "harbour":
            # A quay: the yard stands on concrete with the water round it.
            lv.ground(self.ox - 120, self.oy - 120, self.w + 240, self.h + 240, color="#ff7d8086")
        if self.s["theme"] == "farm":
            for k in range(0, self.map_w, 160):
                lv.ground(k, 0, 80, self.map_h, color="#ff9aa848" if (k // 160) % 2 else "#ff7a8a38")
        lv.ground(self.ox, self.oy, self.w, self.h, color=t["floor"], name="yard")
        self._decorate()
        kind = self.s.get("fence", t["fence"])
        corners = [(self.ox, self.oy), (self.ox + self.w, self.oy), (self.ox + self.w, self.oy + self.h),
                   (self.ox, self.oy + self.h)]
        lv._polyline("buildings", kind, corners, closed=True, color=("color", t["fence_color"]),
                     thickness=("float", 24.0))

    def _decorate(self):
        """Scenery in the margin, clear of the fence."""
        rng = self.rng
        m = MARGIN
        spots = []
        for x in range(40, self.map_w - 200, 260):
            spots.append((x + rng.randint(0, 60), 30 + rng.randint(0, 30), "h"))
            spots.append((x + rng.randint(0, 60), self.map_h - m + 40 + rng.randint(0, 30), "h"))
        for y in range(m, self.map_h - m - 200, 260):
            spots.append((30 + rng.randint(0, 20), y + rng.randint(0, 60), "v"))
            spots.append((self.map_w - m + 40 + rng.randint(0, 20), y + rng.randint(0, 60), "v"))
        for x, y, side in spots:
            self._thing(rng.choice(self.theme["decor"]), x, y, side)

    def _thing(self, kind, x, y, side):
        lv, rng, t = self.lv, self.rng, self.theme
        room = MARGIN - 80
        if kind in ("tree", "pine", "cactus"):
            r = rng.randint(40, 80) if kind != "cactus" else rng.randint(20, 34)
            cx, cy = x + r + 10, y + r + 10
            n = 8 if kind != "pine" else 12
            pts = []
            for k in range(n):
                rr = r if kind != "pine" or k % 2 == 0 else r * 0.6
                a = 2 * math.pi * k / n
                pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
            colour = t["tree"] if kind != "cactus" else "#ff4f7a38"
            lv._polygon("propsOverlay", "polyOutlined", pts, color=("color", colour),
                        lineColor=("color", t["tree_edge"]), thickness=("float", 4.0))
        elif kind in ("building", "barn", "hangar"):
            w = rng.randint(170, 240) if side == "h" else rng.randint(120, room)
            h = rng.randint(120, room) if side == "h" else rng.randint(170, 240)
            hue = rng.choice((0.0, 0.05, 0.1, 0.55, 0.6, 0.8)) if kind != "barn" else 0.98
            bri = -0.35 if self.s["theme"] == "night" else 0.0
            lv._add("buildings", {"type": "scalableBuilding", "x": x, "y": y, "width": w, "height": h,
                                  "properties": lv._props(_hue=("float", hue), _bri=("float", bri),
                                                          collisionMarginH=("int", 16))})
        elif kind in ("car", "container", "crate"):
            colours = CAR_COLOURS if kind == "car" else CONTAINER_COLOURS
            long_, short = {"car": (116, 50), "container": (186, 60), "crate": (60, 60)}[kind]
            w, h = (long_, short) if side == "h" else (short, long_)
            for k in range(2 if kind != "crate" else 3):
                dx, dy = ((0, k * (short + 14)) if side == "h" else (k * (short + 14), 0))
                lv._polygon("buildings", "polyBuilding", self.box(x + dx, y + dy, w, h),
                            color=("color", rng.choice(colours)))
        elif kind == "tank":
            r = rng.randint(50, 90)
            pts = [(x + r + r * math.cos(a / 8 * math.pi), y + r + r * math.sin(a / 8 * math.pi)) for a in range(16)]
            lv._polygon("buildings", "polyBuilding", pts, color=("color", "#ffa0a4a8"))
        elif kind == "rock":
            r = rng.randint(30, 70)
            pts = [(x + r + r * (0.7 + 0.3 * rng.random()) * math.cos(a * math.pi / 4),
                    y + r + r * (0.7 + 0.3 * rng.random()) * math.sin(a * math.pi / 4)) for a in range(8)]
            lv._polygon("buildings", "polyBuilding", pts, color=("color", "#ff8a7a66"))
        elif kind == "field":
            w, h = (220, room) if side == "h" else (room, 220)
            lv._add("asphalt", {"type": "asphalt", "x": x, "y": y, "width": w, "height": h,
                                "properties": lv._props(color=("color", rng.choice(("#ffb0a040", "#ff6a8a30"))))})

    # -- things in the yard ------------------------------------------------------------------

    def paint(self, points, color=ml.WHITE, thickness=4):
        self.lv.paint(self.pts(points), color, thickness)

    def edge(self, kind, points):
        """A lane edge: painted, kerbed, walled, tall-walled or coned."""
        if kind == "paint":
            self.paint(points)
        elif kind == "curb":
            self.lv.curb(self.pts(points))
        elif kind in ("wall", "tallwall"):
            self.lv.wall(self.pts(points), tall=kind == "tallwall", thickness=20)
        elif kind == "hedge":
            # A hedge: drawn green above the rig, solid through an invisible static body.
            (x0, y0), (x1, y1) = points[0], points[-1]
            a = self.pts([(x0, y0 - 14), (x1, y1 - 14), (x1, y1 + 14), (x0, y0 + 14)] if y0 == y1 else
                         [(x0 - 14, y0), (x0 + 14, y0), (x1 + 14, y1), (x1 - 14, y1)])
            self.lv._polygon("buildings", "static", a)
            self.lv._polygon("propsOverlay", "polyOutlined", a, color=("color", "#ff3f6a2a"),
                             lineColor=("color", "#ff22401a"), thickness=("float", 3.0))
        elif kind == "cones":
            (x0, y0), (x1, y1) = points[0], points[-1]
            n = max(1, int(math.hypot(x1 - x0, y1 - y0) // 90))
            for i in range(n + 1):
                self.cone(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n)

    def cone(self, x, y):
        self.lv.cone(*self.p(x, y))

    def prop(self, x, y, w, h, mode="dynamic", mass=30.0, color="#ff9a7a4f", round_=False):
        rx, ry, rw, rh = self.rect(x - w / 2, y - h / 2, w, h)
        obj = {"type": "prop", "x": rx, "y": ry, "width": rw, "height": rh,
               "properties": self.lv._props(color=("color", color), mass=("float", mass),
                                            **({"mode": ("string", mode)} if mode != "dynamic" else {}))}
        if round_:
            obj["ellipse"] = True
        self.lv._add("props", obj)

    def block(self, x, y, w, h, color=ml.CONCRETE):
        self.lv.block(self.pts(self.box(x, y, w, h)), color)

    def parked_trailer(self, cx, cy, length, vertical):
        """A parked trailer, a low block the rig must not touch."""
        w, h = (66, length) if vertical else (length, 66)
        self.block(cx - w / 2, cy - h / 2, w, h, color=self.rng.choice(("#ffc8c8c8", "#ffb0b8c0", "#ffd0c0a0")))

    def building(self, x, y, w, h, hue=0.0, margin=16):
        rx, ry, rw, rh = self.rect(x, y, w, h)
        bri = -0.3 if self.s.get("night") else 0.0
        self.lv._add("buildings", {"type": "scalableBuilding", "x": rx, "y": ry, "width": rw, "height": rh,
                                   "properties": self.lv._props(_hue=("float", hue), _bri=("float", bri),
                                                                collisionMarginH=("int", margin))})

    def ground(self, x, y, w, h, color):
        rx, ry, rw, rh = self.rect(x, y, w, h)
        self.lv.ground(rx, ry, rw, rh, color)

    def picture(self, x, y, w, h, image, hue=0.0):
        rx, ry, rw, rh = self.rect(x, y, w, h)
        props = {"image": ("file", ART_REF + image)}
        if hue:
            props["_hue"] = ("float", hue)
        self.lv._add("asphalt", {"type": "picture", "x": rx, "y": ry, "width": rw, "height": rh,
                                 "properties": self.lv._props(**props)})

    def light(self, x, y, radius=280, energy=1.0):
        self.lv.light(*self.p(x, y), radius=radius, energy=energy)

    def coin(self, x, y):
        self.lv.coin(*self.p(x, y))

    def gate(self, x, y, w, h):
        self.lv.gate(*self.rect(x, y, w, h))

    def rig(self, x, y, heading):
        s = self.s
        mx, my = self.p(x, y)
        self.lv.rig(mx, my, self.head(heading), s["feet"], axles=s["axles"], truck=s["truck"],
                    truck_hue=s.get("truck_hue", 0.0), trailer_hue=s.get("trailer_hue", 0.0))

    def bay(self, cx, cy, heading, breadth, direct=False, length=None):
        # The game sizes a bay from the trailer's name, (18 + feet) ft; the odd 1, 7 and 13 ft
        # trailers are longer than their names, so their bays get a length of their own.
        if length is None and ml.bay_length(self.s["feet"]) < rig_length(self.s):
            length = round(rig_length(self.s) + 60)
        mx, my = self.p(cx, cy)
        self.lv.bay(mx, my, self.head(heading), self.s["feet"], breadth=breadth, direct=direct, length=length)

    def lamps(self, points):
        if self.s.get("night"):
            for x, y in points:
                self.light(x, y, 300, 0.9)

    def map_point(self, x, y):
        return [round(v) for v in self.p(x, y)]


def extras(y, s):
    """What every layout may add: a painted sign, warning stripes and props the level's row asks for."""
    for item in s.get("props", ()):
        kind, x, yy = item[0], item[1], item[2]
        if kind == "crate":
            y.prop(x, yy, 44, 44, mass=30.0)
        elif kind == "barrel":
            y.prop(x, yy, 30, 30, mass=20.0, color="#ff2f6fa0", round_=True)
        elif kind == "cone":
            y.cone(x, yy)
        elif kind == "bollard":
            y.prop(x, yy, 24, 24, mode="static", color="#ffd8b020", round_=True)
        elif kind == "pillar":
            y.prop(x, yy, 40, 40, mode="kinematic", color="#ff707478")
        elif kind == "pallet":
            y.prop(x, yy, 60, 40, mass=15.0, color="#ffb08a50")
    for x, yy in s.get("signs", ()):
        y.picture(x - 40, yy - 40, 80, 80, "sign.png")
    for x, yy, w, h in s.get("hatch", ()):
        y.picture(x, yy, w, h, "hatch.png")


# ---------------------------------------------------------------------------------------------
# Layouts. Each takes a level's row and returns its Yard; yard x grows east, y south, and the
# rig starts facing east unless a mirror turns the yard.

def forward(s):
    """Drive forward into a bay ahead, dy to the side, through an optional funnel of cones."""
    L, bl = rig_length(s), ml.bay_length(s["feet"])
    run = s.get("run", 500)
    # Room beyond the bay: a first-timer at full gas needs a while to stop.
    beyond = s.get("beyond", 360)
    w = 140 + L + run + bl + beyond
    h = s.get("h", 800)
    y = Yard(s, w, h)
    yc = h / 2
    dy = s.get("dy", 0)
    y.rig(140 + tail(s["feet"]), yc, 0)
    bx = w - beyond - bl / 2
    y.bay(bx, yc + dy, 0, s["breadth"], direct=s.get("direct", True))
    for x in range(200, int(w) - 200, 320):
        y.paint([(x, 80), (x + 160, 80)], ml.YELLOW, 3)
    if s.get("funnel"):
        f = s["funnel"]
        y.edge("cones", [(bx - bl / 2 - 260, yc + dy - f), (bx + bl / 2, yc + dy - s["breadth"] / 2 - 24)])
        y.edge("cones", [(bx - bl / 2 - 260, yc + dy + f), (bx + bl / 2, yc + dy + s["breadth"] / 2 + 24)])
    y.lamps([(140, yc - 200), (w / 2, yc + 250), (bx, yc + dy - 200)])
    extras(y, s)
    return y


def straight(s):
    """Back straight (dy > 0: offset) into a bay behind the rig, down a lane lined with s['edge']."""
    L, bl, tl = rig_length(s), ml.bay_length(s["feet"]), tail(s["feet"])
    gap = s.get("gap", 300)
    ahead = s.get("ahead", 420)
    w = 120 + bl + gap + tl + ahead
    dy = s.get("dy", 0)
    lane = s.get("lane")
    h = s.get("h", max(760, (lane or 0) + abs(dy) + 500))
    y = Yard(s, w, h)
    yc = h / 2 - dy / 2
    bx = 120 + bl / 2
    y.bay(bx, yc + dy, 0, s["breadth"], direct=s.get("direct", False))
    a = s.get("angle", 0)
    ox = 120 + bl + gap + tl
    y.rig(ox, yc + s.get("start_dy", 0), a)
    if lane:
        top = min(yc, yc + dy) - lane / 2
        bottom = max(yc, yc + dy) + lane / 2
        end = 120 + bl + gap * s.get("lane_len", 0.8)
        kind = s.get("edge", "paint")
        y.edge(kind, [(60, top), (end, top)])
        y.edge(kind, [(60, bottom), (end, bottom)])
        if kind != "paint":
            y.paint([(60, top - 2), (60, bottom + 2)], ml.YELLOW, 3)
    else:
        y.paint([(60, yc + dy - s["breadth"] / 2 - 40), (60, yc + dy + s["breadth"] / 2 + 40)], ml.YELLOW, 3)
    if s.get("back_wall"):
        y.edge(s["back_wall"], [(40, yc + dy - 160), (40, yc + dy + 160)])
    y.lamps([(bx, yc + dy - 220), (ox, yc - 220), (w - 120, yc + 200)])
    extras(y, s)
    return y


def alley(s):
    """Pull past an alley on the left and back 90 degrees into it; s['sides'] makes its walls."""
    L, bl, tl = rig_length(s), ml.bay_length(s["feet"]), tail(s["feet"])
    aw = s.get("alley", 170)
    # The alley runs 80 px deeper than the bay, so its end wall stands clear of the trailer's tail.
    depth = bl + 80
    setup = s.get("road", 520)
    lead = s.get("lead", 200)
    xa = 120 + L + lead
    w = xa + L * s.get("pull", 1.5) + 260
    mouth = depth + 30
    h = mouth + setup
    y = Yard(s, w, h)
    back = mouth - depth
    sides = s.get("sides", "building")
    a0, a1 = xa - aw / 2, xa + aw / 2
    if sides == "building":
        y.building(0, 0, a0 + 8, mouth + 8, hue=s.get("hue", 0.08))
        y.building(a1 - 8, 0, w - a1 + 8, mouth + 8, hue=s.get("hue", 0.08))
    elif sides == "block":
        y.block(0, 0, a0, mouth)
        y.block(a1, 0, w - a1, mouth)
    elif sides in ("wall", "tallwall", "curb", "hedge"):
        y.edge(sides, [(a0, back), (a0, mouth)])
        y.edge(sides, [(a1, back), (a1, mouth)])
        y.edge(sides if sides != "hedge" else "wall", [(a0, back), (a1, back)])
        y.ground(0, 0, a0 - 10, mouth - 10, "#ff4f7a38") if sides == "hedge" else None
    elif sides == "trailers":
        # Parked trailers either side of the alley, in the neighbouring slots.
        for k in (-2, -1, 1, 2):
            cx = xa + k * (aw + 10)
            y.parked_trailer(cx, back + 30 + 410 / 2, 410, True)
        y.paint([(a0, back), (a0, mouth)])
        y.paint([(a1, back), (a1, mouth)])
    y.paint([(a0, back), (a1, back)], ml.YELLOW, 4)
    y.paint([(40, mouth + setup * 0.5), (w - 40, mouth + setup * 0.5)], ml.YELLOW, 3)
    y.ground(a0 + 4, back, aw - 8, depth, s.get("alley_floor", ml.CONCRETE))
    y.bay(xa, back + 60 + bl / 2, 90, s["breadth"], direct=s.get("direct", False))
    y.rig(120 + tl, mouth + setup * s.get("lane_at", 0.45), 0)
    # Props by the alley's mouth, placed from its corners: (kind, dx out from the corner, dy below the mouth).
    for kind, dx, dy in s.get("mouth_props", ()):
        extras(y, {"props": [(kind, (a0 - dx) if dx > 0 else (a1 - dx), mouth + dy)]})
    y.lamps([(xa, back + 40), (xa - 500, mouth + 100), (xa + 500, mouth + 100), (200, h - 100)])
    extras(y, s)
    return y


def angle(s):
    """Back at 45 degrees into a slot on the left of the set-up lane."""
    L, bl, tl = rig_length(s), ml.bay_length(s["feet"]), tail(s["feet"])
    breadth = s["breadth"]
    slot = breadth + 30
    depth = bl + 20
    a = math.radians(45)
    u = (math.cos(a), math.sin(a))        # out of the slot, towards the lane
    n = (-u[1], u[0])
    mouth_y = depth * u[1] + 60
    setup = s.get("road", 560)
    h = mouth_y + setup
    xm = 120 + L + s.get("lead", 360)
    w = xm + L * 1.9 + 260
    y = Yard(s, w, h)
    backc = (xm - u[0] * depth, mouth_y - u[1] * depth)
    step = slot / u[1]
    for k in range(-2, 3):
        for e in (-1, 1):
            p0 = (backc[0] + k * step + n[0] * e * slot / 2, backc[1] + n[1] * e * slot / 2)
            t = (mouth_y - p0[1]) / u[1]
            y.paint([p0, (p0[0] + u[0] * t, p0[1] + u[1] * t)])
        if k and abs(k) in s.get("parked", ()):
            c = (backc[0] + k * step + u[0] * depth / 2, backc[1] + u[1] * depth / 2)
            hl, hw = 200, 33
            y.lv.block(y.pts([(c[0] + u[0] * dl + n[0] * dw, c[1] + u[1] * dl + n[1] * dw)
                              for dl, dw in ((-hl, -hw), (hl, -hw), (hl, hw), (-hl, hw))]), "#ffc0c4c8")
    y.paint([(40, mouth_y), (w - 40, mouth_y)], ml.YELLOW, 3)
    centre = (backc[0] + u[0] * (bl / 2 + 10), backc[1] + u[1] * (bl / 2 + 10))
    y.bay(centre[0], centre[1], 45, breadth, direct=s.get("direct", False))
    y.rig(120 + tl, mouth_y + setup * 0.45, 0)
    y.lamps([(xm, mouth_y + 60), (xm + 600, mouth_y + 200), (300, h - 120)])
    extras(y, s)
    return y


def parallel(s):
    """Parallel park: pull past a space beside the kerb and back the whole rig into it, between
    whatever s['ends'] puts at its ends (parked trailers, crates and barrels, cones)."""
    L, tl = rig_length(s), tail(s["feet"])
    breadth = s["breadth"]
    # A space of `room` rig lengths: the trailer goes in deep, then the tractor swings in behind it.
    space = L * s.get("room", 1.8)
    kerb_y = 160
    space_y = kerb_y + 12 + breadth / 2
    lane_y = space_y + breadth + s.get("lane_gap", 20)
    # Room on the far side of the lane for the tractor's nose as it swings out.
    h = lane_y + s.get("road", 420)
    parked = 420
    x0 = 140 + parked + 30
    front = x0 + space
    ox = front + s.get("start_gap", 60) + tl
    w = ox + nose(s["truck"]) + s.get("ahead", 360)
    y = Yard(s, w, h)
    # The pavement behind the kerb.
    y.ground(0, 0, w, kerb_y, "#ff8a8d90")
    y.lv.curb(y.pts([(24, kerb_y), (w - 24, kerb_y)]))
    far = lane_y + breadth / 2 + 40
    y.paint([(60, far), (w - 60, far)], ml.YELLOW, 3)
    ends = s.get("ends", "trailers")
    for cx in (x0 - 30 - parked / 2, front + 30 + parked / 2):
        if ends == "trailers":
            y.parked_trailer(cx, space_y, parked, False)
        elif ends == "props":
            for k in range(-2, 3):
                kind = "crate" if k % 2 == 0 else "barrel"
                y.prop(cx + k * 70, space_y, *((44, 44) if kind == "crate" else (30, 30)),
                       **({"mass": 30.0} if kind == "crate" else {"mass": 20.0, "color": "#ff2f6fa0", "round_": True}))
        elif ends == "wall" and cx < x0:
            y.edge("wall", [(x0 - 30, kerb_y + 10), (x0 - 30, space_y + breadth / 2 + 10)])
        elif ends == "wall":
            y.parked_trailer(cx, space_y, parked, False)
        elif ends == "cones":
            for k in range(-1, 2):
                y.cone(cx + k * 60 + (parked / 2 - 40) * (1 if cx < x0 else -1), space_y - breadth / 4)
                y.cone(cx + k * 60 + (parked / 2 - 40) * (1 if cx < x0 else -1), space_y + breadth / 4)
    # The space's painted ends.
    y.paint([(x0, kerb_y + 4), (x0, space_y + breadth / 2)])
    y.paint([(front, kerb_y + 4), (front, space_y + breadth / 2)])
    y.bay(x0 + space / 2, space_y, 0, breadth, direct=s.get("direct", False), length=round(space))
    y.rig(ox, lane_y, 0)
    y.lamps([(x0 + space / 2, kerb_y + 40), (ox, lane_y + 200), (140, h - 120)])
    extras(y, s)
    return y


def dock(s):
    """Back up to one of a row of dock doors; the neighbours are taken."""
    L, bl, tl = rig_length(s), ml.bay_length(s["feet"]), tail(s["feet"])
    breadth = s["breadth"] + DOCK_EXTRA
    pitch = breadth + s.get("spare", 70)
    doors = 7
    apron = s.get("road", 560) + 60
    face = 200
    w = max(120 + L + 300 + pitch * doors, 120 + L * 2.6 + 260)
    h = face + bl + 60 + apron
    y = Yard(s, w, h)
    y.building(0, -16, w, face + 16, hue=s.get("hue", 0.58), margin=0)
    x_first = w / 2 - pitch * (doors - 1) / 2
    target = s.get("door", 3)
    taken = s.get("taken", (2, 4))
    for k in range(doors):
        cx = x_first + k * pitch
        y.paint([(cx - pitch / 2, face), (cx - pitch / 2, face + bl * 0.5)], ml.YELLOW, 3)
        if k in taken:
            y.parked_trailer(cx, face + 20 + 205, 410, True)
        y.lamps([(cx, face + 20)] if k == target else [])
    y.paint([(x_first + (doors - 0.5) * pitch, face), (x_first + (doors - 0.5) * pitch, face + bl * 0.5)],
            ml.YELLOW, 3)
    for k in s.get("bumpers", ()):
        cx = x_first + k * pitch
        y.edge("wall", [(cx - pitch / 2, face), (cx - pitch / 2, face + 110)])
    tx = x_first + target * pitch
    # The bay starts a little out from the dock face, so the trailer's tail stops short of it.
    y.bay(tx, face + 50 + bl / 2, 90, breadth, direct=s.get("direct", True))
    y.rig(120 + tl, face + bl + 60 + apron * s.get("lane_at", 0.4), 0)
    y.lamps([(300, h - 120), (w - 300, h - 120)])
    extras(y, s)
    return y


def _fillet(points, radius, step=24):
    """A centre line through the corner points with each corner rounded to the radius."""
    out = [points[0]]
    for i in range(1, len(points) - 1):
        p0, p1, p2 = points[i - 1], points[i], points[i + 1]
        d0 = (p1[0] - p0[0], p1[1] - p0[1])
        d1 = (p2[0] - p1[0], p2[1] - p1[1])
        l0, l1 = math.hypot(*d0), math.hypot(*d1)
        d0, d1 = (d0[0] / l0, d0[1] / l0), (d1[0] / l1, d1[1] / l1)
        turn = math.atan2(d0[0] * d1[1] - d0[1] * d1[0], d0[0] * d1[0] + d0[1] * d1[1])
        cut = min(radius * math.tan(abs(turn) / 2), l0 / 2, l1 / 2)
        r = cut / math.tan(abs(turn) / 2) if turn else 0
        a = (p1[0] - d0[0] * cut, p1[1] - d0[1] * cut)
        out.append(a)
        if r:
            side = 1 if turn > 0 else -1
            c = (a[0] - d0[1] * r * side, a[1] + d0[0] * r * side)
            start = math.atan2(a[1] - c[1], a[0] - c[0])
            n = max(2, int(abs(turn) * r / step))
            for k in range(1, n + 1):
                t = start + turn * k / n
                out.append((c[0] + r * math.cos(t), c[1] + r * math.sin(t)))
    out.append(points[-1])
    return out


def _offset(line, d):
    out = []
    for i, (x, y) in enumerate(line):
        a = line[max(0, i - 1)]
        b = line[min(len(line) - 1, i + 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        l = math.hypot(dx, dy) or 1
        out.append((x - dy / l * d, y + dx / l * d))
    return out


def _resample(line, spacing):
    """Points every spacing px along a polyline."""
    out, left = [line[0]], spacing
    for a, b in zip(line, line[1:]):
        seg = math.hypot(b[0] - a[0], b[1] - a[1])
        t = left
        while t <= seg:
            out.append((a[0] + (b[0] - a[0]) * t / seg, a[1] + (b[1] - a[1]) * t / seg))
            t += spacing
        left = t - seg
    return out


def sbend(s):
    """A kerbed road with bends, driven forward, into a bay at its end (or backed along it)."""
    L, bl, tl = rig_length(s), ml.bay_length(s["feet"]), tail(s["feet"])
    rw = s.get("road", 300)
    jog = s.get("jog", 500)
    leg_len = s.get("leg", 700)
    lead = tl + 200
    h = 200 + jog + 400 + (jog if s.get("double") else 0)
    corners = [(0, 200), (lead + leg_len, 200), (lead + leg_len, 200 + jog)]
    if s.get("double"):
        corners += [(lead + leg_len * 2, 200 + jog), (lead + leg_len * 2, 200 + 2 * jog)]
    end_x = corners[-1][0] + leg_len + bl + 200
    corners.append((end_x, corners[-1][1]))
    w = end_x
    y = Yard(s, w, h)
    # Open country either side of the road.
    y.ground(0, 0, w, h, y.theme["land"])
    line = _fillet(corners, s.get("radius", 260))
    left, right = _offset(line, -rw / 2), _offset(line, rw / 2)
    # The road as one quad a stretch: each is convex, so it fills cleanly.
    for k in range(len(line) - 1):
        y.lv.ground_polygon(y.pts([left[k], left[k + 1], right[k + 1], right[k]]), ml.ASPHALT)
    y.paint(line, ml.YELLOW, 3)
    kind = s.get("edge", "curb")
    y.edge(kind, left) if kind != "cones" else None
    y.edge(kind, right) if kind != "cones" else None
    if kind == "cones":
        for pts in (left, right):
            for p in _resample(pts, 90):
                y.cone(*p)
    end_y = corners[-1][1]
    if s.get("reverse"):
        # Facing on along the road, the trailer behind: the whole S is backed.
        y.rig(end_x - 100 - nose(s["truck"]), end_y, 0)
        y.bay(60 + bl / 2, 200, 0, s["breadth"], direct=True)
    else:
        y.rig(tl + 90, 200, 0)
        y.bay(end_x - 100 - bl / 2, end_y, 0, s["breadth"], direct=True)
    y.lamps([p for p in line[::10]])
    extras(y, s)
    return y


def maze(s):
    """A maze of cells cell px square, walls of s['walls']; the bay in the far cell."""
    cols, rows = s.get("cells", (4, 3))
    c = s.get("cell", 620)
    w, h = cols * c, rows * c
    y = Yard(s, w, h)
    rng = random.Random(s["seed"] * 7 + 1)
    # A spanning tree of the cells (depth first), then a few extra openings so there are loops.
    open_ = set()
    seen = {(0, 0)}
    stack = [(0, 0)]
    while stack:
        cx, cy = stack[-1]
        nbrs = [(cx + dx, cy + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
                if 0 <= cx + dx < cols and 0 <= cy + dy < rows and (cx + dx, cy + dy) not in seen]
        if not nbrs:
            stack.pop()
            continue
        n = rng.choice(nbrs)
        open_.add(frozenset(((cx, cy), n)))
        seen.add(n)
        stack.append(n)
    for _ in range(s.get("loops", 2)):
        cx, cy = rng.randrange(cols - 1), rng.randrange(rows)
        open_.add(frozenset(((cx, cy), (cx + 1, cy))))
    kind = s.get("walls", "wall")
    for cx in range(cols):
        for cy in range(rows):
            if cx + 1 < cols and frozenset(((cx, cy), (cx + 1, cy))) not in open_:
                y.edge(kind, [((cx + 1) * c, cy * c), ((cx + 1) * c, (cy + 1) * c)])
            if cy + 1 < rows and frozenset(((cx, cy), (cx, cy + 1))) not in open_:
                y.edge(kind, [(cx * c, (cy + 1) * c), ((cx + 1) * c, (cy + 1) * c)])
    # Posts at the wall ends keep the rig from cutting a corner through a gap in a line.
    bl = ml.bay_length(s["feet"])
    gx, gy = s.get("goal", (cols - 1, rows - 1))
    y.rig(c / 2 + tail(s["feet"]) / 2 - 40, c / 2, 0)
    vertical = s.get("goal_vertical", True)
    y.bay(gx * c + c / 2, gy * c + c / 2, 90 if vertical else 0, s["breadth"], direct=s.get("direct", False))
    for cx in range(cols):
        for cy in range(rows):
            if (cx + cy) % 2 == 0:
                y.lamps([(cx * c + c / 2, cy * c + c / 2)])
    extras(y, s)
    return y


def slalom(s):
    """Barriers from alternate sides of a long yard: weave through the gaps, into the bay."""
    L, bl, tl = rig_length(s), ml.bay_length(s["feet"]), tail(s["feet"])
    n = s.get("gates", 3)
    pitch = s.get("pitch", 600)
    gap = s.get("gap", 420)
    h = s.get("h", 1100)
    lead = tl + 240
    w = lead + pitch * n + bl + 320
    y = Yard(s, w, h)
    kind = s.get("walls", "wall")
    for k in range(n):
        x = lead + pitch * (k + 0.5)
        if k % 2 == 0:
            y.edge(kind, [(x, 0), (x, h - gap)])
            y.prop(x, h - gap, 40, 40, mode="kinematic", color="#ffe0a020", round_=True)
        else:
            y.edge(kind, [(x, gap), (x, h)])
            y.prop(x, gap, 40, 40, mode="kinematic", color="#ffe0a020", round_=True)
    y.rig(tl + 60, s.get("start_y", h - gap / 2), 0)
    end_y = (h - gap / 2) if n % 2 == 0 else gap / 2
    y.bay(w - 120 - bl / 2, s.get("bay_y", end_y if not s.get("bay_mid") else h / 2), 0, s["breadth"],
          direct=s.get("direct", True))
    y.lamps([(lead + pitch * k, h / 2) for k in range(n + 1)])
    extras(y, s)
    return y


def coins(s):
    """Collect the coins on the run-out ahead, then back through the opened gate into the bay."""
    L, bl, tl = rig_length(s), ml.bay_length(s["feet"]), tail(s["feet"])
    run = s.get("run", 900)
    w = 120 + bl + 200 + tl + run + 620
    h = s.get("h", 800)
    y = Yard(s, w, h)
    yc = h / 2
    bx = 120 + bl / 2
    y.bay(bx, yc, 0, s["breadth"], direct=s.get("direct", True))
    gx = 120 + bl + 60
    y.gate(gx, yc - 200, 28, 400)
    # The pocket's walls run back to the fence: the gate is the only way in.
    y.edge(s.get("edge", "wall"), [(0, yc - 200), (gx, yc - 200)])
    y.edge(s.get("edge", "wall"), [(0, yc + 200), (gx, yc + 200)])
    ox = 120 + bl + 200 + tl
    y.rig(ox, yc, 0)
    n = s.get("coins", 3)
    weave = s.get("weave", 0)
    for k in range(n):
        cx = ox + 140 + (run - 140) * (k + 1) / n
        y.coin(cx, yc + (weave if k % 2 else -weave))
    y.lamps([(bx, yc - 220), (ox, yc + 200), (w - 200, yc - 200)])
    extras(y, s)
    return y


class Legacy:
    """A level kept from the first campaign, drawn by tools/make_levels.py."""

    def __init__(self, s):
        self.lv = getattr(ml, s["make"])()


LAYOUTS = {"legacy": Legacy, "forward": forward, "straight": straight, "alley": alley, "angle": angle,
           "dock": dock, "parallel": parallel, "sbend": sbend, "maze": maze, "slalom": slalom, "coins": coins}


def build(s):
    y = LAYOUTS[s["layout"]](s)
    return y


# ---------------------------------------------------------------------------------------------
# The packs. Each row: layout, trailer feet and axle letter, what the level teaches (for
# docs/campaign.md), the information text the player reads, and the layout's numbers.

def L(layout, feet, axles, teach, info, **kw):
    return dict(layout=layout, feet=feet, axles=axles, teach=teach, info=info, **kw)


NORMAL_LEVELS = [
    # First moves.
    L("legacy", 28, "a", "First move: back the 28 ft trailer straight into the bay behind it, grass either side.",
      "", make="normal_0"),
    L("forward", 28, "a", "Steering forward: the bay is off to one side.",
      "The bay is off to the right.\nSteer over early and straighten up before you stop.", breadth=115, dy=180,
      h=1100, theme="town", mark="breather"),
    L("legacy", 40, "a", "A first taste of the 90 degree back: a wide gap between two warehouses, five lives.",
      "", make="normal_2"),
    # First straight backs.
    L("straight", 28, "a", "First straight back: the bay right behind the trailer.",
      "Now in reverse!\nBack straight down into the bay behind you. Small steering moves only.",
      breadth=125, gap=220, theme="meadow", signs=[(60, 120)]),
    L("straight", 28, "a", "A longer straight back between painted lines.",
      "A longer way back this time.\nIf the trailer drifts, steer the other way from where you want it to go.",
      breadth=115, gap=420, lane=220, theme="desert"),
    L("straight", 35, "b", "Straight back from a crooked start.",
      "You start a little crooked.\nStraighten the trailer first, then back in.", breadth=110, gap=380, angle=5,
      theme="snow"),
    L("straight", 35, "b", "Straight back from a start off the bay's line.",
      "The bay is not quite behind you.\nEase the trailer across while it is still far from the bay.", breadth=110,
      gap=420, start_dy=45, theme="autumn"),
    # A breather.
    L("forward", 40, "b", "A breather: a 40 ft trailer driven forward round a wide swing.",
      "A longer trailer. Going forward it cuts the corner:\nswing wide.", breadth=120, dy=220, run=600, h=1000,
      theme="harbour", mirror=(False, True), mark="breather"),
    # Kerbs.
    L("straight", 35, "b", "Kerbs: a lane lined with kerbs that cost speed and a life.",
      "Kerbs halve your speed and cost a life.\nKeep the wheels off them.", breadth=105, gap=420, lane=200,
      edge="curb", theme="desert"),
    L("straight", 35, "b", "A kerbed lane from a crooked start.",
      "Kerbs again, and you start crooked.\nStraighten up before the kerbs begin.", breadth=105, gap=460, lane=180,
      edge="curb", angle=4, lane_len=0.6, theme="snow"),
    L("sbend", 28, "a", "A kerbed road with two bends, driven forward.",
      "Follow the road. Keep to the middle: the trailer cuts the corners.", breadth=110, road=330, jog=420,
      theme="meadow"),
    L("sbend", 35, "b", "A longer kerbed S-bend with a 35 ft trailer.",
      "A longer trailer cuts the corners further.\nDrive wide round each bend.", breadth=105, road=320, jog=520,
      radius=300, theme="farm", mirror=(False, True)),
    # Offset backs.
    L("straight", 35, "b", "Offset back: one lane over to the left while reversing.",
      "Offset back.\nMove one lane over while you reverse: trailer first, then the tractor follows.", breadth=105,
      gap=440, dy=-140, lane=130, theme="town"),
    L("straight", 35, "b", "Offset back to the other side.",
      "The same again, to the other side.", breadth=105, gap=440, dy=140, lane=130, theme="farm",
      mirror=(False, True)),
    L("straight", 40, "b", "A wider offset with a 40 ft trailer.",
      "Two lanes over.\nStart the move early; long trailers move slowly.", breadth=105, gap=600, dy=-240, lane=120,
      theme="airfield"),
    # Tighter lanes.
    L("straight", 40, "b", "A narrower painted lane and a narrower bay, one lane over.",
      "The bay is narrower now, and a lane over.\nSmall, early corrections beat big late ones.", breadth=100, gap=520,
      dy=110, lane=140,
      theme="town"),
    L("straight", 40, "b", "An offset back in a kerbed lane.",
      "Offset back between kerbs.\nUse the whole lane, but only the lane.", breadth=100, gap=600, dy=110, lane=130,
      edge="curb", theme="harbour"),
    # First 90-degree backs, then a narrower alley.
    L("alley", 28, "a", "First 90 degree back into a wide alley between buildings.",
      "Pull past the alley, then back round into it.\nThe trailer turns the opposite way to the steering.",
      breadth=115, alley=210, road=640, theme="meadow"),
    L("alley", 35, "b", "A 90 degree back with a 35 ft trailer.",
      "Pull well past the alley before you reverse: it gives you room to line up.", breadth=110, alley=200,
      road=600, theme="town"),
    L("alley", 35, "b", "A 90 degree back between low blocks, from the other side.",
      "Same move, mirrored: the alley is on your right now, the blind side.\nTake it slowly.", breadth=110,
      alley=200, road=600, sides="block", theme="works", mirror=(True, False)),
    L("alley", 40, "b", "A 90 degree back between hedges.",
      "Hedges are as hard as walls.\nLine the trailer up with the gap before it gets there.", breadth=108,
      alley=195, road=600, sides="hedge", theme="autumn"),
    L("alley", 40, "b", "A narrower alley and a shorter set-up road.",
      "Less room to line up.\nPull forward a little further before you reverse.", breadth=100, alley=180, road=560,
      theme="works"),
    L("forward", 28, "a", "A breather: forward round crates and pallets.",
      "A break from reversing.\nWeave round the crates: each one you hit costs a life.", breadth=110, dy=-200,
      run=700, theme="airfield",
      props=[("crate", 900, 300), ("crate", 944, 300), ("pallet", 1150, 560), ("crate", 1400, 280)], mark="breather"),
    # Walls and tall walls.
    L("straight", 40, "b", "An offset in a lane between walls.",
      "Walls this time, and a lane over.\nThey do not move: keep the trailer's corners off them.", breadth=100, gap=560,
      dy=-120, lane=150, edge="wall", theme="works"),
    L("alley", 40, "b", "A 90 degree back into an alley of walls.",
      "A walled alley.\nLook at the trailer's rear corners, not the tractor.", breadth=100, alley=185, road=580,
      sides="wall", theme="town"),
    L("straight", 45, "a", "A 45 ft trailer offset in a lane of tall walls.",
      "Tall walls and a 45 ft trailer, a lane over.\nThe longer the trailer, the slower it answers.", breadth=100,
      gap=560, dy=120, lane=160, edge="tallwall", theme="snow"),
    L("alley", 45, "a", "A 90 degree back between tall walls with the 45 ft trailer.",
      "Tall walls either side of the alley.\nPull right past it before you start.", breadth=100, alley=190, road=620,
      sides="tallwall", theme="works", mirror=(False, False)),
    # Longer trailers.
    L("straight", 48, "a", "The 48 ft reefer, offset back.",
      "The 48 ft reefer, a lane over.\nIts axles sit forward, so its tail swings wide.", breadth=100, gap=560,
      dy=-130, lane=150, edge="curb", theme="meadow"),
    L("alley", 48, "a", "A 90 degree back with the 48 ft trailer.",
      "The 48 ft trailer round the corner.\nGive it a long, wide pull.", breadth=108, alley=205, road=700,
      theme="town", pull=1.6),
    L("straight", 53, "c", "The full 53 ft trailer, offset back.",
      "The full 53 ft trailer.\nOffset back one lane between walls: start early, correct gently.", breadth=100,
      gap=640, dy=-130, lane=140, edge="wall", theme="autumn"),
    L("alley", 53, "c", "A 90 degree back with the 53 ft trailer.",
      "The big one round the corner.\nRoom is on your side: use it all.", breadth=100, alley=200, road=660,
      theme="harbour", pull=1.6),
    L("forward", 53, "c", "A breather: the 53 ft trailer forward into a bay across the yard.",
      "Forward with the 53 ft trailer.\nThe trailer follows inside your path: do not cut the corner.", breadth=105,
      dy=300, run=700, theme="desert", mirror=(True, False), mark="breather"),
    # Pups.
    L("straight", 20, "a", "The 20 ft pup offset back: a short trailer swings fast in reverse.",
      "A 20 ft pup, a lane over.\nShort trailers swing fast. Tiny steering moves!", breadth=100, gap=480, dy=130,
      lane=130, edge="wall", theme="snow"),
    L("alley", 20, "a", "The 20 ft pup round a 90 degree back.",
      "The pup round the corner.\nIt turns quickly: catch it early.", breadth=100, alley=180, road=520,
      theme="farm"),
    L("straight", 28, "b", "A 28 ft pup on tandem axles, offset between kerbs.",
      "A 28 ft pup on tandem axles, offset between kerbs.", breadth=100, gap=440, dy=150, lane=130, edge="curb",
      theme="town"),
    L("alley", 28, "c", "A 28 ft pup on three axles into an alley between blocks.",
      "Three axles on a short trailer: it turns quickly and stops turning quickly.", breadth=106, alley=190,
      road=560, sides="block", theme="works"),
    # Axle schemes.
    L("straight", 53, "b", "Axles slid far back: the 53 ft trailer answers slowly.",
      "The axles are slid right back.\nThe trailer answers late: steer early, and wait for it.", breadth=100,
      gap=640, dy=120, lane=120, edge="curb", theme="airfield"),
    L("alley", 40, "d", "Four axles on a 40 ft trailer.",
      "Four axles grip hard.\nThe trailer turns slowly and steadily.", breadth=100, alley=190, road=600,
      theme="meadow"),
    L("alley", 53, "e", "A stiff 53 ft trailer that resists turning.",
      "This trailer resists turning.\nHold the steering longer than you think.", breadth=100, alley=200, road=660,
      theme="town", pull=1.6),
    L("straight", 48, "d", "A four-axle 48 ft trailer, offset back.",
      "Four axles on the 48 ft trailer, between walls: steady but slow.", breadth=100, gap=600, dy=-160,
      lane=130, edge="wall", theme="harbour"),
    # Direct bays.
    L("straight", 40, "b", "A direct bay: the arrow says which way the rig must face.",
      "This bay has a direction: the trailer goes in first.\nWrong way round does not count.", breadth=100,
      gap=520, dy=-120, lane=140, edge="curb", direct=True, theme="farm"),
    L("dock", 40, "b", "A loading dock: back up to the free door between parked trailers.",
      "Back up to the free dock door.\nThe trailers either side are parked: do not touch.", breadth=100,
      road=640, taken=(2, 4), theme="works"),
    L("dock", 48, "a", "A busier dock with the 48 ft trailer.",
      "A busy dock. Line up early and back in slowly.", breadth=104, road=760, spare=90, taken=(2, 4, 6), theme="meadow"),
    L("forward", 35, "b", "A breather: forward into a direct bay the right way round.",
      "Forward in, the cab at the arrow's end.\nA bay's arrow decides which way you face.", breadth=105, dy=-260,
      run=600, direct=True, theme="airfield", mirror=(True, True), mark="breather"),
    # Props and coins.
    L("straight", 40, "b", "Props to avoid: crates stacked along the lane.",
      "Crates by the lane.\nTouch one and it costs a life.", breadth=100, gap=600, lane=150, edge="curb",
      theme="desert",
      props=[("crate", 500, 250), ("crate", 544, 250), ("crate", 760, 560), ("barrel", 980, 250),
             ("barrel", 1010, 560)]),
    L("alley", 40, "b", "Props round an alley's mouth: barrels and pallets.",
      "Barrels and pallets round the alley.\nLeave them where they stand.", breadth=100, alley=195, road=620,
      theme="works", mouth_props=[("barrel", 60, 35), ("barrel", 100, 45), ("pallet", 260, 30), ("bollard", -460, 30)]),
    L("forward", 35, "b", "Forward between bollards: fixed posts that do not give way.",
      "Bollards do not move.\nThread between them into the bay.", breadth=105, dy=200, run=800, theme="farm",
      props=[("bollard", 800, 300), ("bollard", 800, 520), ("bollard", 1100, 420), ("bollard", 1100, 700),
             ("bollard", 1400, 540)], mark="breather"),
    # Night.
    L("straight", 40, "b", "Night: dark from the cab; get out to look (go-outs).",
      "Night shift.\nFrom the cab you see only your lights. Press the go-out button to look around, "
      "but only three times.", breadth=100, gap=560, dy=120, lane=140, edge="wall", night=True, goals=3, theme="night", truck=2),
    L("alley", 45, "a", "Night among tall walls that cast shadows from your lights.",
      "Tall walls throw shadows at night.\nGet out and look before the corner.", breadth=100, alley=195, road=620,
      sides="tallwall", night=True, goals=3, theme="night", truck=1),
    L("dock", 48, "a", "A night dock with two go-outs.",
      "A dock at night, two looks allowed.\nLine up under the lamp.", breadth=100, road=720, taken=(2, 4),
      night=True, goals=2, theme="town", truck=6),
    # Angle and parallel.
    L("angle", 35, "b", "First angle back: a 45 degree slot.",
      "Angle back.\nThe slot is at 45 degrees, so the trailer needs only half a turn.", breadth=115, road=660,
      theme="snow", truck=6),
    L("angle", 48, "a", "Angle back beside a parked trailer.",
      "A trailer is parked in the next slot.\nMind its corner.", breadth=110, road=660, parked=(1,),
      theme="autumn", truck=5),
    L("parallel", 28, "a", "First parallel park: a long space by the kerb between parked trailers.",
      "Parallel park.\nPull up past the space, then back the whole rig in beside the kerb.", breadth=115,
      room=2.6, theme="town", truck=4),
    L("parallel", 35, "b", "Parallel on the blind side, between crates and barrels.",
      "The space is on your right this time, between crates and barrels.\nSwing the trailer in first.",
      breadth=112, room=2.3, ends="props", theme="harbour", mirror=(False, True), truck=3),
    # Coins.
    L("coins", 35, "b", "First coin gate: collect the coins ahead to open the gate to the bay.",
      "Coins!\nDrive over every coin to open the red gate, then back through it into the bay.", breadth=105,
      run=800, coins=3, theme="meadow", truck=2),
    L("coins", 40, "b", "Coins off the line: a weave to collect them, then back in.",
      "The coins are not in a line.\nWeave to them, then straighten up before you back.", breadth=100, run=700,
      coins=3, weave=30, theme="town", mirror=(True, False), truck=1),
    # Lives and time.
    L("alley", 48, "a", "Three lives: every touch counts more.",
      "Only three lives now.\nNo rush: a slow park beats a crash.", breadth=100, alley=190, road=600, lives=3,
      theme="desert"),
    L("straight", 53, "c", "A tight clock: a 53 ft offset between kerbs against the time.",
      "The clock is tight here.\nPlan the move, then drive it without stopping.", breadth=98, gap=560, dy=140,
      lane=140, edge="curb", lives=3, slack=1.3, theme="harbour"),
    L("dock", 53, "c", "The 53 ft trailer at a night dock, three lives.",
      "The big trailer at a night dock.\nThree lives, two looks.", breadth=96, road=640, taken=(2, 4), lives=3,
      night=True, goals=2, theme="works"),
    L("alley", 53, "c", "The last normal level: a narrow alley with the 53 ft trailer, where hard begins.",
      "The last of the normal levels.\nNarrow alley, long trailer, three lives. You are ready.", breadth=95,
      alley=175, road=600, lives=3, theme="town", pull=1.6),
]

HARD_LEVELS = [
    # Hard's welcome: where normal ended, with less room.
    L("alley", 53, "c", "Hard opens where normal ended: a narrow alley and a shorter road.",
      "Welcome to hard.\nThree lives, narrow gaps, long trailers.", breadth=98, alley=190, road=660,
      theme="town", pull=1.6),
    L("legacy", 48, "a", "The night shift: a dark yard with lamps and go-outs, forward round an island into the bay.",
      "", make="hard_1", mark="breather"),
    # Long trailers and pups in narrow lanes.
    L("sbend", 53, "c", "A kerbed S-bend with the 53 ft trailer.",
      "The big trailer through the bends.\nStay out wide: the trailer's wheels cut inside yours.", breadth=100,
      road=300, jog=520, radius=320, theme="meadow"),
    L("straight", 100, "b", "The 100 ft trailer backed straight.",
      "One hundred feet of trailer.\nIt answers very slowly, and it does not forgive.", breadth=105, gap=500,
      lane=220, theme="airfield"),
    L("forward", 100, "b", "A breather: the 100 ft trailer forward across the yard.",
      "Forward with the 100 ft trailer.\nSwing very wide.", breadth=110, dy=140, run=1100, theme="farm", mark="breather"),
    L("straight", 20, "a", "The 20 ft pup offset between kerbs in a narrow bay.",
      "The pup again, in a narrow bay.\nIt swings fast: keep your hands calm.", breadth=90, gap=420, dy=140,
      lane=130, edge="curb", theme="snow"),
    L("straight", 28, "c", "A three-axle pup offset in a narrow kerbed lane.",
      "Narrow lane, quick trailer.", breadth=88, gap=420, dy=-120, lane=120, edge="curb", theme="desert"),
    L("straight", 53, "g", "A stiff 53 ft trailer offset between walls.",
      "A stiff trailer between walls.\nIt resists turning: steer early, steer longer.", breadth=95, gap=600,
      dy=-150, lane=140, edge="wall", theme="meadow"),
    L("straight", 53, "c", "Night: an offset between tall walls, one go-out.",
      "One look only, tall walls either side, a lane over.\nThe shadows show where the walls are.", breadth=95,
      gap=600, dy=120, lane=160, edge="tallwall", night=True, goals=1, theme="night"),
    L("sbend", 53, "c", "An S-bend between walls.",
      "Walls instead of kerbs: a touch is a crash.", breadth=100, road=310, jog=480, radius=300, edge="wall",
      theme="works", mirror=(False, True)),
    # Tighter manoeuvres.
    L("alley", 53, "c", "A loading door between parked trailers.",
      "Trailers stand either side of the free door.\nTrailer first, straight in, or not at all.", breadth=100,
      alley=195, road=760, sides="trailers", direct=True, theme="works", pull=1.6, truck=4),
    L("angle", 53, "c", "Angle back between two parked trailers.",
      "Parked trailers both sides.\nSwing the tractor wide so the trailer enters straight.", breadth=112, road=720,
      parked=(1,), theme="snow", truck=3),
    L("parallel", 48, "a", "A tighter parallel space with the 48 ft reefer.",
      "A parallel space with little to spare.\nTrailer in deep first, then bring the tractor in.", breadth=104,
      room=2.1, theme="town", truck=2),
    L("alley", 53, "c", "A blind-side 90 degree back with the 53 ft trailer.",
      "The alley is on the blind side.\nGet out and look in your head: which way must the trailer go?",
      breadth=95, alley=180, road=620, theme="harbour", mirror=(True, False), pull=1.6, truck=1),
    L("alley", 28, "a", "The 28 ft pup into a narrow alley from a short road.",
      "A short road and a narrow alley.\nThe pup turns in its own length.", breadth=90, alley=170, road=540,
      theme="town", truck=6),
    L("angle", 48, "a", "A direct angle slot: the trailer must go in first.",
      "Angle back, trailer first.\nThe bay's arrow points the tractor out.", breadth=108, road=680, parked=(1,),
      direct=True, theme="autumn", truck=5),
    L("parallel", 53, "c", "Parallel with the 53 ft trailer on the blind side.",
      "The big trailer into a parallel space on the blind side.", breadth=104, room=2.0,
      theme="harbour", mirror=(False, True), truck=4),
    L("sbend", 48, "a", "A double S-bend between kerbs.",
      "Two S-bends.\nThe reefer's tail swings wide on the way out of each.", breadth=100, road=340, jog=480,
      double=True, theme="farm", truck=3),
    # Night and mixed schemes.
    L("alley", 45, "a", "Night in an alley of tall walls, two go-outs.",
      "Dark alley, tall walls, two looks.\nUse them before the corner, not after.", breadth=95, alley=185, road=600,
      sides="tallwall", night=True, goals=2, theme="night", truck=2),
    L("alley", 40, "d", "A four-axle trailer on the blind side.",
      "Four axles, blind side.\nSlow and steady.", breadth=95, alley=175, road=580, theme="works",
      mirror=(True, True), truck=6),
    L("forward", 45, "a", "A breather: forward through a funnel of cones.",
      "A breather. Forward through the funnel.", breadth=100, dy=-240, funnel=130, run=700, theme="desert", mark="breather", truck=5),
    L("alley", 53, "c", "An alley between parked trailers.",
      "Trailers are parked either side of the gap.\nThe tractor's nose swings out: mind the far one.",
      breadth=92, alley=150, road=640, sides="trailers", theme="harbour", mirror=(True, True), pull=1.6, truck=4),
    # Everything at once.
    L("slalom", 40, "b", "A slalom of walls, then a direct bay.",
      "Weave through the walls, round the posts,\nand into the bay cab first.", breadth=100, gates=3, pitch=820,
      gap=520, h=1200, theme="town", truck=3),
    L("angle", 53, "c", "A night angle back between parked trailers.",
      "Angle back at night, two looks.", breadth=106, road=680, parked=(1,), night=True, goals=2,
      theme="night", mirror=(True, False), truck=2),
    L("parallel", 40, "b", "A wall behind a parallel space.",
      "A wall closes the back of the space.\nStop the trailer short of it.", breadth=100, room=2.0, ends="wall",
      theme="works", truck=1),
    L("straight", 100, "a", "The 100 ft trailer offset one lane.",
      "The 100 ft trailer, one lane over.\nThe move takes the whole length of the yard.", breadth=105, gap=700,
      dy=140, lane=160, theme="airfield", truck=6),
    L("alley", 48, "d", "A four-axle 48 ft trailer between hedges.",
      "Hedges and four axles.", breadth=95, alley=170, road=600, sides="hedge", theme="autumn", truck=5),
    L("forward", 20, "a", "A breather: the pup forward round bollards into a direct bay.",
      "A quick one: forward, the right way round.", breadth=95, dy=200, run=700, direct=True, theme="meadow",
      props=[("bollard", 700, 300), ("bollard", 900, 520), ("bollard", 1100, 300)], mark="breather", truck=4),
    # Two lives.
    L("alley", 48, "a", "Two lives at a loading door between parked trailers.",
      "Two lives.\nOne touch and the stars go.", breadth=96, alley=165, road=640, sides="trailers", lives=2, direct=True,
      theme="airfield", pull=1.6, truck=3),
    L("angle", 45, "a", "Angle back with two lives.",
      "Two lives in the angle.", breadth=105, road=660, parked=(1,), lives=2, theme="farm", truck=2),
    L("parallel", 48, "a", "A blind-side parallel park with two lives.",
      "Blind side, parallel, two lives.", breadth=102, room=2.2, lives=2, theme="snow",
      mirror=(True, True), truck=1),
    L("alley", 53, "c", "A narrow gap between parked trailers on the blind side, two lives.",
      "Blind side, parked trailers, two lives.", breadth=98, alley=170, road=700, sides="trailers", lives=2,
      direct=True,
      theme="works", mirror=(True, False), pull=1.6, truck=6),
    L("dock", 53, "c", "A night dock with most doors taken, two lives.",
      "A full dock at night.\nOne door free, two looks, two lives.", lives=2, breadth=96, road=680, taken=(1, 2, 4, 5), night=True,
      goals=2, theme="night", truck=1),
    L("alley", 53, "c", "A walled alley against a tight clock, two lives.",
      "Tight clock, two lives.\nDrive it like you mean it.", breadth=95, alley=175, road=640, sides="wall", lives=2,
      slack=1.15, theme="snow", pull=1.6),
    # Coins and the finale.
    L("coins", 53, "d", "Coins down the yard open the gate to a walled pocket.",
      "Collect every coin to open the red gate,\nthen back the long trailer into the pocket.", breadth=100, run=1000,
      coins=3, weave=40, edge="tallwall", theme="harbour"),
    L("alley", 53, "c", "A night alley of tall walls with two lives and one go-out.",
      "Two lives, one look, tall walls.", breadth=92, alley=175, road=620, sides="tallwall", lives=2, night=True,
      goals=1, theme="night", pull=1.6),
    L("straight", 100, "b", "The 100 ft trailer, a big offset between kerbs.",
      "The longest trailer, the widest move.", breadth=105, gap=700, dy=-220, lane=150, edge="curb", lives=2,
      theme="meadow", truck=1),
    L("coins", 53, "c", "A coin weave with the 53 ft trailer.",
      "Collect the coins, then back the big trailer through the gate.", breadth=100, run=900, coins=3, weave=30,
      theme="works", truck=2),
    L("coins", 53, "g", "A night coin run with a stiff trailer.",
      "Coins at night with a stiff trailer.\nTwo looks.", breadth=100, run=900, coins=3, weave=30, lives=2,
      night=True, goals=2, theme="night"),
    L("alley", 53, "c", "The hard finale: a narrow night alley, two lives, tight clock.",
      "The last hard level.\nNight, narrow alley, two lives, a tight clock.", breadth=90, alley=165, road=580,
      lives=2, night=True, goals=2, slack=1.05, theme="town", pull=1.6),
]

CRAZY_LEVELS = [
    # A playground with its own slow ramp.
    L("maze", 20, "a", "A hedge maze with the 20 ft pup.",
      "Crazy levels!\nFind your way through the hedge maze to the bay.", breadth=100, cells=(3, 3), cell=640,
      walls="hedge", theme="meadow"),
    L("forward", 100, "d", "The 100 ft trailer on axles far forward: a huge overhang that sweeps wide.",
      "100 ft of trailer on axles near the middle.\nThe tail sweeps out like a crane. Forward only, luckily.",
      breadth=115, dy=160, run=1100, theme="works", direct=True, seed=2010, truck=5),
    L("angle", 100, "c", "The 100 ft trailer into an angle slot.",
      "A 100 ft trailer into a 45 degree slot.\nAt least the axles are forward.", breadth=105, road=800,
      theme="airfield", seed=2013, truck=2),
    L("straight", 7, "a", "An odd trailer: the tiny 7 ft box, backed straight among barrels.",
      "A strange little trailer.\nShort and quick: it follows every twitch of the wheel.", breadth=110, gap=420,
      lane=260, edge="paint", theme="desert", props=[("barrel", 700, 140), ("barrel", 1000, 660), ("cone", 1300, 140)], mark="breather", seed=2003),
    L("maze", 28, "a", "A night maze of tall walls.",
      "A maze in the dark.\nThree looks. Tall walls throw long shadows.", breadth=100, cells=(5, 3), cell=640, loops=3,
      seed=2009, mirror=(True, True),
      walls="tallwall", night=True, goals=3, theme="night", truck=4),
    L("maze", 40, "e", "A trailer with its axles slid forward, through a maze: the tail swings out at every corner.",
      "The axles are slid forward on this one.\nIts tail swings out at every corner of the maze.", breadth=110,
      cells=(4, 3), cell=700, walls="tallwall", loops=3, theme="snow", seed=2007, truck=2),
    L("maze", 28, "a", "A wide maze of walls with loops.",
      "More than one way through.\nFind a short one.", breadth=100, cells=(5, 3), cell=640, walls="wall", loops=3,
      theme="farm", seed=2009, truck=6),
    L("maze", 1, "a", "The tiny 1 ft dolly through a maze of walls.",
      "The smallest trailer there is, in a maze.\nIt turns if you breathe on the wheel.", breadth=110,
      cells=(3, 3), cell=700, walls="wall", loops=4, theme="snow", seed=2015, truck=6),
    L("sbend", 20, "a", "A double S of cones.",
      "Cones all the way.\nTouch none.", breadth=100, road=320, jog=420, double=True, edge="cones",
      theme="desert", seed=2012, truck=3),
    L("slalom", 20, "a", "A night slalom between tall walls.",
      "Slalom by night.\nLooks are allowed: three.", breadth=110, gates=3, pitch=820, gap=560, h=1200, walls="tallwall",
      night=True, goals=3, theme="night", seed=2011, truck=4),
    L("legacy", 100, "b", "One hundred feet of trailer round into a gap.",
      "", make="crazy_0"),
    L("slalom", 28, "a", "A slalom of walls with the 28 ft trailer.",
      "Slalom!\nWeave through the gaps, round the yellow posts.", breadth=110, gates=3, pitch=820, gap=520, h=1200,
      seed=2001, truck=2, trailer_hue=0.137, truck_hue=0.291,
      theme="town"),
    L("sbend", 28, "a", "Back the whole S-bend.",
      "Backwards through the S.\nYes, all of it.", breadth=110, road=380, jog=380, radius=300, reverse=True,
      theme="farm", seed=2004, truck=5),
    L("forward", 7, "b", "A breather: forward past a field of rolling barrels.",
      "A yard full of barrels.\nDo not knock them over.", breadth=100, dy=250, run=1000, theme="harbour",
      h=1100, props=[("barrel", 700 + 260 * k, 180 if k % 2 else 1000) for k in range(5)], mark="breather", seed=2018, truck=3),
    L("slalom", 53, "f", "A hedge slalom with a stiff four-axle 53 ft trailer.",
      "A long stiff trailer in a hedge slalom.\nWide gaps, wide swings.", breadth=110, gates=3, pitch=1050,
      gap=660, walls="hedge", h=1500, theme="autumn", seed=2016, truck=5),
    L("maze", 20, "a", "A big maze of tall walls.",
      "The big maze.", breadth=100, cells=(5, 4), cell=600, walls="tallwall", theme="works", seed=2014, truck=1),
    L("coins", 20, "a", "A zig-zag of coins with the pup.",
      "Zig, zag, coins.\nThen back the pup through the gate.", breadth=100, run=1400, coins=6, weave=55,
      theme="harbour", seed=2008, truck=1),
    L("legacy", 28, "c", "A dark slalom of tall walls with coins that open the gate.",
      "", make="crazy_1"),
    L("coins", 100, "b", "Coins with the 100 ft trailer.",
      "The coins, then the gate, with 100 ft behind you.", breadth=105, run=1200, coins=3, weave=60,
      theme="meadow", seed=2017, truck=4),
    L("maze", 35, "d", "The last crazy level: a big maze with a 35 ft trailer on three axles.",
      "The last one.\nA big maze, a long trailer, and the bay somewhere inside.", breadth=110, cells=(5, 3), cell=760,
      walls="wall", goal=(4, 2), loops=4, theme="town", seed=2019),
]

# The autopilot's time for each level, game seconds at its walking pace (tools/campaign_difficulty.py
# --write-times writes them from the solution scripts into tools/campaign_solved.json). maxTime is that times the level's slack, so a player
# who drives at a steady pace beats the clock; a level without a recorded time gets DEFAULT_TIME.
SOLVED_FILE = os.path.join(REPO, "tools", "campaign_solved.json")
DEFAULT_TIME = 420


def _solved():
    try:
        with open(SOLVED_FILE, encoding="utf-8") as f:
            return json.load(f)
    except OSError:
        return {}


SOLVED = _solved()
# The slack falls along each pack: generous at the start, tight at the end.
SLACK = {NORMAL: (3.0, 1.5), HARD: (1.6, 1.25), CRAZY: (2.2, 1.5)}
TRUCKS = (1, 2, 3, 4, 5, 6)
DEFAULT_LIVES = {NORMAL: 5, HARD: 3, CRAZY: 3}
# The least maxTime at the start of a pack and at its end: a first try needs time to read the
# yard, and later levels ask for a brisker pace.
MIN_TIME = {NORMAL: (60, 40), HARD: (45, 35), CRAZY: (45, 45)}


def specs(pack):
    rows = {NORMAL: NORMAL_LEVELS, HARD: HARD_LEVELS, CRAZY: CRAZY_LEVELS}[pack]
    out = []
    for index, row in enumerate(rows):
        s = dict(row)
        s.setdefault("truck", TRUCKS[(index * 5 + PACKS.index(pack)) % 6])
        s.setdefault("seed", 1000 * PACKS.index(pack) + index)
        s.setdefault("lives", DEFAULT_LIVES[pack])
        s.setdefault("breadth", 100)
        s.setdefault("trailer_hue", round((index * 0.137) % 1.0, 3) if index % 3 else 0.0)
        s.setdefault("truck_hue", round((index * 0.291) % 1.0, 3) if index % 2 else 0.0)
        key = "%s/level%d" % (pack, index)
        if "time" not in s:
            lo, hi = SLACK[pack]
            slack = s.get("slack", lo + (hi - lo) * index / max(1, len(rows) - 1))
            solved = SOLVED.get(key)
            s["time"] = int(math.ceil(solved * slack / 10.0) * 10) if solved else DEFAULT_TIME
            # A first try needs a minute to read the yard; only a level that sets its own slack
            # is meant to be tighter than that.
            if "slack" not in row:
                first, last = MIN_TIME[pack]
                floor = first + (last - first) * index / max(1, len(rows) - 1)
                s["time"] = max(s["time"], int(math.ceil(floor / 5.0) * 5))
        out.append(s)
    return out


def packs():
    """Pack path to the list of its levels' makers."""
    out = {}
    for pack in PACKS:
        if not specs(pack):
            continue
        entries = []
        for s in specs(pack):
            def made(s=s):
                return build(s)
            entries.append(made)
        out[pack] = entries
    return out


def level_makers():
    """For tools/make_levels.py: pack path to the list of level makers."""
    return {pack: [lambda made=made: made().lv for made in entries] for pack, entries in packs().items()}


# The least number of levels of each pack: the campaign's promise to the player.
PACK_SIZES = {NORMAL: 60, HARD: 40, CRAZY: 20}


def faults():
    """What the tables get wrong: a pack too short, a level without a lesson or a text."""
    out = []
    for pack in PACKS:
        rows = specs(pack)
        if len(rows) < PACK_SIZES[pack]:
            out.append("%s has %d levels, fewer than %d" % (pack, len(rows), PACK_SIZES[pack]))
        for index, s in enumerate(rows):
            if not s["teach"] or (s["layout"] != "legacy" and not s["info"]):
                out.append("%s/level%d has no lesson or no information text" % (pack, index))
    return out


def files():
    out = {}
    for pack, makers in level_makers().items():
        for index, make in enumerate(makers):
            out[os.path.join(ml.LEVEL_ROOT, pack, "level%d.tmj" % index)] = ml.render(make())
    for name, make in PICTURES.items():
        out[os.path.join(ART, name)] = make()
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="compare instead of writing; exit 1 on a difference")
    parser.add_argument("--list", action="store_true", help="print every level's layout and lesson")
    args = parser.parse_args()
    if args.list:
        for pack in PACKS:
            for index, s in enumerate(specs(pack)):
                print("%s\t%d\t%s\t%d%s\t%s" % (pack, index, s["layout"], s["feet"], s["axles"], s["teach"]))
        return 0
    problems = faults()
    for line in problems:
        print(line, file=sys.stderr)
    ok = not problems
    out = files()
    ok = ml.write_or_check(out, args.check) and ok
    print("%d files %s" % (len(out), "checked" if args.check else "written"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
