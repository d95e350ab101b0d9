#include "rig_model.h"

#include <algorithm>
#include <cmath>

#include "engine/area_2d.h"
#include "engine/pin_joint_2d.h"
#include "vehicle/motor.h"
#include "vehicle/trailer.h"
#include "vehicle/truck.h"
#include "vehicle/truck_trailer.h"
#include "vehicle/vehicle_back_axle.h"

namespace planner {

using engine::Transform2D;
using engine::Vec2;

namespace {
// Integration step of advance(), px.
constexpr double STEP = 2.0;
// Cover discs are spaced at most this many times the box's half width apart.
constexpr double DISC_SPACING = 1.0;
// The tracker caps its hitch command here, radians, and keeps this many times the lock that holds
// a hitch angle in hand.
constexpr double TRACKER_MAX_HITCH = 0.8;
constexpr double TRACKER_RESERVE = 2.0;

Vec2 along(double heading) { return Vec2::fromAngle(heading); }

void coverBox(const AxisBox& b, Vec2 origin, double heading, std::vector<Disc>& out) {
  const double length = b.front - b.rear;
  if (length <= 0.0 || b.halfWidth <= 0.0) return;
  const int n = std::max(1, static_cast<int>(std::ceil(length / (DISC_SPACING * b.halfWidth))));
  const double d = length / n;
  const double r = std::sqrt(b.halfWidth * b.halfWidth + d * d / 4.0);
  const Vec2 u = along(heading);
  for (int i = 0; i < n; ++i) out.push_back({origin + u * (b.rear + d * (i + 0.5)), r});
}

// The transform of a node in the frame of the node holding the rig.
Transform2D inRigParent(const vehicle::TruckTrailer& rig, const engine::Node2D& node) {
  Transform2D toLevel;
  if (const engine::Node2D* p = rig.parent2D()) toLevel = p->globalTransform().inverse();
  return toLevel * node.globalTransform();
}

// The boxes of an object's shapes (level px; shapes ignore node scale) along an axis through
// `reference` with heading `heading`, all in the rig parent's frame.
void boxesOf(const vehicle::TruckTrailer& rig, const engine::CollisionObject2D& object, Vec2 reference, double heading,
             std::vector<AxisBox>& out) {
  const Transform2D t = inRigParent(rig, object);
  const Vec2 u = along(heading);
  for (size_t i = 0; i < object.shapeCount(); ++i) {
    const engine::CollisionShape& s = object.shape(i);
    if (s.type != engine::CollisionShape::Type::Box) continue;
    const Vec2 centre = t.origin + s.offset.rotated(t.rotation) - reference;
    const double mid = centre.dot(u);
    const double side = std::fabs(centre.cross(u));
    out.push_back({mid - s.size.x / 2.0, mid + s.size.x / 2.0, s.size.y / 2.0 + side});
  }
}
}  // namespace

double RigModel::noseAhead() const {
  double nose = 0.0;
  for (const AxisBox& b : tractorBoxes) nose = std::max(nose, b.front);
  return nose;
}

double RigModel::tailBehind() const {
  double tail = 0.0;
  for (const AxisBox& b : trailerBoxes) tail = std::max(tail, -b.rear);
  return tail;
}

double RigModel::reverseHitchLimit() const {
  const double share = trailerBase * std::tan(maxSteer) / (TRACKER_RESERVE * wheelbase);
  return std::min(TRACKER_MAX_HITCH, std::asin(std::min(1.0, share)));
}

Vec2 RigState::kingpin(const RigModel& m) const { return rear + along(heading) * m.hitchOffset; }

Vec2 RigState::trailerAxle(const RigModel& m) const { return kingpin(m) - along(trailerHeading) * m.trailerBase; }

RigState dragTrailer(const RigModel& m, const RigState& s, Vec2 rear, double heading) {
  // The trailer's axle is pulled towards the kingpin along the trailer's own line.
  const Vec2 axle = s.trailerAxle(m);
  RigState r = s;
  r.rear = rear;
  r.heading = heading;
  const Vec2 pin = r.kingpin(m);
  r.trailerHeading = (pin - axle).angle();
  return r;
}

RigState advance(const RigModel& m, const RigState& s, double distance, double steer) {
  RigState r = s;
  const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(distance) / STEP)));
  const double d = distance / n;
  const double turn = d * std::tan(steer) / m.wheelbase;
  for (int i = 0; i < n; ++i) {
    // The rear axle runs along the chord of its arc.
    r = dragTrailer(m, r, r.rear + along(r.heading + turn / 2.0) * d, r.heading + turn);
  }
  r.heading = engine::wrapAngle(r.heading);
  return r;
}

