#!/usr/bin/env python3
"""Writes the hand-designed levels as Tiled 1.8 JSON maps (.tmj).

Every level is described below in a few lines of Python: the ground, the buildings, the
bay and the rig's start stand. This script turns those descriptions into the map files
under resources/Resources/levels/<pack>/levelN.tmj, which are committed and stay editable
in Tiled. The object classes and properties are the ones docs/levels.md defines.

Usage:
  tools/make_levels.py                 write every level file
  tools/make_levels.py --check         exit 1 if a committed file differs from what would be written
  tools/make_levels.py --tiled-check   also open every file in Tiled (the `tiled` package) and
                                       check that Tiled reads back every field that was written
  tools/make_levels.py --out DIR       write under DIR instead of the repository's level root

Scale: 7.75 px per foot. A 53 ft trailer is about 411 px long and 66 px wide, a tractor about
150 px; a bay is (18 + trailer feet) x 7.75 px long, the length the game gives it.
"""

import argparse
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVEL_ROOT = os.path.join(REPO, "resources", "Resources", "levels")

PX_PER_FOOT = 7.75
TILE = 32
TRAILER_SIZE_PROPERTY = "trailerSize_20_28_35_40_45_48_53_100_13_7_1"

# Ground and paint colours, #AARRGGBB as Tiled writes them.
ASPHALT = "#ff3b3e43"
CONCRETE = "#ff5d6066"
GRASS = "#ff486b34"
DIRT = "#ff7a6a4f"
WHITE = "#ffe8e8e8"
YELLOW = "#ffe0b020"
CONE = "#ffff7a1a"
WALL = "#ff8a8d91"
BRICK = "#ff9a6b4f"
CANOPY = "#cc2f5a2a"
CANOPY_EDGE = "#ff1f3d1c"
GATE = "#ffd03030"
LAMP = "#ffffe2a8"


def bay_length(feet):
    """The bay length the game sets for a trailer of this size, px."""
    return int((18 + feet) * PX_PER_FOOT)


def rounded(v):
    """Whole numbers stay ints in the file; others keep two decimals."""
    r = round(v, 2)
    return int(r) if r == int(r) else r


