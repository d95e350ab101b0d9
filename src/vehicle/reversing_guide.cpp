#include "vehicle/reversing_guide.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas.h"
#include "engine/collision_object_2d.h"
#include "engine/physics_body_2d.h"
#include "engine/physics_world.h"
#include "engine/scene_tree.h"
#include "vehicle/motor.h"
#include "world/collision_layers.h"
#include "vehicle/rig_units.h"
#include "vehicle/trailer.h"
#include "vehicle/truck.h"
#include "vehicle/truck_trailer.h"
#include "vehicle/vehicle_back_axle.h"

namespace vehicle {
namespace {

// What the trailer can touch: the scenery and the loose props (never the rig itself).
constexpr uint32_t OBSTACLES = world::layers::SCENERY | world::layers::PROP;
// Level px; the camera shows about two level px per screen px, so these read as 3 and 2 px.
constexpr engine::Color GUIDE_COLOUR{1.0f, 1.0f, 1.0f, 0.5f};
constexpr engine::Color WARN_COLOUR{0.95f, 0.2f, 0.15f, 0.85f};
constexpr double AXLE_LINE = 6.0;
constexpr double TAIL_LINE = 5.0;

// Above this front-axle speed (px/s) its course is a sound measure of the steering.
constexpr double REVERSING_SPEED_FOR_COURSE = 20.0;

engine::Vec2 dir(double a) { return {std::cos(a), std::sin(a)}; }

}  // namespace

std::optional<LiveRig> liveRigOf(const TruckTrailer& rig) {
  const Truck* truck = rig._truck.get();
  const Trailer* trailer = rig._trailer.get();
  const Motor* motor = rig.motor();
  const VehicleBackAxle* back = rig.truckBack();
  const VehicleBackAxle* trailerBack = rig.trailerBack();
  if (!truck || !trailer || !motor || !back || !trailerBack) return std::nullopt;
  const RigTransforms parts(rig);
  const engine::Transform2D& frame = parts.toLevel();
  LiveRig out;
  const engine::Vec2 rear = frame.apply(parts.global(*back).origin);
  const engine::Vec2 front = frame.apply(parts.global(*motor).origin);
  const engine::Vec2 trailerAxle = frame.apply(parts.global(*trailerBack).origin);
  const double heading = parts.global(*truck).rotation + frame.rotation;
  out.geometry.wheelbase = std::hypot(front.x - rear.x, front.y - rear.y);
  // The fifth wheel sits on the tractor's axis, this far ahead of the drive axle's pin.
  out.geometry.hitchOffset = toLevel(rig.scene().trailerJointPosition.x - (-180.0 + truck->TRUCK_BACK));
  const engine::Vec2 hitch = rear + dir(heading) * out.geometry.hitchOffset;
  out.geometry.trailerLength = std::hypot(hitch.x - trailerAxle.x, hitch.y - trailerAxle.y);
  out.pose = {rear, heading, std::atan2(hitch.y - trailerAxle.y, hitch.x - trailerAxle.x)};
  const engine::Vec2 v = back->linearVelocity().rotated(frame.rotation);
  out.speed = v.x * std::cos(heading) + v.y * std::sin(heading);
  out.steer = truck->wheelsDir;
  // The front axle moves where its body is pulled, a little behind the wheels while they turn:
  // when it moves, its own course is the steering the rig follows.
  const engine::Vec2 mv = motor->linearVelocity().rotated(frame.rotation);
  if (std::hypot(mv.x, mv.y) > REVERSING_SPEED_FOR_COURSE) {
    const double course = std::atan2(mv.y, mv.x) + (out.speed < 0.0 ? M_PI : 0.0);
    out.steer = std::clamp(std::remainder(course - heading, 2.0 * M_PI), -truck->MAX_WHEEL_ROTATION,
                           truck->MAX_WHEEL_ROTATION);
  }
  out.maxSteer = truck->MAX_WHEEL_ROTATION;
  // The axle along the trailer's own axis, from the trailer body's origin.
  const engine::Vec2 origin = frame.apply(parts.global(*trailer).origin);
  const double axleX = (trailerAxle.x - origin.x) * std::cos(out.pose.trailerHeading) +
                       (trailerAxle.y - origin.y) * std::sin(out.pose.trailerHeading);
  out.tailBehindAxle = axleX - toLevel(trailer->scene().rear);
  out.noseAheadOfAxle = toLevel(trailer->scene().front) - axleX;
  out.halfWidth = toLevel(trailer->scene().halfWidth);
  return out;
}

ReversingGuide::ReversingGuide() : engine::Node2D("reversingGuide") {
  // Under the rig, over the ground: the replays node keeps it just before the rig among the
  // level's children, at the ground's own z.
}

bool ReversingGuide::touches(const std::vector<engine::Vec2>& corners) const {
  engine::SceneTree* t = tree();
  if (!t) return false;
  engine::PhysicsWorld& world = t->physics();
  for (size_t i = 0; i < corners.size(); ++i) {
    const engine::Vec2 a = toGlobal(corners[i]);
    const engine::Vec2 b = toGlobal(corners[(i + 1) % corners.size()]);
    if (world.raycast(a, b, OBSTACLES)) return true;
  }
  return false;
}

void ReversingGuide::process(double) {
  path_.clear();
  due_.reset();
  const TruckTrailer* r = rig.get();
  const Truck* truck = r ? r->_truck.get() : nullptr;
  if (!enabled || !truck || truck->parked || truck->goalLocked) return;
  std::optional<LiveRig> live = liveRigOf(*r);
  if (!live) return;
  if (!(truck->thrust < 0.0 || live->speed < -REVERSING_SPEED)) return;
  due_ = std::move(live);
}

const std::vector<ReversingGuide::Point>& ReversingGuide::path() const {
  if (due_) workOutPath();
  return path_;
}

// The obstacles are looked up when the path is asked for; nothing moves them between a frame's
// updates and its drawing or trace.
void ReversingGuide::workOutPath() const {
  const LiveRig live = *due_;
  due_.reset();
  const double speed = std::min(live.speed, -MIN_DRAWN_SPEED);
  const double limit = jackknifeAngle(live.geometry, live.maxSteer);
  bool red = false;
  for (const TrailerSample& s : predictRigPath(live.geometry, live.pose, live.steer, speed, HORIZON, SAMPLE_EVERY)) {
    const double h = s.pose.trailerHeading;
    const engine::Vec2 along = dir(h);
    const engine::Vec2 across{-along.y, along.x};
    const engine::Vec2 tail = s.trailerAxle - along * live.tailBehindAxle;
    const engine::Vec2 nose = s.trailerAxle + along * live.noseAheadOfAxle;
    // Once red, red to the end: the trailer would not get past that point.
    if (!red && s.time > 0.0) {
      red = std::fabs(s.hitchAngle) > limit ||
            touches({tail - across * live.halfWidth, nose - across * live.halfWidth,
                     nose + across * live.halfWidth, tail + across * live.halfWidth});
    }
    path_.push_back({s.trailerAxle, tail, red});
  }
}

nlohmann::json ReversingGuide::trace() const {
  const std::vector<Point>& points = path();
  if (points.empty()) return {{"shown", false}};
  int firstRed = -1;
  for (size_t i = 0; i < points.size(); ++i)
    if (points[i].red) {
      firstRed = static_cast<int>(i);
      break;
    }
  const Point& end = points.back();
  return {{"shown", true},
          {"points", points.size()},
          {"red", firstRed >= 0},
          {"firstRed", firstRed},
          {"axleEnd", {{"x", end.axle.x}, {"y", end.axle.y}}},
          {"tailEnd", {{"x", end.tail.x}, {"y", end.tail.y}}}};
}

void ReversingGuide::draw(engine::Canvas& canvas) {
  const std::vector<Point>& points = path();
  if (points.size() < 2) return;
  // Each line in two parts: faint up to the first red point, red from there.
  size_t split = points.size();
  for (size_t i = 0; i < points.size(); ++i)
    if (points[i].red) {
      split = i;
      break;
    }
  std::vector<engine::Vec2> axle, tail;
  auto flush = [&](engine::Color c) {
    if (axle.size() >= 2) canvas.drawPolyline(axle, c, AXLE_LINE);
    if (tail.size() >= 2) canvas.drawPolyline(tail, c, TAIL_LINE);
    axle.clear();
    tail.clear();
  };
  for (size_t i = 0; i < points.size(); ++i) {
    if (i == split) {
      // The red part starts where the faint one ends.
      axle.push_back(points[i].axle);
      tail.push_back(points[i].tail);
      flush(GUIDE_COLOUR);
    }
    axle.push_back(points[i].axle);
    tail.push_back(points[i].tail);
  }
  flush(split < points.size() ? WARN_COLOUR : GUIDE_COLOUR);
}

}  // namespace vehicle
