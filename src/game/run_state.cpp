/*
 * Tracks one run from ready through running to parked or failed. Clock ticks, the truck's signals
 * and addGoal change the figures, which the free score rules turn into stars, comment and score;
 * listeners hear of it through changed. Parking or failing stops the clock, emits one signal at
 * once and a second after a delay timer. Once retired_ is set, the handlers return early or hold
 * back their signals.
 */
#include "game/run_state.h"

#include "engine/scene_tree.h"
#include "game/game.h"
#include "vehicle/truck.h"
#include "vehicle/truck_trailer.h"
#include "world/parking.h"

namespace game {

namespace {
// The rig a tractor belongs to (its nearest TruckTrailer ancestor).
vehicle::TruckTrailer* rigOf(vehicle::Truck* t) {
  for (engine::Node* n = t ? t->parent() : nullptr; n; n = n->parent())
    if (auto* rig = dynamic_cast<vehicle::TruckTrailer*>(n)) return rig;
  return nullptr;
}
}  // namespace

RunState::RunState(Limits limits) : engine::Node("run"), limits_(limits) {
  // The clock and the delays run while the game is paused (menus over a level, the results).
  pauseMode = engine::PauseMode::Always;
  lives_ = limits_.maxImpacts;
  maxScore_ = startScore(limits_.maxImpacts, limits_.maxGoals, limits_.goalsEnabled);
  score_ = maxScore_;
}

RunState::RunState() : RunState(Limits{}) {}
RunState::~RunState() = default;

RunFigures RunState::figures() const {
  RunFigures f;
  f.maxTime = limits_.maxTime;
  f.maxGoals = limits_.maxGoals;
  f.maxLifes = limits_.maxImpacts;
  f.time = time_;
  f.goals = goals_;
  f.lifes = lives_;
  f.goalsEnabled = limits_.goalsEnabled;
  return f;
}

double RunState::timeBudget() const { return timeBudgetFraction(limits_.maxTime, time_); }

void RunState::setTruck(vehicle::Truck* t) {
  truck = t;
  // A retired run still stores the pointer but connects nothing.
  if (!t || retired_) return;
  t->livesChanged.connect([this](int n) { setLives(n); }, engine::CONNECT_DEFAULT, this);
  t->outOfLives.connect([this] { fail(); }, engine::CONNECT_DEFAULT, this);
  // The truck's own count replaces the one taken from the limits at construction.
  setLives(t->numLifes);
  if (SkillsTracker* st = skills_.get()) st->rig = rigOf(t);
  truckChanged.emit();
}

void RunState::enableSkillsTest() {
  if (skills_) return;
  skills_ = make<SkillsTracker>();
  // Together with setTruck this sets the rig whichever comes first, the truck or the test.
  if (vehicle::Truck* t = truck.get()) skills_.get()->rig = rigOf(t);
}

std::optional<SkillsReport> RunState::skillsReport() const {
  const SkillsTracker* st = skills_.get();
  if (!st) return std::nullopt;
  SkillsCounts c = st->counts();
  c.goOuts = goals_;
  return game::skillsReport(c);
}

void RunState::setBay(world::Parking* b) {
  // Without this, setting the same bay again would connect the handler a second time.
  if (bay && bay.get() == b) return;
  bay = b;
  if (!b || retired_) return;
  // Only this run's own rig can finish it.
  b->parked.connect(
      [this] {
        const world::Parking* b = bay.get();
        if (b && truck && b->truckBody.get() == truck.get()) park();
      },
      engine::CONNECT_DEFAULT, this);
}

std::shared_ptr<engine::Timer> RunState::later(double seconds) {
  engine::SceneTree* t = tree();
  return t ? t->createTimer(seconds, false, true, this) : nullptr;
}

void RunState::startTimer() {
  engine::SceneTree* t = tree();
  if (!t || retired_) return;
  // Comes before the phase check, so a finished run is unpaused too, only without a new clock.
  t->setPaused(false);
  // A finished run keeps its clock where it stopped.
  if (phase_ == Phase::Parked || phase_ == Phase::Failed) return;
  phase_ = Phase::Running;
  stopTimer();
  clock_ = t->createTimer(1.0, true, true, this);
  clock_->timeout.connect([this] { onTimerTick(); });
}

void RunState::stopTimer() {
  if (clock_) clock_->stop();
  clock_.reset();
}

bool RunState::timerRunning() const { return clock_ && clock_->running(); }

void RunState::onTimerTick() {
  if (retired_) return;
  time_ += 1;
  // Under fast-forward the clock counts every second tick only.
  if (auto* g = dynamic_cast<Game*>(parent()); g && g->fastForward) {
    // The flag flips on each tick and cancels the second when it turns true: starting from false,
    // four ticks add 0, 1, 0 and 1, so time_ grows by 2.
    g->fastForwardTimeSkip = !g->fastForwardTimeSkip;
    if (g->fastForwardTimeSkip) time_ -= 1;
  }
  updateNumStarsAndComment();
}

void RunState::setLives(int num) {
  if (retired_) return;
  lives_ = num;
  changed.emit();
}

void RunState::addGoal() {
  if (retired_) return;
  goals_ += 1;
  changed.emit();
}

void RunState::updateNumStarsAndComment() {
  StarVerdict v = starsAndComment(figures());
  stars_ = v.stars;
  comment_ = v.comment;
  updateScore();
}

int RunState::updateScore() {
  // Qualified because the member score() hides the free function.
  score_ = game::score(figures());
  if (!retired_) changed.emit();
  return score_;
}

void RunState::park() {
  if (retired_ || phase_ != Phase::Running) return;
  phase_ = Phase::Parked;
  stopTimer();
  if (SkillsTracker* st = skills_.get())
    if (world::Parking* b = bay.get()) st->judgeFinalPosition(*b);
  updateNumStarsAndComment();
  // Copied into the handler below, so later changes to the run cannot alter these results. With 5
  // allowed impacts and 3 lives left, impacts is 2.
  Results r{score_, time_, limits_.maxImpacts - lives_, goals_, stars_, comment_};
  parkedNow.emit();
  delay_ = later(DELAY_BEFORE_RESULTS);
  if (delay_)
    delay_->timeout.connect([this, r] {
      if (!retired_) resultsDue.emit(r);
    });
}

void RunState::fail() {
  // Unlike park, this also works from Ready, so lives lost before the clock starts still fail the
  // run.
  if (retired_ || phase_ == Phase::Parked || phase_ == Phase::Failed) return;
  phase_ = Phase::Failed;
  stopTimer();
  vehicle::Truck* t = truck.get();
  const bool revealFirst = limits_.goalsEnabled && t && !t->goalLocked;
  failedNow.emit(revealFirst);
  delay_ = later(revealFirst ? DELAY_BEFORE_LEVEL_FAILED : DELAY_BEFORE_FAILED_WINDOW);
  if (delay_)
    delay_->timeout.connect([this] {
      if (!retired_) failedWindowDue.emit();
    });
}

void RunState::retire() {
  // Set before the timers stop; the delayed handlers check it too, so a timeout that still arrives
  // emits nothing.
  retired_ = true;
  stopTimer();
  if (delay_) delay_->stop();
  delay_.reset();
}

}  // namespace game