class Level:
    """Collects layers and objects and writes them as one Tiled map."""

    def __init__(self, width_px, height_px, **params):
        self.width = math.ceil(width_px / TILE)
        self.height = math.ceil(height_px / TILE)
        self.params = params
        self.next_id = 1
        self.layers = {name: [] for name in
                       ("asphalt", "buildings", "props", "coins", "propsOverlay", "level")}

    # -- object makers -------------------------------------------------------------------

    def _add(self, layer, obj):
        obj.setdefault("name", "")
        obj.setdefault("rotation", 0)
        obj.setdefault("visible", True)
        obj.setdefault("width", 0)
        obj.setdefault("height", 0)
        obj["id"] = self.next_id
        self.next_id += 1
        for key in ("x", "y", "width", "height", "rotation"):
            obj[key] = rounded(obj[key])
        self.layers[layer].append(obj)
        return obj

    @staticmethod
    def _props(**values):
        out = []
        for name in sorted(values):
            kind, value = values[name]
            out.append({"name": name, "type": kind, "value": value})
        return out

    @staticmethod
    def _corner_for_centre(cx, cy, w, h, deg):
        """Tiled turns a rectangle about its top-left corner: find the corner for a centre."""
        a = math.radians(deg)
        return (cx - (w / 2 * math.cos(a) - h / 2 * math.sin(a)),
                cy - (w / 2 * math.sin(a) + h / 2 * math.cos(a)))

    def ground(self, x, y, w, h, color=ASPHALT, name=""):
        self._add("asphalt", {"type": "asphalt", "name": name, "x": x, "y": y, "width": w, "height": h,
                              "properties": self._props(color=("color", color))})

    def ground_polygon(self, points, color=GRASS, name=""):
        self._polygon("asphalt", "asphalt", points, name=name, color=("color", color))

    def paint(self, points, color=WHITE, thickness=4, layer="asphalt", name=""):
        self._polyline(layer, "line", points, name=name, color=("color", color), thickness=("float", thickness))

    def _polyline(self, layer, kind, points, closed=False, name="", **props):
        x0, y0 = points[0]
        obj = {"type": kind, "name": name, "x": x0, "y": y0,
               ("polygon" if closed else "polyline"): [{"x": rounded(px - x0), "y": rounded(py - y0)}
                                                       for px, py in points]}
        if props:
            obj["properties"] = self._props(**props)
        return self._add(layer, obj)

    def _polygon(self, layer, kind, points, name="", **props):
        return self._polyline(layer, kind, points, closed=True, name=name, **props)

    def wall(self, points, closed=False, thickness=24, tall=False):
        kind = "tallwall" if tall else "wall"
        self._polyline("buildings", kind, points, closed=closed,
                       color=("color", BRICK if tall else WALL), thickness=("float", thickness))

    def boundary(self, inset=16):
        """A wall round the whole map so the rig cannot leave it."""
        w, h = self.width * TILE, self.height * TILE
        self.wall([(inset, inset), (w - inset, inset), (w - inset, h - inset), (inset, h - inset)], closed=True)

    def curb(self, points, closed=False):
        self._polyline("buildings", "curb", points, closed=closed, thickness=("float", 10.0))

    def building(self, x, y, w, h, hue=0.0, sat=0.0, bri=0.0, penalty=True):
        props = {"collisionMarginH": ("int", 16)}
        if hue or sat or bri:
            props.update(_hue=("float", hue), _sat=("float", sat), _bri=("float", bri))
        if not penalty:
            props["noImpactPenalty"] = ("bool", True)
        self._add("buildings", {"type": "scalableBuilding", "x": x, "y": y, "width": w, "height": h,
                                "properties": self._props(**props)})

    def block(self, points, color=CONCRETE):
        """A low building of any outline: only its edges collide."""
        self._polygon("buildings", "polyBuilding", points, color=("color", color))

    def tree(self, cx, cy, r=60):
        """A canopy drawn above the rig; it does not collide."""
        pts = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))) for a in range(0, 360, 45)]
        self._polygon("propsOverlay", "polyOutlined", pts, color=("color", CANOPY),
                      lineColor=("color", CANOPY_EDGE), thickness=("float", 4.0))

    def cone(self, cx, cy, size=16):
        self._add("props", {"type": "prop", "ellipse": True, "x": cx - size / 2, "y": cy - size / 2,
                            "width": size, "height": size,
                            "properties": self._props(color=("color", CONE), mass=("float", 4.0))})

    def cone_row(self, x0, y0, x1, y1, spacing=80):
        n = max(1, int(math.hypot(x1 - x0, y1 - y0) // spacing))
        for i in range(n + 1):
            self.cone(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n)

    def crate(self, x, y, w=40, h=40, mass=30.0):
        self._add("props", {"type": "prop", "x": x, "y": y, "width": w, "height": h,
                            "properties": self._props(color=("color", DIRT), mass=("float", mass))})

    def coin(self, x, y):
        self._add("coins", {"type": "coin", "point": True, "x": x, "y": y})

    def gate(self, x, y, w, h):
        self._add("buildings", {"type": "coingate", "x": x, "y": y, "width": w, "height": h,
                                "properties": self._props(color=("color", GATE))})

    def light(self, x, y, radius=260, energy=1.0):
        self._add("buildings", {"type": "light", "point": True, "x": x, "y": y,
                                "properties": self._props(color=("color", LAMP), energy=("float", energy),
                                                          radius=("float", radius))})

    def rig(self, x, y, heading_deg, feet, axles="c", truck=1, truck_hue=0.0, trailer_hue=0.0):
        """The start stand: the rig's origin (middle of the tractor) and its heading."""
        props = {"truckType": ("int", truck), TRAILER_SIZE_PROPERTY: ("int", feet),
                 "trailerAxlesType": ("string", axles)}
        if truck_hue:
            props["truck_hue"] = ("float", truck_hue)
        if trailer_hue:
            props["trailer_hue"] = ("float", trailer_hue)
        self.feet = feet
        self._add("level", {"type": "truckPlaceholder", "name": "truckPlaceholder", "point": True,
                            "x": x, "y": y, "rotation": heading_deg, "properties": self._props(**props)})

    def bay(self, cx, cy, heading_deg, feet, breadth=90, direct=False, length=None):
        """The parking bay, centred at (cx, cy), its length along heading_deg; a direct bay wants
        the tractor at the end the heading points to. A given length keeps the bay at that length
        whatever the trailer (autoWidth off)."""
        props = {}
        if length is None:
            length = bay_length(feet)
        else:
            props["autoWidth"] = ("bool", False)
        x, y = self._corner_for_centre(cx, cy, length, breadth, heading_deg)
        if direct:
            props["direct"] = ("bool", True)
        obj = {"type": "parking", "name": "parking", "x": x, "y": y, "width": length, "height": breadth,
               "rotation": heading_deg}
        if props:
            obj["properties"] = self._props(**props)
        self._add("level", obj)

    # -- output --------------------------------------------------------------------------

    def to_json(self):
        p = self.params
        info = p.get("info", "Put any information here")
        properties = self._props(
            maxImpacts=("int", p.get("maxImpacts", 5)),
            maxTime=("int", p.get("maxTime", 180)),
            maxGoals=("int", p.get("maxGoals", 3)),
            GOALsEnabled=("bool", p.get("GOALsEnabled", False)),
            info=("string", info),
            youtubeURL=("string", p.get("youtubeURL", "")))
        layers = []
        for i, (name, objects) in enumerate(self.layers.items(), start=1):
            if name == "coins" and not objects:
                continue
            layers.append({"draworder": "index", "id": i, "name": name, "objects": objects, "opacity": 1,
                           "type": "objectgroup", "visible": True, "x": 0, "y": 0})
        return {
            "compressionlevel": -1,
            "height": self.height,
            "infinite": False,
            "layers": layers,
            "nextlayerid": len(self.layers) + 1,
            "nextobjectid": self.next_id,
            "orientation": "orthogonal",
            "properties": properties,
            "renderorder": "right-down",
            "tiledversion": "1.8.2",
            "tileheight": TILE,
            "tilesets": [],
            "tilewidth": TILE,
            "type": "map",
            "version": "1.8",
            "width": self.width,
        }


def yard(level, color=CONCRETE):
    """Asphalt under the whole map, then the boundary wall."""
    level.ground(0, 0, level.width * TILE, level.height * TILE, color=ASPHALT, name="ground")
    level.boundary()


# ---------------------------------------------------------------------------------------------
# Levels of the first campaign, kept in the new one by tools/make_campaign_levels.py: the first
# straight back and the first alley dock (normal), the night shift (hard), the 100 ft trailer and
# a dark slalom (crazy).

def normal_0():
    lv = Level(2048, 1536, maxImpacts=5, maxTime=180,
               info="Reverse straight back into the bay.\nStop with the whole rig between the lines.")
    yard(lv)
    lv.ground_polygon([(0, 0), (2048, 0), (2048, 480), (0, 480)], GRASS)
    lv.ground_polygon([(0, 1056), (2048, 1056), (2048, 1536), (0, 1536)], GRASS)
    lv.curb([(0, 480), (2048, 480)])
    lv.curb([(0, 1056), (2048, 1056)])
    lv.paint([(1100, 768), (1950, 768)], YELLOW, 3)
    lv.bay(620, 768, 0, 28)
    lv.rig(1600, 768, 0, 28, axles="a", truck=1)
    lv.building(120, 220, 360, 220, hue=0.1)
    lv.building(900, 180, 420, 260)
    lv.building(1500, 1150, 380, 240, hue=0.55)
    for x in (300, 1400, 1800):
        lv.tree(x, 380, 55)
    return lv



def normal_2():
    lv = Level(2048, 1536, maxImpacts=5, maxTime=210,
               info="Pull past the gap, then back the trailer round into it.")
    yard(lv)
    lv.ground_polygon([(0, 0), (2048, 0), (2048, 220), (0, 220)], GRASS)
    lv.curb([(0, 220), (2048, 220)])
    lv.paint([(80, 500), (1968, 500)], WHITE, 3)
    # The dock: a gap between two warehouses on the south side of the road.
    lv.building(420, 760, 720, 720, hue=0.08)
    lv.building(1400, 760, 600, 720, hue=0.58)
    lv.ground(1140, 760, 260, 740, CONCRETE)
    lv.bay(1270, 1120, 270, 40)
    lv.rig(500, 560, 0, 40, axles="a", truck=3)
    lv.building(300, 40, 300, 150)
    lv.building(1300, 30, 420, 160)
    lv.tree(120, 300, 50)
    lv.tree(1900, 300, 50)
    return lv



def hard_1():
    lv = Level(2048, 1536, maxImpacts=3, maxTime=240, maxGoals=3, GOALsEnabled=True,
               info="Night shift: the yard is dark.\nGet out and look if you must, but not too often.")
    yard(lv)
    lv.block([(700, 520), (1350, 520), (1350, 900), (700, 900)], CONCRETE)
    lv.curb([(680, 500), (1370, 500), (1370, 920), (680, 920)], closed=True)
    lv.building(60, 1140, 760, 350, hue=0.02, bri=-0.2)
    lv.building(1500, 60, 480, 700, hue=0.02, bri=-0.2)
    lv.ground(1500, 760, 490, 160, CONCRETE)
    lv.bay(1700, 1200, 0, 48, breadth=84)
    # Facing down the west side; the trailer reaches 392 px behind the stand, clear of the wall.
    lv.rig(300, 600, 90, 48, axles="a", truck=6)
    for x, y in ((300, 460), (1000, 260), (1450, 1000), (1950, 1200), (900, 1100)):
        lv.light(x, y, 240, 0.8)
    lv.tree(1000, 710, 120)
    lv.crate(1200, 1300)
    lv.crate(1250, 1310)
    return lv


def crazy_0():
    lv = Level(3072, 2048, maxImpacts=3, maxTime=360,
               info="One hundred feet of trailer. Take your time.")
    yard(lv)
    lv.ground_polygon([(0, 0), (3072, 0), (3072, 300), (0, 300)], GRASS)
    lv.ground_polygon([(0, 1400), (1600, 1400), (1600, 2048), (0, 2048)], GRASS)
    lv.curb([(0, 300), (3072, 300)])
    lv.curb([(0, 1400), (1600, 1400), (1600, 2048)])
    lv.building(1900, 1500, 1100, 480, hue=0.2)
    lv.building(200, 420, 900, 300, hue=0.6)
    # The bay reaches down into the gap by the building, leaving the yard above it for the swing.
    lv.bay(1750, 1440, 90, 100)
    lv.rig(2000, 520, 0, 100, axles="b", truck=3)
    for x in (300, 700, 1100):
        lv.tree(x, 1700, 100)
    return lv


def crazy_1():
    lv = Level(2048, 2048, maxImpacts=2, maxTime=300, maxGoals=5, GOALsEnabled=True,
               info="A slalom in the dark, then back into the pocket.\nThe coins open the gate to the bay.")
    yard(lv)
    # Three tall walls make four channels: down, up and down again, with room at each end to
    # swing the rig round; the last channel is long enough to back round into the pocket.
    lv.wall([(1500, 16), (1500, 1300)], tall=True)
    lv.wall([(1000, 600), (1000, 2032)], tall=True)
    lv.wall([(500, 16), (500, 1000)], tall=True)
    lv.wall([(500, 1500), (500, 2032)], tall=True)
    lv.gate(480, 1000, 30, 500)
    lv.bay(260, 1250, 0, 28, direct=True)
    lv.rig(1780, 600, 90, 28, axles="c", truck=4)
    for x, y in ((1780, 1500), (1250, 900), (750, 1100)):
        lv.coin(x, y)
    for x, y in ((1780, 1100), (1250, 1700), (1250, 300), (750, 1500), (260, 1100)):
        lv.light(x, y, 220, 0.9)
    return lv


def levels():
    return {
        **campaign_packs(),
        **cdl_packs(),
    }


def campaign_packs():
    """The three campaign packs, laid out by tools/make_campaign_levels.py."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import make_campaign_levels
    problems = make_campaign_levels.faults()
    if problems:
        sys.exit("\n".join(problems))
    return make_campaign_levels.level_makers()


def cdl_packs():
    """The forty licence-practice packs, laid out by tools/make_cdl_levels.py."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import make_cdl_levels
    return {pack: [entry.make for entry in entries] for pack, entries in make_cdl_levels.packs().items()}


def render(level):
    return json.dumps(level.to_json(), indent=1, sort_keys=True, ensure_ascii=False) + "\n"


def all_files(root):
    for pack, makers in levels().items():
        for index, make in enumerate(makers):
            yield os.path.join(root, *pack.split("/"), "level%d.tmj" % index), render(make())


def matches(written, read, where):
    """Every field written is read back by Tiled with the same value; Tiled may add others."""
    if isinstance(written, dict):
        if not isinstance(read, dict):
            return [where]
        out = []
        for key, value in written.items():
            out += matches(value, read.get(key), where + "." + key) if key in read else [where + "." + key]
        return out
    if isinstance(written, list):
        if not isinstance(read, list) or len(read) != len(written):
            return [where]
        return [m for i, (a, b) in enumerate(zip(written, read)) for m in matches(a, b, "%s[%d]" % (where, i))]
    if isinstance(written, float) or isinstance(read, float):
        return [] if isinstance(read, (int, float)) and abs(written - read) < 1e-6 else [where]
    return [] if written == read else [where]


def tiled_check(paths):
    tiled = shutil.which("tiled")
    if not tiled:
        print("tiled is not installed (apt-get install tiled); cannot check", file=sys.stderr)
        return False
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    ok = True
    with tempfile.TemporaryDirectory() as tmp:
        for path in paths:
            out = os.path.join(tmp, "out.json")
            run = subprocess.run([tiled, "--export-map", "json", path, out], env=env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
            if run.returncode != 0 or not os.path.exists(out):
                print("tiled could not open %s" % path, file=sys.stderr)
                ok = False
                continue
            with open(path, encoding="utf-8") as a, open(out, encoding="utf-8") as b:
                diff = matches(json.load(a), json.load(b), "map")
            if diff:
                print("%s: Tiled read back differently: %s" % (path, ", ".join(diff[:5])), file=sys.stderr)
                ok = False
            os.remove(out)
    return ok


def write_or_check(files, check, unchecked=()):
    """Writes each path's text (or bytes), or with check compares it with the file and names
    every one that differs; paths in unchecked are written but never compared. True when all
    match (or were written)."""
    ok = True
    for path, data in files.items():
        mode = "b" if isinstance(data, bytes) else ""
        encoding = {} if mode else {"encoding": "utf-8"}
        if check:
            if path in unchecked:
                continue
            try:
                with open(path, "r" + mode, **encoding) as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                print("out of date: %s" % path, file=sys.stderr)
                ok = False
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w" + mode, **encoding) as f:
                f.write(data)
    return ok


def plans_text(entries):
    """The autopilot's plan file (tools/autopilot/plans.json) with one leg a line, so a changed
    guide point shows as a one-line difference."""
    lines = []
    for key, plan in entries:
        legs = ",\n".join("    " + json.dumps(l) for l in plan["legs"])
        extra = "".join(", %s: %s" % (json.dumps(k), json.dumps(v)) for k, v in plan.items() if k != "legs")
        lines.append('  %s: {"legs": [\n%s\n  ]%s}' % (json.dumps(key), legs, extra))
    return "{\n" + ",\n".join(lines) + "\n}\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="compare instead of writing; exit 1 on a difference")
    parser.add_argument("--tiled-check", action="store_true", help="open every level in Tiled and compare")
    parser.add_argument("--out", default=LEVEL_ROOT, help="level root to write under (default: %(default)s)")
    args = parser.parse_args()

    files = dict(all_files(args.out))
    paths = list(files)
    ok = write_or_check(files, args.check)
    if args.tiled_check:
        ok = tiled_check(paths) and ok
    if ok:
        print("%d levels %s" % (len(paths), "checked" if args.check or args.tiled_check else "written"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
