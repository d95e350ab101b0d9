/*
 * Builds the settings card in the constructor, then keeps its rows in step with the save record. A
 * press writes the new value through toggle() or nextScheme(), and upd() reads it back into the
 * buttons, so the record decides what a row shows. While the window is open, process() repeats
 * that reading each frame through refresh(), which also catches pads that come and go. The gamepad
 * setup is a capture run: input() and captureAxes() hand entries to offerEntry(), which saves the
 * list once it is full. close() refuses while the gamepad scheme is chosen and no such list is
 * saved.
 */
#include "windows/window_settings.h"

#include <SDL_gamecontroller.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/log.h"
#include "engine/input.h"
#include "engine/interface_layer.h"
#include "engine/scene_tree.h"
#include "engine/timer.h"
#include "game/game.h"
#include "services/game_center.h"
#include "services/gps.h"
#include "state/gamepad_bindings.h"
#include "state/global.h"
#include "windows/popup_window.h"
#include "windows/window_style.h"

namespace windows {

namespace {

constexpr int AXIS_COUNT = 8;
constexpr int SECONDARY_MOUSE_BUTTON = 3;
constexpr engine::Color PANEL_GREEN{0.3f, 0.75f, 0.35f, 1};
constexpr engine::Color PANEL_RED{0.85f, 0.3f, 0.28f, 1};
constexpr engine::Color ROW_CURRENT{0.45f, 0.9f, 0.45f, 1};
constexpr engine::Color ROW_DONE{1, 1, 1, 1};
constexpr engine::Color ROW_LATER{0.55f, 0.55f, 0.58f, 1};

#ifdef NDEBUG
constexpr bool RELEASE_BUILD = true;
#else
constexpr bool RELEASE_BUILD = false;
#endif

state::Global* global() { return state::Global::instance(); }

std::string upper(std::string s) {
  // std::toupper needs a value in the unsigned char range, and a plain char may be negative, hence
  // the inner cast.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

const char* axisName(int axis) {
  switch (axis) {
    case 0: return "LEFT STICK X";
    case 1: return "LEFT STICK Y";
    case 2: return "RIGHT STICK X";
    case 3: return "RIGHT STICK Y";
    case 6: return "LEFT TRIGGER";
    case 7: return "RIGHT TRIGGER";
    // Indices without a case, such as 4 and 5, read as plain AXIS.
    default: return "AXIS";
  }
}

void tintButton(engine::Button* b, engine::Color fill) {
  b->normalLook.fill = fill;
  b->hoverLook.fill = {std::min(1.0f, fill.r + 0.08f), std::min(1.0f, fill.g + 0.08f),
                       std::min(1.0f, fill.b + 0.08f), 1};
  b->pressedLook.fill = fill;
  b->disabledLook = b->normalLook;
}

// A toggle row: its pressed look stays while the option it shows is off.
void styleToggle(engine::Button* b) {
  styleMenuButton(b);
  b->toggleMode = true;
  // Copied after styleMenuButton() has set the normal look, so the greyed row keeps its corners
  // and only fill and text differ.
  b->disabledLook = b->normalLook;
  b->disabledLook.fill = {0.45f, 0.45f, 0.47f, 1};
  b->disabledLook.text = {0.25f, 0.25f, 0.27f, 1};
}

}  // namespace

// The list order is the order cycleScheme() walks. A desktop release build is left with gestures
// and gamepad, a desktop debug build keeps all four, and iOS keeps the three that are not gamepad.
std::vector<std::string> offeredSchemes(bool desktop, bool release, bool ios) {
  std::vector<std::string> all = {"buttons", "gestures", "gamepad", "steer_buttons"};
  std::vector<std::string> out;
  for (const auto& s : all) {
    if (desktop && release && (s == "buttons" || s == "steer_buttons")) continue;
    if (ios && s == "gamepad") continue;
    out.push_back(s);
  }
  return out;
}

std::string cycleScheme(const std::string& current, const std::vector<std::string>& offered, int step) {
  // An empty list would make n zero and the modulo below a division by zero.
  if (offered.empty()) return current;
  const int n = static_cast<int>(offered.size());
  auto it = std::find(offered.begin(), offered.end(), current);
  const int at = it == offered.end() ? n - 1 : static_cast<int>(it - offered.begin());
  // In C++ the result of % takes the sign of its left side, so n is added before the second %.
  // With n = 4, place 0 and step -1: -1 % 4 is -1, plus 4 is 3, and the walk wraps to the last
  // scheme.
  return offered[static_cast<size_t>(((at + step) % n + n) % n)];
}

SchemeLabel schemeLabel(const std::string& mode, const std::vector<std::string>& gamepadNames, bool desktop,
                        const std::string& previous) {
  if (mode == "buttons") return {"STEERING WHEEL", SCHEME_GREEN};
  if (mode == "steer_buttons") return {"STEERING BUTTONS", SCHEME_GREEN};
  if (mode == "gestures") return {desktop ? "SLIDERS (+KEYBOARD)" : "SLIDERS", SCHEME_GREEN};
  if (mode == "gamepad") {
    if (gamepadNames.empty()) return {"NO GAMEPAD", SCHEME_RED};
    // snprintf cuts a pad name too long for this buffer and still ends it with a zero.
    char text[256];
    if (gamepadNames.size() == 1)
      std::snprintf(text, sizeof text, "%s GAMEPAD", gamepadNames.front().c_str());
    else
      std::snprintf(text, sizeof text, "%d GAMEPADS", static_cast<int>(gamepadNames.size()));
    return {text, SCHEME_GREEN};
  }
  // An unknown mode keeps its old text but turns white, so the tint of the former scheme does not
  // linger.
  return {previous, SCHEME_WHITE};
}

// An entry is an array of kind, index and an optional "negative" flag. The types are checked
// first, so the reads below meet only what they expect, and a malformed entry reads "?". An axis
// entry with index 1 and true reads "LEFT STICK Y-"; with false or no flag it reads "LEFT STICK
// Y+".
std::string gamepadEntryName(const state::SaveValue& entry) {
  if (!entry.is_array() || entry.size() < 2 || !entry[0].is_string() || !entry[1].is_number_integer()) return "?";
  const int index = entry[1].get<int>();
  if (entry[0] == state::GAMEPAD_KIND_AXIS) {
    const bool negative = entry.size() > 2 && entry[2].is_boolean() && entry[2].get<bool>();
    return std::string(axisName(index)) + (negative ? "-" : "+");
  }
  const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(index));
  // SDL gives null for an index it has no button name for, and the number is shown instead.
  return name ? upper(name) : "BUTTON " + std::to_string(index);
}

// The secondary button is handled here completely: the press is swallowed and the release emits,
// provided the button is enabled and not ignoring input. The base class therefore never sees that
// button, and other events keep their usual course.
void SchemeButton::guiInput(const engine::InputEvent& event) {
  if (event.type == engine::InputEvent::Type::MouseButton && event.button == SECONDARY_MOUSE_BUTTON) {
    if (!event.pressed && !disabled && !isIgnoringInput()) secondaryPressed.emit();
    event.handled = true;
    return;
  }
  engine::Button::guiInput(event);
}

WindowSettings::WindowSettings() : WindowBase("windowSettings") {
  schemes = offeredSchemes(state::Global::is_desktop(), RELEASE_BUILD, state::Global::platformName() == "iOS");

  title = windowPanel->make<engine::Label>("title", "SETTINGS");
  title->setFace(engine::FontFace::Bold);
  title->color = {1.0f, 0.78f, 0.25f, 1};
  title->hAlign = engine::HAlign::Center;
  title->vAlign = engine::VAlign::Center;
  controls = windowPanel->add(std::make_unique<SchemeButton>("controls", ""));
  styleMenuButton(controls);
  tapToChange = caption(windowPanel, "TapToChange", "TAP TO CHANGE", 32);
  tapToChange->hAlign = engine::HAlign::Center;
  tapToChange->vAlign = engine::VAlign::Center;
  flipButtons = windowPanel->make<engine::Button>("flip_buttons", "FLIP BUTTONS");
  gesturesBtns = windowPanel->make<engine::Button>("gestures_btns", "PEDAL BUTTONS");
  steeringReturn = windowPanel->make<engine::Button>("steeriingReturn", "STEERING RETURN");
  muteBtn = windowPanel->make<engine::Button>("mute", "MUTE");
  haptic = windowPanel->make<engine::Button>("haptic", "VIBRATION");
  signIn = windowPanel->make<engine::Button>("signIn", "GOOGLE PLAY SIGN IN");
  review = windowPanel->make<engine::Button>("review", "RATE THE GAME");
  resetBtn = windowPanel->make<engine::Button>("resetProgress", "RESET PROGRESS");
  aboutBtn = windowPanel->make<engine::Button>("about", "ABOUT");
  licenceBtn = windowPanel->make<engine::Button>("licence", "LICENCE");
  closeBtn = windowPanel->make<engine::Button>("close", "CLOSE");
  for (auto* b : {flipButtons, gesturesBtns, steeringReturn, muteBtn, haptic}) styleToggle(b);
  for (auto* b : {signIn, review, resetBtn, aboutBtn, licenceBtn}) styleMenuButton(b);
  styleMenuButton(closeBtn, true);
  // This list feeds layoutFor(), which takes it in order but places controls by itself and skips
  // hidden rows, and it is also the start of the focus list built below.
  rows = {controls, flipButtons, gesturesBtns, steeringReturn, muteBtn, haptic,
          signIn,   review,      resetBtn,     aboutBtn,       licenceBtn, closeBtn};
  // Phones only: the vibration, the games service and the store's rating.
  const std::string platform = state::Global::platformName();
  const bool phone = platform == "Android" || platform == "iOS";
  // On Android updateSignedIn() may still hide signIn later, once it knows whether the games
  // service is there.
  for (auto* b : {haptic, signIn, review}) b->visible = phone;

  controls->pressed.connect([this] { nextScheme(1); });
  controls->secondaryPressed.connect([this] { nextScheme(-1); });
  flipButtons->pressed.connect([this] { onFlipPressed(); });
  gesturesBtns->pressed.connect([this] {
    toggle("gestures_btns", true);
    controlsChanged.emit();
  });
  steeringReturn->pressed.connect([this] { toggle("steeringReturn", false); });
  muteBtn->pressed.connect([this] {
    toggle("mute", false);
    // toggle() has already saved the new value, so this reads true only when the press muted;
    // unmuting emits nothing.
    if (flag("mute", false)) muted.emit();
  });
  haptic->pressed.connect([this] { toggle("haptic", true); });
  signIn->pressed.connect([this] { onSignInPressed(); });
  resetBtn->pressed.connect([this] { onResetProgress(); });
  aboutBtn->pressed.connect([this] { showAbout(); });
  licenceBtn->pressed.connect([this] { linkRequested.emit(state::Global::EULA_URL()); });
  closeBtn->pressed.connect([this] { onClosePressed(); });

  gamepadPanel = windowPanel->make<engine::Control>("gamepadPanel");
  gamepadPanel->setAnchors(0, 0, 1, 1);
  // The panel spans the whole card and stops the mouse, which keeps clicks from the rows it
  // covers.
  gamepadPanel->mouseFilter = engine::MouseFilter::Stop;
  auto* ground = gamepadPanel->make<engine::ColorRect>("ground", engine::Color{0.13f, 0.15f, 0.18f, 1});
  ground->setAnchors(0, 0, 1, 1);
  ground->setOffsets(12, 12, -12, -12);
  gamepadTitle = caption(gamepadPanel, "title", "GAMEPAD SETUP", 40);
  gamepadTitle->hAlign = engine::HAlign::Center;
  gamepadTitle->vAlign = engine::VAlign::Center;
  for (int i = 0; i < 4; ++i) {
    gamepadRows[i] = caption(gamepadPanel, std::string("step") + std::to_string(i), STEP_WORDS[i], 34);
    gamepadRows[i]->hAlign = engine::HAlign::Center;
    gamepadRows[i]->vAlign = engine::VAlign::Center;
    gamepadRows[i]->setFitToRect(true);
  }
  gamepadClose = gamepadPanel->make<engine::Button>("close", "DONE");
  styleMenuButton(gamepadClose);
  gamepadClose->pressed.connect([this] { closeGamepadPanel(); });
  gamepadPanel->visible = false;

  // A copy is extended rather than rows itself, because layoutFor() would otherwise place the
  // panel's button in the grid.
  std::vector<engine::Button*> entries = rows;
  entries.push_back(gamepadClose);
  setEntries(entries);
}

bool WindowSettings::focusable(const engine::Button* b) const {
  // The setup panel covers the rows: only its own button takes the focus while it is shown.
  if (gamepadPanel->visible && b != gamepadClose) return false;
  return WindowBase::focusable(b);
}

// Callers need no checks of their own: without the global object, or with a saved value that is
// not a boolean, the fallback comes back.
bool WindowSettings::flag(const std::string& key, bool fallback) {
  auto* g = global();
  state::SaveValue v = g ? g->get_save_var(key, fallback) : state::SaveValue(fallback);
  return v.is_boolean() ? v.get<bool>() : fallback;
}

// An unsaved or non-text value counts as "gestures", so that is the scheme in force until another
// is saved.
std::string WindowSettings::mode() {
  auto* g = global();
  state::SaveValue v = g ? g->get_save_var("controlsMode", "gestures") : state::SaveValue("gestures");
  return v.is_string() ? v.get<std::string>() : std::string("gestures");
}

void WindowSettings::announceLayout() {
  // dynamic_cast gives null when there is no layer or it is of another kind, and then no signal is
  // sent.
  if (auto* layer = dynamic_cast<engine::InterfaceLayer*>(canvasLayer())) layer->screenResized.emit();
}

// Sends the signal now and leaves a flag for process() to send it once more. Several requests
// before that call still give a single extra signal.
void WindowSettings::announceLayoutTwice() {
  announceLayout();
  layoutNextFrame_ = true;
}

void WindowSettings::open() {
  // The rows take their saved values before the base class shows the window. refresh() afterwards
  // adds what upd() leaves alone: the hint's visibility and font size, and the setup panel.
  upd();
  WindowBase::open();
  refresh();
  announceLayout();
}

void WindowSettings::close() {
  auto* g = global();
  if (mode() == "gamepad" && g && !g->savegame.has(state::GAMEPAD_SETUP_KEY)) {
    if (auto* p = popup.get()) p->showMessage(GAMEPAD_REMINDER, "GAMEPAD");
    return;
  }
  // A fully opaque window fades out, and closed is emitted by a timer after FADE_OUT; the weak
  // pointer covers a window destroyed in the meantime. One that is already part transparent is
  // hidden at once and emits straight away.
  if (opacity() >= 1.0) {
    dismiss();
    if (auto* t = tree()) {
      engine::Weak<WindowSettings> self(this);
      t->createTimer(FADE_OUT, false, true, this)->timeout.connect([self] {
        if (auto* w = self.get()) w->closed.emit();
      });
    }
    return;
  }
  hideNow();
  closed.emit();
}

void WindowSettings::onClosePressed() {
  auto* g = global();
  // The test close() makes is made here first, so a refused close leaves startTimerAfterClose set
  // and the level's timer unstarted. Without it the level would run on behind a settings window
  // that is still open.
  if (mode() == "gamepad" && g && !g->savegame.has(state::GAMEPAD_SETUP_KEY)) {
    close();
    return;
  }
  if (startTimerAfterClose) {
    // Cleared before use, so one request resumes the level once.
    startTimerAfterClose = false;
    if (game::Game* game = g ? g->game.get() : nullptr) game->startTimer();
  }
  close();
}

// Back peels off one layer at a time: first the setup panel, then the window.
void WindowSettings::goBack() {
  if (gamepadPanelShown())
    closeGamepadPanel();
  else
    onClosePressed();
}

void WindowSettings::upd() {
  // The last shown text is passed in and stored again, which is how an unknown mode can keep it
  // from call to call.
  SchemeLabel l = schemeLabel(mode(), engine::Input::get().gamepadNames(), state::Global::is_desktop(), schemeText_);
  schemeText_ = l.text;
  controls->setText(l.text);
  tintButton(controls, l.tint);
  // Steering return and vibration are set on while their saved value is false, since the held look
  // stands for an option that is off. Mute goes the other way and is set on while the sound is
  // muted.
  steeringReturn->setOn(flag("steeringReturn", false) == false);
  const bool muted = flag("mute", false);
  muteBtn->setOn(muted);
  muteBtn->setText(muted ? "MUTED" : "MUTE");
  haptic->setOn(!flag("haptic", true));
  refreshRows();
}

void WindowSettings::refreshRows() {
  // Each call starts from the ordinary state and lets the gamepad scheme override it last, so
  // leaving that scheme restores the flip row with no separate undo.
  const std::string m = mode();
  flipButtons->setText("FLIP BUTTONS");
  flipButtons->disabled = false;
  steeringReturn->disabled = false;
  // Pressed while the buttons stand where they always did.
  flipButtons->setOn(!flag("flip_buttons", false));
  gesturesBtns->setOn(!flag("gestures_btns", true));
  // The pedal option can be changed in the gestures scheme alone; elsewhere the row is greyed but
  // still shows its saved value.
  gesturesBtns->disabled = m != "gestures";
  if (m == "gamepad") {
    flipButtons->setText("CONFIGURE GAMEPAD");
    // Here the row starts an action instead of holding a choice, so it must not look held.
    // onFlipPressed() makes the same mode test to decide what a press does.
    flipButtons->setOn(false);
  }
}

void WindowSettings::nextScheme(int step) {
  auto* g = global();
  if (!g) return;
  // Saved before the signal and upd(), because upd() reads the scheme back from the record. With
  // all four offered, "gestures" and a step of -1 save "buttons".
  g->set_save_var("controlsMode", cycleScheme(mode(), schemes, step));
  controlsChanged.emit();
  upd();
  announceLayout();
}

void WindowSettings::toggle(const std::string& key, bool fallback) {
  auto* g = global();
  if (!g) return;
  // The fallback has to be the one the row is read with. An unsaved "haptic" with fallback true
  // saves false; were false passed, the first press would save true, which the row already shows.
  g->set_save_var(key, !flag(key, fallback));
  upd();
}

void WindowSettings::onFlipPressed() {
  if (mode() == "gamepad") {
    startGamepadSetup();
    return;
  }
  toggle("flip_buttons", false);
  // Emitted after the save, so a listener that reads the record finds the new value.
  controlsChanged.emit();
  announceLayoutTwice();
}

void WindowSettings::startGamepadSetup() {
  auto* g = global();
  if (!g) return;
  // The old setup is erased and saved before anything is captured, even when no pad is connected.
  // A cancelled run therefore leaves no setup, and close() refuses until one is completed or
  // another scheme is chosen.
  g->savegame.erase(state::GAMEPAD_SETUP_KEY);
  g->save();
  if (engine::Input::get().gamepadNames().empty()) return;
  gamepadPanel->visible = true;
  gamepad_setup_active = true;
  gamepad_current = 0;
  gamepad_setup = state::SaveValue::array();
  // With the panel visible focusable() turns down every row, so the focus has to move to the
  // panel's own button.
  focusButton(gamepadClose);
  announceLayoutTwice();
}

// Serves for both CANCEL and DONE: a finished list was already saved by offerEntry(), and an
// unfinished one is dropped here.
void WindowSettings::closeGamepadPanel() {
  const bool wasShown = gamepadPanel->visible;
  gamepadPanel->visible = false;
  // The panel must be hidden by now, as focusable() refuses flipButtons while it is shown.
  if (wasShown) focusButton(flipButtons);
  gamepad_setup_active = false;
  gamepad_current = 0;
  gamepad_setup = state::SaveValue::array();
}

void WindowSettings::onResetProgress() {
  auto* p = popup.get();
  if (!p) return;
  p->showMessage("RESET PROGRESS?", "ARE YOU SURE?", true, true);
  // Progress is reset from the popup's yes signal, not here. The lambda captures nothing and looks
  // up the global object when it fires, so it does not depend on this window still existing.
  p->yes.connect([] {
    if (auto* g = global()) g->reset_progress();
  });
}

void WindowSettings::showAbout() {
  auto* p = popup.get();
  if (!p) return;
  p->showMessage(CREDITS_TEXT, "CREDITS");
  // Hides without emitting closed, because the window is coming back: open() runs when the popup
  // closes.
  hideNow();
  // The popup also serves other messages, so the connection below is one-shot; otherwise each
  // later closing would reopen the settings. The weak pointer covers a window destroyed while the
  // credits are up.
  engine::Weak<WindowSettings> self(this);
  p->closed.connect(
      [self] {
        if (auto* w = self.get()) w->open();
      },
      engine::CONNECT_ONESHOT | engine::CONNECT_DEFERRED);
}

// gamepad_current and the length of gamepad_setup grow together and are reset together, so the
// current step is also the number of entries taken. A refused entry changes neither, and the same
// step waits for another.
bool WindowSettings::offerEntry(state::SaveValue entry) {
  if (!gamepad_setup_active) return false;
  const std::string name = gamepadEntryName(entry);
  for (const auto& e : gamepad_setup) {
    const std::string had = gamepadEntryName(e);
    // Entries are compared by shown name. "LEFT STICK X+" and "LEFT STICK X-" differ, so one stick
    // axis can serve two steps, while a bare name clashes with either signed form of itself.
    if (had == name || had == name + "+" || had == name + "-") {
      engine::log::warning("Invalid: Already exists");
      return false;
    }
  }
  gamepad_setup.push_back(std::move(entry));
  ++gamepad_current;
  if (gamepad_current >= state::GAMEPAD_BINDING_COUNT) {
    // The capture ends but the panel stays open, its button now reading DONE. Only a full list is
    // saved, which lets close() take the key's presence as a finished setup.
    gamepad_setup_active = false;
    if (auto* g = global()) g->set_save_var(state::GAMEPAD_SETUP_KEY, gamepad_setup);
  }
  return true;
}

void WindowSettings::captureAxes() {
  const engine::Input& in = engine::Input::get();
  if (in.gamepadNames().empty()) return;
  if (locked_axes.size() < AXIS_COUNT) locked_axes.resize(AXIS_COUNT, false);
  // offerEntry() may end the capture in mid-loop, so the flag is tested again for each axis.
  for (int axis = 0; axis < AXIS_COUNT && gamepad_setup_active; ++axis) {
    const double v = in.getGamepadAxis(axis);
    // The lock makes one push count once. A stick at 0.7 is offered and locked, stays locked on
    // its way back at 0.3, and is free again below 0.2; the gap between the limits absorbs jitter.
    // The lock is set even if the entry is refused, or a held stick would be offered again every
    // frame.
    if (!locked_axes[static_cast<size_t>(axis)] && std::fabs(v) > AXIS_OFFER) {
      locked_axes[static_cast<size_t>(axis)] = true;
      offerEntry(state::SaveValue::array({state::GAMEPAD_KIND_AXIS, axis, v < 0}));
    } else if (std::fabs(v) < AXIS_REST) {
      locked_axes[static_cast<size_t>(axis)] = false;
    }
  }
}

void WindowSettings::input(const engine::InputEvent& event) {
  // While capturing, the sticks are bindings, not menu moves.
  if (gamepad_setup_active && event.type == engine::InputEvent::Type::GamepadAxis) event.handled = true;
  // Axis events go no further than this; captureAxes() polls the axes itself and needs no events.
  if (!gamepad_setup_active || event.type != engine::InputEvent::Type::GamepadButton) return;
  event.handled = true;
  // A release is marked handled like the press, but only a press binds.
  if (!event.pressed) return;
  // With axis 7 at 0.3 a press of button 7 binds nothing here, and the axis offers itself once it
  // passes 0.5.
  if (std::fabs(engine::Input::get().getGamepadAxis(event.button)) >= BUTTON_AXIS_STILL) return;
  // Buttons carry an unused third field so the driving code reads them like axes.
  offerEntry(state::SaveValue::array({state::GAMEPAD_KIND_BUTTON, event.button, false}));
}

void WindowSettings::refreshPanel() {
  gamepadClose->normalLook.fill = gamepad_setup_active ? PANEL_RED : PANEL_GREEN;
  gamepadClose->setText(gamepad_setup_active ? "CANCEL" : "DONE");
  // Copied on each call, or the button would show the former colour while the pointer is over it.
  gamepadClose->hoverLook.fill = gamepadClose->normalLook.fill;
  gamepadClose->normalLook.text = gamepadClose->hoverLook.text = {1, 1, 1, 1};
  // Live readings through the entries so far; slots not yet captured read nothing.
  state::SaveValue four = gamepad_setup;
  while (four.size() < static_cast<size_t>(state::GAMEPAD_BINDING_COUNT)) four.push_back(nullptr);
  auto* g = global();
  for (int i = 0; i < 4; ++i) {
    engine::Label* row = gamepadRows[i];
    if (i < static_cast<int>(gamepad_setup.size())) {
      char text[160];
      const double live = g ? g->get_gamepad_custom_direct(i, four) : 0.0;
      // A live value of 0.7 shows as "(0.70)"; text beyond the buffer is cut.
      std::snprintf(text, sizeof text, "%s: %s (%.2f)", STEP_WORDS[i],
                    gamepadEntryName(gamepad_setup[static_cast<size_t>(i)]).c_str(), live);
      row->setText(text);
    } else {
      row->setText(STEP_WORDS[i]);
    }
    // The current step is tested first. With two entries taken, rows 0 and 1 are done, row 2 is
    // current and row 3 is later; once the capture ends no row is current.
    row->color = i == gamepad_current && gamepad_setup_active ? ROW_CURRENT
                 : i < static_cast<int>(gamepad_setup.size()) ? ROW_DONE
                                                             : ROW_LATER;
  }
}

void WindowSettings::ready() {
  WindowBase::ready();
  // Called from here rather than the constructor because its retry timer needs the scene tree.
  updateSignedIn();
}

void WindowSettings::updateSignedIn() {
  state::Global* g = global();
  game::Game* game = g ? g->game.get() : nullptr;
  if (!game) {
    // The game node registers itself after the interface has started.
    if (engine::SceneTree* t = tree()) {
      engine::Weak<WindowSettings> self(this);
      t->createTimer(SIGN_IN_RETRY, false, true, this)->timeout.connect([self] {
        if (auto* w = self.get()) w->updateSignedIn();
      });
    }
    return;
  }
  const std::string platform = state::Global::platformName();
  if (platform == "iOS") {
    services::GameCenter* gc = game->gameCenter.get();
    signIn->setText(gc && gc->is_signed_in() ? "GAME CENTER SIGN OUT" : "GAME CENTER SIGN IN");
    return;
  }
  if (platform != "Android") return;
  services::GPS* gps = game->gps.get();
  // This method runs again on each sign-in change, so the node already followed is remembered;
  // without the test each run would add another connection.
  if (gps && listenedGps_.get() != gps) {
    listenedGps_ = gps;
    gps->signedInChanged.connect([this] { updateSignedIn(); }, engine::CONNECT_DEFAULT, this);
  }
  // Without the games service there is nothing to sign in to.
  const bool shown = gps && gps->hasGamesService();
  // A row that appears or goes shifts the grid, so the layout is announced on a change and not on
  // each call.
  if (signIn->visible != shown) {
    signIn->visible = shown;
    announceLayout();
  }
  signIn->setText(gps && gps->is_signed_in() ? "GOOGLE PLAY SIGN OUT" : "GOOGLE PLAY SIGN IN");
}

void WindowSettings::onSignInPressed() {
  if (state::Global::platformName() != "Android") return;
  state::Global* g = global();
  game::Game* game = g ? g->game.get() : nullptr;
  // The row's text is not touched here; it follows when the service emits signedInChanged.
  if (services::GPS* gps = game ? game->gps.get() : nullptr) gps->toggleSignIn();
}

void WindowSettings::process(double) {
  if (layoutNextFrame_) {
    // Cleared before the signal, so a request made by a listener during it is kept for the next
    // frame.
    layoutNextFrame_ = false;
    announceLayout();
  }
  // Runs before refresh(), so the panel shows an entry in the same frame it was taken.
  if (gamepad_setup_active) captureAxes();
  // A closed window shows nothing, and open() brings it up to date before it shows.
  if (isOpen()) refresh();
}

void WindowSettings::refresh() {
  const std::string platform = state::Global::platformName();
  tapToChange->visible = platform == "Android" || platform == "iOS" || platform == "X11";
  tapToChange->setFontSize(screenRatio() < 1.0 ? 54 : 32);
  if (gamepadPanelShown()) refreshPanel();
  // The scheme label follows pads that come and go.
  SchemeLabel l = schemeLabel(mode(), engine::Input::get().gamepadNames(), state::Global::is_desktop(), schemeText_);
  // Skips the relabelling while nothing changed. Plugging in a first pad changes "NO GAMEPAD" to
  // its name, and the tint goes from red to green with it.
  if (l.text != schemeText_) {
    schemeText_ = l.text;
    controls->setText(l.text);
    tintButton(controls, l.tint);
  }
  refreshRows();
}

// Portrait uses one column and sizes 1.4 times larger. Hidden rows take no cell, so a change of
// visibility needs a new layout to close the hole.
void WindowSettings::layoutFor(double ratio) {
  const bool portrait = ratio < 1.0;
  const double s = portrait ? 1.4 : 1.0;
  const int columns = portrait ? 1 : 2;
  std::vector<engine::Button*> shown;
  for (auto* b : rows)
    if (b->visible && b != controls) shown.push_back(b);
  // Rounds up: 11 buttons in two columns give (11 + 1) / 2 = 6 rows, and 8 give 4.
  const int gridRows = (static_cast<int>(shown.size()) + columns - 1) / columns;
  const double top = 24, side = 28, gap = 12 * s, h = 56 * s;
  const double titleH = 60 * s, hintH = 48 * s;
  const double gridTop = top + titleH + h + hintH;
  // The gamepad panel shares the card, so the card is at least as tall as the panel needs.
  const double panelNeeds = top + 90 * s + 4 * 64 * s + 30 + h + 30;
  // The last row needs no gap below it, so one is taken off. In landscape with 8 buttons the grid
  // needs 188 + 4 * 68 - 12 + 32 = 480 and the panel 486, so the panel decides; with 11 buttons
  // the grid's 616 does.
  const double height = std::max(gridTop + gridRows * (h + gap) - gap + top + 8, panelNeeds);
  if (portrait)
    windowPanel->setAnchors(0.05, 0.5, 0.95, 0.5);
  else
    windowPanel->setAnchors(0.14, 0.5, 0.86, 0.5);
  // Top and bottom are both anchored at half height, so equal offsets up and down centre the card.
  windowPanel->setOffsets(0, -height / 2, 0, height / 2);

  title->setFontSize(40 * s);
  title->setAnchors(0, 0, 1, 0);
  title->setOffsets(side, top - 8, -side, top + titleH - 8);
  // The scheme row spans the width with its hint below it; the rest fill the grid.
  controls->setFontSize(28 * s);
  controls->setAnchors(0, 0, 1, 0);
  controls->setOffsets(side, top + titleH, -side, top + titleH + h);
  tapToChange->setAnchors(0, 0, 1, 0);
  tapToChange->setOffsets(side, top + titleH + h, -side, gridTop - 4);
  for (size_t i = 0; i < shown.size(); ++i) {
    engine::Button* b = shown[i];
    const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    const double left = static_cast<double>(col) / columns, right = static_cast<double>(col + 1) / columns;
    b->setFontSize(26 * s);
    b->setAnchors(left, 0, right, 0);
    const double y = gridTop + row * (h + gap);
    // Anchors split the width into columns and offsets inset them: 28 at an outer edge, half a gap
    // at an inner one, so neighbours end up one gap apart. A single column has two outer edges.
    b->setOffsets(col == 0 ? side : gap / 2, y, col == columns - 1 ? -side : -gap / 2, y + h);
  }

  gamepadTitle->setFontSize(40 * s);
  gamepadTitle->setAnchors(0, 0, 1, 0);
  gamepadTitle->setOffsets(side, top + 10, -side, top + 10 + 60 * s);
  for (int i = 0; i < 4; ++i) {
    gamepadRows[i]->setFontSize(34 * s);
    gamepadRows[i]->setAnchors(0, 0, 1, 0);
    // Steps are 64 apart and 56 high before scaling. In landscape the last ends at 362, clear of
    // the button, which starts at 400 in the lowest card of 486.
    const double y = top + 90 * s + i * 64 * s;
    gamepadRows[i]->setOffsets(side, y, -side, y + 56 * s);
  }
  gamepadClose->setFontSize(28 * s);
  gamepadClose->setAnchors(0.5, 1, 0.5, 1);
  gamepadClose->setOffsets(-140 * s, -30 - h, 140 * s, -30);
}

}  // namespace windows
