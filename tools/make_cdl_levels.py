#!/usr/bin/env python3
"""Lays out the forty licence-practice packs, CDL LEVELS/<manoeuvre>/<size> FOOT TRAILER.

Every yard is drawn at its real dimensions, 7.75 px to the foot, from the figures of the
published commercial-licence skills-test layouts (docs/levels.md, "Yard dimensions"): a
dimension is written once below and every level that uses it follows. The writer is
tools/make_levels.py's, which also writes these packs with the others; this script writes
only the CDL packs, and with them the autopilot's guide points for each level
(tools/autopilot/plans.json, the entries under "CDL LEVELS/"; the others are left as they are).

Each level's plan starts as the guide points below; `--tune` flies it with the autopilot and,
where it does not park, tries the same plan with other settings of the reverse law (and the
forward pull a little longer or shorter) and keeps the first that parks with three stars. A plan
already in the plan file is kept, so tuned plans survive a rerun; `--replan` writes them afresh.

Usage:
  tools/make_cdl_levels.py                  write the CDL levels, and plans for levels without one
  tools/make_cdl_levels.py --replan         also rewrite the CDL plans already in the plan file
  tools/make_cdl_levels.py --check          exit 1 if a committed level differs from what would be written
  tools/make_cdl_levels.py --tune [LEVEL]   fly every CDL level (or the given "PACK/levelN") and
                                            keep, for each, a plan that parks (needs build/tools/autopilot)
"""

import argparse
import copy
import json
import math
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_levels as ml  # noqa: E402
from make_levels import (ASPHALT, CONCRETE, GRASS, WHITE, YELLOW, Level)  # noqa: E402

REPO = ml.REPO
PLANS = os.path.join(REPO, "tools", "autopilot", "plans.json")
FT = ml.PX_PER_FOOT

# ---------------------------------------------------------------------------------------------
# The yard's dimensions, in feet.

LANE = 12.0                 # every lane, alley, slot and space is 12 ft wide
STRAIGHT_LANE = 100.0       # straight-line backing lane
OFFSET_SETUP = (40.0, 40.0, 30.0)   # offset back: tail at start to the target box's mouth, per level
PARALLEL_EXTRA = (15.0, 15.0, 12.0, 12.0, 10.0)  # parallel space: this much longer than the rig
ALLEY_DEPTH = 40.0          # alley dock: the alley is at least this deep from its mouth,
ALLEY_DEEPER = 5.0          # and deep enough for the whole trailer with this to spare
ANGLE_DEPTH = 40.0          # angle back: the slot's least length along its axis (as deep as the alley)
ANGLE = 45.0                # angle back: the slot's angle to the set-up lane
# Set-up lane of the alley dock and the angle back (from the alley's mouth to the far line):
# about 70 ft for a 53 ft rig, and as much less for a shorter one as the rig is shorter.
SETUP_53 = 70.0
SETUP_TIGHTER = 5.0         # the hardest level of a pack takes this much off
CONE_OUT = 2.0              # cones stand this far outside the painted corner they mark
ROAD_LANES = 2              # turning yard: lanes in each road
TURN_KERB_RADIUS = (60.0, 60.0, 50.0)  # turning yard: inside kerb radius per level
STREET = 40.0               # city street, kerb to kerb: two 12 ft lanes and two 8 ft parking lanes
PARKING_LANE = 8.0
SIDEWALK = 10.0
DOCK_APRON = 50.0           # city dock: the loading apron in front of the dock doors

SIZES = (28, 35, 40, 48, 53)
# Each pack's trailer and the axle scheme it rides on: a single axle on the 28 ft pup, tandems
# on the others (docs/vehicle.md has the schemes).
AXLES = {28: "a", 35: "b", 40: "b", 48: "a", 53: "c"}
MANOEUVRES = ("PRACTICE MAP", "ALLEY DOCK", "ANGLE BACK", "OFF SET BACK", "PARALLEL PARKING",
              "STRAIGHT BACK", "TURNING", "CITY DRIVING")
TRUCK = {"PRACTICE MAP": 1, "ALLEY DOCK": 5, "ANGLE BACK": 3, "OFF SET BACK": 2, "PARALLEL PARKING": 4,
         "STRAIGHT BACK": 1, "TURNING": 6, "CITY DRIVING": 2}
TRAILER_HUE = {28: 0.0, 35: 0.55, 40: 0.3, 48: 0.0, 53: 0.62}

# The trailer's axle group (the mean of the scheme's axles) and the tractor's drive axle, scene px
# (src/vehicle/axle_schemes.h, assets/trucks/truckTrailer.json).
SCHEME_PIVOT = {(28, "a"): -493.0, (35, "b"): -470.5, (40, "b"): -552.5, (48, "a"): -621.5, (53, "c"): -674.5}
TRACTOR_REAR_AXLE = -90.0   # level px from the rig's origin

# Go-outs where a level offers them: an examiner allows two looks (the info text says "twice").
GO_OUTS = 2


def px(feet):
    return feet * FT


def _scene(path):
    with open(os.path.join(REPO, "resources", path), encoding="utf-8") as f:
        return json.load(f)


