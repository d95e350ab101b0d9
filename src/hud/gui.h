// The in-game interface node: the HUD (clock, stars, score bar, lives, go-out button), the
// control surfaces and every window. It is a view of the run in play (game::RunState): it shows
// the run's figures when they change and sends the player's choices back as calls. It turns every
// control into the truck's per-frame controls value. It registers itself as Global.gui and keeps
// running while the game is paused.
#pragma once

#include <memory>
#include <string>

#include "controls/truck_controls.h"
#include "engine/button.h"
#include "engine/control.h"
#include "engine/input_event.h"
#include "engine/label.h"
#include "engine/signal.h"
#include "engine/timer.h"
#include "engine/weak.h"
#include "game/game.h"
#include "game/run_state.h"

namespace engine {
class InterfaceLayer;
}
namespace vehicle {
class Truck;
}
namespace world {
class Parking;
class AnimatedWheel;
}
namespace controls {
class ButtonControls;
class Slider;
class TapArea;
class WheelControls;
}
namespace windows {
class PopupWindow;
class LevelFinished;
class LevelFailed;
class WindowPause;
class WindowSettings;
class WindowBase;
class WindowTitle;
class LevelSelect;
class WindowTutorial;
class RateGame;
class MenuGround;
class HudStar;
}

namespace hud {

class ScoreBar;
class LifeDots;
class ParkingArrow;
class FpsLabel;

class GUI : public engine::Control {
 public:
  // Game time scale while fast-forward is on.
  static constexpr double FAST_SPEED = game::Game::FAST_SPEED;
  // Seconds between a failure and the failure window when the scene is revealed first.
  static constexpr double DELAY_BEFORE_LEVEL_FAILED = game::RunState::DELAY_BEFORE_LEVEL_FAILED;
  // Seconds after start before a pending notice is shown.
  static constexpr double PENDING_MESSAGE_DELAY = 0.5;

  GUI();
  ~GUI() override;

  // The figures of the run in play (zero, and five lives, on the menus before the first level).
  // The level clock in whole seconds.
  int currentLevelTime() const;
  // Lives left in this run; change them through updateNumLifes.
  int currentNumLifes() const;
  // The level's life allowance (its maxImpacts).
  int maxNumLifes() const;
  // Go-outs counted in this run.
  int currentNumGoals() const;
  // Stars the run would earn now, and the comment that goes with them.
  int currentNumStars() const;
  std::string levelFinComment() const;
  // The score the run would earn now, and the start-state score of the level.
  int currentScore() const;
  int maxScore() const;
  bool fastForward() const;

  // The truck and the bay of the run in play.
  vehicle::Truck* currentTruck() const;
  world::Parking* currentParking() const;
  // The game this interface belongs to, and its run in play (null on the menus).
  game::Game* game() const;
  game::RunState* run() const;

  // A notice the save migration leaves for the start.
  std::string pendingMessage;
  std::string pendingMessageTitle;

  // The one channel of button input to the truck: "gui_input", "gas", "brake", "handbrake",
  // "cw", "ccw", "goal". Press and release of on-screen controls arrive as events; each one
  // reaches the truck as an event of its controls value.
  engine::Signal<std::string, engine::InputEvent> buttonSignal;
  // A gesture value of the gesture area, and its double tap, for the truck.
  void onControlsDragging(int direction, engine::Vec2 value);
  void doubleTap();
  // Applies the saved scheme (`controlsMode`), `flip_buttons` and `gestures_btns` to the control
  // surfaces, the gesture area and the truck.
  void updateControls();
  // The frame stamp of on-screen button input: a finger press in that frame or the next belongs
  // to the button, not to the gesture area.
  void remember_last_button_press();
  bool was_just_button_press() const;
  // The scheme in effect.
  const std::string& controlsMode() const { return controlsMode_; }

  // HUD elements.
  // The top-right cluster: clock, star row, score bar and life dots.
  engine::Control* topright = nullptr;
  engine::Control* starRow = nullptr;
  // The clock, named "timer".
  engine::Label* timerTF = nullptr;
  engine::Label* levelID = nullptr;
  // The level's label key (levelLabel); levelID shows its name from the names table.
  std::string levelKey;
  engine::Button* hintBtn = nullptr;
  engine::Button* fastBtn = nullptr;
  engine::Button* helpBtn = nullptr;
  engine::Button* pauseBtn = nullptr;
  engine::Button* goalBtn = nullptr;
  // The go-out button's caption, sized with the button.
  engine::Label* goalCaption = nullptr;
  LifeDots* numLifesContainer = nullptr;
  windows::HudStar* star1 = nullptr;
  windows::HudStar* star2 = nullptr;
  windows::HudStar* star3 = nullptr;
  ScoreBar* scoreBar = nullptr;
  // The arrow toward the bay while it is far away.
  ParkingArrow* parkingDirection = nullptr;
  // A short red flash over the level when a life is lost.
  engine::Control* crashFlash = nullptr;
  // Seconds the flash takes to fade.
  static constexpr double CRASH_FLASH_TIME = 0.45;
  // "Coins: %d" while coins are left or the level has a coin gate.
  engine::Label* coinsLabel = nullptr;
  // The frame rate (debug builds) and the steps down in render resolution (every build).
  FpsLabel* fpsLabel = nullptr;
  windows::PopupWindow* popup = nullptr;
  windows::LevelFinished* levelFinished = nullptr;
  windows::LevelFailed* windowLevelFailed = nullptr;
  windows::WindowPause* windowPause = nullptr;
  windows::WindowSettings* windowSettings = nullptr;
  windows::WindowTitle* windowTitle = nullptr;
  windows::LevelSelect* windowLevelSel = nullptr;
  windows::WindowTutorial* windowTutorial = nullptr;
  windows::RateGame* rateGame = nullptr;
  // The dark ground that hides the level behind the title and level-select pages.
  windows::MenuGround* colorRect = nullptr;
  controls::Slider* gasSlider = nullptr;
  controls::Slider* steeringSlider = nullptr;
  controls::TapArea* tapArea = nullptr;
  controls::WheelControls* wheelControls = nullptr;
  controls::ButtonControls* buttonControls = nullptr;
  world::AnimatedWheel* topSteeringWheel = nullptr;
  world::AnimatedWheel* topWheelLeft = nullptr;
  world::AnimatedWheel* topWheelRight = nullptr;

