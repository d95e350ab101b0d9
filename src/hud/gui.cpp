#include "hud/gui.h"

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include <cmath>
#include <cstdint>
#include <optional>

#include "controls/button_controls.h"
#include "controls/truck_camera.h"
#include "controls/slider.h"
#include "controls/tap_area.h"
#include "controls/wheel_controls.h"
#include "engine/box_container.h"
#include "engine/canvas.h"
#include "engine/color_rect.h"
#include "engine/interface_layer.h"
#include "engine/log.h"
#include "engine/scene_tree.h"
#include "engine/input.h"
#include "game/game.h"
#include "game/level.h"
#include "game/level_label.h"
#include "game/level_names.h"
#include "game/run_state.h"
#include "game/score_rules.h"
#include "hud/fps_label.h"
#include "hud/hud_layout.h"
#include "hud/hud_widgets.h"
#include "hud/url_opener.h"
#include "sound/sfx.h"
#include "state/global.h"
#include "vehicle/truck.h"
#include "world/coin.h"
#include "world/coin_gate.h"
#include "world/parking.h"
#include "windows/level_failed.h"
#include "windows/level_finished.h"
#include "windows/level_select.h"
#include "windows/menu_ground.h"
#include "windows/popup_window.h"
#include "windows/window_settings.h"
#include "windows/rate_game.h"
#include "windows/window_pause.h"
#include "windows/window_title.h"
#include "windows/window_tutorial.h"
#include "world/animated_wheel.h"

