#include "path.h"

#include <algorithm>
#include <cmath>

namespace autopilot {

using engine::Vec2;

namespace {
// Points closer than this are one point, px.
constexpr double MERGE_DISTANCE = 1.0;
// Arcs are drawn with points this far apart, px.
constexpr double ARC_STEP = 8.0;
// Turns smaller than this need no arc, radians.
constexpr double STRAIGHT_ENOUGH = 1e-3;
}  // namespace

Vec2 headingVector(double radians) { return {std::cos(radians), std::sin(radians)}; }

Path::Path(std::vector<Vec2> points) {
  for (Vec2 p : points)
    if (points_.empty() || (p - points_.back()).length() >= MERGE_DISTANCE) points_.push_back(p);
  if (points_.size() < 2) {
    points_.clear();
    return;
  }
  at_.push_back(0.0);
  for (size_t i = 1; i < points_.size(); ++i) at_.push_back(at_.back() + (points_[i] - points_[i - 1]).length());
  total_ = at_.back();
}

Path Path::rounded(double radius) const {
  if (empty() || points_.size() < 3 || radius <= 0.0) return *this;
  // Points on a straight line are no corners.
  std::vector<Vec2> corners{points_.front()};
  for (size_t i = 1; i + 1 < points_.size(); ++i) {
    const Vec2 in = (points_[i] - corners.back()).normalized(), out = (points_[i + 1] - points_[i]).normalized();
    if (std::fabs(std::atan2(in.cross(out), in.dot(out))) >= STRAIGHT_ENOUGH) corners.push_back(points_[i]);
  }
  corners.push_back(points_.back());
  std::vector<Vec2> out{corners.front()};
  double tightest = 1e300;
  const size_t last = corners.size() - 1;
  for (size_t i = 1; i < last; ++i) {
    const Vec2 a = corners[i - 1], b = corners[i], c = corners[i + 1];
    const Vec2 in = (b - a).normalized(), outDir = (c - b).normalized();
    const double turn = std::atan2(in.cross(outDir), in.dot(outDir));
    // A segment between two corners is shared by their arcs; the first and the last are not.
    const double roomIn = (b - a).length() * (i == 1 ? 1.0 : 0.5);
    const double roomOut = (c - b).length() * (i + 1 == last ? 1.0 : 0.5);
    const double half = std::tan(std::fabs(turn) / 2.0);
    const double tangent = std::min({radius * half, roomIn, roomOut});
    const double r = tangent / half;
    tightest = std::min(tightest, r);
    const Vec2 start = b - in * tangent;
    // The centre lies on the side the path turns to (clockwise is to the right, y down).
    const Vec2 side = turn > 0.0 ? Vec2{-in.y, in.x} : Vec2{in.y, -in.x};
    const Vec2 centre = start + side * r;
    const int steps = std::max(2, static_cast<int>(std::ceil(r * std::fabs(turn) / ARC_STEP)));
    for (int k = 0; k <= steps; ++k) out.push_back(centre + (start - centre).rotated(turn * k / steps));
  }
  out.push_back(corners.back());
  Path p(out);
  p.tightest_ = tightest;
  return p;
}

double Path::project(Vec2 p, double from) const {
  if (empty()) return 0.0;
  double best = from, bestDistance = 1e300;
  const size_t last = points_.size() - 1;
  for (size_t i = 0; i < last; ++i) {
    if (at_[i + 1] < from) continue;
    const Vec2 a = points_[i], b = points_[i + 1];
    const double len = at_[i + 1] - at_[i];
    double t = (p - a).dot(b - a) / (len * len);
    // The last segment runs on past the end; the others are clamped to themselves.
    t = i + 1 == last ? std::max(t, 0.0) : std::clamp(t, 0.0, 1.0);
    double s = std::max(at_[i] + t * len, from);
    const double d = (pointAt(s) - p).length();
    if (d < bestDistance) bestDistance = d, best = s;
  }
  return best;
}

Vec2 Path::pointAt(double s) const {
  if (empty()) return {};
  if (s <= 0.0) return points_.front();
  for (size_t i = 0; i + 1 < points_.size(); ++i)
    if (s <= at_[i + 1] || i + 2 == points_.size()) {
      const double len = at_[i + 1] - at_[i];
      return points_[i] + (points_[i + 1] - points_[i]) * ((s - at_[i]) / len);
    }
  return points_.back();
}

Vec2 Path::tangentAt(double s) const {
  if (empty()) return {1.0, 0.0};
  for (size_t i = 0; i + 1 < points_.size(); ++i)
    if (s <= at_[i + 1] || i + 2 == points_.size()) return (points_[i + 1] - points_[i]).normalized();
  return (points_.back() - points_[points_.size() - 2]).normalized();
}

double Path::meanCurvature(double a, double b) const {
  if (empty() || b - a < 1.0) return 0.0;
  return engine::wrapAngle(tangentAt(b).angle() - tangentAt(a).angle()) / (b - a);
}

}  // namespace autopilot