class Rig:
    """The rig's proportions in level px, read from the vehicle scenes (drawn at twice the scale)."""

    def __init__(self, feet, truck):
        trailer = _scene("Resources/trailer%d.json" % feet)
        tractor = _scene("assets/trucks/Truck_%d.json" % truck)
        self.feet = feet
        self.truck = truck
        self.axles = AXLES[feet]
        self.tail = -trailer["box"]["rear"] / 2.0      # origin to the trailer's rear
        self.nose = tractor["cab"]["front"] / 2.0      # origin to the cab's front
        self.length = self.tail + self.nose
        self.half_width = trailer["box"]["halfWidth"] / 2.0
        self.pivot = -SCHEME_PIVOT[(feet, self.axles)] / 2.0   # origin to the trailer's axle group

    def setup(self):
        """The set-up lane for this rig, ft."""
        return round(SETUP_53 - (Rig(53, self.truck).length - self.length) / FT)


class Entry:
    """One level of a pack: the maker of its map and the autopilot's plan for it."""

    def __init__(self, make, plan):
        self.make = make
        self.plan = plan


def level(w, h, index, info, lives=None, goouts=False, time=None):
    params = {"maxImpacts": lives or (5 if index == 0 else 4 if index == 1 else 3),
              "maxTime": time or 240, "info": info}
    if goouts:
        params.update(GOALsEnabled=True, maxGoals=GO_OUTS)
    lv = Level(w, h, **params)
    ml.yard(lv)
    return lv


def judged(goouts):
    text = "Judged on time and touches: every cone, kerb or wall you touch costs a life."
    if goouts:
        text += "\nFrom the cab the yard is dark: you may get out and look twice."
    return text


def place_rig(lv, rig, x, y, heading=0.0, hue=0.0):
    lv.rig(x, y, heading, rig.feet, axles=rig.axles, truck=rig.truck, trailer_hue=hue or TRAILER_HUE[rig.feet])


def corner_cones(lv, x0, y0, x1, y1):
    """Cones just outside the four corners of an axis-aligned box."""
    d = px(CONE_OUT)
    for x, sx in ((min(x0, x1), -1), (max(x0, x1), 1)):
        for y, sy in ((min(y0, y1), -1), (max(y0, y1), 1)):
            lv.cone(x + sx * d, y + sy * d)


def leg(**fields):
    return fields


# ---------------------------------------------------------------------------------------------
# STRAIGHT BACK: a 12 ft lane about 100 ft long, the box at its end.

def straight_back(rig, index):
    offset, turn = ((0.0, 0.0), (2.0, 2.0), (-1.5, -2.0))[index]
    goouts = index == 2
    lane_w, lane_l = px(LANE), px(STRAIGHT_LANE)
    x0 = 240
    start_gap = px(10)
    w = x0 + lane_l + start_gap + rig.length + 300
    h = 1024
    yc = 512
    lv = level(w, h, index, "Straight line backing.\nBack the rig down the 12 ft lane into the box at its end, "
               "the trailer between the lines all the way.\n" + judged(goouts), goouts=goouts, time=180)
    lv.ground_polygon([(0, 0), (w, 0), (w, 250), (0, 250)], GRASS)
    lv.ground_polygon([(0, h - 250), (w, h - 250), (w, h), (0, h)], GRASS)
    lv.curb([(0, 250), (w, 250)])
    lv.curb([(0, h - 250), (w, h - 250)])
    top, bottom = yc - lane_w / 2, yc + lane_w / 2
    lv.paint([(x0, top), (x0 + lane_l, top)], name="laneLeft")
    lv.paint([(x0, bottom), (x0 + lane_l, bottom)], name="laneRight")
    lv.paint([(x0, top), (x0, bottom)], YELLOW, name="laneEnd")
    corner_cones(lv, x0, top, x0 + lane_l, bottom)
    if index >= 1:
        # Cones every 25 ft down both sides, as the examiner sets them.
        for k in range(1, 4):
            x = x0 + lane_l * k / 4
            lv.cone(x, top - px(CONE_OUT))
            lv.cone(x, bottom + px(CONE_OUT))
    lv.bay(x0 + ml.bay_length(rig.feet) / 2, yc, 0, rig.feet, breadth=lane_w, direct=index == 2)
    tail = x0 + lane_l + start_gap
    a = math.radians(turn)
    place_rig(lv, rig, tail + rig.tail * math.cos(a), yc + px(offset) + rig.tail * math.sin(a), turn)
    lv.building(w - 520, h - 230, 420, 200, hue=0.1)
    lv.building(80, 30, 500, 200, hue=0.55)
    return lv, {"legs": [leg(bay=True)]}


# ---------------------------------------------------------------------------------------------
# OFF SET BACK: two 12 ft lanes side by side; back from one into the box of the other.