  // Unpauses the game and (re)starts the run's one-second clock; the next tick is a full second away.
  void startTimer();
  // Stops the clock (pausing paths).
  void stopTimer();
  bool timerRunning() const;
  // One clock second.
  void onTimerTick();
  // Stars, comment and HUD stars from the present figures, then updateScore().
  void updateNumStarsAndComment();
  // Recomputes the score and the bar.
  int updateScore();
  // Sets the lives and the life dots.
  void updateNumLifes(int num);
  // Writes the go-out count into the go-out button's label.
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

  // The menus.
  // Routes a choice of the title page: a pack path, "CONTINUE", "SETTINGS", "MAIN_MENU" or the
  // companion-game entry.
  void onLevelPackProceed(const std::string& path);
  // Opens the rating window when its schedule allows; returns whether it opened.
  bool launchRateGameIfNeeded();
  // Opens the settings window; its `closed` re-opens the title page.
  void showSettings();
  // The credits, over the settings window, which comes back when they are dismissed.
  void showAbout();
  // The window on top that the player is looking at, or null while the level is in view.
  windows::WindowBase* topWindow() const;
  // The name of what is on top: "title", "levelSelect", "level", "pause", "results", "failed",
  // "popup", "tutorial", "rating" or "settings".
  std::string screen() const;
  // The name of the focused button of the window on top ("" when none).
  std::string focusName() const;

  // The figures handed to the results window (for listeners such as tests and replays).
  engine::Signal<int, int, int, int, int, std::string> resultsReady;
  // The failure window opens now.
  engine::Signal<> failedWindowRequested;

  void ready() override;
  void enterTree() override;
  void exitTree() override;
  void process(double dt) override;
  // Every input event reaches the truck as "gui_input" before anything else handles it.
  void input(const engine::InputEvent& event) override;
  void unhandledInput(const engine::InputEvent& event) override;

 private:
  void buildHud();
  // The parking arrow and the coin counter, every frame.
  void updateArrowAndCoins(double dt);
  void layoutHud();
  // Lays the HUD out again on the next frame, once the sizes it depends on are known.
  bool layoutDue_ = true;
  // What the parking arrow keeps clear of, interface units: the side column's and the go-out
  // button's right edge and the button's bottom, the left edge and bottom of the block at the
  // top-right (pause, cluster, level name, coins).
  struct ArrowReach {
    double columnRight = 0, goalRight = 0, goalBottom = 0, rightLeft = 0, rightBottom = 0;
  };
  ArrowReach reach_;
  // A new run is in play: listen to it and show it.
  void onRunStarted(bool restart);
  // The run has a new truck: the go-out button, the slider, the cab view and the pictures follow it.
  void onTruckChanged();
  // Shows the run's figures: clock, stars, score bar, life dots.
  void showFigures();
  // The pictures that follow the truck after its frame update.
  void followTruck();
  void onLevelLoadFailed(const std::string& target);
  // F5 read the level's file again and it no longer loads: the notice says why; the level goes on.
  void onLevelReloadFailed(const std::string& why);
  void buildMenus();
  // A level started: the menus get out of its way.
  void leaveMenus();
  // Keyboard and gamepad navigation of the window on top; true when the event was used.
  bool navigate(const engine::InputEvent& event);
  // The left stick's last direction, so a push moves focus once.
  int stickX_ = 0;
  int stickY_ = 0;

  engine::Weak<game::Game> game_;
  // Lives the HUD showed last in this run (-1 before the first show), so a loss can flash.
  int shownLives_ = -1;
  std::string controlsMode_ = "gestures";
  // The scheme steers with the on-screen wheel only ("buttons", "steer_buttons").
  bool pedalScheme_ = false;
  bool flipButtons_ = false;
  bool gesturesButtons_ = true;
  // Frames drawn when on-screen button input last came; far in the past at start.
  long long buttonFrame_ = -100;
  bool controlsApplied_ = false;
  // The title or level-select page is open: the driving controls are put away.
  bool controlsOutForMenus_ = false;
  // Controls given since the truck last took them.
  controls::TruckControls pending_;
  // Read every frame, so found once in the tree: the layer the HUD is drawn in (its size places
  // the parking arrow) and the coins and coin gates still in play.
  engine::InterfaceLayer* layer_ = nullptr;
  const std::vector<engine::Node*>* coins_ = nullptr;
  const std::vector<engine::Node*>* gates_ = nullptr;
};

}  // namespace hud
