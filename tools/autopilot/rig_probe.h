// What the autopilot reads of the game each frame: the rig's axles and headings, the bay's
// placement, all in level px. The rig's proportions are measured from the live bodies, so every
// tractor, trailer and axle scheme is handled alike.
#pragma once

#include "engine/math.h"

namespace vehicle {
class Truck;
}
namespace world {
class Parking;
}

namespace autopilot {

// The rig's state in one frame, level px and radians (clockwise, y down).
struct RigPose {
  // Front axle (the motor body), tractor rear axle, fifth wheel, trailer axle group.
  engine::Vec2 front{}, rear{}, kingpin{}, trailerAxle{};
  // Headings of tractor and trailer.
  double truckHeading = 0.0, trailerHeading = 0.0;
  // Hitch angle: tractor heading minus trailer heading, wrapped.
  double hitch = 0.0;
  // Signed speed of the tractor's rear axle along the tractor's heading, px/s (negative reversing).
  double speed = 0.0;
  // Length of the tractor body's velocity, px/s (what the bay's stop test reads).
  double bodySpeed = 0.0;
  // The truck's analogue steering input (-1..1) and wheel angle (radians).
  double steerInput = 0.0, wheelsDir = 0.0, thrust = 0.0;
  // The tractor's nose and the trailer's tail on the rig's centre line.
  engine::Vec2 nose{}, tail{};
  int lives = 0;
};

// Proportions measured once, with the rig standing straight.
struct RigGeometry {
  // Wheelbase (front axle to rear axle), fifth wheel ahead of the rear axle, fifth wheel to
  // trailer axle; px.
  double wheelbase = 128.0, hitchOffset = 15.0, trailerBase = 330.0;
  // Full lock, radians.
  double maxSteer = 0.58;
  // From the middle between nose and tail to the trailer axle and to the tractor's rear axle,
  // along the rig's heading (negative: behind the middle), px.
  double trailerAxleFromMiddle = 0.0, rearAxleFromMiddle = 0.0;
  // Nose to tail, and the trailer's half width, px.
  double length = 0.0, halfWidth = 33.0;
};

// The bay in level px.
struct BayPose {
  engine::Vec2 centre{};
  // Unit vector of the bay's +x axis (its length).
  engine::Vec2 axis{1.0, 0.0};
  double halfLength = 0.0, halfBreadth = 0.0;
  bool direct = false;
};

// How far the rig's outline stays inside the bay's painted rectangle: the least distance of any
// corner of cab, frame or trailer box to the rectangle's edges, px (negative: a corner is out).
double bayMargin(const vehicle::Truck& truck, const BayPose& bay);

// Reads the rig of this truck (in the frame of the node that holds the rig).
RigPose readRig(const vehicle::Truck& truck);
// Measures the proportions of this truck's rig; call while the rig stands straight.
RigGeometry measureRig(const vehicle::Truck& truck);
// Reads the bay, in the same level frame as the rig.
BayPose readBay(const world::Parking& bay);

}  // namespace autopilot