def offset_back(rig, index):
    left = index == 0
    setup = OFFSET_SETUP[index]
    goouts = index == 2
    lane_w = px(LANE)
    bay_l = ml.bay_length(rig.feet)
    x0 = 240
    mouth = x0 + bay_l
    tail = mouth + px(setup)
    x_end = tail + rig.length + px(10)
    w = x_end + 300
    h = 1024
    # Facing east, the driver's side (left) is north.
    target = 512 + (-lane_w / 2 if left else lane_w / 2)
    start = target + (lane_w if left else -lane_w)
    side = "left, to the driver's side" if left else "right, to the blind side"
    lv = level(w, h, index, "Offset back.\nBack out of your lane and over to the %s, into the box at the end of "
               "the next 12 ft lane.\n" % side + judged(goouts), goouts=goouts)
    lv.ground_polygon([(0, 0), (w, 0), (w, 230), (0, 230)], GRASS)
    lv.ground_polygon([(0, h - 230), (w, h - 230), (w, h), (0, h)], GRASS)
    lv.curb([(0, 230), (w, 230)])
    lv.curb([(0, h - 230), (w, h - 230)])
    edges = sorted({target - lane_w / 2, target + lane_w / 2, start - lane_w / 2, start + lane_w / 2})
    names = ("laneNorth", "laneMiddle", "laneSouth")
    for y, name in zip(edges, names):
        lv.paint([(x0, y), (x_end, y)], name=name)
    lv.paint([(x0, edges[0]), (x0, edges[-1])], YELLOW, name="laneEnd")
    t0, t1 = target - lane_w / 2, target + lane_w / 2
    s0, s1 = start - lane_w / 2, start + lane_w / 2
    lv.paint([(mouth, t0), (mouth, t1)], name="boxMouth")
    lv.paint([(tail, s0), (tail, s1)], name="startLine")
    corner_cones(lv, x0, edges[0], x_end, edges[-1])
    if index == 2:
        # The box's mouth marked on its outer side.
        lv.cone(mouth, (edges[0] - px(CONE_OUT)) if left else (edges[-1] + px(CONE_OUT)))
    lv.bay(x0 + bay_l / 2, target, 0, rig.feet, breadth=lane_w, direct=index == 2)
    place_rig(lv, rig, tail + rig.tail, start)
    lv.building(w - 560, 20, 460, 200, hue=0.3)
    lv.building(100, h - 220, 520, 200, hue=0.05)
    return lv, {"legs": [leg(bay=True, approach=0)]}


# ---------------------------------------------------------------------------------------------
# PARALLEL PARKING: a space 12 ft wide and 10 to 15 ft longer than the rig, beside the lane.

def parallel(rig, index):
    left = index in (0, 2, 4)
    extra = PARALLEL_EXTRA[index]
    goouts = index in (3, 4)
    lane_w = px(LANE)
    space_l = rig.length + px(extra)
    x0 = 300
    front = x0 + space_l
    start_gap = px(20)
    w = front + start_gap + rig.length + 400
    h = 1024
    lane_y = 512 + (lane_w / 2 if left else -lane_w / 2)
    space_y = lane_y + (-lane_w if left else lane_w)
    side = "driver's side (left)" if left else "conductor's side (right)"
    lv = level(w, h, index, "Parallel parking, %s.\nPull past the space, then back the whole rig into it: "
               "12 ft wide and %d ft longer than your rig.\n" % (side, extra) + judged(goouts),
               goouts=goouts, lives=5 if index == 0 else 4 if index < 3 else 3, time=240)
    kerb_y = space_y + (-lane_w / 2 - px(8) if left else lane_w / 2 + px(8))
    far_y = lane_y + (lane_w / 2 + px(14) if left else -lane_w / 2 - px(14))
    # The far side of the space is the kerb of the street, a pavement behind it.
    if left:
        lv.ground_polygon([(0, 0), (w, 0), (w, kerb_y), (0, kerb_y)], CONCRETE)
        lv.ground_polygon([(0, far_y + px(12)), (w, far_y + px(12)), (w, h), (0, h)], GRASS)
    else:
        lv.ground_polygon([(0, kerb_y), (w, kerb_y), (w, h), (0, h)], CONCRETE)
        lv.ground_polygon([(0, 0), (w, 0), (w, far_y - px(12)), (0, far_y - px(12))], GRASS)
    lv.curb([(0, kerb_y), (w, kerb_y)])
    lv.paint([(0, far_y), (w, far_y)], YELLOW, 3)
    lane_edge = lane_y + (-lane_w / 2 if left else lane_w / 2)
    lv.paint([(60, lane_edge), (x0 - px(4), lane_edge)], name="laneEdgeRear")
    lv.paint([(front + px(4), lane_edge), (w - 60, lane_edge)], name="laneEdgeFront")
    lv.bay(x0 + space_l / 2, space_y, 0, rig.feet, breadth=lane_w, direct=index == 4, length=space_l)
    s0, s1 = space_y - lane_w / 2, space_y + lane_w / 2
    # Cones behind the space; its front is open, as the tractor's nose swings across it.
    lv.cone(x0 - px(CONE_OUT), s0)
    lv.cone(x0 - px(CONE_OUT), s1)
    if index >= 2:
        # A parked trailer behind the space, as in the street.
        rear = x0 - px(6)
        tail = max(40, rear - px(48))
        lv.block([(tail, s0 + 12), (rear, s0 + 12), (rear, s1 - 12), (tail, s1 - 12)])
    place_rig(lv, rig, front + start_gap + rig.tail, lane_y)
    lv.building(w - 600, (20 if not left else h - 220), 480, 200, hue=0.12)
    # Back in with the trailer deep in the space, pull forward a little to bring the tractor in
    # line, and back again to the middle: the way a driver does it.
    axle_deep = x0 + (rig.tail - rig.pivot) + 20
    pull = axle_deep + (rig.pivot - TRACTOR_REAR_AXLE) + px(18)
    plan = {"legs": [leg(path=[[round(x0 + space_l * 0.55), round(space_y)], [round(axle_deep), round(space_y)]],
                         settle=250, hitchGain=0.07),
                     leg(drive="forward", path=[[round(pull), round(space_y)]]),
                     leg(bay=True, approach=-round(space_l / 2), settle=250, hitchGain=0.07)]}
    return lv, plan


