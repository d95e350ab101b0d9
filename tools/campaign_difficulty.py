#!/usr/bin/env python3
"""Measures how hard each campaign level is from its recorded solution, and writes the table.

For every level of NORMAL CAMPAIGN DIFFICULTY, HARD CAMPAIGN DIFFICULTY and CRAZY LEVELS the
solution script resources/Resources/solutions/<pack>/levelN.jsonl is replayed headless with a trace
(`varnock --headless --level PACK N --input FILE --trace T`), and from the rig's track:

  path   px the tractor rolled, forward and back
  rev    px of that in reverse
  turns  changes of direction (forward to reverse or back)
  clear  the least distance, px, between the rig's outline (trailer box, cab) and anything that
         costs a life: walls, tall walls, buildings, blocks, invisible statics, props and kerbs
  time   the clock when parked, as a share of the level's maxTime

and one number that grows with each of them:

  difficulty = path/1000 + 2 rev/1000 + turns/2 + 60/(clear + 20) + 3 time

The autopilot drives at a steady walking pace and always the same way, so the figures compare
levels with each other; a player's own run differs.

Usage:
  tools/campaign_difficulty.py                 print the table
  tools/campaign_difficulty.py --write-doc     also put it into docs/campaign.md (between the
                                               "difficulty table" markers)
  tools/campaign_difficulty.py --write-times   write the autopilot's clock per level into
                                               tools/campaign_solved.json, from which
                                               tools/make_campaign_levels.py sets maxTime
  tools/campaign_difficulty.py --check         exit 1 unless every pack ramps (below)

The ramp rule (--check). A level's row in tools/make_campaign_levels.py may mark it a breather
(mark="breather": an easier level on purpose); the rule looks at the other levels of a pack, in
order. Their running mean of five (each level and the four before it) must never fall more
than RAMP_TOLERANCE below the highest it has reached before, and the mean of the pack's last
five must be at least RAMP_RISE above the mean of its first five. Breathers must be easier than
the running mean where they stand.
"""

import argparse
import json
import math
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVELS = os.path.join(REPO, "resources", "Resources", "levels")
SOLUTIONS = os.path.join(REPO, "resources", "Resources", "solutions")
VARNOCK = os.path.join(REPO, "build", "varnock")
DOC = os.path.join(REPO, "docs", "campaign.md")
SOLVED = os.path.join(REPO, "tools", "campaign_solved.json")
PACKS = ("NORMAL CAMPAIGN DIFFICULTY", "HARD CAMPAIGN DIFFICULTY", "CRAZY LEVELS")
BEGIN, END = "<!-- difficulty table: tools/campaign_difficulty.py --write-doc -->", "<!-- end of difficulty table -->"

# Every how many frames the rig's clearance is measured, and the spacing of outline points, px.
FRAME_STEP = 4
OUTLINE_STEP = 16
# A rig moving slower than this, px/s, has no direction.
STILL = 4.0
# Wall collision half-thickness in percent of the drawn thickness, by class (docs/levels.md).
PADDING = {"wall": 40, "tallwall": 30}


def props_of(o):
    return {p["name"]: p["value"] for p in o.get("properties", [])}


def rotate(x, y, deg):
    a = math.radians(deg)
    return x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a)


def obstacles(level):
    """The segments that cost a life, each (x0, y0, x1, y1, half thickness)."""
    out = []

    def ring(o, pts, closed, h):
        ox, oy, rot = o["x"], o["y"], o.get("rotation", 0)
        world = [(ox + rx, oy + ry) for rx, ry in (rotate(p[0], p[1], rot) for p in pts)]
        pairs = list(zip(world, world[1:])) + ([(world[-1], world[0])] if closed else [])
        out.extend((a[0], a[1], b[0], b[1], h) for a, b in pairs)

    def rect(o, x0, y0, x1, y1):
        ring(o, [(x0, y0), (x1, y0), (x1, y1), (x0, y1)], True, 0.0)

    def walk(layers):
        for layer in layers:
            if layer.get("type") == "group":
                walk(layer.get("layers", []))
                continue
            for o in layer.get("objects", []):
                kind = o.get("class") or o.get("type", "")
                p = props_of(o)
                shape = o.get("polygon") or o.get("polyline")
                closed = "polygon" in o
                if kind in ("wall", "tallwall") and shape:
                    h = p.get("thickness", 20) * p.get("paddingPerc", PADDING[kind]) / 100.0
                    ring(o, [(q["x"], q["y"]) for q in shape], closed, h)
                elif kind == "curb" and shape and not p.get("noImpactPenalty"):
                    ring(o, [(q["x"], q["y"]) for q in shape], closed, 0.0)
                elif kind == "scalableBuilding" and not p.get("noImpactPenalty"):
                    mh = p.get("collisionMarginH", 80)
                    mv = p.get("collisionMarginV", -1)
                    mv = mh if mv < 0 else mv
                    rect(o, mh / 2, mv / 2, o["width"] - mh / 2, o["height"] - mv / 2)
                elif kind in ("polyBuilding", "static", "prop"):
                    if shape:
                        ring(o, [(q["x"], q["y"]) for q in shape], True, 0.0)
                    elif o.get("width", 0) > 0:
                        rect(o, 0, 0, o["width"], o["height"])
    walk(level["layers"])
    return out


