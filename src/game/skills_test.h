// The licence-test report of the CDL packs: a backing skills test scored like the published
// commercial-licence test. The rules are one table (SKILLS_RULES, also in docs/levels.md); the
// tracker counts what they need during a run: touches of painted lines and cones by the rig,
// changes of driving direction, go-outs, and whether the parked rig stands wholly in the bay.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/node.h"
#include "engine/weak.h"

namespace engine {
class Line2D;
class PhysicsBody2D;
}  // namespace engine
namespace world {
class Parking;
}
namespace vehicle {
class TruckTrailer;
}

namespace game {

// What a run did, as the rules count it.
struct SkillsCounts {
  // Touches of a painted line or a cone: each new touch counts once.
  int encroachments = 0;
  // Changes between driving forward and reversing.
  int directionChanges = 0;
  int goOuts = 0;
  // The parked rig, tractor and trailer, stands wholly inside the bay.
  bool fullyInBay = true;
};

enum class SkillsRule { Encroachment, PullUp, GoOut, FinalPosition };

// One rule: what it is called on the sheet, how many of its events are free, and the points each
// further one costs (the final position is one event: the rig not fully in the bay).
struct SkillsRuleRow {
  SkillsRule rule;
  const char* name;
  int free;
  int pointsEach;
};
inline constexpr std::array<SkillsRuleRow, 4> SKILLS_RULES{{
    {SkillsRule::Encroachment, "ENCROACHMENTS", 0, 1},
    {SkillsRule::PullUp, "PULL-UPS", 2, 1},
    {SkillsRule::GoOut, "GO-OUTS", 2, 1},
    {SkillsRule::FinalPosition, "FINAL POSITION", 0, 2},
}};
// A run with this many points or more fails.
inline constexpr int SKILLS_FAIL_POINTS = 12;

struct SkillsLine {
  SkillsRule rule;
  const char* name;
  // Events counted (for the final position 1 when the rig is not wholly in the bay), and points.
  int count = 0;
  int points = 0;
};
struct SkillsReport {
  std::array<SkillsLine, 4> lines{};
  int total = 0;
  bool pass = true;
};
SkillsReport skillsReport(const SkillsCounts& counts);
// The packs whose runs are scored as a licence test.
bool isSkillsTestPack(std::string_view pack);

// How far (px) the rig's outline must reach into a line's paint for a touch to begin, and how far
// clear of the paint it must be for the touch to end. The outline is the bodies' boxes, and a
// rig sliding along a line comes within a fraction of a pixel of it without any part of it on
// the paint a player sees; the same margin keeps a touch that flickers at the edge one touch.
inline constexpr double PAINT_TOUCH_DEPTH = 0.5;
// Whether a box (four corners going round, global px) touches the painted segment a-b of width
// `paint` px; `touching` says whether it touched on the tick before.
bool boxTouchesPaint(engine::Vec2 a, engine::Vec2 b, double paint, const std::array<engine::Vec2, 4>& box,
                     bool touching);

// Counts a run's encroachments and direction changes each physics tick; RunState owns it.
class SkillsTracker : public engine::Node {
 public:
  // Driving slower than this (px/s along the tractor's heading) keeps the last direction, so a
  // stop or a shudder is no change.
  static constexpr double MOVING_SPEED = 6.0;
  // A rig corner this far outside the bay (px) still counts as in it: the paint is wide.
  static constexpr double BAY_SLACK = 3.0;

  SkillsTracker();

  engine::Weak<vehicle::TruckTrailer> rig;
  const SkillsCounts& counts() const { return counts_; }
  // Judges the final position against the bay (at the park).
  void judgeFinalPosition(const world::Parking& bay);
  void physicsProcess(double dt) override;

 private:
  void collectMarks();
  SkillsCounts counts_;
  int direction_ = 0;
  bool collected_ = false;
  struct Mark {
    engine::Weak<engine::Node> node;
    bool line = true;
    bool touching = false;
    // A line's points in global px and their bounds, kept while the line and its transform stay
    // as they were: the paint does not move, and working them out every step cost more than
    // the rest of the frame's updates together.
    bool cached = false;
    engine::Transform2D seen{};
    std::vector<engine::Vec2> local;
    std::vector<engine::Vec2> global;
    engine::Vec2 low{};
    engine::Vec2 high{};
  };
  std::vector<Mark> marks_;
  // Brings the mark's global points up to date with the line.
  static void updateLine(Mark& m, const engine::Line2D& line);
};

}  // namespace game