# ---------------------------------------------------------------------------------------------
# ALLEY DOCK: back 90 degrees, driver's side, into a 12 ft alley across the set-up lane.

def alley_depth(rig):
    return max(ALLEY_DEPTH, rig.feet + ALLEY_DEEPER)


def alley_dock(rig, index, practice=False):
    setup = rig.setup() - (SETUP_TIGHTER if index == 2 else 0)
    goouts = index == 2
    lane_w = px(LANE)
    depth = px(alley_depth(rig))
    bay_l = ml.bay_length(rig.feet)
    xa = 200 + rig.length + 300
    w = xa + rig.length * 1.8 + 300
    mouth = 120 + depth + 40
    far = mouth + px(setup)
    h = far + (260 if not practice else px(10) + px(LANE) * 5 + 200)
    lv = level(w, h, index, "Alley dock.\nPull past the alley with it on your left, then back the trailer round "
               "into it: 12 ft wide, %d ft deep, from a %d ft set-up lane.\n" % (alley_depth(rig), setup) + judged(goouts),
               goouts=goouts, time=300)
    back = mouth - depth
    a0, a1 = xa - lane_w / 2, xa + lane_w / 2
    lv.paint([(a0, back), (a0, mouth)], name="alleyLeft")
    lv.paint([(a1, back), (a1, mouth)], name="alleyRight")
    lv.paint([(a0, back), (a1, back)], YELLOW, name="alleyEnd")
    lv.paint([(60, mouth), (a0, mouth)], name="setupNear")
    lv.paint([(a1, mouth), (w - 60, mouth)], name="setupNear2")
    lv.paint([(60, far), (w - 60, far)], name="setupFar")
    if practice:
        practice_lanes(lv, rig, w, far + px(10))
    else:
        # Grass beyond the far line, behind a kerb a little further out.
        lv.ground_polygon([(0, far + px(10)), (w, far + px(10)), (w, h), (0, h)], GRASS)
        lv.curb([(0, far + px(10)), (w, far + px(10))])
    for x in (a0 - px(CONE_OUT), a1 + px(CONE_OUT)):
        lv.cone(x, back - px(CONE_OUT))
    if index == 1:
        for x in (a0 - px(CONE_OUT), a1 + px(CONE_OUT)):
            lv.cone(x, mouth - px(CONE_OUT))
    if index == 2:
        # A loading dock: the warehouse walls either side of the alley, set back from its lines.
        lv.building(a0 - px(5) - 400, 20, 400, back + px(30) - 20 + 16, hue=0.08)
        lv.building(a1 + px(5), 20, 420, back + px(30) - 20 + 16, hue=0.08)
    else:
        lv.building(80, 20, 420, back - 20, hue=0.6)
    lv.bay(xa, back + bay_l / 2, 90, rig.feet, breadth=lane_w, direct=index == 2)
    lane_y = mouth + px(setup) * 0.3
    place_rig(lv, rig, 200 + rig.tail, lane_y)
    # Pull forward along the far side, then swing the trailer round into the alley's mouth.
    fwd_x = xa + rig.length * 1.5
    far_y = mouth + px(setup) * 0.75
    plan = {"legs": [leg(drive="forward", path=[[round(xa - rig.length * 0.2), round(far_y)], [round(fwd_x), round(far_y)]]),
                     leg(path=[[round(xa - 20), round(far_y)]], bay=True, approach=round(-(bay_l - depth)),
                         maxHitch=0.8, settle=300, hitchGain=0.07)]}
    return lv, plan


# ---------------------------------------------------------------------------------------------
# ANGLE BACK: back at 45 degrees into a slot on the driver's side.

