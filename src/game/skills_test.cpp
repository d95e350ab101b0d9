#include "game/skills_test.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <typeinfo>

#include "engine/line2d.h"
#include "vehicle/rig_ghost.h"
#include "vehicle/trailer.h"
#include "vehicle/truck.h"
#include "vehicle/truck_trailer.h"
#include "world/parking.h"
#include "world/poly_outlined.h"
#include "world/prop_body.h"

namespace game {

SkillsReport skillsReport(const SkillsCounts& c) {
  SkillsReport r;
  for (size_t i = 0; i < SKILLS_RULES.size(); ++i) {
    const SkillsRuleRow& row = SKILLS_RULES[i];
    int count = 0;
    switch (row.rule) {
      case SkillsRule::Encroachment: count = c.encroachments; break;
      case SkillsRule::PullUp: count = c.directionChanges; break;
      case SkillsRule::GoOut: count = c.goOuts; break;
      case SkillsRule::FinalPosition: count = c.fullyInBay ? 0 : 1; break;
    }
    count = std::max(0, count);
    const int points = std::max(0, count - row.free) * row.pointsEach;
    r.lines[i] = {row.rule, row.name, count, points};
    r.total += points;
  }
  r.pass = r.total < SKILLS_FAIL_POINTS;
  return r;
}

bool isSkillsTestPack(std::string_view pack) { return pack.find("CDL") != std::string_view::npos; }

namespace {

using Box = std::array<engine::Vec2, 4>;

// Px added around a line's bounds before they are trusted to miss the rig, far more than any
// rounding in the tests below.
constexpr double BOUNDS_SLACK = 1.0;

double cross(engine::Vec2 a, engine::Vec2 b) { return a.x * b.y - a.y * b.x; }

bool segmentsCross(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Vec2 d) {
  const double d1 = cross(b - a, c - a), d2 = cross(b - a, d - a);
  const double d3 = cross(d - c, a - c), d4 = cross(d - c, b - c);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

bool insideBox(const Box& box, engine::Vec2 p) {
  // The corners go round one way: inside is on the same side of every edge.
  int sign = 0;
  for (size_t i = 0; i < 4; ++i) {
    const double s = cross(box[(i + 1) % 4] - box[i], p - box[i]);
    const int now = s > 0 ? 1 : s < 0 ? -1 : 0;
    if (now == 0) continue;
    if (sign == 0) sign = now;
    if (now != sign) return false;
  }
  return true;
}

// Distance from p to the segment a-b.
double pointSegment(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
  const engine::Vec2 ab = b - a;
  const double len2 = ab.x * ab.x + ab.y * ab.y;
  const double t = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0, 1.0) : 0.0;
  const engine::Vec2 q = a + ab * t;
  return std::hypot(p.x - q.x, p.y - q.y);
}

}  // namespace

bool boxTouchesPaint(engine::Vec2 a, engine::Vec2 b, double paint, const Box& box, bool touching) {
  // The line's middle under the box, or crossing an edge of it, is always a touch.
  if (insideBox(box, a) || insideBox(box, b)) return true;
  for (size_t i = 0; i < 4; ++i)
    if (segmentsCross(a, b, box[i], box[(i + 1) % 4])) return true;
  // Else the outline's nearest approach to the line's middle, against the paint's half width.
  const double reach = std::max(0.0, paint * 0.5 + (touching ? PAINT_TOUCH_DEPTH : -PAINT_TOUCH_DEPTH));
  for (size_t i = 0; i < 4; ++i) {
    const engine::Vec2 c = box[i], d = box[(i + 1) % 4];
    const double gap =
        std::min({pointSegment(c, a, b), pointSegment(d, a, b), pointSegment(a, c, d), pointSegment(b, c, d)});
    if (gap <= reach) return true;
  }
  return false;
}

namespace {

// The rig's outline in global px.
std::optional<std::array<Box, 3>> globalBoxes(const vehicle::TruckTrailer& rig) {
  const vehicle::Truck* truck = rig._truck.get();
  const vehicle::Trailer* trailer = rig._trailer.get();
  if (!truck || !trailer) return std::nullopt;
  const engine::Transform2D a = truck->globalTransform(), b = trailer->globalTransform();
  vehicle::GhostPose pose{0.0, a.origin, a.rotation, b.origin, b.rotation};
  // The boxes come in the rig parent's units; the level stands unscaled, so global px are the same.
  return vehicle::rigBoxes(truck->scene(), trailer->scene(), pose);
}

}  // namespace

SkillsTracker::SkillsTracker() : engine::Node("skillsTracker") {
  // The run it belongs to keeps going while paused; the counting follows the physics only.
  pauseMode = engine::PauseMode::Stop;
}

void SkillsTracker::collectMarks() {
  collected_ = true;
  marks_.clear();
  vehicle::TruckTrailer* r = rig.get();
  engine::Node* level = r ? r->parent() : nullptr;
  if (!level) return;
  // Painted lines are plain Line2D nodes of the level (walls and kerbs are Line2D kinds that
  // collide, outlines and the bay's paint belong to their owners); cones are the loose props.
  std::vector<engine::Node*> stack{level};
  while (!stack.empty()) {
    engine::Node* n = stack.back();
    stack.pop_back();
    if (n == r || dynamic_cast<world::Parking*>(n) || dynamic_cast<world::PolyOutlined*>(n)) continue;
    if (typeid(*n) == typeid(engine::Line2D)) marks_.push_back({engine::Weak<engine::Node>(n), true, false});
    if (dynamic_cast<world::PropBody*>(n)) marks_.push_back({engine::Weak<engine::Node>(n), false, false});
    for (const auto& c : n->children()) stack.push_back(c.get());
  }
}

void SkillsTracker::updateLine(Mark& m, const engine::Line2D& line) {
  const engine::Transform2D g = line.globalTransform();
  const bool same = m.cached && g.origin == m.seen.origin && g.rotation == m.seen.rotation &&
                    g.scale == m.seen.scale && line.points == m.local;
  if (same) return;
  m.cached = true;
  m.seen = g;
  m.local = line.points;
  m.global.clear();
  m.low = {INFINITY, INFINITY};
  m.high = {-INFINITY, -INFINITY};
  for (const engine::Vec2& p : line.points) {
    const engine::Vec2 q = g.apply(p);
    m.global.push_back(q);
    m.low = {std::min(m.low.x, q.x), std::min(m.low.y, q.y)};
    m.high = {std::max(m.high.x, q.x), std::max(m.high.y, q.y)};
  }
}

void SkillsTracker::physicsProcess(double) {
  vehicle::TruckTrailer* r = rig.get();
  vehicle::Truck* truck = r ? r->_truck.get() : nullptr;
  vehicle::Trailer* trailer = r ? r->_trailer.get() : nullptr;
  if (!truck || !trailer) return;
  if (!collected_) collectMarks();

  // Direction: the tractor's speed along its heading.
  const engine::Transform2D t = truck->globalTransform();
  const engine::Vec2 v = truck->linearVelocity();
  const double along = v.x * std::cos(t.rotation) + v.y * std::sin(t.rotation);
  const int now = along > MOVING_SPEED ? 1 : along < -MOVING_SPEED ? -1 : 0;
  if (now != 0) {
    if (direction_ != 0 && now != direction_) ++counts_.directionChanges;
    direction_ = now;
  }

  const auto boxes = globalBoxes(*r);
  // The rig's bounds: a line whose bounds, widened by its paint, miss them cannot touch it.
  engine::Vec2 rigLow{INFINITY, INFINITY}, rigHigh{-INFINITY, -INFINITY};
  if (boxes)
    for (const Box& box : *boxes)
      for (const engine::Vec2& p : box) {
        rigLow = {std::min(rigLow.x, p.x), std::min(rigLow.y, p.y)};
        rigHigh = {std::max(rigHigh.x, p.x), std::max(rigHigh.y, p.y)};
      }
  for (Mark& m : marks_) {
    engine::Node* n = m.node.get();
    if (!n) continue;
    bool touching = false;
    if (m.line) {
      auto* line = static_cast<engine::Line2D*>(n);
      const size_t k = line->points.size();
      updateLine(m, *line);
      const double reach = line->width * 0.5 + BOUNDS_SLACK;
      const bool near = boxes && k > 0 && rigHigh.x >= m.low.x - reach && rigLow.x <= m.high.x + reach &&
                        rigHigh.y >= m.low.y - reach && rigLow.y <= m.high.y + reach;
      for (size_t i = 0; near && i + 1 < k + (line->closed ? 1 : 0) && !touching; ++i) {
        const engine::Vec2 a = m.global[i], b = m.global[(i + 1) % k];
        for (const Box& box : *boxes)
          if (boxTouchesPaint(a, b, line->width, box, m.touching)) touching = true;
      }
    } else {
      touching = truck->isTouching(n) || trailer->isTouching(n);
    }
    if (touching && !m.touching) ++counts_.encroachments;
    m.touching = touching;
  }
}

void SkillsTracker::judgeFinalPosition(const world::Parking& bay) {
  vehicle::TruckTrailer* r = rig.get();
  const auto boxes = r ? globalBoxes(*r) : std::nullopt;
  if (!boxes) return;
  // The bay rectangle: +-width by +-height in its own frame.
  const double w = bay.width, h = bay.height;
  bool inside = true;
  for (const Box& box : *boxes)
    for (const engine::Vec2& p : box) {
      const engine::Vec2 q = bay.toLocal(p);
      const engine::Vec2 slack = bay.toLocal(p + engine::Vec2{BAY_SLACK, 0}) - q;
      const double s = std::hypot(slack.x, slack.y);
      if (std::abs(q.x) > w + s || std::abs(q.y) > h + s) inside = false;
    }
  counts_.fullyInBay = inside;
}

}  // namespace game