def segment_distance(px, py, s):
    x0, y0, x1, y1, h = s
    dx, dy = x1 - x0, y1 - y0
    ll = dx * dx + dy * dy
    t = 0.0 if ll == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / ll))
    return math.hypot(px - x0 - t * dx, py - y0 - t * dy) - h


def outline(box, body):
    """Points along a box's outline (x from rear to front, half width) placed on a body."""
    rear, front, half = box
    pts = []
    n = max(2, int((front - rear) / OUTLINE_STEP))
    for k in range(n + 1):
        x = rear + (front - rear) * k / n
        pts += [(x, -half), (x, half)]
    for k in range(1, 4):
        pts += [(rear, -half + half * k / 2), (front, -half + half * k / 2)]
    a = body["rotation"]
    c, s = math.cos(a), math.sin(a)
    return [(body["x"] + x * c - y * s, body["y"] + x * s + y * c) for x, y in pts]


def boxes(level):
    """The trailer box and the cab in level px, from the vehicle scenes (drawn at twice the scale)."""
    stand = next(o for layer in level["layers"] for o in layer.get("objects", []) if o.get("name") == "truckPlaceholder")
    p = props_of(stand)
    feet = p.get("trailerSize_20_28_35_40_45_48_53_100_13_7_1", 53)
    truck = p.get("truckType", 1)
    with open(os.path.join(REPO, "resources", "Resources", "trailer%d.json" % feet), encoding="utf-8") as f:
        trailer = json.load(f)["box"]
    with open(os.path.join(REPO, "resources", "assets", "trucks", "Truck_%d.json" % truck), encoding="utf-8") as f:
        cab = json.load(f)["cab"]
    return ((trailer["rear"] / 2, trailer["front"] / 2, trailer["halfWidth"] / 2),
            (cab["rear"] / 2, cab["front"] / 2, cab["halfWidth"] / 2))