def angle_back(rig, index):
    setup = rig.setup() - (SETUP_TIGHTER if index == 2 else 0)
    goouts = index == 2
    lane_w = px(LANE)
    depth = px(max(ANGLE_DEPTH, rig.feet + ALLEY_DEEPER))
    bay_l = ml.bay_length(rig.feet)
    a = math.radians(ANGLE)
    u = (math.cos(a), math.sin(a))        # out of the slot, towards the lane
    n = (-u[1], u[0])
    mouth_y = 120 + depth * math.sin(a) + 120
    far = mouth_y + px(setup)
    h = far + 260
    xm = 200 + rig.length + 360            # the slot's mouth, on its axis
    w = xm + rig.length * 2.2 + 300
    lv = level(w, h, index, "Angle back.\nPull past the slot, then back the rig into it at %d degrees: "
               "12 ft wide, on your left.\n" % ANGLE + judged(goouts), goouts=goouts, time=300)
    back = (xm - u[0] * depth, mouth_y - u[1] * depth)
    for s, name in ((-1, "slotLeft"), (1, "slotRight")):
        p0 = (back[0] + n[0] * s * lane_w / 2, back[1] + n[1] * s * lane_w / 2)
        t = (mouth_y - p0[1]) / u[1]
        lv.paint([p0, (p0[0] + u[0] * t, p0[1] + u[1] * t)], name=name)
    lv.paint([(back[0] - n[0] * lane_w / 2, back[1] - n[1] * lane_w / 2),
              (back[0] + n[0] * lane_w / 2, back[1] + n[1] * lane_w / 2)], YELLOW, name="slotEnd")
    lv.paint([(60, mouth_y), (w - 60, mouth_y)], name="setupNear")
    lv.paint([(60, far), (w - 60, far)], name="setupFar")
    lv.ground_polygon([(0, far + px(10)), (w, far + px(10)), (w, h), (0, h)], GRASS)
    lv.curb([(0, far + px(10)), (w, far + px(10))])
    if index == 1:
        for s in (-1, 1):
            lv.cone(back[0] + n[0] * s * (lane_w / 2 + px(CONE_OUT)) - u[0] * px(CONE_OUT),
                    back[1] + n[1] * s * (lane_w / 2 + px(CONE_OUT)) - u[1] * px(CONE_OUT))
    if index == 2:
        # A row of slots along the set-up lane, trailers parked one slot away on either side.
        step = lane_w / math.sin(a)
        for s in (-2, -1, 1, 2):
            for e in (-1, 1):
                p0 = (back[0] + s * step + n[0] * e * lane_w / 2, back[1] + n[1] * e * lane_w / 2)
                t = (mouth_y - p0[1]) / u[1]
                lv.paint([p0, (p0[0] + u[0] * t, p0[1] + u[1] * t)])
        for s in (-2, 2):
            c = (back[0] + s * step + u[0] * depth / 2, back[1] + u[1] * depth / 2)
            hl, hw = depth / 2 - px(3), px(4.25)
            lv.block([(c[0] + u[0] * dl + n[0] * dw, c[1] + u[1] * dl + n[1] * dw)
                      for dl, dw in ((-hl, -hw), (hl, -hw), (hl, hw), (-hl, hw))])
    centre = (back[0] + u[0] * bay_l / 2, back[1] + u[1] * bay_l / 2)
    lv.bay(centre[0], centre[1], ANGLE, rig.feet, breadth=lane_w, direct=index == 2)
    lane_y = mouth_y + px(setup) * 0.45
    place_rig(lv, rig, 200 + rig.tail, lane_y)
    lv.building(w - 620, 20, 520, 160, hue=0.4)
    out = bay_l - depth
    plan = {"legs": [leg(drive="forward", path=[[round(xm + out * u[0] + rig.length * 1.5), round(lane_y)]]),
                     leg(bay=True, approach=round(-out), settle=300, hitchGain=0.07)]}
    return lv, plan


# ---------------------------------------------------------------------------------------------
# TURNING: round a kerbed corner in a two-lane road, then forward into the box.

