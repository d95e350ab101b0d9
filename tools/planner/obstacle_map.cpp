/*
 * Builds a grid of blocked cells from the collision shapes the rig can meet and answers how far a
 * point is from the nearest one. levelObstacles walks the node tree, gathers shapes and bounds,
 * sizes the map from them, then calls block for each shape and finish once. finish turns the
 * blocked cells into distances with two rounds of transformLine, and clearance reads these. The
 * order matters: clearance gives 0 until finish has run, and cells blocked later do not count
 * until it runs again.
 */
#include "obstacle_map.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/collision_object_2d.h"
#include "engine/node2d.h"
#include "vehicle/rig_units.h"
#include "vehicle/truck_trailer.h"
#include "world/collision_layers.h"

namespace planner {

using engine::CollisionShape;
using engine::Vec2;

namespace {
// Squared distance of a cell with no blocked cell in reach, and the envelope's open ends.
constexpr double FAR = 1e12;
constexpr double ENVELOPE_END = 1e300;

// One pass of the exact squared distance transform along a line: the lower envelope of the
// parabolas rooted at every cell (Felzenszwalb and Huttenlocher).
void transformLine(const std::vector<double>& f, std::vector<double>& d, std::vector<int>& v, std::vector<double>& z) {
  const int n = static_cast<int>(f.size());
  int k = 0;
  v[0] = 0;
  // No crossing lies this low, so the loop that drops parabolas stops at k = 0 and never reads
  // v[-1].
  z[0] = -ENVELOPE_END;
  z[1] = ENVELOPE_END;
  for (int q = 1; q < n; ++q) {
    // Where parabolas p and q cross: before that point p is lower, after it q. Blocked cells at 0
    // and 3 meet at 9 / 6 = 1.5. A free cell at 1 meets a blocked one at 0 near 5e11, far off the
    // line, so the blocked cell governs.
    auto meet = [&](int p) { return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * (q - p)); };
    // If q takes over before the last parabola's own range starts, that parabola is lowest nowhere
    // and is dropped.
    double s = meet(v[k]);
    while (s <= z[k]) s = meet(v[--k]);
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = ENVELOPE_END;
  }
  // q only grows, so k never steps back and the pass stays linear. For f = 0, FAR, FAR, 0 it gives
  // d = 0, 1, 1, 0.
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < q) ++k;
    const double dq = q - v[k];
    d[q] = dq * dq + f[v[k]];
  }
}

bool inShape(const CollisionShape& s, Vec2 p) {
  switch (s.type) {
    case CollisionShape::Type::Box: {
      const Vec2 q = (p - s.offset).rotated(-s.angle);
      return std::fabs(q.x) <= s.size.x / 2.0 && std::fabs(q.y) <= s.size.y / 2.0;
    }
    case CollisionShape::Type::Circle:
      return (p - s.offset).length() <= s.radius;
    case CollisionShape::Type::Polygon: {
      int sign = 0;
      const size_t n = s.points.size();
      for (size_t i = 0; i < n; ++i) {
        // The point must lie on the same side of every edge, which fits convex outlines of either
        // winding; a point exactly on an edge's line counts for neither side.
        const double c = (s.points[(i + 1) % n] - s.points[i]).cross(p - s.points[i]);
        const int now = c > 0.0 ? 1 : (c < 0.0 ? -1 : 0);
        if (now != 0 && sign != 0 && now != sign) return false;
        if (now != 0) sign = now;
      }
      return n >= 3;
    }
    case CollisionShape::Type::Segment: {
      const Vec2 ab = s.b - s.a;
      const double t = ab.lengthSquared() > 0.0 ? std::clamp((p - s.a).dot(ab) / ab.lengthSquared(), 0.0, 1.0) : 0.0;
      return (s.a + ab * t - p).length() <= ObstacleMap::CELL;
    }
  }
  return false;
}

