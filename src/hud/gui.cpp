#include "hud/gui.h"

#include <cmath>

#include "controls/slider.h"
#include "controls/tap_area.h"
#include "controls/wheel_controls.h"
#include "engine/box_container.h"
#include "engine/canvas.h"
#include "engine/interface_layer.h"
#include "engine/log.h"
#include "engine/scene_tree.h"
#include "game/game.h"
#include "game/level.h"
#include "hud/hud_widgets.h"
#include "hud/score_rules.h"
#include "hud/url_opener.h"
#include "sound/sfx.h"
#include "state/global.h"
#include "vehicle/truck.h"
#include "windows/level_failed.h"
#include "windows/level_finished.h"
#include "windows/popup_window.h"
#include "windows/window_pause.h"
#include "world/animated_wheel.h"

namespace hud {

namespace {
constexpr const char* HINT_MESSAGE =
    "This will take you to Youtube to watch how I completed this level. \n\t\n\tDo you wish to proceed?";
constexpr const char* HELP_MESSAGE =
    "Back the trailer into the bay and stop with the whole rig between the lines.\n"
    "Up / Down: gas, brake and reverse. Left / Right: steer. Space: handbrake.\n"
    "Reversing, the trailer swings the other way from the wheel: steer small and early.";
constexpr engine::Color CLUSTER_BACK{0.05f, 0.06f, 0.08f, 0.62f};
constexpr engine::Color CLOCK_COLOUR{1, 1, 1, 1};
constexpr double CLUSTER_W = 300.0;
constexpr double CLUSTER_H = 132.0;
constexpr double MARGIN = 16.0;
constexpr double BUTTON = 72.0;

// A rounded dark card behind the top-right figures.
class Card : public engine::Control {
 public:
  Card() : engine::Control("cluster") { mouseFilter = engine::MouseFilter::Ignore; }
  void draw(engine::Canvas& canvas) override { canvas.drawRoundedRect({{0, 0}, size()}, 18, CLUSTER_BACK); }
};

engine::Button* hudButton(engine::Control* parent, const char* name, const char* text) {
  auto* b = parent->make<engine::Button>(name, text);
  b->setFontSize(26);
  b->normalLook.fill = {0.05f, 0.06f, 0.08f, 0.62f};
  b->normalLook.cornerRadius = BUTTON / 2;
  b->normalLook.border = {1, 1, 1, 0.35f};
  b->normalLook.borderWidth = 2;
  b->hoverLook = b->normalLook;
  b->hoverLook.fill = {0.15f, 0.16f, 0.2f, 0.8f};
  b->pressedLook = b->normalLook;
  b->pressedLook.fill = {1.0f, 0.78f, 0.25f, 0.9f};
  b->pressedLook.text = {0.1f, 0.1f, 0.1f, 1};
  b->padding = {8, 8};
  return b;
}

game::Level* levelInPlay() {
  auto* g = state::Global::instance();
  game::Game* gm = g ? g->game.get() : nullptr;
  return gm ? gm->currentLevel.get() : nullptr;
}

engine::InputEvent goalEvent(bool pressed) {
  engine::InputEvent e;
  e.type = engine::InputEvent::Type::TouchPress;
  e.pressed = pressed;
  return e;
}
}  // namespace

GUI::GUI() : engine::Control("gui") {
  setAnchors(0, 0, 1, 1);
  pauseMode = engine::PauseMode::Always;
  // The HUD root lets presses through to the gesture area and the world.
  mouseFilter = engine::MouseFilter::Ignore;
  buildHud();
}

GUI::~GUI() = default;

void GUI::buildHud() {
  tapArea = add(std::make_unique<controls::TapArea>());

  levelID = make<engine::Label>("levelID");
  levelID->setFontSize(24);
  levelID->color = {1, 1, 1, 0.8f};

  auto* card = add(std::make_unique<Card>());
  auto* col = card->make<engine::VBoxContainer>("lines");
  col->setAnchors(0, 0, 1, 1);
  col->setOffsets(14, 10, -14, -10);
  col->setSeparation(6);
  auto* row = col->make<engine::HBoxContainer>("top");
  row->setSeparation(8);
  timerTF = row->make<engine::Label>("timerTF", "00:00");
  timerTF->setFontSize(40);
  timerTF->setFace(engine::FontFace::Bold);
  timerTF->color = CLOCK_COLOUR;
  timerTF->setSizeFlags(engine::SIZE_FILL | engine::SIZE_EXPAND, engine::SIZE_SHRINK_CENTER);
  star3 = row->add(std::make_unique<HudStar>("star3"));
  star2 = row->add(std::make_unique<HudStar>("star2"));
  star1 = row->add(std::make_unique<HudStar>("star1"));
  for (auto* s : {star1, star2, star3}) s->setSizeFlags(engine::SIZE_SHRINK_CENTER, engine::SIZE_SHRINK_CENTER);
  scoreBar = col->add(std::make_unique<ScoreBar>());
  scoreBar->setCustomMinSize({0, 16});
  numLifesContainer = col->add(std::make_unique<LifeDots>());
  numLifesContainer->setSizeFlags(engine::SIZE_SHRINK_END, engine::SIZE_SHRINK_CENTER);

  pauseBtn = hudButton(this, "pause", "II");
  hintBtn = hudButton(this, "hint", "?!");
  fastBtn = hudButton(this, "fast", ">>");
  fastBtn->toggleMode = true;
  helpBtn = hudButton(this, "help", "?");
  goalBtn = hudButton(this, "goal", "0");
  goalBtn->toggleMode = true;
  goalBtn->hide();

  gasSlider = add(std::make_unique<controls::Slider>("gasSlider", true));
  steeringSlider = add(std::make_unique<controls::Slider>("steeringSlider", false));
  wheelControls = add(std::make_unique<controls::WheelControls>());
  wheelControls->hide();
  topSteeringWheel = add(std::make_unique<world::AnimatedWheel>("topSteeringWheel"));
  topWheelLeft = add(std::make_unique<world::AnimatedWheel>("topWheelLeft"));
  topWheelRight = add(std::make_unique<world::AnimatedWheel>("topWheelRight"));
  // The wheel pictures belong to the pedal schemes' dashboard.
  for (auto* w : {topSteeringWheel, topWheelLeft, topWheelRight}) w->visible = false;

  levelFinished = add(std::make_unique<windows::LevelFinished>());
  windowLevelFailed = add(std::make_unique<windows::LevelFailed>());
  windowPause = add(std::make_unique<windows::WindowPause>());
  popup = add(std::make_unique<windows::PopupWindow>());

  pauseBtn->pressed.connect([this] { onPausePressed(); });
  fastBtn->pressed.connect([this] { toggleFastForward(); });
  helpBtn->pressed.connect([this] { onHelpPressed(); });
  hintBtn->pressed.connect([this] {
    popup->showMessage(HINT_MESSAGE, "HINTS", true);
    popup->yes.connect(
        [] {
          if (auto* level = levelInPlay()) openWebLink(level->youtubeURL);
        },
        engine::CONNECT_ONESHOT);
  });
  // The toggle state read here is the one from before this tap takes effect.
  goalBtn->buttonDown.connect([this] {
    if (!goalBtn->isOn()) {
      buttonSignal.emit("goal", goalEvent(false));
    } else {
      ++currentNumGoals;
      updateGoals();
      buttonSignal.emit("goal", goalEvent(true));
    }
  });
  layoutHud();
}

void GUI::layoutHud() {
  auto* layer = dynamic_cast<engine::InterfaceLayer*>(canvasLayer());
  bool portrait = layer && layer->ratio() < 1.0;

  levelID->setAnchors(0, 0, 0, 0);
  levelID->setOffsets(MARGIN + BUTTON + 12, MARGIN + 20, MARGIN + BUTTON + 412, MARGIN + 52);

  auto* card = findChild("cluster");
  auto* cardCtl = static_cast<engine::Control*>(card);
  cardCtl->setAnchors(1, 0, 1, 0);
  cardCtl->setOffsets(-MARGIN - CLUSTER_W, MARGIN, -MARGIN, MARGIN + CLUSTER_H);

  pauseBtn->setAnchors(0, 0, 0, 0);
  pauseBtn->setOffsets(MARGIN, MARGIN, MARGIN + BUTTON, MARGIN + BUTTON);

  // The side buttons stand under the cluster; the go-out button comes first when it shows.
  double y = MARGIN + CLUSTER_H + 12;
  auto place = [&](engine::Button* b) {
    if (!b->isVisibleInTree()) return;
    b->setAnchors(1, 0, 1, 0);
    b->setOffsets(-MARGIN - BUTTON, y, -MARGIN, y + BUTTON);
    y += BUTTON + 12;
  };
  place(goalBtn);
  place(fastBtn);
  place(hintBtn);
  place(helpBtn);

  double sliderLen = portrait ? 320 : 260;
  gasSlider->setAnchors(1, 1, 1, 1);
  gasSlider->setOffsets(-MARGIN - 36, -MARGIN - sliderLen, -MARGIN, -MARGIN);
  steeringSlider->setAnchors(0, 1, 0, 1);
  steeringSlider->setOffsets(MARGIN, -MARGIN - 36, MARGIN + sliderLen, -MARGIN);
  wheelControls->setAnchors(0, 1, 0, 1);
  wheelControls->setOffsets(MARGIN, -MARGIN - 220, MARGIN + 220, -MARGIN);

  engine::Vec2 screen = layer ? layer->size() : engine::INTERFACE_BASE_SIZE;
  topSteeringWheel->position = {screen.x * 0.5, 44};
  topWheelLeft->position = {screen.x * 0.5 - 60, 44};
  topWheelRight->position = {screen.x * 0.5 + 60, 44};
}

void GUI::ready() {
  if (auto* g = state::Global::instance()) g->gui = this;
  if (auto* layer = dynamic_cast<engine::InterfaceLayer*>(canvasLayer()))
    layer->screenResized.connect([this] { layoutHud(); }, engine::CONNECT_DEFAULT, this);
  layoutHud();
  updateNumLifes(maxNumLifes);
  // The game waits on the menus, paused, until a level's clock starts.
  if (auto* t = tree()) {
    t->setPaused(true);
    engine::Weak<GUI> self(this);
    t->createTimer(PENDING_MESSAGE_DELAY, false, true, this)->timeout.connect([self] {
      GUI* gui = self.get();
      if (!gui) return;
      // A notice left while no interface was registered waits in Global.
      if (auto* g = state::Global::instance(); g && gui->pendingMessage.empty() && !g->pendingMessage.empty()) {
        gui->pendingMessage = g->pendingMessage;
        gui->pendingMessageTitle = g->pendingMessageTitle;
        g->pendingMessage.clear();
        g->pendingMessageTitle.clear();
      }
      if (gui->pendingMessage.empty()) return;
      gui->popup->showMessage(gui->pendingMessage, gui->pendingMessageTitle);
      gui->pendingMessage.clear();
      gui->pendingMessageTitle.clear();
    });
  }
}

void GUI::setCurrentTruck(vehicle::Truck* truck) {
  currentTruck = truck;
  auto* g = state::Global::instance();
  bool goals = g && g->game && g->game->GOALsEnabled;
  goalBtn->setVisible(goals);
  layoutHud();
}

void GUI::startTimer() {
  if (auto* t = tree()) {
    t->setPaused(false);
    stopTimer();
    clock_ = t->createTimer(1.0, true, true, this);
    clock_->timeout.connect([this] { onTimerTick(); });
  }
}

void GUI::stopTimer() {
  if (clock_) clock_->stop();
  clock_.reset();
}

bool GUI::timerRunning() const { return clock_ && clock_->running(); }

void GUI::onTimerTick() {
  currentLevelTime += 1;
  if (fastForward) {
    fastForwardTimeSkip = !fastForwardTimeSkip;
    if (fastForwardTimeSkip) currentLevelTime -= 1;
  }
  timerTF->setText(clockText(currentLevelTime));
  updateNumStarsAndComment();
}

void GUI::updateNumStarsAndComment() {
  game::Level* level = levelInPlay();
  RunFigures f;
  f.maxTime = level ? level->maxTime : 180;
  f.maxGoals = level ? level->maxGoals : 3;
  f.maxLifes = maxNumLifes;
  f.time = currentLevelTime;
  f.goals = currentNumGoals;
  f.lifes = currentNumLifes;
  StarVerdict v = starsAndComment(f);
  currentNumStars = v.stars;
  levelFinComment = v.comment;
  star1->setVisible(v.stars >= 3);
  star2->setVisible(v.stars >= 2);
  star3->setVisible(true);
  star1->texScale = 1.0;
  star2->texScale = 1.0;
  star3->texScale = std::sqrt(timeBudgetFraction(f.maxTime, f.time));
  updateScore();
}

int GUI::updateScore() {
  game::Level* level = levelInPlay();
  auto* g = state::Global::instance();
  bool goals = g && g->game && g->game->GOALsEnabled;
  int lifeAllowance = level ? level->maxImpacts : maxNumLifes;
  if (maxScore <= 0) {
    maxScore = startScore(lifeAllowance, level ? level->maxGoals : 3, goals);
    currentScore = maxScore;
  } else {
    RunFigures f;
    f.maxTime = level ? level->maxTime : 180;
    f.maxGoals = level ? level->maxGoals : 3;
    f.maxLifes = lifeAllowance;
    f.time = currentLevelTime;
    f.goals = currentNumGoals;
    f.lifes = currentNumLifes;
    f.goalsEnabled = goals;
    currentScore = score(f);
  }
  scoreBar->value = maxScore > 0 ? static_cast<double>(currentScore) / maxScore : 1.0;
  return currentScore;
}

void GUI::updateNumLifes(int num) {
  currentNumLifes = num;
  numLifesContainer->setLives(num);
}

void GUI::updateGoals() { goalBtn->setText(std::to_string(currentNumGoals)); }

void GUI::onParked() {
  stopTimer();
  auto* g = state::Global::instance();
  if (g && g->sfx) g->sfx->stopEngine();
  updateNumStarsAndComment();
  int impacts = maxNumLifes - currentNumLifes;
  auto* t = tree();
  if (!t) return;
  engine::Weak<GUI> self(this);
  t->createTimer(DELAY_BEFORE_RESULTS, false, true, this)->timeout.connect([self, impacts] {
    GUI* gui = self.get();
    if (!gui) return;
    gui->levelFinished->openResults(gui->currentScore, gui->currentLevelTime, impacts, gui->currentNumGoals,
                                    gui->currentNumStars, gui->levelFinComment);
    gui->resultsReady.emit(gui->currentScore, gui->currentLevelTime, impacts, gui->currentNumGoals,
                           gui->currentNumStars, gui->levelFinComment);
  });
}

void GUI::levelFailed() {
  auto* g = state::Global::instance();
  if (g && g->sfx) g->sfx->stopEngine();
  tapArea->reset();
  stopTimer();
  double delay = DELAY_BEFORE_FAILED_WINDOW;
  if (goalBtn->isVisibleInTree() && !goalBtn->isOn()) {
    buttonSignal.emit("goal", goalEvent(false));
    delay = DELAY_BEFORE_LEVEL_FAILED;
  }
  auto* t = tree();
  if (!t) return;
  engine::Weak<GUI> self(this);
  t->createTimer(delay, false, true, this)->timeout.connect([self] {
    if (GUI* gui = self.get()) {
      gui->windowLevelFailed->open();
      gui->failedWindowRequested.emit();
    }
  });
}

void GUI::onPausePressed() {
  if (auto* t = tree()) t->setPaused(true);
  windowPause->open();
  stopTimer();
}

void GUI::onHelpPressed() {
  if (auto* t = tree()) t->setPaused(true);
  stopTimer();
  // The short tutorial; play goes on when it is dismissed.
  popup->showMessage(HELP_MESSAGE, "HOW TO PLAY");
  engine::Weak<GUI> self(this);
  popup->closed.connect(
      [self] {
        if (auto* gui = self.get()) gui->startTimer();
      },
      engine::CONNECT_ONESHOT | engine::CONNECT_DEFERRED);
}

void GUI::toggleFastForward() {
  fastForward = !fastForward;
  fastBtn->setOn(fastForward);
  if (auto* t = tree()) t->setTimeScale(fastForward ? FAST_SPEED : 1.0);
}

void GUI::onBackRequest() {
  auto* t = tree();
  if (!t) return;
  if (t->paused()) {
    if (windowPause->isOpen()) {
      startTimer();
      windowPause->close();
    }
    // Otherwise the window on screen answers the request itself.
    return;
  }
  onPausePressed();
}

void GUI::process(double) {
  // The go-out button blinks while the driver is out.
  if (goalBtn->isOn()) {
    double ms = tree() ? static_cast<double>(tree()->msecSinceStart()) : 0.0;
    goalBtn->setOpacity(std::min(1.0, 0.95 + 0.35 * std::sin(ms / 100.0)));
  } else {
    goalBtn->setOpacity(1.0);
  }
}

void GUI::unhandledInput(const engine::InputEvent& event) {
  if (event.type == engine::InputEvent::Type::Back) {
    event.handled = true;
    onBackRequest();
  }
}

}  // namespace hud
