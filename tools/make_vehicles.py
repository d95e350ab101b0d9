#!/usr/bin/env python3
"""Writes the vehicle scenes under resources/: the rig (assets/trucks/truckTrailer.json), the six
tractors (assets/trucks/Truck_1.json .. Truck_6.json) and the eleven trailers
(Resources/trailer1.json .. trailer100.json). Edit the tables below and run it again, or edit the
JSON files by hand (then move the change into this script, or it is overwritten next time).
docs/vehicle.md describes the format and the reasons for the numbers.

usage: tools/make_vehicles.py [--check]
  --check   exit 1 when the committed files differ from what the script would write
"""
import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
VERSION = 1
PX_PER_FOOT = 15.5  # scene px (the level has 7.75)

# The bodies' masses, damping and friction are not written: the game's built-in values
# (src/vehicle/vehicle_scene.h) are the one copy of them. A scene may still carry a "body" (or,
# in the rig, mass and damping beside a body's position) to override them.
RIG = {
    "version": VERSION,
    "motor": {"position": [76, 0]},
    "truckBack": {"position": [-180, 0]},
    "trailerBack": {"position": [-700, 0]},
    "trailerJoint": [-150, 0],
    "trailer": [0, 0],
    "axleRadius": 10,
}

TRUCKS = {
    1: dict(SHIFT=0, TRUCK_BACK=0, MAX_WHEEL_ROTATION=0.58, front=131,
            look=dict(style="conventional", paint="#c8302c", trim="#d8d8d8")),
    2: dict(SHIFT=12, TRUCK_BACK=0, MAX_WHEEL_ROTATION=0.6, front=152,
            look=dict(style="conventional", paint="#2f5fb3", trim="#e0e0e0", stripes=True)),
    3: dict(SHIFT=-6, TRUCK_BACK=10, MAX_WHEEL_ROTATION=0.62, front=100,
            look=dict(style="cabover", paint="#ecebe6", trim="#3a3d44")),
    4: dict(SHIFT=8, TRUCK_BACK=0, MAX_WHEEL_ROTATION=0.55, front=142,
            look=dict(style="conventional", paint="#e3b21c", trim="#2b2b2b", stripes=True)),
    5: dict(SHIFT=4, TRUCK_BACK=0, MAX_WHEEL_ROTATION=0.57, front=138,
            look=dict(style="sleeper", paint="#2e8b57", trim="#cfd3d6", spoiler=True)),
    6: dict(SHIFT=0, TRUCK_BACK=6, MAX_WHEEL_ROTATION=0.6, front=112,
            look=dict(style="cabover", paint="#a9afb6", trim="#dfe3e6", spoiler=True, stripes=True)),
}

# Scheme table of the trailers (the same as src/vehicle/axle_schemes.h): the scene shows the
# first listed layout; size 7's second axle stands at -380.
SCHEMES = {
    1: [[-405], [-400], [-435]],
    7: [[-435, -380]],
    13: [[-513, -452, -392], [-684, -629, -573]],
    20: [[-385]],
    28: [[-493], [-493, -438], [-493, -438, -382]],
    35: [[-600, -548], [-496, -445], [-600, -445], [-548, -496, -445]],
    40: [[-670, -615], [-600, -505], [-670, -505], [-670, -615, -560, -505], [-534, -462]],
    45: [[-699, -644, -590], [-120, -178, -235], [-136, -44]],
    48: [[-649, -594], [-769, -715], [-771, -717, -661, -607]],
    53: [[-702, -647], [-736, -681], [-837, -782], [-686, -631, -741], [-839, -784, -730, -675], [-721, -557]],
    100: [[-1318, -1266, -1368, -1215], [-507, -454]],
}
FRONT = -40.0
HALF_WIDTH = 66.0  # 8.5 ft
LOOKS = {48: "reefer", 53: "box", 100: "box"}


def trailer(feet):
    shown = SCHEMES[feet][0]
    xs = list(shown)
    while len(xs) < 4:
        xs.append(xs[-1] + 55)
    deepest = min(min(s) for s in SCHEMES[feet])
    rear = min(FRONT - PX_PER_FOOT * feet, deepest - 35)
    return {
        "version": VERSION,
        "box": {"front": FRONT, "rear": round(rear, 1), "halfWidth": HALF_WIDTH},
        "previews": [{"x": x, "visible": i < len(shown)} for i, x in enumerate(xs)],
        "look": {"style": LOOKS.get(feet, "box"), "box": "#e6e6e2", "roof": "#d3d4d0", "frame": "#3a3b3f"},
    }


def truck(n):
    t = TRUCKS[n]
    return {
        "version": VERSION,
        "SHIFT": t["SHIFT"],
        "TRUCK_BACK": t["TRUCK_BACK"],
        "MAX_WHEEL_ROTATION": t["MAX_WHEEL_ROTATION"],
        "cab": {"rear": -16, "front": t["front"], "halfWidth": 63},
        "chassis": {"rear": -225 + t["TRUCK_BACK"], "halfWidth": 52},
        "camera": [0, 0],
        "look": dict({"chassis": "#2b2b2e"}, **t["look"]),
    }


def files():
    out = {os.path.join("assets", "trucks", "truckTrailer.json"): RIG}
    for n in TRUCKS:
        out[os.path.join("assets", "trucks", "Truck_%d.json" % n)] = truck(n)
    for feet in SCHEMES:
        out[os.path.join("Resources", "trailer%d.json" % feet)] = trailer(feet)
    return {k: json.dumps(v, indent=1) + "\n" for k, v in out.items()}


def main(argv):
    if "--help" in argv or "-h" in argv:
        print(__doc__)
        return 0
    check = "--check" in argv
    differ = []
    for rel, text in files().items():
        path = os.path.join(ROOT, rel)
        if check:
            try:
                with open(path) as f:
                    if f.read() != text:
                        differ.append(rel)
            except OSError:
                differ.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    if check and differ:
        print("differ from the script: " + ", ".join(differ))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
