/*
 * Turns live game nodes into the search's input: the rig's model and start state, the bay as a
 * centre, axis and half extents, and an obstacle map. The bay is read in its own parent's frame
 * and the map in the rig's parent's frame, so the two agree when both hang under the same node.
 */
#include "level_problem.h"

#include <cmath>

#include "vehicle/truck.h"
#include "vehicle/truck_trailer.h"
#include "world/parking.h"

namespace planner {

using engine::Transform2D;
using engine::Vec2;

namespace {
Transform2D inParentFrame(const engine::Node2D& node) {
  Transform2D toParent;
  if (const engine::Node2D* p = node.parent2D()) toParent = p->globalTransform().inverse();
  return toParent * node.globalTransform();
}
}  // namespace

Bay bayOf(const world::Parking& parking) {
  Bay b;
  const Transform2D t = inParentFrame(parking);
  b.centre = t.origin;
  b.axis = Vec2::fromAngle(t.rotation);
  b.halfLength = parking.width * std::fabs(t.scale.x);
  b.halfBreadth = parking.height * std::fabs(t.scale.y);
  b.direct = parking.direct;
  return b;
}

Problem problemOf(const vehicle::Truck& truck, const world::Parking& parking) {
  Problem p;
  p.model = modelOf(truck);
  p.start = stateOf(truck);
  p.bay = bayOf(parking);
  // The start outline and the bay's four corners widen the map's bounds, so both lie on the grid
  // even with no obstacle near.
  std::vector<Vec2> extra = outlineCorners(p.model, p.start);
  for (double x : {-1.0, 1.0})
    for (double y : {-1.0, 1.0})
      extra.push_back(p.bay.centre + p.bay.axis * (x * p.bay.halfLength) + Vec2{-p.bay.axis.y, p.bay.axis.x} * (y * p.bay.halfBreadth));
  const vehicle::TruckTrailer* rig = truck.rig();
  if (rig && rig->parent()) p.map = levelObstacles(*rig->parent(), extra);
  return p;
}

}  // namespace planner
