#include "pilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/interface_layer.h"
#include "windows/popup_window.h"
#include "vehicle/trailer.h"
#include "world/parking.h"

namespace autopilot {

using engine::Vec2;

namespace {
// The truck moves its steering input this much per frame a steering key is held.
constexpr double INPUT_STEP = 0.05;
// The truck's thrust falls this much per frame with the gas let go, and the handbrake keeps this
// share of it per frame (the truck's own rules).
constexpr double THRUST_FALL = 3.0;
constexpr double HANDBRAKE_KEEP = 0.96;
// The rig's speed settles at this many px/s per unit of thrust, with this time constant (s).
constexpr double SPEED_PER_THRUST = 0.98;
constexpr double SPEED_LAG = 0.95;
constexpr double FRAME = 1.0 / 60.0;
// Below this speed (px/s) the rig counts as standing.
constexpr double STOP_SPEED = 1.0;
// A rig standing further than this short of its leg's end drives on, px.
constexpr double CREEP_GAP = 20.0;
// Frames the bay gets to report a park once the rig stands in it.
constexpr long PARK_WAIT = 30;
// Frames the game gets to close the popup and start the clock after the click.
constexpr long START_WAIT = 60;
// The projection may slip back this far between frames, px.
constexpr double PROJECTION_SLACK = 10.0;
// Forward look-ahead: at least this, px.
constexpr double FORWARD_LOOKAHEAD = 150.0;
// In reverse, the lateral offset is taken out over a share of the trailer's base plus a
// constant (px), and the heading error this many times faster.
constexpr double SETTLE_SHARE = 1.0;
constexpr double SETTLE_ADD = 150.0;
constexpr double HEADING_SPEEDUP = 3.0;
// The steering kept in hand beyond what holds the hitch angle: this many times as much.
constexpr double HITCH_RESERVE = 2.0;
// The largest hitch angle asked for on any rig, radians.
constexpr double MAX_HITCH = 0.8;
// Default corner arcs are this many times the tightest turn the rig can hold.
constexpr double RADIUS_RESERVE = 1.5;
// Track points are kept every this many frames.
constexpr long TRACK_EVERY = 10;

const char* GAS = "ui_up";
const char* BRAKE = "ui_down";
const char* LEFT = "ui_left";
const char* RIGHT = "ui_right";
const char* HANDBRAKE = "ui_handbrake";

engine::InterfaceLayer* layerOf(engine::Node* node) {
  for (engine::Node* n = node; n; n = n->parent())
    if (auto* layer = dynamic_cast<engine::InterfaceLayer*>(n)) return layer;
  return nullptr;
}
}  // namespace

Pilot::Pilot(std::string pack, int index, Plan plan, PilotOptions options)
    : pack_(std::move(pack)),
      index_(index),
      plan_(std::move(plan)),
      options_(options),
      run_(pack_, index_, SchemeDriver::controlsMode(options.scheme), SchemeDriver::pedalsInGestures(options.scheme)),
      driver_(options.scheme) {}

void Pilot::push(std::vector<engine::InputEvent> events) {
  for (auto& e : events) pending_.push_back(std::move(e));
}

void Pilot::step() {
  push(driver_.tick(run_.frame(), run_));
  run_.step(pending_);
  pending_.clear();
}

bool Pilot::clickThroughPopup(std::string& error) {
  while (run_.frame() < options_.clickFrame) step();
  windows::PopupWindow* popup = run_.gui().popup;
  if (popup && popup->shown()) {
    engine::Button* ok = popup->okButton();
    engine::InterfaceLayer* layer = layerOf(ok);
    Vec2 at = ok->globalRect().center();
    if (layer) at = layer->unitsToScreen(at);
    const int x = static_cast<int>(std::lround(at.x)), y = static_cast<int>(std::lround(at.y));
    push(driver_.script().mouse(run_.frame(), true, x, y));
    step();
    push(driver_.script().mouse(run_.frame(), false, x, y));
    step();
  }
  const long until = run_.frame() + START_WAIT;
  while (run_.harness().tree().paused() && run_.frame() < until) step();
  if (run_.harness().tree().paused()) {
    error = "the level did not start after the popup was dismissed";
    return false;
  }
  // Touch controls work once the information window has faded away; keys never waited for it.
  if (options_.scheme != "keyboard")
    while (popup && popup->isOpen() && run_.frame() < until + START_WAIT) step();
  push(driver_.start(run_.frame(), run_));
  return true;
}

Path Pilot::legPath(const Leg& leg, const RigPose& pose) const {
  std::vector<Vec2> points{leg.reverse ? pose.trailerAxle : pose.rear};
  for (Vec2 p : leg.path) points.push_back(p);
  if (leg.exact) return Path(points);
  if (leg.intoBay && leg.intercept) {
    // Straight on as the axle heads now, to where that line meets the bay's centre line.
    const Vec2 heading = headingVector(leg.reverse ? pose.trailerHeading + engine::PI : pose.truckHeading);
    const double across = heading.cross(bay_.axis);
    if (std::fabs(across) > 1e-6) {
      const double t = (bay_.centre - points.back()).cross(bay_.axis) / across;
      if (t > 0.0) points.push_back(points.back() + heading * t);
    }
  }
  if (leg.intoBay) {
    // The end the rig enters by: a direct bay wants the nose at its +x end.
    int end = leg.bayEnd;
    if (bay_.direct) end = leg.reverse ? 1 : -1;
    if (end == 0) end = (points.back() - bay_.centre).dot(bay_.axis) >= 0.0 ? 1 : -1;
    const Vec2 outward = bay_.axis * static_cast<double>(end);
    // The way the rig faces once parked: towards the entry end when it backs in.
    const Vec2 facing = leg.reverse ? outward : outward * -1.0;
    const double fromMiddle = leg.reverse ? geometry_.trailerAxleFromMiddle : geometry_.rearAxleFromMiddle;
    points.push_back(bay_.centre + outward * (bay_.halfLength + leg.approach));
    points.push_back(bay_.centre + facing * (fromMiddle + leg.stopShift));
  }
  double radius = leg.radius;
  if (radius <= 0.0) {
    const RigGeometry& g = geometry_;
    radius = RADIUS_RESERVE * (leg.reverse ? g.trailerBase / std::tan(recoverableHitch())
                                           : g.wheelbase / std::tan(g.maxSteer));
  }
  return Path(points).rounded(radius);
}

double Pilot::steeringFor(const Leg& leg, const Path& path, double s, const RigPose& pose) const {
  const RigGeometry& g = geometry_;
  if (!leg.reverse) {
    const double ahead = leg.lookahead > 0.0 ? leg.lookahead : std::max(FORWARD_LOOKAHEAD, 1.2 * g.wheelbase);
    const Vec2 to = path.pointAt(s + ahead) - pose.rear;
    const double alpha = engine::wrapAngle(to.angle() - pose.truckHeading);
    return std::atan(2.0 * g.wheelbase * std::sin(alpha) / std::max(to.length(), 1.0));
  }
  // Three nested loops, each slower than the one inside: the lateral offset sets the heading
  // wanted (at most approachAngle off the path), the heading error sets the curvature, the
  // curvature (with the path's own) sets the hitch angle, which the steering then holds.
  const double settle = leg.settle > 0.0 ? leg.settle : SETTLE_SHARE * g.trailerBase + SETTLE_ADD;
  const Vec2 tangent = path.tangentAt(s);
  const Vec2 right{-tangent.y, tangent.x};
  const double offset = (pose.trailerAxle - path.pointAt(s)).dot(right);
  // The trailer travels tail first.
  const double headingError = engine::wrapAngle(pose.trailerHeading + engine::PI - tangent.angle());
  const double headingWanted = std::clamp(-offset / settle, -leg.approachAngle, leg.approachAngle);
  const double curvature = path.meanCurvature(s, s + leg.anticipate) - (headingError - headingWanted) / (settle / HEADING_SPEEDUP);
  const double cap = leg.maxHitch > 0.0 ? leg.maxHitch : recoverableHitch();
  // Backing up, the trailer turns the opposite way to the hitch angle.
  const double hitchWanted = std::clamp(-std::atan(g.trailerBase * curvature), -cap, cap);
  debug_ = {offset, headingError, headingWanted, hitchWanted};
  const double phi = pose.hitch;
  const double tanDelta = g.wheelbase * (std::sin(phi) / g.trailerBase + leg.hitchGain * (phi - hitchWanted)) /
                          (1.0 - g.hitchOffset * std::cos(phi) / g.trailerBase);
  return std::atan(tanDelta);
}

void Pilot::steerTowards(double wheelAngle, double deadband) {
  const double want = std::clamp(wheelAngle / geometry_.maxSteer, -1.0, 1.0);
  const long f = run_.frame();
  if (driver_.turnsToTarget()) {
    // Within the deadband the wheel is left where it is, as a key would be.
    const double now = driver_.steeringNow(run_);
    if (std::fabs(want - now) > deadband || std::fabs(want - now) > INPUT_STEP / 2.0) push(driver_.steerTo(f, want, run_));
    return;
  }
  const double now = driver_.steeringNow(run_);
  if (driver_.held(RIGHT)) {
    if (now >= want - INPUT_STEP / 2.0) push(driver_.set(f, RIGHT, false));
  } else if (driver_.held(LEFT)) {
    if (now <= want + INPUT_STEP / 2.0) push(driver_.set(f, LEFT, false));
  } else if (want - now > deadband) {
    push(driver_.set(f, RIGHT, true));
  } else if (now - want > deadband) {
    push(driver_.set(f, LEFT, true));
  }
}

double Pilot::recoverableHitch() const {
  // Holding a hitch angle takes the lock's share sin(phi) L1 / L2; keep at least as much again
  // in hand to straighten out, or a short trailer runs away from the steering.
  const RigGeometry& g = geometry_;
  const double share = g.trailerBase * std::tan(g.maxSteer) / (HITCH_RESERVE * g.wheelbase);
  return std::min(MAX_HITCH, std::asin(std::min(1.0, share)));
}

double Pilot::coastDistance(const RigPose& pose, bool handbrake) const {
  // A first-order model of the rig: the thrust falls away, the speed follows it.
  double v = std::fabs(pose.speed);
  double thrust = std::fabs(pose.thrust);
  double distance = 0.0;
  for (int i = 0; i < 1200 && (v > 0.3 || thrust > 0.0); ++i) {
    thrust = std::max(0.0, thrust - THRUST_FALL) * (handbrake ? HANDBRAKE_KEEP : 1.0);
    v += (SPEED_PER_THRUST * thrust - v) * FRAME / SPEED_LAG;
    distance += v * FRAME;
  }
  return distance;
}

bool Pilot::driveLeg(const Leg& leg, std::string& error) {
  vehicle::Truck* truck = run_.truck();
  const Path path = legPath(leg, readRig(*truck));
  flight_.paths.push_back(path);
  if (options_.verbose && path.tightestRadius() < 1e9)
    std::fprintf(stderr, "  path %.0f px, tightest corner radius %.0f px\n", path.length(), path.tightestRadius());
  const char* gas = leg.reverse ? BRAKE : GAS;
  push(driver_.set(run_.frame(), leg.reverse ? GAS : BRAKE, false));
  bool coasting = false;
  double s = 0.0;
  long standingSince = -1;
  while (true) {
    truck = run_.truck();
    if (!truck) {
      error = "the truck is gone";
      return false;
    }
    const long f = run_.frame();
    if (f >= options_.maxFrames) {
      error = "out of frames";
      return false;
    }
    const RigPose pose = readRig(*truck);
    if (pose.lives < startLives_) {
      std::string what;
      for (const engine::PhysicsBody2D* b : truck->collidingBodies()) what += " tractor-" + b->name();
      if (const vehicle::Trailer* t = truck->_trailer.get())
        for (const engine::PhysicsBody2D* b : t->collidingBodies()) what += " trailer-" + b->name();
      error = "impact at frame " + std::to_string(f) + " near (" + std::to_string(int(pose.front.x)) + ", " +
              std::to_string(int(pose.front.y)) + "), hitch " + std::to_string(pose.hitch) + ", touching" +
              (what.empty() ? std::string(" nothing (a kerb?)") : what);
      return false;
    }
    if (leg.intoBay && run_.bayParked()) {
      flight_.margin = bayMargin(*truck, bay_);
      if (options_.verbose)
        std::fprintf(stderr, "  f%ld parked %.1f px from the stop, hitch %.3f, heading off %.3f, margin %.1f px\n", f,
                     path.length() - path.project(leg.reverse ? pose.trailerAxle : pose.rear, s), pose.hitch,
                     engine::wrapAngle(pose.trailerHeading -
                                       (path.tangentAt(path.length()) * (leg.reverse ? -1.0 : 1.0)).angle()),
                     bayMargin(*truck, bay_));
      return true;
    }
    if (f % TRACK_EVERY == 0) {
      flight_.trailerTrack.push_back(pose.trailerAxle);
      flight_.tractorTrack.push_back(pose.rear);
    }
    const Vec2 guided = leg.reverse ? pose.trailerAxle : pose.rear;
    s = path.project(guided, std::max(0.0, s - PROJECTION_SLACK));
    const double remaining = path.length() - leg.endEarly - s;
    const double wheel = steeringFor(leg, path, s, pose);
    steerTowards(wheel, plan_.steerDeadband);
    const bool handbrake = !leg.fast || coasting;
    push(driver_.set(f, HANDBRAKE, handbrake));
    const bool standing = std::fabs(pose.speed) < STOP_SPEED && pose.bodySpeed < STOP_SPEED;
    if (!coasting && remaining <= coastDistance(pose, true)) {
      coasting = true;
      if (options_.verbose)
        std::fprintf(stderr, "  f%ld coast from %.1f px/s, thrust %.1f: %.1f px predicted\n", f, pose.speed, pose.thrust,
                     remaining);
    } else if (coasting && standing && remaining > CREEP_GAP) {
      coasting = false;
    }
    push(driver_.set(f, gas, !coasting));
    if (options_.verbose && f % 60 == 0)
      std::fprintf(stderr,
                   "  f%ld s %.0f/%.0f at (%.0f, %.0f) off %.1f head %.3f/%.3f hitch %.3f/%.3f wheel %.3f speed %.1f%s\n",
                   f, s, path.length(), guided.x, guided.y, debug_[0], debug_[1], debug_[2], pose.hitch, debug_[3],
                   wheel, pose.speed, coasting ? " coasting" : "");
    if (coasting && standing) {
      if (options_.verbose && standingSince < 0) std::fprintf(stderr, "  f%ld standing, %.1f px to go\n", f, remaining);
      if (!leg.intoBay) return true;
      if (standingSince < 0) standingSince = f;
      if (f - standingSince > PARK_WAIT) {
        world::Parking* bay = run_.bay();
        char where[160];
        std::snprintf(where, sizeof where, "stopped %.0f px short of the stop, margin %.1f px, hitch %.3f, not parked",
                      remaining, bayMargin(*truck, bay_), pose.hitch);
        error = std::string(where) + "; bay " + (bay ? bay->trace().dump() : std::string("none"));
        return false;
      }
    }
    step();
  }
}

Flight Pilot::fly() {
  flight_ = Flight{};
  std::string error;
  if (!clickThroughPopup(error)) {
    flight_.message = error;
    return flight_;
  }
  vehicle::Truck* truck = run_.truck();
  world::Parking* bay = run_.bay();
  if (!truck || !bay) {
    flight_.message = "no truck or no bay in the level";
    return flight_;
  }
  geometry_ = measureRig(*truck);
  bay_ = readBay(*bay);
  startLives_ = truck->numLifes;
  if (options_.verbose)
    std::fprintf(stderr, "  wheelbase %.1f hitch offset %.1f trailer base %.1f lock %.2f length %.0f bay %.0fx%.0f\n",
                 geometry_.wheelbase, geometry_.hitchOffset, geometry_.trailerBase, geometry_.maxSteer,
                 geometry_.length, 2 * bay_.halfLength, 2 * bay_.halfBreadth);
  if (plan_.legs.empty() && options_.makePlan) {
    if (!options_.makePlan(*truck, *bay, plan_, error)) {
      flight_.message = error;
      return flight_;
    }
    flight_.planned = true;
  }
  std::vector<Leg> legs = plan_.legs;
  if (legs.empty() || !legs.back().intoBay) {
    flight_.message = "the plan does not end in the bay";
    return flight_;
  }
  for (size_t i = 0; i < legs.size(); ++i) {
    if (options_.verbose) std::fprintf(stderr, " leg %zu (%s)\n", i + 1, legs[i].reverse ? "reverse" : "forward");
    if (!driveLeg(legs[i], error)) {
      flight_.message = "leg " + std::to_string(i + 1) + ": " + error;
      flight_.outcome = run_.outcome();
      return flight_;
    }
  }
  push(driver_.releaseAll(run_.frame()));
  const long until = run_.frame() + testing_support::LevelRun::FRAMES_AFTER_PARK;
  while (run_.frame() <= until) step();
  flight_.outcome = run_.outcome();
  flight_.ok = flight_.outcome.solved();
  const auto& o = flight_.outcome;
  flight_.message = "parked in frame " + std::to_string(o.parkFrame) + ", clock " + std::to_string(o.clock) +
                    " s of " + std::to_string(o.maxTime) + ", " + std::to_string(o.stars) + " stars, lives " +
                    std::to_string(o.lives) + "/" + std::to_string(o.maxLives);
  driver_.script().comment(pack_ + " level" + std::to_string(index_) + ": written by tools/autopilot, do not edit by hand");
  driver_.script().comment(flight_.message);
  flight_.script = driver_.script().text();
  flight_.scriptLines = driver_.script().size();
  return flight_;
}

}  // namespace autopilot
