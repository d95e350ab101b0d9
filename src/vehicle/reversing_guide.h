// The reversing guide: while the rig reverses, a faint line of where the trailer's axle and its
// tail go in the next few seconds at the present steering, from the kinematic model (no physics
// is stepped). It turns red from where the trailer would touch a wall, a prop or a building, or
// fold past the jackknife angle. Drawn under the rig; it changes nothing of the run.
#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/node2d.h"
#include "engine/weak.h"
#include "vehicle/rig_kinematics.h"

namespace vehicle {

class TruckTrailer;

// The model's measures and pose of a live rig, in the frame of the rig's parent; nothing while
// the rig is not complete.
struct LiveRig {
  RigGeometry geometry;
  RigPose pose;
  // Drive-axle speed along the heading, px/s (negative reversing).
  double speed = 0.0;
  double steer = 0.0;
  double maxSteer = 0.0;
  // The trailer box behind and ahead of its axle, and its half width, level px.
  double tailBehindAxle = 0.0;
  double noseAheadOfAxle = 0.0;
  double halfWidth = 0.0;
};
std::optional<LiveRig> liveRigOf(const TruckTrailer& rig);

class ReversingGuide : public engine::Node2D {
 public:
  // Seconds ahead the path reaches, and between its points.
  static constexpr double HORIZON = 3.0;
  static constexpr double SAMPLE_EVERY = 0.1;
  // Slower than this (px/s) the path is drawn as for this speed, so it does not shrink to nothing.
  static constexpr double MIN_DRAWN_SPEED = 80.0;
  // Reversing means a thrust below zero or moving backward faster than this, px/s.
  static constexpr double REVERSING_SPEED = 5.0;

  ReversingGuide();

  // The rig it follows.
  engine::Weak<TruckTrailer> rig;
  // Off: nothing is computed or drawn.
  bool enabled = true;

  struct Point {
    engine::Vec2 axle{};
    engine::Vec2 tail{};
    // The trailer touches something here, or is folded past the jackknife angle.
    bool red = false;
  };
  // Worked out when first asked for in a frame (by the drawing or the trace), from the rig as
  // process() found it: a headless run that neither draws nor traces pays nothing for it.
  const std::vector<Point>& path() const;
  // For the trace: shown, points, red and the first red point.
  nlohmann::json trace() const;

  void process(double dt) override;
  void draw(engine::Canvas& canvas) override;

 private:
  bool touches(const std::vector<engine::Vec2>& corners) const;
  void workOutPath() const;
  // The rig as this frame's process() found it, while its path is still to be worked out.
  mutable std::optional<LiveRig> due_;
  mutable std::vector<Point> path_;
};

}  // namespace vehicle