void coverDiscs(const RigModel& m, const RigState& s, std::vector<Disc>& out) {
  out.clear();
  for (const AxisBox& b : m.tractorBoxes) coverBox(b, s.rear, s.heading, out);
  const Vec2 axle = s.trailerAxle(m);
  for (const AxisBox& b : m.trailerBoxes) coverBox(b, axle, s.trailerHeading, out);
}

std::vector<Vec2> outlineCorners(const RigModel& m, const RigState& s) {
  std::vector<Vec2> out;
  auto corners = [&](const AxisBox& b, Vec2 origin, double heading) {
    const Vec2 u = along(heading), n{-u.y, u.x};
    for (double x : {b.rear, b.front})
      for (double side : {-1.0, 1.0}) out.push_back(origin + u * x + n * (side * b.halfWidth));
  };
  for (const AxisBox& b : m.tractorBoxes) corners(b, s.rear, s.heading);
  const Vec2 axle = s.trailerAxle(m);
  for (const AxisBox& b : m.trailerBoxes) corners(b, axle, s.trailerHeading);
  return out;
}

RigState stateOf(const vehicle::Truck& truck) {
  RigState s;
  const vehicle::TruckTrailer* rig = truck.rig();
  const vehicle::Trailer* trailer = truck._trailer.get();
  if (!rig || !trailer) return s;
  s.rear = inRigParent(*rig, *rig->truckBack()).origin;
  s.heading = inRigParent(*rig, truck).rotation;
  s.trailerHeading = inRigParent(*rig, *trailer).rotation;
  return s;
}

RigModel modelOf(const vehicle::Truck& truck) {
  RigModel m;
  const vehicle::TruckTrailer* rig = truck.rig();
  const vehicle::Trailer* trailer = truck._trailer.get();
  if (!rig || !trailer) return m;
  const RigState s = stateOf(truck);
  const Vec2 front = inRigParent(*rig, *rig->motor()).origin;
  const Vec2 pin = inRigParent(*rig, *rig->trailerJoint()).origin;
  const Vec2 axle = inRigParent(*rig, *rig->trailerBack()).origin;
  m.wheelbase = (front - s.rear).length();
  m.hitchOffset = (pin - s.rear).dot(along(s.heading));
  m.trailerBase = (pin - axle).length();
  m.maxSteer = truck.MAX_WHEEL_ROTATION;
  boxesOf(*rig, truck, s.rear, s.heading, m.tractorBoxes);
  boxesOf(*rig, *trailer, axle, s.trailerHeading, m.trailerBoxes);
  // The kerb detectors reach a little wider than the bodies; kerbs are avoided like walls.
  for (const engine::CollisionObject2D* body : {static_cast<const engine::CollisionObject2D*>(&truck),
                                                static_cast<const engine::CollisionObject2D*>(trailer)})
    for (const auto& child : body->children())
      if (auto* area = dynamic_cast<const engine::Area2D*>(child.get()); area && area->name() == "curbArea")
        boxesOf(*rig, *area, body == &truck ? s.rear : axle, body == &truck ? s.heading : s.trailerHeading,
                body == &truck ? m.tractorBoxes : m.trailerBoxes);
  return m;
}

}  // namespace planner