namespace hud {

namespace {
constexpr const char* HINT_MESSAGE =
    "This will take you to Youtube to watch how I completed this level. \n\t\n\tDo you wish to proceed?";
constexpr engine::Color CLUSTER_BACK{0.05f, 0.06f, 0.08f, 0.8f};
constexpr engine::Color CLOCK_COLOUR{1, 1, 1, 1};
// Space between the screen's left edge and the go-out button and the side column, interface units.
constexpr double EDGE = 16.0;
// Space between neighbouring HUD widgets.
constexpr double GAP = 12.0;
// Inner space of the cluster around its figures.
constexpr double PAD = 10.0;
// The star row and the life dots stand centred on this fraction of the cluster's width, the
// clock fills what is left of them.
constexpr double STAR_ANCHOR = 0.75;
// Heights of the stars and the life dots inside the cluster, portrait and otherwise.
constexpr double STAR_SIDE_PRT = 40.0, STAR_SIDE_LND = 28.0;
constexpr double DOTS_H_PRT = 22.0, DOTS_H_LND = 16.0;
// The score bar above the clock.
constexpr double BAR_TOP = 5.0, BAR_H_PRT = 11.0, BAR_H_LND = 8.0;
// The pause button's top; it stands left of the cluster.
constexpr double PAUSE_TOP = 12.0;
// Font sizes of the HUD buttons (fitted to the button) and of the go-out count.
constexpr double SIDE_FONT_PRT = 56.0, SIDE_FONT_LND = 30.0;
constexpr double GOAL_FONT_PRT = 64.0, GOAL_FONT_LND = 32.0;
// The go-out button's caption, as a part of its height.
constexpr double GOAL_CAPTION = 0.24;
// Own shifts of the side column's buttons (portrait, otherwise): the fast-forward button on top,
// the hint button under it, the help button under both, with a gap between each.
constexpr double COLUMN_GAP_PRT = 16.0, COLUMN_GAP_LND = 10.0;
constexpr double FAST_SHIFT_PRT = 0, FAST_SHIFT_LND = 0;
constexpr double HINT_SHIFT_PRT = 100 + COLUMN_GAP_PRT, HINT_SHIFT_LND = 65 + COLUMN_GAP_LND;
constexpr double HELP_SHIFT_PRT = 2 * COLUMN_GAP_PRT, HELP_SHIFT_LND = 2 * COLUMN_GAP_LND;
// Thickness of the gas and steering sliders, interface units.
constexpr double SLIDER_THICK = 44.0;
// Room the pedals and the steering slider take at the bottom, kept clear of the parking arrow.
constexpr double ARROW_BOTTOM = 190.0;
// Half the frame-rate label's width.
constexpr double FPS_HALF_WIDTH = 160.0;
// The steering slider's and the gas slider's space from the screen's edges.
constexpr double MARGIN = 16.0;

// The dark card of the top-right cluster; it hangs from the top edge, so only its lower
// corners are rounded.
class Card : public engine::Control {
 public:
  Card() : engine::Control("topright") { mouseFilter = engine::MouseFilter::Ignore; }
  void draw(engine::Canvas& canvas) override {
    const double r = std::min(18.0, size().y * 0.4);
    canvas.drawRoundedRect({{0, -r}, {size().x, size().y + r}}, r, CLUSTER_BACK);
  }
};

engine::Button* hudButton(engine::Control* parent, const char* name, const char* text) {
  auto* b = parent->make<engine::Button>(name, text);
  b->setFontSize(26);
  b->normalLook.fill = {0.05f, 0.06f, 0.08f, 0.62f};
  b->normalLook.cornerRadius = 18;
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
  levelID->color = {1, 1, 1, 0.8f};

  topright = add(std::make_unique<Card>());
  scoreBar = topright->add(std::make_unique<ScoreBar>());
  scoreBar->setName("score");
  timerTF = topright->make<engine::Label>("timer", "00:00");
  timerTF->setFace(engine::FontFace::Bold);
  timerTF->color = CLOCK_COLOUR;
  timerTF->setFitToRect(true);
  timerTF->hAlign = engine::HAlign::Center;
  timerTF->vAlign = engine::VAlign::Center;
  starRow = topright->make<engine::Control>("stars");
  starRow->mouseFilter = engine::MouseFilter::Ignore;
  star3 = starRow->add(std::make_unique<HudStar>("star3"));
  star2 = starRow->add(std::make_unique<HudStar>("star2"));
  star1 = starRow->add(std::make_unique<HudStar>("star1"));
  numLifesContainer = topright->add(std::make_unique<LifeDots>());

  pauseBtn = hudButton(this, "pause", "II");
  hintBtn = hudButton(this, "hint", "?!");
  fastBtn = hudButton(this, "fast", ">>");
  fastBtn->toggleMode = true;
  helpBtn = hudButton(this, "help", "?");
  goalBtn = hudButton(this, "goal", "0");
  goalBtn->toggleMode = true;
  goalBtn->hide();
  // The caption over the go-out count; the count stays the button's own text.
  goalCaption = goalBtn->make<engine::Label>("GOAL", "GO OUT");
  goalCaption->mouseFilter = engine::MouseFilter::Ignore;
  goalCaption->hAlign = engine::HAlign::Center;
  goalCaption->vAlign = engine::VAlign::Top;
  goalCaption->setFitToRect(true);
  goalCaption->color = {1, 1, 1, 0.7f};

  levelID->hAlign = engine::HAlign::Right;
  levelID->setFitToRect(true);
  coinsLabel = make<engine::Label>("coins", "Coins: 0");
  coinsLabel->setFace(engine::FontFace::Bold);
  coinsLabel->hAlign = engine::HAlign::Right;
  coinsLabel->setFitToRect(true);
  coinsLabel->color = {1.0f, 0.86f, 0.35f, 1};
  coinsLabel->visible = false;
  parkingDirection = add(std::make_unique<ParkingArrow>());
  auto* flash = make<engine::ColorRect>("crashFlash", engine::Color{0.9f, 0.1f, 0.08f, 0.35f});
  flash->setAnchors(0, 0, 1, 1);
  flash->mouseFilter = engine::MouseFilter::Ignore;
  flash->setOpacity(0.0);
  crashFlash = flash;
  fpsLabel = add(std::make_unique<FpsLabel>());

  gasSlider = add(std::make_unique<controls::Slider>("gasSlider", true));
  steeringSlider = add(std::make_unique<controls::Slider>("steeringSlider", false));
  wheelControls = add(std::make_unique<controls::WheelControls>());
  wheelControls->hide();
  buttonControls = add(std::make_unique<controls::ButtonControls>());
  buttonControls->hide();
  // A pedal's press belongs to it: the button input reaches the truck, the frame is stamped, and
  // the gesture area learns that this finger is taken.
  buttonControls->report.connect([this](const std::string& name, bool held, int finger) {
    remember_last_button_press();
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::Action;
    e.pressed = held;
    buttonSignal.emit(name, e);
    if (held)
      tapArea->fingerPressed(finger, {});
    else
      tapArea->fingerReleased(finger);
  });
  tapArea->gasSlider = gasSlider;
  tapArea->steeringSlider = steeringSlider;
  tapArea->wasJustButtonPress = [this] { return was_just_button_press(); };
  // The gamepad drives through the saved bindings of its four inputs.
  tapArea->gamepadInput = [](int type) {
    auto* g = state::Global::instance();
    return g ? g->get_gamepad_custom(type) : 0.0;
  };
  tapArea->truckSpeed = [this]() -> std::optional<double> {
    if (vehicle::Truck* t = currentTruck()) return t->speed;
    return std::nullopt;
  };
  topSteeringWheel = add(std::make_unique<world::AnimatedWheel>("topSteeringWheel"));
  topWheelLeft = add(std::make_unique<world::AnimatedWheel>("topWheelLeft"));
  topWheelRight = add(std::make_unique<world::AnimatedWheel>("topWheelRight"));
  // The wheel pictures belong to the pedal schemes' dashboard.
  for (auto* w : {topSteeringWheel, topWheelLeft, topWheelRight}) w->visible = false;

  // The windows in drawing order: the last one is on top.
  colorRect = add(std::make_unique<windows::MenuGround>());
  windowTitle = add(std::make_unique<windows::WindowTitle>());
  windowLevelSel = add(std::make_unique<windows::LevelSelect>());
  levelFinished = add(std::make_unique<windows::LevelFinished>());
  windowLevelFailed = add(std::make_unique<windows::LevelFailed>());
  windowPause = add(std::make_unique<windows::WindowPause>());
  windowSettings = add(std::make_unique<windows::WindowSettings>());
  windowTutorial = add(std::make_unique<windows::WindowTutorial>());
  rateGame = add(std::make_unique<windows::RateGame>());
  popup = add(std::make_unique<windows::PopupWindow>());
  buildMenus();

  pauseBtn->pressed.connect([this] { onPausePressed(); });
  fastBtn->pressed.connect([this] { toggleFastForward(); });
  helpBtn->pressed.connect([this] { onHelpPressed(); });
  hintBtn->pressed.connect([this] {
    popup->showMessage(HINT_MESSAGE, "HINTS", true);
    popup->yes.connect(
        [self = engine::Weak<GUI>(this)] {
          game::Game* g = self ? self->game() : nullptr;
          if (game::Level* level = g ? g->currentLevel.get() : nullptr) openWebLink(level->youtubeURL);
        },
        engine::CONNECT_ONESHOT);
  });
  // The toggle state read here is the one from before this tap takes effect.
  goalBtn->buttonDown.connect([this] {
    // In "buttons" the wheel and the pedals go while the driver is out.
    if (controlsMode_ == "buttons") {
      buttonControls->setVisible(goalBtn->isOn());
      wheelControls->setVisible(goalBtn->isOn());
    }
    if (!goalBtn->isOn()) {
      buttonSignal.emit("goal", goalEvent(false));
    } else {
      if (game::RunState* r = run()) r->addGoal();
      updateGoals();
      buttonSignal.emit("goal", goalEvent(true));
    }
  });
  // Every button event reaches the truck in its controls value.
  buttonSignal.connect([this](const std::string& name, const engine::InputEvent& e) {
    if (auto b = controls::buttonEvent(name, e)) pending_.buttons.push_back(*b);
  });
  tapArea->dragging.connect([this](int direction, engine::Vec2 value) { onControlsDragging(direction, value); });
  tapArea->doubleTap.connect([this] { doubleTap(); });
  tapArea->zooming.connect([this](double delta, engine::Vec2 pan) {
    if (vehicle::Truck* t = currentTruck())
      if (controls::TruckCamera* cam = t->camera.get()) cam->onZooming(delta, pan);
  });
  layoutHud();
}

void GUI::layoutHud() {
  auto* layer = dynamic_cast<engine::InterfaceLayer*>(canvasLayer());
  const engine::Vec2 screen = layer ? layer->size() : engine::INTERFACE_BASE_SIZE;
  const double ratio = layer ? layer->ratio() : engine::screenRatio(engine::INTERFACE_BASE_SIZE);
  const bool portrait = ratio < 1.0;

  // The top-right cluster: the clock at the left, the life dots over the stars at the right,
  // the score bar over the clock.
  const Offsets c = clusterOffsets(ratio);
  topright->setAnchors(1, 0, 1, 0);
  topright->setOffsets(c.left, c.top, c.right, c.bottom);
  const double clusterW = c.right - c.left, clusterH = c.bottom - c.top;
  const Offsets s = starRowOffsets(ratio);
  const double starSide = portrait ? STAR_SIDE_PRT : STAR_SIDE_LND;
  starRow->setAnchors(STAR_ANCHOR, 0, STAR_ANCHOR, 0);
  starRow->setOffsets(s.left, s.bottom - starSide, s.right, s.bottom);
  const double rowW = s.right - s.left;
  int i = 0;
  for (HudStar* star : {star3, star2, star1}) {
    star->minSide = starSide;
    star->setAnchors(0, 0, 0, 0);
    const double x = i++ * (rowW - starSide) / 2;
    star->setOffsets(x, 0, x + starSide, starSide);
  }
  // The dots stand at the cluster's right end, over the stars.
  numLifesContainer->setAnchors(STAR_ANCHOR, 0, 1, 0);
  numLifesContainer->setOffsets(s.left, 0, -PAD, portrait ? DOTS_H_PRT : DOTS_H_LND);
  const double starLeft = clusterW * STAR_ANCHOR + s.left;
  timerTF->setAnchors(0, 1, 0, 1);
  timerTF->setOffsets(PAD, clockTopMargin(ratio), starLeft - PAD, 0);
  timerTF->setFontSize(fittedLabelFontSize(ratio));
  scoreBar->setAnchors(0, 0, 0, 0);
  scoreBar->setOffsets(PAD, BAR_TOP, starLeft - PAD, BAR_TOP + (portrait ? BAR_H_PRT : BAR_H_LND));

  // The go-out button at the top-left, its caption over the whole button.
  const engine::Vec2 g = goalSize(ratio);
  goalBtn->setAnchors(0, 0, 0, 0);
  goalBtn->setOffsets(EDGE, GOAL_TOP, EDGE + g.x, GOAL_TOP + g.y);
  goalBtn->setFontSize(fittedButtonFontSize(ratio, GOAL_FONT_PRT, GOAL_FONT_LND));
  goalCaption->setAnchors(0, 0, 0, 0);
  goalCaption->setOffsets(0, 0, g.x, g.y);
  goalCaption->setFontSize(g.y * GOAL_CAPTION);

  // The fast-forward, hint and help column under the go-out button; the help button goes below
  // whichever of the other two show.
  const bool goalIsVisible = goalBtn->visible;
  const double sideFont = fittedButtonFontSize(ratio, SIDE_FONT_PRT, SIDE_FONT_LND);
  const SideButton fast = sideButton(ratio, goalIsVisible, portrait ? FAST_SHIFT_PRT : FAST_SHIFT_LND, 0);
  const double extraShift = (fastBtn->visible ? fast.side : 0) + (hintBtn->visible ? fast.side : 0);
  const SideButton hint = sideButton(ratio, goalIsVisible, portrait ? HINT_SHIFT_PRT : HINT_SHIFT_LND, 0);
  const SideButton help = sideButton(ratio, goalIsVisible, portrait ? HELP_SHIFT_PRT : HELP_SHIFT_LND, extraShift);
  auto place = [&](engine::Button* b, const SideButton& at) {
    b->setAnchors(0, 0, 0, 0);
    b->setOffsets(EDGE, at.top, EDGE + at.side, at.top + at.side);
    b->setFontSize(sideFont);
  };
  place(fastBtn, fast);
  place(hintBtn, hint);
  place(helpBtn, help);
  const double columnRight = EDGE + std::max(fast.side, goalIsVisible ? g.x : 0.0);

  // The pause button left of the cluster; the level's name and the coins under both.
  const double side = fast.side;
  pauseBtn->setAnchors(1, 0, 1, 0);
  pauseBtn->setOffsets(c.left - GAP - side, PAUSE_TOP, c.left - GAP, PAUSE_TOP + side);
  pauseBtn->setFontSize(sideFont);
  const double labelFont = fittedLabelFontSize(ratio);
  const double labelH = labelFont * 1.25;
  const double labelTop = std::max(clusterH, PAUSE_TOP + side) + GAP / 2;
  levelID->setAnchors(1, 0, 1, 0);
  levelID->setOffsets(c.left - GAP - side, labelTop, c.right, labelTop + labelH);
  levelID->setFontSize(labelFont);
  coinsLabel->setAnchors(1, 0, 1, 0);
  coinsLabel->setOffsets(c.left - GAP - side, labelTop + labelH, c.right, labelTop + 2 * labelH);
  coinsLabel->setFontSize(labelFont);

  // Where the arrow must keep off: the side column, the go-out button and the right block.
  reach_.columnRight = columnRight;
  reach_.goalRight = goalIsVisible ? EDGE + g.x : 0.0;
  reach_.goalBottom = goalIsVisible ? GOAL_TOP + g.y : 0.0;
  reach_.rightLeft = screen.x + c.left - GAP - side;
  reach_.rightBottom = labelTop + 2 * labelH;

  // The frame rate at the top's middle, clear of the sliders and the pedals.
  fpsLabel->setAnchors(0.5, 0, 0.5, 0);
  fpsLabel->setOffsets(-FPS_HALF_WIDTH, 0, FPS_HALF_WIDTH, 0);
  fpsLabel->hAlign = engine::HAlign::Center;

  // The steering slider across the bottom, the gas slider upright at the right edge; portrait
  // screens give them more of their short side.
  const double gasLen = 300.0 * (portrait ? 0.6 + 0.4 / ratio : 0.7) * 1.3;
  wheelControls->onScreenResize(ratio, flipButtons_);
  buttonControls->layoutFor(ratio, flipButtons_);
  // The steering slider takes the bottom edge beside the pedals; where they leave too little
  // room (portrait) it rides above them.
  double left = MARGIN, right = screen.x - MARGIN;
  double lift = portrait ? 90.0 : 30.0;
  if (buttonControls->visible) {
    if (flipButtons_)
      left = buttonControls->reachFromSide() + MARGIN;
    else
      right = screen.x - buttonControls->reachFromSide() - MARGIN;
    if (right - left < 300.0) {
      left = MARGIN;
      right = screen.x - MARGIN;
      lift = buttonControls->reachFromBottom() + MARGIN;
    }
  }
  const double steerLen = std::min(300.0 * (portrait ? 1.4 : 1.0) * 1.6, right - left);
  const double mid = (left + right) / 2;
  steeringSlider->setAnchors(0, 1, 0, 1);
  steeringSlider->setOffsets(mid - steerLen / 2, -lift - SLIDER_THICK, mid + steerLen / 2, -lift);
  // The gas slider stands upright at the right edge, above the steering slider's row.
  const double gasRight = -MARGIN;
  const double gasBottom = lift + SLIDER_THICK + MARGIN;
  gasSlider->setAnchors(1, 1, 1, 1);
  gasSlider->setOffsets(gasRight - SLIDER_THICK, -gasBottom - gasLen, gasRight, -gasBottom);
  if (layer) tapArea->screenRect = layer->screenSize();

  topSteeringWheel->position = {screen.x * 0.5, 44};
  topWheelLeft->position = {screen.x * 0.5 - 60, 44};
  topWheelRight->position = {screen.x * 0.5 + 60, 44};
}

void GUI::ready() {
  if (auto* g = state::Global::instance()) g->gui = this;
  // The game is an ancestor, which registers itself only after its children started.
  for (engine::Node* p = parent(); p; p = p->parent())
    if (auto* g = dynamic_cast<game::Game*>(p)) {
      game_ = g;
      g->runStarted.connect([this](bool restart) { onRunStarted(restart); }, engine::CONNECT_DEFAULT, this);
      g->levelLoadFailed.connect([this](const std::string& target) { onLevelLoadFailed(target); },
                                 engine::CONNECT_DEFAULT, this);
      g->levelReloadFailed.connect([this](const std::string& why) { onLevelReloadFailed(why); },
                                   engine::CONNECT_DEFAULT, this);
      break;
    }
  if (auto* layer = dynamic_cast<engine::InterfaceLayer*>(canvasLayer()))
    layer->screenResized.connect(
        [this] {
          layoutHud();
          layoutDue_ = true;
        },
        engine::CONNECT_DEFAULT, this);
  layoutHud();
  showFigures();
  // The game starts on the title page and waits there, paused, until a level's clock starts.
  windowTitle->open();
  windowTitle->fadeInFromNextFrame();
  // Nothing of the HUD shows through as the title fades in, from the first frame on.
  colorRect->showAtOnce();
  if (auto* t = tree()) {
    t->setPaused(true);
    engine::Weak<GUI> self(this);
    t->createTimer(PENDING_MESSAGE_DELAY, false, true, this)->timeout.connect([self] {
      GUI* gui = self.get();
      if (!gui) return;
      // A notice the save migration left waits in Global.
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

game::Game* GUI::game() const { return game_.get(); }

game::RunState* GUI::run() const {
  game::Game* g = game_.get();
  return g ? g->run() : nullptr;
}

int GUI::currentLevelTime() const { return run() ? run()->time() : 0; }
int GUI::currentNumLifes() const { return run() ? run()->lives() : maxNumLifes(); }
int GUI::maxNumLifes() const { return run() ? run()->limits().maxImpacts : game::RunState::Limits{}.maxImpacts; }
int GUI::currentNumGoals() const { return run() ? run()->goals() : 0; }
int GUI::currentNumStars() const { return run() ? run()->stars() : 0; }
std::string GUI::levelFinComment() const { return run() ? run()->comment() : std::string(); }
int GUI::currentScore() const { return run() ? run()->score() : 0; }
int GUI::maxScore() const { return run() ? run()->maxScore() : 0; }
bool GUI::fastForward() const { return game_ && game_->fastForward; }

vehicle::Truck* GUI::currentTruck() const { return run() ? run()->truck.get() : nullptr; }
world::Parking* GUI::currentParking() const { return run() ? run()->bay.get() : nullptr; }

void GUI::onRunStarted(bool restart) {
  game::RunState* r = run();
  game::Game* g = game();
  if (!r || !g) return;
  shownLives_ = -1;
  crashFlash->setOpacity(0.0);
  r->changed.connect([this] { showFigures(); }, engine::CONNECT_DEFAULT, this);
  r->truckChanged.connect([this] { onTruckChanged(); }, engine::CONNECT_DEFAULT, this);
  r->parkedNow.connect(
      [] {
        if (auto* gl = state::Global::instance(); gl && gl->sfx) gl->sfx->stopEngine();
      },
      engine::CONNECT_DEFAULT, this);
  r->resultsDue.connect(
      [this](const game::RunState::Results& res) {
        levelFinished->openResults(res.score, res.time, res.impacts, res.goals, res.stars, res.comment);
        // A replay's park is no progress of the player's. Its window still opens: the attempts
        // before a replayed run's restart go on from it as the player went on.
        if (game::Game* g = game(); g && g->replaying) return;
        resultsReady.emit(res.score, res.time, res.impacts, res.goals, res.stars, res.comment);
      },
      engine::CONNECT_DEFAULT, this);
  r->failedNow.connect(
      [this](bool revealFirst) {
        if (auto* gl = state::Global::instance(); gl && gl->sfx) gl->sfx->stopEngine();
        tapArea->reset();
        // The driver leaves the cab so the player sees what happened before the window.
        if (revealFirst) buttonSignal.emit("goal", goalEvent(false));
      },
      engine::CONNECT_DEFAULT, this);
  r->failedWindowDue.connect(
      [this] {
        windowLevelFailed->open();
        failedWindowRequested.emit();
      },
      engine::CONNECT_DEFAULT, this);

  updateGoals();
  if (restart) tapArea->reset();
  if (!restart) leaveMenus();
  game::Level* level = g->currentLevel.get();
  hintBtn->setVisible(level && !level->youtubeURL.empty());
  onTruckChanged();
  showFigures();
  if (restart || !level) return;

  if (!level->info.empty() && level->info != game::defaultInfoText) {
    // The clock waits until the information is dismissed; showing it drops earlier listeners.
    popup->showLevelInfo();
    popup->closed.connect(
        [self = engine::Weak<GUI>(this)] {
          if (auto* gui = self.get()) gui->startTimer();
        },
        engine::CONNECT_ONESHOT | engine::CONNECT_DEFERRED);
  }
  // The label key carries over to levels without a pack marker; the HUD shows its readable name.
  levelKey = game::levelLabel(g->currentLevelPath, g->currentLevelID, levelKey);
  levelID->setText(game::LevelNames::shipped().nameFor(levelKey));
}

void GUI::onLevelLoadFailed(const std::string& target) {
  popup->showMessage(game::levelLoadFailureNotice(target), "");
  // The level-select page opens when the notice is dismissed; until it exists, nothing does.
  engine::Weak<GUI> self(this);
  popup->closed.connect(
      [self] {
        GUI* gui = self.get();
        game::Game* g = gui ? gui->game() : nullptr;
        if (!g) return;
        gui->windowLevelSel->closeBtnLeadsToTitle = true;
        gui->windowLevelSel->openForLevel(g->currentLevelPack, g->currentLevelID);
      },
      engine::CONNECT_ONESHOT | engine::CONNECT_DEFERRED);
  showFigures();
}

void GUI::onTruckChanged() {
  vehicle::Truck* truck = currentTruck();
  game::RunState* r = run();
  // A fresh truck has its driver in the cab and holds nothing from the last one.
  pending_ = {};
  goalBtn->setOn(false);
  goalBtn->setVisible(r && r->limits().goalsEnabled);
  gasSlider->setPercent(0);
  wheelControls->truckPresent = truck != nullptr;
  layoutHud();
  layoutDue_ = true;
  if (!truck) return;
  truck->lightsToggled.connect(
      [this](bool, bool ignoreGoalLocked) {
        vehicle::Truck* t = currentTruck();
        if (!t) return;
        if (!ignoreGoalLocked) {
          if (t->goalLocked) tapArea->reset();
          tapArea->toggle(t->goalLocked, !t->goalLocked);
        } else {
          tapArea->toggle(t->goalLocked, false);
        }
      },
      engine::CONNECT_DEFAULT, this);
  truck->frameDone.connect([this] { followTruck(); }, engine::CONNECT_DEFAULT, this);
}

void GUI::followTruck() {
  vehicle::Truck* t = currentTruck();
  if (!t) return;
  const double lock = t->MAX_WHEEL_ROTATION;
  // One turn of the steering wheel per full lock.
  const double ratio = 2.0 * engine::PI / lock;
  wheelControls->rotator = t->wheelPictureAngle;
  topSteeringWheel->rotation = t->wheelsDir * ratio;
  if (!t->pedalScheme()) {
    steeringSlider->setPercent(t->currentDrag.x);
    auto* g = state::Global::instance();
    if (!g || g->last_vertical_action_type == state::InputSource::Keyboard) gasSlider->setPercent(t->currentDrag.y);
  }
  // The dashboard's wheels roll with the truck and turn a little with the steering.
  const double n = (t->wheelsDir / lock) * engine::PI / 4.0;
  const double spin = t->rollingSpeed / 80.0 * (t->speed > 0.0 ? 1.0 : -1.0);
  topWheelLeft->setSpeed(spin);
  topWheelRight->setSpeed(spin);
  topWheelLeft->rotation += (0.7 * n - topWheelLeft->rotation) * 0.5;
  topWheelRight->rotation = topWheelLeft->rotation;
}

void GUI::showFigures() {
  game::RunState* r = run();
  timerTF->setText(game::clockText(currentLevelTime()));
  // Before the first judgement the HUD shows the three stars a clean run keeps.
  const int stars = r && r->stars() > 0 ? r->stars() : 3;
  star1->setVisible(stars >= 3);
  star2->setVisible(stars >= 2);
  star3->setVisible(true);
  star1->texScale = 1.0;
  star2->texScale = 1.0;
  star3->texScale = std::sqrt(r ? r->timeBudget() : 1.0);
  const int best = maxScore();
  scoreBar->value = best > 0 ? static_cast<double>(currentScore()) / best : 1.0;
  const int lives = currentNumLifes();
  numLifesContainer->setLives(lives);
  // A life lost: the screen flashes red for a moment, so the hit is seen as well as heard.
  if (r && shownLives_ >= 0 && lives < shownLives_) {
    crashFlash->setOpacity(1.0);
    crashFlash->fade(0.0, CRASH_FLASH_TIME, engine::Ease::SineInOut);
  }
  shownLives_ = r ? lives : -1;
}

void GUI::onControlsDragging(int direction, engine::Vec2 value) {
  pending_.drags.push_back({static_cast<controls::draggingMode>(direction), value});
}

void GUI::doubleTap() { ++pending_.doubleTaps; }

void GUI::startTimer() {
  if (game::Game* g = game())
    g->startTimer();
  else if (auto* t = tree())
    t->setPaused(false);
}

void GUI::stopTimer() {
  if (game::RunState* r = run()) r->stopTimer();
}

bool GUI::timerRunning() const { return run() && run()->timerRunning(); }

void GUI::onTimerTick() {
  if (game::RunState* r = run()) r->onTimerTick();
}

void GUI::updateNumStarsAndComment() {
  if (game::RunState* r = run()) r->updateNumStarsAndComment();
}

int GUI::updateScore() {
  game::RunState* r = run();
  return r ? r->updateScore() : 0;
}

void GUI::updateNumLifes(int num) {
  if (game::RunState* r = run())
    r->setLives(num);
  else
    numLifesContainer->setLives(num);
}

void GUI::updateGoals() { goalBtn->setText(std::to_string(currentNumGoals())); }

void GUI::onParked() {
  if (game::RunState* r = run()) r->park();
}

void GUI::levelFailed() {
  if (game::RunState* r = run()) r->fail();
}

void GUI::onPausePressed() {
  if (auto* t = tree()) t->setPaused(true);
  windowPause->open();
  stopTimer();
}

void GUI::onHelpPressed() {
  if (auto* t = tree()) t->setPaused(true);
  stopTimer();
  // Play goes on when the tutorial is closed.
  windowTutorial->open();
}

void GUI::toggleFastForward() {
  game::Game* g = game();
  if (!g) return;
  g->setFastForward(!g->fastForward);
  fastBtn->setOn(g->fastForward);
}

void GUI::onBackRequest() {
  auto* t = tree();
  if (!t) return;
  // A window on top answers the request itself (the results window never gets the pause on top).
  if (windows::WindowBase* w = topWindow()) {
    if (w->opacity() >= 1.0) w->goBack();
    return;
  }
  if (t->paused()) return;
  onPausePressed();
}

void GUI::updateArrowAndCoins(double dt) {
  engine::InterfaceLayer* layer = layer_;
  vehicle::Truck* truck = currentTruck();
  world::Parking* bay = currentParking();
  bool wanted = false;
  if (truck && bay && layer) {
    const engine::Transform2D t = truck->globalTransform();
    // The arrow turns with the view: with the truck, or north up not at all (then the view stands
    // as for a truck pointing up the screen, a quarter turn back).
    const controls::TruckCamera* cam = truck->camera.get();
    const double view = cam && cam->northUp() ? -engine::PI / 2.0 : t.rotation;
    const ArrowPlacement a = parkingArrow(t.origin, bay->globalPosition(), 0.0, view, layer->size());
    // Kept off the HUD's corners and edges: the cluster and the pause button at the top, the
    // button column at the right, the pedals and the slider at the bottom.
    const engine::Vec2 screen = layer->size();
    const double m = a.scale * 185;
    const double x = std::clamp(a.position.x, m + reach_.columnRight + GAP, std::max(m, screen.x - m - MARGIN));
    double top = 0;
    if (x - m < reach_.goalRight) top = std::max(top, reach_.goalBottom);
    if (x + m > reach_.rightLeft) top = std::max(top, reach_.rightBottom);
    parkingDirection->at = {x, std::clamp(a.position.y, m + top + GAP, std::max(m, screen.y - m - ARROW_BOTTOM))};
    parkingDirection->angle = a.rotation;
    parkingDirection->arrowScale = a.scale;
    wanted = a.on;
  }
  parkingDirection->toggle(wanted);
  parkingDirection->step(dt, tree() ? static_cast<double>(tree()->msecSinceStart()) : 0.0);

  const size_t coins = coins_ ? coins_->size() : 0;
  const bool gate = gates_ && !gates_->empty();
  coinsLabel->visible = run() && (coins > 0 || gate);
  if (coinsLabel->visible) coinsLabel->setText("Coins: " + std::to_string(coins));
}

void GUI::enterTree() {
  Control::enterTree();
  layer_ = dynamic_cast<engine::InterfaceLayer*>(canvasLayer());
  coins_ = &tree()->group(world::Coin::GROUP);
  gates_ = &tree()->group(world::CoinGate::GROUP);
}

void GUI::exitTree() {
  layer_ = nullptr;
  coins_ = gates_ = nullptr;
}

void GUI::process(double dt) {
  // Start, a resize and a change of the truck lay the HUD out again one frame later, when the
  // buttons' visibility and sizes are settled.
  if (layoutDue_) {
    layoutDue_ = false;
    layoutHud();
  }
  updateArrowAndCoins(dt);
  // The scheme applies once the save record is read (on the first frame, before this).
  if (!controlsApplied_) {
    controlsApplied_ = true;
    updateControls();
  }
  // The driving controls sit out the title and level-select pages: their touch buttons take a
  // finger before any control over them, so a tap on the page's replay buttons over the pedals
  // pressed the gas instead.
  windows::WindowBase* const top = topWindow();
  const bool menus = top && (top == windowTitle || top == windowLevelSel);
  if (menus != controlsOutForMenus_) {
    controlsOutForMenus_ = menus;
    updateControls();
  }
  // The go-out button blinks while the driver is out.
  if (goalBtn->isOn()) {
    double ms = tree() ? static_cast<double>(tree()->msecSinceStart()) : 0.0;
    goalBtn->setOpacity(std::min(1.0, 0.95 + 0.35 * std::sin(ms / 100.0)));
  } else {
    goalBtn->setOpacity(1.0);
  }
  // This frame's controls for the truck, which updates after the interface in every frame.
  const engine::Input& in = engine::Input::get();
  // Looked up once: these are asked for every frame.
  static const engine::InputAction UP{"ui_up"}, DOWN{"ui_down"}, LEFT{"ui_left"}, RIGHT{"ui_right"},
      HANDBRAKE{"ui_handbrake"};
  pending_.up = in.isActionPressed(UP);
  pending_.down = in.isActionPressed(DOWN);
  pending_.left = in.isActionPressed(LEFT);
  pending_.right = in.isActionPressed(RIGHT);
  pending_.handbrake = in.isActionPressed(HANDBRAKE);
  pending_.wheelTurn = wheelControls->rotation_diff;
  wheelControls->rotation_diff = 0.0;
  pending_.wheelHeld = wheelControls->is_steering;
  // The pedal schemes steer with the wheel only; on a desktop the steering keys turn it, at the
  // steer buttons' rate, unless a finger holds it.
  const bool pedalScheme = pedalScheme_;
  const int keyTurn = (pending_.right ? 1 : 0) - (pending_.left ? 1 : 0);
  if (pedalScheme && keyTurn != 0 && !wheelControls->is_steering) {
    pending_.wheelTurn += controls::WheelControls::STEER_BUTTONS_SPEED * keyTurn;
    pending_.wheelHeld = true;
  }
  // A window on top takes the arrows and Space for itself. Nothing since the look above opens or
  // closes one (following the hover only moves the focus).
  if (top) {
    top->followHover();
    pending_.up = pending_.down = pending_.left = pending_.right = pending_.handbrake = false;
  }
  if (vehicle::Truck* t = currentTruck()) t->feedControls(pending_);
  pending_ = {};
}

void GUI::input(const engine::InputEvent& event) {
  // Before anything else handles it: a finger lifted anywhere lets go of the pedal it held.
  buttonSignal.emit("gui_input", event);
  if (navigate(event)) event.handled = true;
}

void GUI::remember_last_button_press() {
  if (auto* t = tree()) buttonFrame_ = static_cast<long long>(t->frameCount());
}

bool GUI::was_just_button_press() const {
  auto* t = tree();
  return t && static_cast<long long>(t->frameCount()) - buttonFrame_ <= 1;
}

void GUI::updateControls() {
  auto* g = state::Global::instance();
  auto flag = [g](const char* key, bool fallback) {
    state::SaveValue v = g ? g->get_save_var(key, fallback) : state::SaveValue(fallback);
    return v.is_boolean() ? v.get<bool>() : fallback;
  };
  state::SaveValue mode = g ? g->get_save_var("controlsMode", "gestures") : state::SaveValue("gestures");
  controlsMode_ = mode.is_string() ? mode.get<std::string>() : std::string("gestures");
  pedalScheme_ = controlsMode_ == "buttons" || controlsMode_ == "steer_buttons";
  flipButtons_ = flag("flip_buttons", false);
  gesturesButtons_ = flag("gestures_btns", true);

  buttonControls->hide();
  wheelControls->hide();
  if (controlsMode_ == "buttons" || controlsMode_ == "steer_buttons") {
    tapArea->setAnchors(0, 0, 1, 0.75);
    buttonControls->show();
    wheelControls->show();
  } else if (controlsMode_ == "gestures") {
    tapArea->setAnchors(0, 0, 1, 1);
    buttonControls->setVisible(gesturesButtons_);
  }
  if (controlsOutForMenus_) {
    buttonControls->hide();
    wheelControls->hide();
  }
  // "gamepad" leaves the gesture area as it was.
  wheelControls->controlsMode = controlsMode_;
  wheelControls->truckPresent = currentTruck() != nullptr;
  tapArea->setControlsMode(controlsMode_);
  layoutHud();
  if (vehicle::Truck* t = currentTruck()) t->controlsMode = controlsMode_;
}

void GUI::unhandledInput(const engine::InputEvent& event) {
  if (event.type == engine::InputEvent::Type::Back) {
    event.handled = true;
    onBackRequest();
  }
  // F5 reads the level in play from disk again, so an author sees an edit at once.
  if (event.type == engine::InputEvent::Type::Key && event.key == SDLK_F5 && event.pressed && !event.echo && game_ &&
      game_->currentLevel) {
    event.handled = true;
    game_->reloadLevel();
  }
}

void GUI::onLevelReloadFailed(const std::string& why) {
  popup->showMessage("The level was not reloaded, it goes on as it was: " + why, "RELOAD");
}

// ---- The menus: routing of the title page, the rating schedule, keyboard and gamepad focus ----

namespace {
#ifndef VARNOCK_COMPANION_URL
// The companion game's page for players on a desktop: the maker's web site (a build setting).
#define VARNOCK_COMPANION_URL "https://varnock.example/"
#endif
// A stick pushed this far moves the focus once; it must come back inside to move it again.
constexpr double STICK_PUSH = 0.6;
constexpr int PAD_A = SDL_CONTROLLER_BUTTON_A, PAD_B = SDL_CONTROLLER_BUTTON_B, PAD_START = SDL_CONTROLLER_BUTTON_START;
constexpr int PAD_UP = SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_DOWN = SDL_CONTROLLER_BUTTON_DPAD_DOWN;
constexpr int PAD_LEFT = SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_RIGHT = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
constexpr int KEY_RETURN = SDLK_RETURN, KEY_SPACE = SDLK_SPACE, KEY_KP_ENTER = SDLK_KP_ENTER;
constexpr int KEY_UP = SDLK_UP, KEY_DOWN = SDLK_DOWN, KEY_LEFT = SDLK_LEFT, KEY_RIGHT = SDLK_RIGHT;
}  // namespace

void GUI::buildMenus() {
  windowTitle->levelSel = windowLevelSel;
  windowTitle->colorRect = colorRect;
  windowLevelSel->title = windowTitle;
  windowLevelSel->colorRect = colorRect;
  levelFinished->levelSel = windowLevelSel;
  windowLevelFailed->levelSel = windowLevelSel;
  windowPause->levelSel = windowLevelSel;
  windowPause->windowTitle = windowTitle;
  windowTitle->proceed.connect([this](const std::string& path) { onLevelPackProceed(path); });
  levelFinished->closedByPlayer.connect([this] { launchRateGameIfNeeded(); });
  rateGame->feedbackRequested.connect([] { openMailLink(state::Global::WRITE_FEEDBACK_URL()); });
  windowSettings->popup = popup;
  windowSettings->controlsChanged.connect([this] { updateControls(); });
  windowSettings->linkRequested.connect([](const std::string& url) { openWebLink(url); });
  // The phones' rate row asks at once, whatever the rating schedule says.
  windowSettings->review->pressed.connect([this] { rateGame->open(); });
  // Muting silences everything at once; the sound node reads the setting at every call after.
  windowSettings->muted.connect([] {
    if (auto* g = state::Global::instance())
      if (auto* sfx = g->sfx.get()) sfx->mute();
  });
  // From the pause window the settings' close button resumes the level.
  windowPause->settingsRequested.connect([this] {
    windowSettings->startTimerAfterClose = true;
    windowSettings->open();
  });
}

void GUI::showSettings() {
  windowSettings->open();
  engine::Weak<windows::WindowTitle> title(windowTitle);
  windowSettings->closed.connect(
      [title] {
        if (auto* t = title.get()) t->open();
      },
      engine::CONNECT_ONESHOT | engine::CONNECT_DEFERRED);
}

void GUI::showAbout() { windowSettings->showAbout(); }

void GUI::onLevelPackProceed(const std::string& path) {
  auto* global = state::Global::instance();
  if (path == "SETTINGS") {
    showSettings();
  } else if (path == "MAIN_MENU") {
    // Already there.
  } else if (path == "CONTINUE") {
    const state::SaveValue target = global ? global->get_save_var("continueLevel") : state::SaveValue();
    if (!target.is_array() || target.size() != 2 || !target[0].is_string() || !target[1].is_number_integer()) return;
    const std::string pack = target[0].get<std::string>();
    const int index = target[1].get<int>();
    windowLevelSel->openLevelPack(pack);
    windowLevelSel->page = index / windowLevelSel->totalBtns;
    windowLevelSel->upd(false);
    windowLevelSel->hideNow();
    windowTitle->close();
    windowTitle->takePack(pack);
    colorRect->hide();
    if (game::Game* g = game()) g->loadLevel(pack, index);
  } else if (path == "DOWNLOAD EUROPE GAME") {
    openWebLink(VARNOCK_COMPANION_URL);
  } else {
    windowLevelSel->closeBtnLeadsToTitle = true;
    windowLevelSel->openLevelPack(path);
  }
}

bool GUI::launchRateGameIfNeeded() {
  auto* global = state::Global::instance();
  if (!global || (global->game && global->game->replaying)) return false;
  auto number = [global](const char* key) {
    state::SaveValue v = global->get_save_var(key, -1);
    return v.is_number() ? v.get<std::int64_t>() : std::int64_t{-1};
  };
  if (number("ratedGame") > 3) return false;
  const std::int64_t now = global->unixTime();
  const std::int64_t last = number("lastReviewRequest");
  if (last == -1) {
    if (now - number("installTime") <= state::MIN_TIME_BEFORE_FIRST_REVIEW_RQST) return false;
  } else if (now - last <= state::MIN_TIME_BETWEEN_REVIEW_RQST) {
    return false;
  }
  // Opening records the time of the request.
  rateGame->open();
  return true;
}

void GUI::leaveMenus() {
  for (windows::WindowBase* w : {static_cast<windows::WindowBase*>(windowTitle),
                                 static_cast<windows::WindowBase*>(windowLevelSel)})
    if (w->isUp()) w->dismiss();
  colorRect->hide();
}

windows::WindowBase* GUI::topWindow() const {
  // Drawing order, last first: the one drawn on top is the one the player sees.
  windows::WindowBase* const order[] = {popup,          rateGame,          windowTutorial,
                                        windowSettings, windowPause,       windowLevelFailed,
                                        levelFinished,  windowLevelSel,    windowTitle};
  for (windows::WindowBase* w : order)
    if (w && w->isUp()) return w;
  return nullptr;
}

std::string GUI::screen() const {
  const windows::WindowBase* w = topWindow();
  if (!w) return "level";
  if (w == popup) return "popup";
  if (w == rateGame) return "rating";
  if (w == windowTutorial) return "tutorial";
  if (w == windowSettings) return "settings";
  if (w == windowPause) return "pause";
  if (w == windowLevelFailed) return "failed";
  if (w == levelFinished) return "results";
  if (w == windowLevelSel) return "levelSelect";
  return "title";
}

std::string GUI::focusName() const {
  const windows::WindowBase* w = topWindow();
  const engine::Button* b = w ? w->focusedButton() : nullptr;
  return b ? b->name() : std::string();
}

bool GUI::navigate(const engine::InputEvent& e) {
  using Type = engine::InputEvent::Type;
  windows::WindowBase* w = topWindow();
  // In play, the gamepad's Start pauses like Escape does.
  if (!w) {
    if (e.type == Type::GamepadButton && e.pressed && e.button == PAD_START && tree() && !tree()->paused()) {
      onPausePressed();
      return true;
    }
    return false;
  }
  std::optional<windows::NavMove> move;
  bool press = false, back = false;
  switch (e.type) {
    case Type::Key:
      if (!e.pressed) return false;
      if (e.key == KEY_UP) move = windows::NavMove::Up;
      else if (e.key == KEY_DOWN) move = windows::NavMove::Down;
      else if (e.key == KEY_LEFT) move = windows::NavMove::Left;
      else if (e.key == KEY_RIGHT) move = windows::NavMove::Right;
      else if (!e.echo && (e.key == KEY_RETURN || e.key == KEY_SPACE || e.key == KEY_KP_ENTER)) press = true;
      else return false;
      break;
    case Type::GamepadButton:
      if (!e.pressed) return false;
      if (e.button == PAD_UP) move = windows::NavMove::Up;
      else if (e.button == PAD_DOWN) move = windows::NavMove::Down;
      else if (e.button == PAD_LEFT) move = windows::NavMove::Left;
      else if (e.button == PAD_RIGHT) move = windows::NavMove::Right;
      else if (e.button == PAD_A) press = true;
      else if (e.button == PAD_B || (e.button == PAD_START && w == windowPause)) back = true;
      else return false;
      break;
    case Type::GamepadAxis: {
      if (e.axis != 0 && e.axis != 1) return false;
      int& held = e.axis == 0 ? stickX_ : stickY_;
      const int dir = e.axisValue > STICK_PUSH ? 1 : e.axisValue < -STICK_PUSH ? -1 : 0;
      if (dir == held) return false;
      held = dir;
      if (dir == 0) return false;
      if (e.axis == 0) move = dir > 0 ? windows::NavMove::Right : windows::NavMove::Left;
      else move = dir > 0 ? windows::NavMove::Down : windows::NavMove::Up;
      break;
    }
    case Type::Back:
      back = true;
      break;
    default:
      return false;
  }
  if (move) {
    w->moveFocus(*move);
  } else if (w->opacity() >= 1.0) {
    // Presses and back wait for the window to be fully shown, as its buttons do.
    if (press) w->pressFocused();
    if (back) w->goBack();
  }
  return true;
}

}  // namespace hud
