// The autopilot: plays a level in-process, drives every leg of its plan with closed-loop steering
// and speed control, and records the presses and releases it made as an input script.
//
// Forward legs: pure pursuit of the tractor's rear axle along the guide path. Reverse legs: the
// classic trailer back-up cascade. The trailer axle's offset from its path sets the heading it
// should take, the heading error the curvature, the curvature (with the path's own) a hitch-angle
// command, capped against a jackknife; the steering then makes the hitch angle (tractor minus
// trailer heading) follow it, with the trailer's own turning fed forward. Speed: gas and handbrake
// held together settle the thrust at about 70 px/s; the gas is let go where the predicted coast
// ends at the leg's end point.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "key_script.h"
#include "scheme_driver.h"
#include "level_run.h"
#include "path.h"
#include "plan.h"
#include "rig_probe.h"

namespace autopilot {

struct PilotOptions {
  // The run gives up after this many frames.
  long maxFrames = 40000;
  // The frame the information popup's OK button is clicked in (the popup has faded in by then).
  long clickFrame = 40;
  // Prints a line per second of driving to stderr.
  bool verbose = false;
  // The control scheme it drives with (SchemeDriver::schemes()).
  std::string scheme = "keyboard";
  // Makes the plan when the pilot has none, once the level has started and the rig stands
  // complete at its start; false with a message when there is no way.
  std::function<bool(vehicle::Truck&, world::Parking&, Plan&, std::string&)> makePlan;
};

// What a flight did.
struct Flight {
  bool ok = false;
  // Why it failed, or a summary.
  std::string message;
  // The recorded script (JSON lines with a comment header).
  std::string script;
  size_t scriptLines = 0;
  testing_support::RunOutcome outcome;
  // How far the rig's outline stood inside the bay's rectangle when it parked, px.
  double margin = -1e9;
  // The guide paths driven, and the tracks of the trailer axle and the tractor's rear axle.
  std::vector<Path> paths;
  std::vector<engine::Vec2> trailerTrack, tractorTrack;
  // The plan came from makePlan.
  bool planned = false;
};

class Pilot {
 public:
  Pilot(std::string pack, int index, Plan plan, PilotOptions options);
  // Drives the whole plan; the level's scene stays open afterwards for an overview picture.
  Flight fly();
  testing_support::LevelRun& run() { return run_; }

 private:
  // Runs one frame with the events gathered for it.
  void step();
  void push(std::vector<engine::InputEvent> events);
  bool clickThroughPopup(std::string& error);
  Path legPath(const Leg& leg, const RigPose& pose) const;
  // Drives one leg; false (with `error`) on an impact, a stall or the frame limit.
  bool driveLeg(const Leg& leg, std::string& error);
  double steeringFor(const Leg& leg, const Path& path, double s, const RigPose& pose) const;
  void steerTowards(double wheelAngle, double deadband);
  // The largest hitch angle the rig can still straighten from quickly, radians.
  double recoverableHitch() const;
  // Distance the rig rolls from now if the gas is let go, px.
  double coastDistance(const RigPose& pose, bool handbrake) const;

  std::string pack_;
  int index_;
  Plan plan_;
  PilotOptions options_;
  testing_support::LevelRun run_;
  SchemeDriver driver_;
  std::vector<engine::InputEvent> pending_;
  RigGeometry geometry_;
  BayPose bay_;
  Flight flight_;
  int startLives_ = 0;
  // The reverse law's last offset, heading error, heading wanted and hitch wanted, for --verbose.
  mutable std::array<double, 4> debug_{};
};

}  // namespace autopilot
