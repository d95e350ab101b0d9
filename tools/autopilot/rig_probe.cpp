/*
 * Reads positions, headings and speeds from the live bodies and brings them into the level's
 * frame, the one of the node that holds the rig or the bay. readRig takes one frame's pose, and
 * measureRig derives the proportions from such a pose. bayMargin goes back to the bodies'
 * transforms for the outline's corners and holds them against a BayPose, which readBay fills.
 * Nothing is kept between calls.
 */
#include "rig_probe.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/pin_joint_2d.h"
#include "path.h"
#include "vehicle/motor.h"
#include "vehicle/rig_units.h"
#include "vehicle/trailer.h"
#include "vehicle/truck.h"
#include "vehicle/truck_trailer.h"
#include "vehicle/vehicle_back_axle.h"
#include "world/parking.h"

namespace autopilot {

using engine::Transform2D;
using engine::Vec2;

namespace {
// The frame of the node that holds `node` (the level), as a transform from global coordinates.
Transform2D levelFrameOf(const engine::Node2D& node) {
  // A node without a 2D parent gets the identity, so its global coordinates serve as level
  // coordinates.
  if (const engine::Node2D* p = node.parent2D()) return p->globalTransform().inverse();
  return {};
}
Transform2D inLevel(const Transform2D& toLevel, const engine::Node2D& node) { return toLevel * node.globalTransform(); }
}  // namespace

RigPose readRig(const vehicle::Truck& truck) {
  RigPose p;
  const vehicle::TruckTrailer* rig = truck.rig();
  const vehicle::Trailer* trailer = truck._trailer.get();
  if (!rig || !trailer) return p;
  const Transform2D toLevel = levelFrameOf(*rig);
  const Transform2D t = inLevel(toLevel, truck);
  const Transform2D tr = inLevel(toLevel, *trailer);
  p.truckHeading = t.rotation;
  p.trailerHeading = tr.rotation;
  // Wrapping matters where the headings straddle half a turn: 3.1 minus -3.1 is 6.2, which becomes
  // about -0.08.
  p.hitch = engine::wrapAngle(p.truckHeading - p.trailerHeading);
  p.front = inLevel(toLevel, *rig->motor()).origin;
  p.rear = inLevel(toLevel, *rig->truckBack()).origin;
  p.trailerAxle = inLevel(toLevel, *rig->trailerBack()).origin;
  p.kingpin = inLevel(toLevel, *rig->trailerJoint()).origin;
  p.nose = t.apply({truck.scene().cabFront, 0.0});
  p.tail = tr.apply({trailer->scene().rear, 0.0});
  // A velocity is a direction, so it is only turned into the level frame, not shifted by its
  // origin.
  const Vec2 v = rig->truckBack()->linearVelocity().rotated(toLevel.rotation);
  p.speed = v.dot(headingVector(p.truckHeading));
  p.bodySpeed = truck.linearVelocity().length();
  p.steerInput = truck.currentDrag.x;
  p.wheelsDir = truck.wheelsDir;
  p.thrust = truck.thrust;
  p.lives = truck.numLifes;
  return p;
}

// Without a rig or trailer the pose is all zeros, so the lengths come out as 0, not as the
// struct's defaults.
RigGeometry measureRig(const vehicle::Truck& truck) {
  RigGeometry g;
  const RigPose p = readRig(truck);
  const Vec2 u = headingVector(p.truckHeading);
  g.wheelbase = (p.front - p.rear).length();
  // Signed, unlike the lengths: with the heading along +x, a rear axle at x 100 and a kingpin at
  // 115 give +15.
  g.hitchOffset = (p.kingpin - p.rear).dot(u);
  g.trailerBase = (p.kingpin - p.trailerAxle).length();
  g.maxSteer = truck.MAX_WHEEL_ROTATION;
  const Vec2 middle = (p.nose + p.tail) * 0.5;
  // Projects a trailer point on the tractor's heading, which is true to the rig only while both
  // are in line.
  g.trailerAxleFromMiddle = (p.trailerAxle - middle).dot(u);
  g.rearAxleFromMiddle = (p.rear - middle).dot(u);
  g.length = (p.nose - p.tail).length();
  if (const vehicle::Trailer* trailer = truck._trailer.get()) g.halfWidth = vehicle::toLevel(trailer->scene().halfWidth);
  return g;
}

double bayMargin(const vehicle::Truck& truck, const BayPose& bay) {
  const vehicle::TruckTrailer* rig = truck.rig();
  const vehicle::Trailer* trailer = truck._trailer.get();
  // Without a rig the result reads as far outside, so no check for a positive margin can pass.
  if (!rig || !trailer) return -1e9;
  const Transform2D toLevel = levelFrameOf(*rig);
  const Transform2D t = inLevel(toLevel, truck);
  const Transform2D tr = inLevel(toLevel, *trailer);
  const vehicle::TruckScene& ts = truck.scene();
  const vehicle::TrailerScene& rs = trailer->scene();
  // Corners are enough: the bay's rectangle is convex, so a straight edge between two corners
  // inside it stays inside.
  std::vector<Vec2> corners;
  for (double side : {-1.0, 1.0}) {
    corners.push_back(t.apply({ts.cabFront, side * ts.cabHalfWidth}));
    corners.push_back(t.apply({ts.cabRear, side * ts.cabHalfWidth}));
    corners.push_back(t.apply({ts.chassisRear, side * ts.chassisHalfWidth}));
    corners.push_back(tr.apply({rs.front, side * rs.halfWidth}));
    corners.push_back(tr.apply({rs.rear, side * rs.halfWidth}));
  }
  const Vec2 across{-bay.axis.y, bay.axis.x};
  double margin = 1e9;
  for (Vec2 c : corners) {
    const Vec2 d = c - bay.centre;
    // With half sizes 400 and 50, a corner 390 along and 38 across leaves 10 and 12, so 10 counts;
    // 55 across would give -5.
    margin = std::min({margin, bay.halfLength - std::fabs(d.dot(bay.axis)), bay.halfBreadth - std::fabs(d.dot(across))});
  }
  return margin;
}

BayPose readBay(const world::Parking& bay) {
  BayPose b;
  const Transform2D t = inLevel(levelFrameOf(bay), bay);
  b.centre = t.origin;
  b.axis = headingVector(t.rotation);
  // Width and height are used as half sizes as they stand; fabs keeps them positive when the bay
  // is mirrored by a negative scale.
  b.halfLength = bay.width * std::fabs(t.scale.x);
  b.halfBreadth = bay.height * std::fabs(t.scale.y);
  b.direct = bay.direct;
  return b;
}

}  // namespace autopilot