def turning(rig, index):
    right = index != 1
    goouts = index == 2
    kerb_r = px(TURN_KERB_RADIUS[index])
    lane_w = px(LANE)
    road = lane_w * ROAD_LANES
    run_in = rig.length + 500
    block = kerb_r + 300
    bay_l = ml.bay_length(rig.feet)
    w = 60 + run_in + road + 300
    h = 100 + road + kerb_r + bay_l + 500
    side = "right" if right else "left"
    lv = level(w, h, index, "Turning.\nTake the %s turn without the trailer's wheels touching the kerb, then drive "
               "forward into the box. Both roads are one way, with two 12 ft lanes.\n" % side + judged(goouts), goouts=goouts,
               time=180)
    # Road A runs east along the top; road B runs south down the east side.
    ya0 = 100 if right else 100
    ya1 = ya0 + road
    xb1 = w - 200
    xb0 = xb1 - road
    if not right:
        # Mirror: road B on the west side, the rig coming west.
        xb0, xb1 = 200, 200 + road
    # The block inside the turn: grass with a kerb, its corner rounded to the kerb radius.
    if right:
        cx, cy = xb0 - kerb_r, ya1 + kerb_r
        arc = [(cx + kerb_r * math.cos(t), cy - kerb_r * math.sin(t)) for t in
               [math.radians(90 - 90 * k / 12) for k in range(13)]]
        corner = [(0, ya1)] + [(cx, ya1)] + arc[1:] + [(xb0, h)] + [(0, h)]
    else:
        cx, cy = xb1 + kerb_r, ya1 + kerb_r
        arc = [(cx - kerb_r * math.cos(t), cy - kerb_r * math.sin(t)) for t in
               [math.radians(90 - 90 * k / 12) for k in range(13)]]
        corner = [(w, ya1)] + [(cx, ya1)] + arc[1:] + [(xb1, h)] + [(w, h)]
    lv.ground_polygon(corner, GRASS)
    lv.curb(corner[:-1])
    # Outside the turn: the painted edge, a shoulder, then one kerb round the outside and grass.
    shoulder = px(6)
    top = ya0 - shoulder
    if right:
        side = xb1 + shoulder
        lv.ground_polygon([(0, 0), (w, 0), (w, h), (side, h), (side, top), (0, top)], GRASS)
        lv.curb([(0, top), (side, top), (side, h)])
    else:
        side = xb0 - shoulder
        lv.ground_polygon([(0, 0), (w, 0), (w, top), (side, top), (side, h), (0, h)], GRASS)
        lv.curb([(w, top), (side, top), (side, h)])
    # Lane lines: the outer edge, the centre line; the kerb is the inner edge.
    if right:
        lv.paint([(0, ya0), (xb1, ya0), (xb1, h)], name="roadOuter")
        lv.paint([(0, ya0 + lane_w), (xb0 - 40, ya0 + lane_w)], YELLOW, 3, name="laneA")
        lv.paint([(xb0 + lane_w, ya1 + 40), (xb0 + lane_w, h)], YELLOW, 3, name="laneB")
        lv.paint([(0, ya1), (cx, ya1)], name="roadInnerA")
        lv.paint([(xb0, cy), (xb0, h)], name="roadInnerB")
    else:
        lv.paint([(w, ya0), (xb0, ya0), (xb0, h)], name="roadOuter")
        lv.paint([(w, ya0 + lane_w), (xb1 + 40, ya0 + lane_w)], YELLOW, 3, name="laneA")
        lv.paint([(xb1 - lane_w, ya1 + 40), (xb1 - lane_w, h)], YELLOW, 3, name="laneB")
        lv.paint([(w, ya1), (cx, ya1)], name="roadInnerA")
        lv.paint([(xb1, cy), (xb1, h)], name="roadInnerB")
    # The box: in road B's outer lane, entered forward, facing south.
    box_x = (xb1 - lane_w / 2) if right else (xb0 + lane_w / 2)
    box_y = h - 200 - bay_l / 2
    lv.bay(box_x, box_y, 90, rig.feet, breadth=lane_w, direct=True)
    heading = 0 if right else 180
    lane_y = ya0 + lane_w / 2 + 12
    start_x = 60 + rig.tail if right else w - 60 - rig.tail
    place_rig(lv, rig, start_x, lane_y, heading)
    # The tractor swings wide in road A's outer lane and comes round into road B's.
    corner_x = box_x
    plan = {"legs": [leg(drive="forward", path=[[round(corner_x), round(lane_y)], [round(box_x), round(box_y - bay_l)]],
                         radius=round(kerb_r + road * 0.55), bay=True)]}
    return lv, plan


# ---------------------------------------------------------------------------------------------
# CITY DRIVING: down a street with parked cars, round a corner, into the dock at the end.

def car(lv, x, y, vertical=False, hue=0):
    colours = ("#ff8c2a2a", "#ff2a4c8c", "#ffb0b0b0", "#ff2a6b3a", "#ff202020")
    w, h = (px(6.5), px(15)) if vertical else (px(15), px(6.5))
    lv._add("props", {"type": "prop", "name": "car", "x": x - w / 2, "y": y - h / 2, "width": w, "height": h,
                      "properties": lv._props(color=("color", colours[hue % len(colours)]), mass=("float", 1400.0))})


