// The ghost of a recorded run: a translucent outline of that run's tractor and trailer where
// they stood at the same time of the run. Drawn only: it has no body, so it meets nothing and
// changes nothing of the run in play.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/node2d.h"
#include "vehicle/vehicle_scene.h"

namespace vehicle {

class TruckTrailer;

// Where the rig stood at one moment of a run, level px and radians.
struct GhostPose {
  double time = 0.0;  // game seconds since the run started
  engine::Vec2 truck{};
  double truckRotation = 0.0;
  engine::Vec2 trailer{};
  double trailerRotation = 0.0;
};

// The pose of the live rig's tractor and trailer bodies, in the frame of the rig's parent.
std::optional<GhostPose> ghostPoseOf(const TruckTrailer& rig, double time);

// A run's poses as a compact list of [time, x, y, rotation, trailer x, y, rotation] and back;
// a malformed entry ends the list there.
nlohmann::json ghostTrackToJson(const std::vector<GhostPose>& track);
std::vector<GhostPose> ghostTrackFromJson(const nlohmann::json& j);

class RigGhost : public engine::Node2D {
 public:
  // Opacity of the outline and of its fill.
  static constexpr float LINE_ALPHA = 0.55f;
  static constexpr float FILL_ALPHA = 0.12f;

  // The outline takes the shapes of this tractor and trailer scene.
  RigGhost(std::vector<GhostPose> track, TruckScene truck, TrailerScene trailer);

  // Game seconds since the run in play started; the ghost stands where the recorded run was then
  // (it waits at the last pose once that run has ended).
  void setTime(double seconds);
  // The pose shown now, interpolated; nothing for an empty track.
  std::optional<GhostPose> pose() const;
  // For the trace: shown, time, and the pose.
  nlohmann::json trace() const;

  void draw(engine::Canvas& canvas) override;

 private:
  std::vector<GhostPose> track_;
  TruckScene truck_;
  TrailerScene trailer_;
  double time_ = 0.0;
};

}  // namespace vehicle