// The shape's points (box corners, circle's bounding corners, polygon, segment ends), local px.
std::vector<Vec2> extentOf(const CollisionShape& s) {
  switch (s.type) {
    case CollisionShape::Type::Box: {
      std::vector<Vec2> out;
      for (double x : {-0.5, 0.5})
        for (double y : {-0.5, 0.5}) out.push_back(s.offset + Vec2{x * s.size.x, y * s.size.y}.rotated(s.angle));
      return out;
    }
    case CollisionShape::Type::Circle:
      return {s.offset - Vec2{s.radius, s.radius}, s.offset + Vec2{s.radius, s.radius}, s.offset + Vec2{s.radius, -s.radius},
              s.offset + Vec2{-s.radius, s.radius}};
    case CollisionShape::Type::Polygon:
      return s.points;
    case CollisionShape::Type::Segment: {
      const Vec2 pad{ObstacleMap::CELL, ObstacleMap::CELL};
      return {s.a - pad, s.a + pad, s.b - pad, s.b + pad};
    }
  }
  return {};
}

bool underRig(const engine::Node* n) {
  for (; n; n = n->parent())
    if (dynamic_cast<const vehicle::TruckTrailer*>(n)) return true;
  return false;
}

// Whether the rig's tractor, frame, trailer or kerb detectors meet this shape of this object.
bool meetsRig(const engine::CollisionObject2D& o, const CollisionShape& s) {
  const uint32_t layer = s.layer.value_or(o.collisionLayer()), mask = s.mask.value_or(o.collisionMask());
  if (o.isArea()) return engine::layersMeet(layer, mask, vehicle::LAYER_KERB_DETECTOR, vehicle::MASK_KERB_DETECTOR);
  // Tested after areas, so a sensor shape still counts when it belongs to an area.
  if (s.sensor) return false;
  return engine::layersMeet(layer, mask, vehicle::LAYER_VEHICLE, vehicle::MASK_VEHICLE) ||
         engine::layersMeet(layer, mask, vehicle::LAYER_CHASSIS, vehicle::MASK_CHASSIS);
}
}  // namespace

ObstacleMap::ObstacleMap(Vec2 low, Vec2 high) : low_(low) {
  cols_ = std::max(3, static_cast<int>(std::ceil((high.x - low.x) / CELL)));
  rows_ = std::max(3, static_cast<int>(std::ceil((high.y - low.y) / CELL)));
  blocked_.assign(static_cast<size_t>(cols_) * rows_, 0);
  // The edge of the map is a wall.
  for (int c = 0; c < cols_; ++c) blocked_[index(c, 0)] = blocked_[index(c, rows_ - 1)] = 1;
  for (int r = 0; r < rows_; ++r) blocked_[index(0, r)] = blocked_[index(cols_ - 1, r)] = 1;
}

void ObstacleMap::block(const CollisionShape& shape, Vec2 origin, double rotation) {
  Vec2 lo{1e300, 1e300}, hi{-1e300, -1e300};
  for (Vec2 p : extentOf(shape)) {
    const Vec2 w = origin + p.rotated(rotation);
    lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
    hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
  }
  const int c0 = std::max(0, static_cast<int>(std::floor((lo.x - low_.x) / CELL)));
  const int r0 = std::max(0, static_cast<int>(std::floor((lo.y - low_.y) / CELL)));
  const int c1 = std::min(cols_ - 1, static_cast<int>(std::floor((hi.x - low_.x) / CELL)));
  const int r1 = std::min(rows_ - 1, static_cast<int>(std::floor((hi.y - low_.y) / CELL)));
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c)
      if (inShape(shape, (cellCentre(c, r) - origin).rotated(-rotation))) blocked_[index(c, r)] = 1;
}

void ObstacleMap::blockRect(Vec2 lo, Vec2 hi) {
  block(CollisionShape::box(hi - lo, (lo + hi) * 0.5), {}, 0.0);
}