def city(rig, index):
    goouts = index == 2
    street = px(STREET)
    park = px(PARKING_LANE)
    walk = px(SIDEWALK)
    bay_l = ml.bay_length(rig.feet)
    depth = px(ALLEY_DEPTH)
    lane_w = px(LANE)
    # The dock's doors at the top; the loading apron in front of them opens onto the street.
    dock_back = 120
    dock_mouth = dock_back + depth
    ya0 = dock_mouth + px(DOCK_APRON)
    ya1 = ya0 + street
    run = rig.length + 900
    yard_x0 = 60 + run
    w = yard_x0 + rig.length * 1.7 + 300
    h = ya1 + walk + 300
    lv = level(w, h, index, "City driving.\nDrive down the street past the parked cars and back into the loading "
               "dock at the end. The street is %d ft from kerb to kerb.\n" % STREET + judged(goouts),
               goouts=goouts, time=300)
    # Street kerbs, pavements and blocks of buildings along it.
    lv.ground_polygon([(0, ya0 - walk), (yard_x0, ya0 - walk), (yard_x0, ya0), (0, ya0)], CONCRETE)
    lv.ground_polygon([(0, ya1), (yard_x0, ya1), (yard_x0, ya1 + walk), (0, ya1 + walk)], CONCRETE)
    lv.curb([(0, ya0), (yard_x0, ya0)])
    lv.curb([(0, ya1), (yard_x0, ya1)])
    lv.paint([(0, ya0), (yard_x0, ya0)], name="kerbNorth", thickness=1)
    lv.paint([(0, ya1), (yard_x0, ya1)], name="kerbSouth", thickness=1)
    lv.paint([(0, (ya0 + ya1) / 2), (yard_x0 - 40, (ya0 + ya1) / 2)], YELLOW, 3, name="centreLine")
    lv.paint([(0, ya0 + park), (yard_x0 - 40, ya0 + park)], WHITE, 2, name="parkingNorth")
    lv.paint([(0, ya1 - park), (yard_x0 - 40, ya1 - park)], WHITE, 2, name="parkingSouth")
    for k, x in enumerate(range(80, int(yard_x0) - 400, 520)):
        lv.building(x, 20, 460, ya0 - walk - 20 + 16, hue=0.1 * k)
        lv.building(x, ya1 + walk - 16, 460, h - ya1 - walk - 4, hue=0.5 + 0.1 * k)
    # Parked cars in the parking lanes, more of them on the harder levels.
    spacing = (900, 520, 360)[index]
    cars = 0
    for x in range(int(rig.length + 300), int(yard_x0 - 250), spacing):
        car(lv, x, ya1 - park / 2, hue=cars)
        cars += 1
        if index >= 1:
            car(lv, x + spacing / 2, ya0 + park / 2, hue=cars)
            cars += 1
    # The warehouse yard: paved, walled by the boundary, the dock on its north side.
    lv.ground(yard_x0, 16, w - yard_x0, h - 32, CONCRETE)
    xd = yard_x0 + rig.length * 0.6
    d0, d1 = xd - lane_w / 2, xd + lane_w / 2
    lv.paint([(d0, dock_back), (d0, dock_mouth)], name="dockLeft")
    lv.paint([(d1, dock_back), (d1, dock_mouth)], name="dockRight")
    lv.paint([(d0, dock_back), (d1, dock_back)], YELLOW, name="dockEnd")
    lv.building(yard_x0, 20, d0 - px(4) - yard_x0, dock_mouth - 20 + 16, hue=0.08)
    lv.building(d1 + px(4), 20, w - d1 - px(4) - 30, dock_mouth - 20 + 16, hue=0.08)
    lv.bay(xd, dock_back + bay_l / 2, 90, rig.feet, breadth=lane_w, direct=index == 2)
    lane_y = ya0 + street * 0.62
    place_rig(lv, rig, 60 + rig.tail, lane_y)
    turn_y = ya0 + street * 0.75
    plan = {"legs": [leg(drive="forward", path=[[round(yard_x0 - 200), round(lane_y)],
                                                [round(xd + max(rig.length, 480)), round(turn_y)]]),
                     leg(path=[[round(xd + 60), round(turn_y)]], bay=True, approach=0, maxHitch=0.8, settle=300)]}
    return lv, plan


# ---------------------------------------------------------------------------------------------
# PRACTICE MAP: the whole yard: straight lane, offset lanes and the parallel space painted
# beside the alley dock the level is driven to.

def practice_lanes(lv, rig, w, y0):
    """Beyond the alley dock's set-up lane: a straight-back lane and a parallel space, painted."""
    lane_w = px(LANE)
    top = y0 + lane_w
    x0 = 200
    lv.paint([(x0, top), (x0 + px(STRAIGHT_LANE), top)], name="laneLeft")
    lv.paint([(x0, top + lane_w), (x0 + px(STRAIGHT_LANE), top + lane_w)], name="laneRight")
    lv.paint([(x0, top), (x0, top + lane_w)], YELLOW, name="laneEnd")
    corner_cones(lv, x0, top, x0 + px(STRAIGHT_LANE), top + lane_w)
    # The parallel space one lane further out, beside the lane the rig would pass in.
    space_x, space_y = x0 + px(20), top + lane_w * 3
    space_l = rig.length + px(PARALLEL_EXTRA[0])
    lv.paint([(space_x, space_y), (space_x + space_l, space_y), (space_x + space_l, space_y + lane_w),
              (space_x, space_y + lane_w), (space_x, space_y)], YELLOW, name="parallelSpace")


def practice(rig, index):
    lv, plan = alley_dock(rig, 0, practice=True)
    lv.params["info"] = ("Practice yard.\nThe straight lane and the parallel space are painted for you to try; "
                         "the job today is the alley dock, on your left past the alley.\n" + judged(False))
    return lv, plan


MAKERS = {"STRAIGHT BACK": (straight_back, 3), "OFF SET BACK": (offset_back, 3), "PARALLEL PARKING": (parallel, 5),
          "ALLEY DOCK": (alley_dock, 3), "ANGLE BACK": (angle_back, 3), "TURNING": (turning, 3),
          "CITY DRIVING": (city, 3), "PRACTICE MAP": (practice, 1)}


def packs():
    out = {}
    for manoeuvre in MANOEUVRES:
        make, count = MAKERS[manoeuvre]
        for feet in SIZES:
            rig = Rig(feet, TRUCK[manoeuvre])
            entries = []
            for index in range(count):
                def built(make=make, rig=rig, index=index):
                    return make(rig, index)
                entries.append(Entry(lambda built=built: built()[0], lambda built=built: built()[1]))
            out["CDL LEVELS/%s/%d FOOT TRAILER" % (manoeuvre, feet)] = entries
    return out


# ---------------------------------------------------------------------------------------------
# Plans: the CDL entries of tools/autopilot/plans.json, one leg a line.

def plans_text(existing, cdl):
    entries = [(k, v) for k, v in existing.items() if not k.startswith("CDL LEVELS/")] + sorted(cdl.items())
    return ml.plans_text(entries)


AUTOPILOT = os.path.join(REPO, "build", "tools", "autopilot")


