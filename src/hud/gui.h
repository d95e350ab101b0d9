// The in-game interface node: the HUD (clock, stars, score bar, lives, go-out button), the
// control surfaces, every window, and the level clock with the star and score rules. It
// registers itself as Global.gui and keeps running while the game is paused.
#pragma once

#include <memory>
#include <string>

#include "engine/button.h"
#include "engine/control.h"
#include "engine/input_event.h"
#include "engine/label.h"
#include "engine/signal.h"
#include "engine/timer.h"
#include "engine/weak.h"

namespace engine {
class CanvasModulate;
}
namespace vehicle {
class Truck;
}
namespace world {
class Parking;
class AnimatedWheel;
}
namespace controls {
class Slider;
class TapArea;
class WheelControls;
}
namespace windows {
class PopupWindow;
class LevelFinished;
class LevelFailed;
class WindowPause;
}

namespace hud {

class ScoreBar;
class LifeDots;
class HudStar;

class GUI : public engine::Control {
 public:
  // Game time scale while fast-forward is on.
  static constexpr double FAST_SPEED = 1.8;
  // Seconds between a failure and the failure window when the scene is revealed first.
  static constexpr double DELAY_BEFORE_LEVEL_FAILED = 4.0;
  // Seconds between a failure and the failure window otherwise.
  static constexpr double DELAY_BEFORE_FAILED_WINDOW = 0.5;
  // Seconds between parking and the results window.
  static constexpr double DELAY_BEFORE_RESULTS = 1.5;
  // Seconds after start before a pending notice is shown.
  static constexpr double PENDING_MESSAGE_DELAY = 0.5;

  GUI();
  ~GUI() override;

  // The level clock in whole seconds.
  int currentLevelTime = 0;
  // Lives left in this run; change it through updateNumLifes.
  int currentNumLifes = 0;
  // The level's life allowance (its maxImpacts).
  int maxNumLifes = 5;
  // Go-outs counted in this run.
  int currentNumGoals = 0;
  // Stars the run would earn now, and the comment that goes with them.
  int currentNumStars = 0;
  std::string levelFinComment;
  // The score the run would earn now, and the start-state score of the level.
  int currentScore = 0;
  int maxScore = 0;
  bool fastForward = false;
  bool fastForwardTimeSkip = false;

  // The truck of the current rig; assigning it through setCurrentTruck lays out the go-out button.
  engine::Weak<vehicle::Truck> currentTruck;
  void setCurrentTruck(vehicle::Truck* truck);
  // The level's bay (the one that started last).
  engine::Weak<world::Parking> currentParking;

  // A notice the save migration leaves for the start.
  std::string pendingMessage;
  std::string pendingMessageTitle;

  // The one channel of button input to the truck: "gui_input", "gas", "brake", "handbrake",
  // "cw", "ccw", "goal". Press and release of on-screen controls arrive as events.
  engine::Signal<std::string, engine::InputEvent> buttonSignal;

  // HUD elements.
  engine::Label* timerTF = nullptr;
  engine::Label* levelID = nullptr;
  engine::Button* hintBtn = nullptr;
  engine::Button* fastBtn = nullptr;
  engine::Button* helpBtn = nullptr;
  engine::Button* pauseBtn = nullptr;
  engine::Button* goalBtn = nullptr;
  LifeDots* numLifesContainer = nullptr;
  HudStar* star1 = nullptr;
  HudStar* star2 = nullptr;
  HudStar* star3 = nullptr;
  ScoreBar* scoreBar = nullptr;
  windows::PopupWindow* popup = nullptr;
  windows::LevelFinished* levelFinished = nullptr;
  windows::LevelFailed* windowLevelFailed = nullptr;
  windows::WindowPause* windowPause = nullptr;
  controls::Slider* gasSlider = nullptr;
  controls::Slider* steeringSlider = nullptr;
  controls::TapArea* tapArea = nullptr;
  controls::WheelControls* wheelControls = nullptr;
  world::AnimatedWheel* topSteeringWheel = nullptr;
  world::AnimatedWheel* topWheelLeft = nullptr;
  world::AnimatedWheel* topWheelRight = nullptr;
  // The game scene's colour filter that darkens the scene around the cab.
  engine::Weak<engine::CanvasModulate> ambient;

  // Unpauses the game and (re)starts the one-second clock; the next tick is a full second away.
  void startTimer();
  // Stops the clock timer (pausing paths, parking, failure).
  void stopTimer();
  bool timerRunning() const;
  // One clock second.
  void onTimerTick();
  // Stars, comment and HUD stars from the present figures, then updateScore().
  void updateNumStarsAndComment();
  // Recomputes currentScore (or, with maxScore <= 0, the start-state maximum) and the bar.
  int updateScore();
  // Sets currentNumLifes and the life dots.
  void updateNumLifes(int num);
  // Writes currentNumGoals into the go-out button's label.
  void updateGoals();
  // The rig has parked: stop the clock and, 1.5 s later, show the results.
  void onParked();
  // The last life is lost.
  void levelFailed();
  // Pause, help and fast-forward buttons.
  void onPausePressed();
  void onHelpPressed();
  void toggleFastForward();
  // The system back request.
  void onBackRequest();

  // The figures handed to the results window (for listeners such as tests and replays).
  engine::Signal<int, int, int, int, int, std::string> resultsReady;
  // The failure window opens now.
  engine::Signal<> failedWindowRequested;

  void ready() override;
  void process(double dt) override;
  void unhandledInput(const engine::InputEvent& event) override;

 private:
  void buildHud();
  void layoutHud();
  std::shared_ptr<engine::Timer> clock_;
};

}  // namespace hud