void ObstacleMap::finish() {
  distance_.assign(blocked_.size(), 0.0f);
  const int longest = std::max(cols_, rows_);
  std::vector<double> f(longest), d(longest), z(longest + 1);
  std::vector<int> v(longest);
  std::vector<double> squared(blocked_.size());
  // FAR has to be finite: with infinities the crossing of two free cells would be inf - inf, which
  // is not a number.
  for (size_t i = 0; i < blocked_.size(); ++i) squared[i] = blocked_[i] ? 0.0 : FAR;
  // transformLine takes its length from f, so f and d are cut to the line. The row pass adds to
  // the column pass: a blocked cell 3 rows and 4 columns away gives 9 + 16 = 25, so 5 cells,
  // stored as 4.5 CELL.
  f.resize(rows_), d.resize(rows_);
  for (int c = 0; c < cols_; ++c) {
    for (int r = 0; r < rows_; ++r) f[r] = squared[index(c, r)];
    transformLine(f, d, v, z);
    for (int r = 0; r < rows_; ++r) squared[index(c, r)] = d[r];
  }
  f.resize(cols_), d.resize(cols_);
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) f[c] = squared[index(c, r)];
    transformLine(f, d, v, z);
    for (int c = 0; c < cols_; ++c) squared[index(c, r)] = d[c];
  }
  // Centre to centre, less half a cell: the distance to the blocked cell's near edge.
  for (size_t i = 0; i < squared.size(); ++i)
    distance_[i] = blocked_[i] ? 0.0f : std::max(0.0f, float(std::sqrt(squared[i]) * CELL - CELL / 2.0));
}

bool ObstacleMap::inside(Vec2 p) const {
  const Vec2 q = (p - low_) / CELL;
  // The sign is tested before callers cast to int, since truncation would turn -0.5 into cell 0.
  return q.x >= 0.0 && q.y >= 0.0 && q.x < cols_ && q.y < rows_;
}

// Errs on the near side. A free cell beside a blocked one stores 0.5 CELL and reads 0 here; two
// cells away it stores 1.5 CELL and reads about 0.79 CELL.
double ObstacleMap::clearance(Vec2 p) const {
  if (!inside(p) || distance_.empty()) return 0.0;
  const Vec2 q = (p - low_) / CELL;
  // The point may lie anywhere in its cell: up to half a diagonal nearer than the centre.
  return std::max(0.0, double(distance_[index(static_cast<int>(q.x), static_cast<int>(q.y))]) - CELL * 0.7072);
}

ObstacleMap levelObstacles(const engine::Node& level, const std::vector<Vec2>& extra, double margin) {
  engine::Transform2D toLevel;
  if (auto* n2 = dynamic_cast<const engine::Node2D*>(&level)) toLevel = n2->globalTransform().inverse();
  struct Placed {
    const CollisionShape* shape;
    Vec2 origin;
    double rotation;
  };
  // Collected first, because the map's size is fixed when it is made and depends on every shape's
  // extent.
  std::vector<Placed> shapes;
  Vec2 lo{1e300, 1e300}, hi{-1e300, -1e300};
  auto grow = [&](Vec2 p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  };
  for (Vec2 p : extra) grow(p);
  std::function<void(const engine::Node&)> walk = [&](const engine::Node& n) {
    // Skips the rig with all its children, or its own body would block its start.
    if (dynamic_cast<const vehicle::TruckTrailer*>(&n)) return;
    if (auto* o = dynamic_cast<const engine::CollisionObject2D*>(&n); o && !underRig(o)) {
      const engine::Transform2D t = toLevel * o->globalTransform();
      for (size_t i = 0; i < o->shapeCount(); ++i) {
        const CollisionShape& s = o->shape(i);
        if (!meetsRig(*o, s)) continue;
        shapes.push_back({&s, t.origin, t.rotation});
        for (Vec2 p : extentOf(s)) grow(t.origin + p.rotated(t.rotation));
      }
    }
    for (const auto& child : n.children()) walk(*child);
  };
  walk(level);
  // With no points and no shapes the bounds are still inverted; they collapse to the origin and
  // the margin alone sizes the map.
  if (lo.x > hi.x) lo = hi = {};
  ObstacleMap map(lo - Vec2{margin, margin}, hi + Vec2{margin, margin});
  for (const Placed& p : shapes) map.block(*p.shape, p.origin, p.rotation);
  map.finish();
  return map;
}

}  // namespace planner
