/*
 * Plays a recorded list of rig poses back as a drawn outline. ghostPoseOf() samples a live rig,
 * the two JSON functions carry a list of such samples out and back, and a RigGhost holding the
 * list finds the pose for the time last given to setTime(). pose() works that out anew on every
 * call, so draw() and trace() agree without a cached result. The track has to be in time order,
 * because the lookup is a binary search; ghostTrackFromJson() ends a loaded list at the first step
 * back in time.
 */
#include "vehicle/rig_ghost.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/canvas.h"
#include "vehicle/rig_units.h"
#include "vehicle/trailer.h"
#include "vehicle/truck.h"
#include "vehicle/truck_trailer.h"

namespace vehicle {
namespace {

constexpr engine::Color GHOST_COLOUR{0.75f, 0.9f, 1.0f, 1.0f};
// Level px: about two screen px at the camera's usual zoom.
constexpr double LINE_WIDTH = 4.0;

// A box from `rear` to `front` along x and +-halfWidth across, scene px, placed at a pose.
std::array<engine::Vec2, 4> box(double rear, double front, double halfWidth, engine::Vec2 at, double rotation) {
  // The box's own axes after the turn. Only the lengths along them are scaled to level px; `at` is
  // level px already.
  const engine::Vec2 ax{std::cos(rotation), std::sin(rotation)};
  const engine::Vec2 ay{-ax.y, ax.x};
  auto p = [&](double x, double y) { return at + ax * toLevel(x) + ay * toLevel(y); };
  return {p(rear, -halfWidth), p(front, -halfWidth), p(front, halfWidth), p(rear, halfWidth)};
}

// Goes from a to b the short way round: remainder() brings the difference into -pi..pi, so 3.1 to
// -3.1 moves on by about 0.083 instead of back by 6.2. The result itself is not wrapped.
double lerpAngle(double a, double b, double t) { return a + std::remainder(b - a, 2.0 * M_PI) * t; }

}  // namespace

// The trailer comes first, then the frame, then the cab, and draw() paints them in this order. The
// two tractor boxes share one pose and meet at cabRear.
std::array<std::array<engine::Vec2, 4>, 3> rigBoxes(const TruckScene& truck, const TrailerScene& trailer,
                                                    const GhostPose& p) {
  return {box(trailer.rear, trailer.front, trailer.halfWidth, p.trailer, p.trailerRotation),
          box(truck.chassisRear, truck.cabRear, truck.chassisHalfWidth, p.truck, p.truckRotation),
          box(truck.cabRear, truck.cabFront, truck.cabHalfWidth, p.truck, p.truckRotation)};
}

std::optional<GhostPose> ghostPoseOf(const TruckTrailer& rig, double time) {
  const Truck* truck = rig._truck.get();
  const Trailer* trailer = rig._trailer.get();
  if (!truck || !trailer) return std::nullopt;
  const RigTransforms parts(rig);
  // A transform into the parent's frame; within this function it hides the toLevel() that scales
  // lengths.
  const engine::Transform2D& toLevel = parts.toLevel();
  const engine::Transform2D a = parts.global(*truck);
  const engine::Transform2D b = parts.global(*trailer);
  return GhostPose{time, toLevel.apply(a.origin), a.rotation + toLevel.rotation, toLevel.apply(b.origin),
                   b.rotation + toLevel.rotation};
}

nlohmann::json ghostTrackToJson(const std::vector<GhostPose>& track) {
  // A tenth of a pixel and a thousandth of a radian are finer than the outline is drawn.
  auto r = [](double v, double step) { return std::round(v / step) * step; };
  nlohmann::json out = nlohmann::json::array();
  for (const GhostPose& p : track)
    out.push_back({r(p.time, 0.001), r(p.truck.x, 0.1), r(p.truck.y, 0.1), r(p.truckRotation, 0.001),
                   r(p.trailer.x, 0.1), r(p.trailer.y, 0.1), r(p.trailerRotation, 0.001)});
  return out;
}

std::vector<GhostPose> ghostTrackFromJson(const nlohmann::json& j) {
  std::vector<GhostPose> out;
  if (!j.is_array()) return out;
  for (const auto& e : j) {
    // The entry must have the seven numbers in the order ghostTrackToJson() writes them. A bad
    // entry keeps those read before it.
    if (!e.is_array() || e.size() != 7) break;
    std::array<double, 7> v{};
    bool ok = true;
    for (size_t i = 0; i < 7 && ok; ++i) {
      ok = e[i].is_number() && std::isfinite(e[i].get<double>());
      if (ok) v[i] = e[i].get<double>();
    }
    // Times only go forward.
    if (!ok || (!out.empty() && v[0] < out.back().time)) break;
    out.push_back({v[0], {v[1], v[2]}, v[3], {v[4], v[5]}, v[6]});
  }
  return out;
}

RigGhost::RigGhost(std::vector<GhostPose> track, TruckScene truck, TrailerScene trailer)
    : engine::Node2D("replayGhost"), track_(std::move(track)), truck_(std::move(truck)), trailer_(std::move(trailer)) {
  // Over the ground and the rig, under the interface.
  zIndex = 5;
}

void RigGhost::setTime(double seconds) { time_ = seconds; }

std::optional<GhostPose> RigGhost::pose() const {
  if (track_.empty()) return std::nullopt;
  if (time_ <= track_.front().time) return track_.front();
  if (time_ >= track_.back().time) return track_.back();
  // Both ends are dealt with above, so the first sample later than time_ has one before it and hi
  // - 1 is valid. Among samples of equal time, the last becomes `a`.
  auto hi = std::upper_bound(track_.begin(), track_.end(), time_,
                             [](double t, const GhostPose& p) { return t < p.time; });
  const GhostPose& b = *hi;
  const GhostPose& a = *(hi - 1);
  const double span = b.time - a.time;
  // The share of the way from a to b: at 1.025 between samples at 1.0 and 1.1 it is 0.25.
  const double t = span > 0.0 ? (time_ - a.time) / span : 0.0;
  return GhostPose{time_, a.truck + (b.truck - a.truck) * t, lerpAngle(a.truckRotation, b.truckRotation, t),
                   a.trailer + (b.trailer - a.trailer) * t, lerpAngle(a.trailerRotation, b.trailerRotation, t)};
}

nlohmann::json RigGhost::trace() const {
  const std::optional<GhostPose> p = pose();
  if (!p || !visible) return {{"shown", false}};
  return {{"shown", true},
          {"time", time_},
          {"truck", {{"x", p->truck.x}, {"y", p->truck.y}, {"rotation", p->truckRotation}}},
          {"trailer", {{"x", p->trailer.x}, {"y", p->trailer.y}, {"rotation", p->trailerRotation}}}};
}

void RigGhost::draw(engine::Canvas& canvas) {
  const std::optional<GhostPose> p = pose();
  if (!p) return;
  engine::Color line = GHOST_COLOUR;
  line.a = LINE_ALPHA;
  engine::Color fill = GHOST_COLOUR;
  fill.a = FILL_ALPHA;
  // The corners are in the track's frame, so this node must add no offset, turn or scale to it.
  for (const auto& shape : rigBoxes(truck_, trailer_, *p)) {
    canvas.drawPolygon(shape, fill);
    canvas.drawPolyline(shape, line, LINE_WIDTH, true);
  }
}

}  // namespace vehicle
