// One run of a level: the clock, lives, go-outs, stars and score, the truck and bay in play, and
// how the run ended. Game makes a fresh one at every level start and restart, so nothing of an
// earlier run (a finished park, a pending results window, lost lives) carries over; the HUD is a
// view that listens to its signals. Its timers die with it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/node.h"
#include "engine/signal.h"
#include "engine/timer.h"
#include "engine/weak.h"
#include "game/score_rules.h"
#include "game/skills_test.h"

namespace vehicle {
class Truck;
}
namespace world {
class Parking;
}

namespace game {

class RunState : public engine::Node {
 public:
  // Game seconds between parking and the results.
  static constexpr double DELAY_BEFORE_RESULTS = 1.5;
  // Game seconds between a failure and the failure window when the scene is revealed first.
  static constexpr double DELAY_BEFORE_LEVEL_FAILED = 4.0;
  // Game seconds between a failure and the failure window otherwise.
  static constexpr double DELAY_BEFORE_FAILED_WINDOW = 0.5;

  // The level's limits for the star and score rules.
  struct Limits {
    int maxTime = 180;
    int maxGoals = 3;
    int maxImpacts = 5;
    bool goalsEnabled = false;
  };

  enum class Phase {
    Ready,    // the clock has not started yet
    Running,  // the clock started; the run is being driven (paused or not)
    Parked,   // the rig parked during the run: the results follow
    Failed,   // the last life was lost
  };

  // The results of a parked run, as the results window shows them.
  struct Results {
    int score = 0;
    int time = 0;
    int impacts = 0;
    int goals = 0;
    int stars = 0;
    std::string comment;
  };

  RunState();
  explicit RunState(Limits limits);
  ~RunState() override;

  const Limits& limits() const { return limits_; }
  Phase phase() const { return phase_; }
  bool finished() const { return phase_ == Phase::Parked; }
  bool failed() const { return phase_ == Phase::Failed; }

  // The level clock, whole seconds.
  int time() const { return time_; }
  int lives() const { return lives_; }
  int goals() const { return goals_; }
  // 0 until the first judgement (first clock tick or the park), then 1 to 3.
  int stars() const { return stars_; }
  const std::string& comment() const { return comment_; }
  int score() const { return score_; }
  // The start-state score: the level's maximum.
  int maxScore() const { return maxScore_; }
  // The time-budget fraction of the always-shown star, 0.1..1.
  double timeBudget() const;

  // The truck and the bay in play (the level registers them).
  engine::Weak<vehicle::Truck> truck;
  engine::Weak<world::Parking> bay;
  void setTruck(vehicle::Truck* t);
  void setBay(world::Parking* b);

  // (Re)starts the one-second clock and unpauses the game; the next tick is a full second away.
  void startTimer();
  void stopTimer();
  bool timerRunning() const;
  // One clock second (half a second's worth under fast-forward).
  void onTimerTick();
  // Lives left; the dots follow.
  void setLives(int num);
  // The driver is back in the cab: one more go-out.
  void addGoal();
  // Stars and comment from the present figures, then the score.
  void updateNumStarsAndComment();
  int updateScore();
  // The rig has parked: the clock stops and, 1.5 s later, resultsDue. Only a run whose clock
  // started can park, and only once.
  void park();
  // The last life is lost: the clock stops, failedNow, and the failure window after a delay.
  void fail();

  // Any figure changed (clock, lives, go-outs, stars, score).
  engine::Signal<> changed;
  // A new truck is in play.
  engine::Signal<> truckChanged;
  // The run parked, at once.
  engine::Signal<> parkedNow;
  // The results window is due, 1.5 s after the park.
  engine::Signal<Results> resultsDue;
  // The run failed, at once; `revealFirst` when the driver is in the cab of a go-out level, whose
  // scene is shown before the failure window.
  engine::Signal<bool> failedNow;
  // The failure window is due.
  engine::Signal<> failedWindowDue;

  // Ends this run for good: its clock and delays stop, it announces nothing more.
  void retire();
  // Scores this run as a licence test (the CDL packs): from now on its rig's touches of lines and
  // cones and its changes of direction are counted, and the park judges the final position.
  void enableSkillsTest();
  // The licence-test report so far; nothing for a run not scored so.
  std::optional<SkillsReport> skillsReport() const;
  const SkillsTracker* skillsTracker() const { return skills_.get(); }

 private:
  engine::Weak<SkillsTracker> skills_;
  RunFigures figures() const;
  std::shared_ptr<engine::Timer> later(double seconds);

  Limits limits_;
  Phase phase_ = Phase::Ready;
  int time_ = 0;
  int lives_ = 0;
  int goals_ = 0;
  int stars_ = 0;
  std::string comment_;
  int score_ = 0;
  int maxScore_ = 0;
  bool retired_ = false;
  std::shared_ptr<engine::Timer> clock_;
  std::shared_ptr<engine::Timer> delay_;
};

}  // namespace game