def measure(pack, index):
    script = os.path.join(SOLUTIONS, pack, "level%d.jsonl" % index)
    with open(os.path.join(LEVELS, pack, "level%d.tmj" % index), encoding="utf-8") as f:
        level = json.load(f)
    max_time = props_of(level)["maxTime"]
    with open(script, encoding="utf-8") as f:
        header = f.read(400)
    m = re.search(r"parked in frame (\d+), clock (\d+) s", header)
    frame, clock = int(m.group(1)), int(m.group(2))
    with tempfile.TemporaryDirectory() as tmp:
        trace = os.path.join(tmp, "trace.jsonl")
        subprocess.run([VARNOCK, "--headless", "--level", pack, str(index), "--input", script, "--frames",
                        str(frame + 2), "--trace", trace, "--data-dir", tmp], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
        with open(trace, encoding="utf-8") as f:
            frames = [json.loads(line) for line in f]
    segs = obstacles(level)
    trailer_box, cab_box = boxes(level)
    path = rev = 0.0
    turns = 0
    direction = 0
    least = float("inf")
    last = None
    for i, fr in enumerate(frames):
        rig = fr.get("rig")
        if not rig or fr.get("paused"):
            continue
        truck = rig["truck"]
        if last is not None:
            step = math.hypot(truck["x"] - last["x"], truck["y"] - last["y"])
            along = (truck["x"] - last["x"]) * math.cos(truck["rotation"]) + \
                (truck["y"] - last["y"]) * math.sin(truck["rotation"])
            path += step
            if along < 0:
                rev += step
            if step * 60 > STILL:
                d = 1 if along > 0 else -1
                if direction and d != direction:
                    turns += 1
                direction = d
        last = truck
        if i % FRAME_STEP:
            continue
        pts = outline(trailer_box, rig["trailer"]) + outline(cab_box, truck)
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        reach = 200 if least == float("inf") else min(least, 200) + 5
        near = [s for s in segs if min(s[0], s[2]) - s[4] - reach < max(xs) and max(s[0], s[2]) + s[4] + reach > min(xs)
                and min(s[1], s[3]) - s[4] - reach < max(ys) and max(s[1], s[3]) + s[4] + reach > min(ys)]
        for x, y in pts:
            for s in near:
                least = min(least, segment_distance(x, y, s))
    clear = min(least, 200.0)
    share = clock / max_time
    score = path / 1000 + 2 * rev / 1000 + turns / 2 + 60 / (max(clear, 0.0) + 20) + 3 * share
    return dict(pack=pack, index=index, path=path, rev=rev, turns=turns, clear=clear, clock=clock,
                max_time=max_time, share=share, score=score)


def levels():
    out = []
    for pack in PACKS:
        folder = os.path.join(LEVELS, pack)
        count = len([n for n in os.listdir(folder) if n.endswith(".tmj")])
        out += [(pack, i) for i in range(count)]
    return out


# The running mean of five may dip this far below its best so far: each level is measured from one
# autopilot run, and a run where the tracker pulls out and comes in again counts two more changes
# of direction (a point on that level, 0.2 on the mean); a chapter that falls back or stays flat
# below an earlier peak goes further. A pack's last five levels must be this much harder than
# its first five.
RAMP_TOLERANCE = 1.0
RAMP_RISE = 2.0


def ramp_faults(rows, marks):
    """What breaks the ramp rule, one line per fault; marks maps (pack, index) to "breather" for
    the levels the running mean leaves out."""
    out = []
    for pack in PACKS:
        mine = [r for r in rows if r["pack"] == pack]
        counted = [r for r in mine if not marks.get((pack, r["index"]))]
        if len(counted) < 10:
            continue
        means, best = [], float("-inf")
        for k, r in enumerate(counted):
            window = [q["score"] for q in counted[max(0, k - 4):k + 1]]
            mean = sum(window) / len(window)
            if mean < best - RAMP_TOLERANCE:
                out.append("%s level %d: the running mean %.2f falls more than %.1f below its best so far, %.2f"
                           % (pack, r["index"] + 1, mean, RAMP_TOLERANCE, best))
            # The best counts from the first full window of five on.
            if k >= 4:
                best = max(best, mean)
            means.append((r["index"], mean))
        first = sum(r["score"] for r in counted[:5]) / 5
        last = sum(r["score"] for r in counted[-5:]) / 5
        if last < first + RAMP_RISE:
            out.append("%s: the last five levels average %.2f, less than %.1f above the first five's %.2f"
                       % (pack, last, RAMP_RISE, first))
        for r in mine:
            if marks.get((pack, r["index"])) != "breather":
                continue
            before = [m for i, m in means if i < r["index"]]
            if before and r["score"] >= before[-1]:
                out.append("%s level %d: a breather at %.2f is not easier than the running mean %.2f"
                           % (pack, r["index"] + 1, r["score"], before[-1]))
    return out


def table(rows, teach):
    lines = []
    for pack in PACKS:
        mine = [r for r in rows if r["pack"] == pack]
        if not mine:
            continue
        lines += ["", "### %s" % pack.title(), "",
                  "| Level | Lesson | Path px | Reverse px | Turns | Clearance px | Clock / maxTime | Difficulty | Mean of 5 |",
                  "|---:|---|---:|---:|---:|---:|---:|---:|---:|"]
        for k, r in enumerate(mine):
            # The mean of this level and the four before it: the ramp without the breathers' dips.
            window = [q["score"] for q in mine[max(0, k - 4):k + 1]]
            lines.append("| %d | %s | %d | %d | %d | %d | %d / %d s | %.2f | %.2f |" % (
                r["index"] + 1, teach.get((pack, r["index"]), ""), r["path"], r["rev"], r["turns"], r["clear"],
                r["clock"], r["max_time"], r["score"], sum(window) / len(window)))
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--write-doc", action="store_true", help="put the table into docs/campaign.md")
    parser.add_argument("--write-times", action="store_true", help="write tools/campaign_solved.json")
    parser.add_argument("--check", action="store_true", help="exit 1 unless every pack ramps")
    parser.add_argument("--jobs", type=int, default=4, help="replays at once (default %(default)s)")
    args = parser.parse_args()
    todo = [(p, i) for p, i in levels() if os.path.exists(os.path.join(SOLUTIONS, p, "level%d.jsonl" % i))]
    with ThreadPoolExecutor(args.jobs) as pool:
        rows = list(pool.map(lambda k: measure(*k), todo))
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import make_campaign_levels as mc
    teach = {(pack, i): s["teach"] for pack in PACKS for i, s in enumerate(mc.specs(pack))}
    text = table(rows, teach)
    print(text)
    if args.write_times:
        with open(SOLVED, "w", encoding="utf-8") as f:
            json.dump({"%s/level%d" % (r["pack"], r["index"]): r["clock"] for r in rows}, f, indent=1, sort_keys=True)
            f.write("\n")
    if args.write_doc:
        with open(DOC, encoding="utf-8") as f:
            doc = f.read()
        a, b = doc.index(BEGIN) + len(BEGIN), doc.index(END)
        with open(DOC, "w", encoding="utf-8") as f:
            f.write(doc[:a] + "\n" + text + "\n" + doc[b:])
    if args.check:
        marks = {(pack, i): s.get("mark") for pack in PACKS for i, s in enumerate(mc.specs(pack))}
        faults = ramp_faults(rows, marks)
        for line in faults:
            print(line, file=sys.stderr)
        if faults:
            return 1
        print("every pack ramps", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