def fly(key, plan):
    """Flies one plan with the autopilot, writing nothing; (parked, the autopilot's line)."""
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump({key: plan}, f)
    try:
        run = subprocess.run([AUTOPILOT, "--hand", "--dry-run", "--plans", f.name, key], capture_output=True, text=True,
                             timeout=900)
    finally:
        os.remove(f.name)
    line = (run.stdout.splitlines() or ["no output"])[0]
    return run.returncode == 0, line


def variants(plan):
    """The plan, then copies with other settings of the last leg and a longer or shorter pull, and
    for a plan that backs in twice, the first reverse alone into the bay, its guide point moved."""
    yield plan
    first = plan["legs"][0]
    if len(plan["legs"]) > 2 and first.get("drive") != "forward" and first.get("path"):
        for move in (0, 60, -60, 120, -120, -180, 180):
            single = copy.deepcopy(plan["legs"][-1])
            single["path"] = [[first["path"][0][0] + move, first["path"][0][1]]]
            yield {"legs": [single]}
            q = copy.deepcopy(plan)
            q["legs"][0]["path"][0][0] += move
            yield q
    for gain, settle, shift, anticipate in ((0.07, 300, 0, 150), (0.04, 300, 0, 150), (0.02, 300, 0, 150),
                                            (0.07, 450, 0, 150), (0.07, 250, 0, 300), (0.04, 450, 0, 300),
                                            (0.07, 300, 80, 150), (0.07, 300, -80, 150), (0.04, 300, 80, 300),
                                            (0.04, 300, -80, 300), (0.02, 450, 80, 150), (0.02, 450, -80, 150)):
        for pull in (0, 120, -120):
            q = copy.deepcopy(plan)
            last = q["legs"][-1]
            if last.get("drive") == "forward":
                continue
            last.update(hitchGain=gain, settle=settle, anticipate=anticipate)
            if shift:
                last["approach"] = last.get("approach", 300) + shift
            if pull:
                forward = [l for l in q["legs"] if l.get("drive") == "forward" and l.get("path")]
                if not forward:
                    continue
                end = forward[0]["path"][-1]
                end[0] += pull
            yield q


def tune(key, plan):
    tried = 0
    batch = []
    with ThreadPoolExecutor(4) as pool:
        for candidate in variants(plan):
            batch.append(candidate)
            if len(batch) < 4:
                continue
            for candidate_plan, (ok, line) in zip(batch, pool.map(lambda p: fly(key, p), batch)):
                tried += 1
                if ok:
                    return candidate_plan, line, tried
            batch = []
        for candidate_plan, (ok, line) in zip(batch, pool.map(lambda p: fly(key, p), batch)):
            tried += 1
            if ok:
                return candidate_plan, line, tried
    return None, line, tried


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="compare instead of writing; exit 1 on a difference")
    parser.add_argument("--out", default=ml.LEVEL_ROOT, help="level root to write under (default: %(default)s)")
    parser.add_argument("--plans", default=PLANS, help="plan file to update (default: %(default)s)")
    parser.add_argument("--replan", action="store_true", help="rewrite the CDL plans already in the plan file")
    parser.add_argument("--tune", nargs="*", metavar="LEVEL", help="fly the levels and keep a plan that parks")
    args = parser.parse_args()
    files = {}
    cdl_plans = {}
    for pack, entries in packs().items():
        for index, entry in enumerate(entries):
            files[os.path.join(args.out, *pack.split("/"), "level%d.tmj" % index)] = ml.render(entry.make())
            cdl_plans["%s/level%d" % (pack, index)] = entry.plan()
    with open(args.plans, encoding="utf-8") as f:
        existing = json.load(f)
    if not args.replan:
        cdl_plans.update({k: v for k, v in existing.items() if k in cdl_plans})
    if args.tune is not None:
        return tune_levels(args, existing, cdl_plans)
    files[args.plans] = plans_text(existing, cdl_plans)
    ok = ml.write_or_check(files, args.check, unchecked={args.plans})
    print("%d levels and their plans %s" % (len(files) - 1, "checked" if args.check else "written"))
    return 0 if ok else 1


def tune_levels(args, existing, cdl_plans):
    """Flies the levels in order, keeping the first plan that parks; the rest stay untouched."""
    keys = args.tune or sorted(cdl_plans)
    unsolved = []
    for key in keys:
        if key not in cdl_plans:
            print("not a CDL level: %s" % key, file=sys.stderr)
            return 2
    # A few levels at a time, each flying a few plans at a time.
    with ThreadPoolExecutor(3) as pool:
        results = pool.map(lambda key: (key,) + tune(key, cdl_plans[key]), keys)
    for key, plan, line, tried in results:
        if plan is None:
            unsolved.append(key)
            print("%s: no plan parks after %d tries: %s" % (key, tried, line), flush=True)
            continue
        cdl_plans[key] = plan
        print("%s: parks (try %d)" % (key, tried), flush=True)
        with open(args.plans, "w", encoding="utf-8") as f:
            f.write(plans_text(existing, cdl_plans))
    print("%d of %d levels park; unsolved: %s" % (len(keys) - len(unsolved), len(keys), ", ".join(unsolved) or "none"))
    return 1 if unsolved else 0


if __name__ == "__main__":
    sys.exit(main())
