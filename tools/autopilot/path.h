// A guide path for the autopilot: a polyline in level px that a rig point follows, with the
// projection and look-ahead queries the steering laws need. Past its last point the path runs on
// along its last segment, so a look-ahead near the end still points the right way.
#pragma once

#include <vector>

#include "engine/math.h"

namespace autopilot {

class Path {
 public:
  Path() = default;
  // Consecutive points closer than a pixel are merged; fewer than two points make an empty path.
  explicit Path(std::vector<engine::Vec2> points);

  bool empty() const { return points_.size() < 2; }
  const std::vector<engine::Vec2>& points() const { return points_; }
  // The same path with every corner replaced by a circular arc of this radius (px), or of a
  // smaller one where a neighbouring segment is too short: each corner may use up to half of
  // each of its segments. The smallest radius used is kept in tightestRadius().
  Path rounded(double radius) const;
  double tightestRadius() const { return tightest_; }

  // Length along the polyline, px.
  double length() const { return total_; }

  // Arc length of the point of the path nearest to p, searched from `from` on (px), so a path
  // that comes back near itself is not skipped ahead. Beyond the end it grows past length().
  double project(engine::Vec2 p, double from = 0.0) const;
  // The point at arc length s (past the end: on the last segment's line).
  engine::Vec2 pointAt(double s) const;
  // Unit tangent at arc length s.
  engine::Vec2 tangentAt(double s) const;
  // Mean signed curvature between arc lengths a < b, 1/px (positive turning clockwise on screen).
  double meanCurvature(double a, double b) const;

 private:
  std::vector<engine::Vec2> points_;
  // Arc length at each point.
  std::vector<double> at_;
  double total_ = 0.0;
  double tightest_ = 1e300;
};

// Unit vector of a heading (radians, clockwise from +x with y down).
engine::Vec2 headingVector(double radians);

}  // namespace autopilot
