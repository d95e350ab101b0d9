// The settings window and its gamepad setup panel, driven through the whole game headless.
#include <gtest/gtest.h>

#include <SDL_gamecontroller.h>

#include <string>
#include <vector>

#include "controls/button_controls.h"
#include "engine/input.h"
#include "engine/text_fit.h"
#include "game_harness.h"
#include "input_events.h"
#include "hud/url_opener.h"
#include "state/gamepad_bindings.h"
#include "windows/popup_window.h"
#include "windows/window_pause.h"
#include "windows/window_settings.h"
#include "windows/window_title.h"

using testing_support::GameHarness;
using testing_support::LogCapture;
using windows::WindowSettings;

namespace {

constexpr const char* STRAIGHT = "CDL LEVELS/STRAIGHT BACK/53 FOOT TRAILER";

// No pad or stick left over from an earlier game in this process.
struct FreshInput {
  // The input state is shared by the whole process and outlives a single game, hence the reset at
  // both ends.
  FreshInput() { engine::Input::get().reset(); }
  ~FreshInput() { engine::Input::get().reset(); }
};

// The game at its title page with the settings window opened from it and faded in.
struct Settings : FreshInput, GameHarness {
  explicit Settings(engine::Vec2 screen = {1280, 720}) : GameHarness(testing_support::shippedResources(), screen) {
    seconds(1);
    // Calls the router with the entry's text directly, which spares the press on the title page.
    gui().onLevelPackProceed("SETTINGS");
    seconds(0.6);
  }
  WindowSettings& w() { return *gui().windowSettings; }
  state::SaveValue saved(const std::string& key) { return global().get_save_var(key); }
  // Clicks a row and lets its cooldown pass.
  void press(engine::Button* b) {
    b->click();
    step();
    seconds(0.3);
  }
  void connectPad(const std::string& name, bool connected = true) {
    // A device event carries the pad's name in action, and pressed tells whether it came or went.
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::GamepadDevice;
    e.action = name;
    e.pressed = connected;
    push(e);
    step();
  }
  // Each call is a frame of its own, so a test spells out a stick movement as a series of
  // readings.
  void axis(int index, double value) {
    push(testing_support::events::padAxis(index, value));
    step();
  }
  void button(int index, bool pressed = true) {
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::GamepadButton;
    e.button = index;
    e.pressed = pressed;
    push(e);
    step();
  }
  // The scheme "gamepad" with one pad and the capture started.
  void startCapture() {
    connectPad("Test Pad");
    global().set_save_var("controlsMode", "gamepad");
    step();
    // In the gamepad scheme the flip row becomes CONFIGURE GAMEPAD, so pressing it starts the
    // capture instead of flipping the buttons.
    press(w().flipButtons);
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(w().gamepad_setup_active);
  }
};

TEST(SettingsWindow, EveryRowForANewRecordAndAfterItsChange) {
  Settings s;
  ASSERT_EQ(s.gui().screen(), "settings");
  WindowSettings& w = s.w();
  // A new record: sliders, buttons where they were, pedals on, no steering return, sound on.
  EXPECT_EQ(w.controls->text(), "SLIDERS (+KEYBOARD)");
  EXPECT_EQ(s.saved("controlsMode"), "gestures");
  // The defaults are not written into the record. The keys appear once a row is pressed.
  EXPECT_FALSE(s.global().savegame.has("flip_buttons"));
  EXPECT_FALSE(s.global().savegame.has("gestures_btns"));

  struct Row {
    engine::Button* button;
    const char* key;
    bool fresh;         // the value a new player has
    bool pressedFresh;  // shown pressed with that value
  };
  // Three rows are inverted: they show pressed while their value is false. Mute shows pressed
  // while its value is true.
  const Row rows[] = {
      {w.flipButtons, "flip_buttons", false, true},
      {w.gesturesBtns, "gestures_btns", true, false},
      {w.steeringReturn, "steeringReturn", false, true},
      {w.muteBtn, "mute", false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    EXPECT_EQ(r.button->isOn(), r.pressedFresh);
    EXPECT_FALSE(r.button->disabled);
    s.press(r.button);
    EXPECT_EQ(s.saved(r.key), !r.fresh) << "saved at once";
    EXPECT_EQ(r.button->isOn(), !r.pressedFresh) << "the shown state follows";
    // Further frames would reveal a refresh that puts the button back to its old state.
    s.step(3);
    EXPECT_EQ(r.button->isOn(), !r.pressedFresh) << "the per-frame refresh keeps it";
  }
  EXPECT_EQ(w.muteBtn->text(), "MUTED");
  EXPECT_EQ(w.flipButtons->text(), "FLIP BUTTONS");
  // The second press takes the value back, and the text with it.
  s.press(w.muteBtn);
  EXPECT_EQ(w.muteBtn->text(), "MUTE");

  // Phone rows are absent on a desktop; the rest are shown.
  for (engine::Button* b : {w.haptic, w.signIn, w.review}) EXPECT_FALSE(b->isVisibleInTree()) << b->name();
  // The list counts visibility in the tree, so a row inside a hidden container would fail here
  // too.
  for (engine::Button* b : {w.resetBtn, w.aboutBtn, w.licenceBtn, w.closeBtn}) EXPECT_TRUE(b->isVisibleInTree());
}

TEST(SettingsWindow, FlipAndPedalOptionsReachTheControls) {
  Settings s;
  s.press(s.w().flipButtons);
  EXPECT_EQ(s.saved("flip_buttons"), true);
  // The option starts as true in a new record, so the first press turns the pedals off.
  s.press(s.w().gesturesBtns);
  EXPECT_EQ(s.saved("gestures_btns"), false);
  // The pedal buttons of the sliders scheme went with the option.
  EXPECT_FALSE(s.gui().buttonControls->visible);
  s.press(s.w().gesturesBtns);
  EXPECT_TRUE(s.gui().buttonControls->visible);
}

TEST(SchemeCycle, OfferedSchemesAndWrapping) {
  using windows::cycleScheme;
  using windows::offeredSchemes;
  // With the first two arguments true, the wheel and the steering buttons are left out. With just
  // one of them true all four schemes remain, and a true third argument takes out the gamepad.
  EXPECT_EQ(offeredSchemes(true, true, false), (std::vector<std::string>{"gestures", "gamepad"}));
  EXPECT_EQ(offeredSchemes(true, false, false),
            (std::vector<std::string>{"buttons", "gestures", "gamepad", "steer_buttons"}));
  EXPECT_EQ(offeredSchemes(false, true, true), (std::vector<std::string>{"buttons", "gestures", "steer_buttons"}));
  const auto all = offeredSchemes(false, true, false);
  struct Case {
    const char* from;
    int step;
    const char* to;
  };
  // The order wraps at both ends. An unknown scheme counts as index 3 of four: one step on wraps
  // to index 0, buttons, and one step back is index 2, gamepad.
  const Case cases[] = {
      {"buttons", 1, "gestures"},     {"gestures", 1, "gamepad"},   {"gamepad", 1, "steer_buttons"},
      {"steer_buttons", 1, "buttons"}, {"buttons", -1, "steer_buttons"}, {"gamepad", -1, "gestures"},
      // A scheme not offered stands last: next is the first, previous the one before last.
      {"wheel?", 1, "buttons"},       {"wheel?", -1, "gamepad"},
  };
  for (const Case& c : cases) EXPECT_EQ(cycleScheme(c.from, all, c.step), c.to) << c.from << " " << c.step;
  const auto desktop = offeredSchemes(true, true, false);
  // In the list of two, the hidden scheme counts as index 1, so one step wraps to index 0.
  EXPECT_EQ(cycleScheme("buttons", desktop, 1), "gestures") << "a hidden scheme moves to the first offered";
  EXPECT_EQ(cycleScheme("gamepad", desktop, 1), "gestures");
}

TEST(SchemeCycle, TheRowSavesAppliesAndStepsBack) {
  Settings s;
  WindowSettings& w = s.w();
  // The starting scheme is read instead of assumed, so the test holds whatever the default is.
  const std::string first = WindowSettings::mode();
  s.press(w.controls);
  const std::string next = windows::cycleScheme(first, w.schemes, 1);
  EXPECT_EQ(s.saved("controlsMode"), next);
  EXPECT_EQ(s.gui().controlsMode(), next) << "the HUD applied the new scheme";
  // A secondary-button release steps back.
  const engine::Rect r = w.controls->globalRect();
  const engine::Vec2 at = r.position + r.size * 0.5;
  // Event positions are in pixels, so the centre of the row is multiplied by the layer's scale.
  const double px = static_cast<engine::InterfaceLayer*>(w.canvasLayer())->unitScale();
  // The press alone does not change the scheme; both events are sent at the same place over the
  // row.
  for (bool down : {true, false}) {
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::MouseButton;
    e.button = 3;
    e.pressed = down;
    e.position = at * px;
    s.push(e);
    s.step();
  }
  EXPECT_EQ(s.saved("controlsMode"), first);
  EXPECT_EQ(s.gui().controlsMode(), first);
}

TEST(SchemeLabel, GamepadCountsAndOtherSchemes) {
  using windows::schemeLabel;
  struct Case {
    const char* mode;
    std::vector<std::string> pads;
    bool desktop;
    const char* text;
    engine::Color tint;
  };
  // With the gamepad scheme the text depends on the pads: none gives a red warning, one gives its
  // name, more give their number. An unknown scheme such as "tilt" keeps the text passed in last
  // and turns white.
  const Case cases[] = {
      {"gamepad", {}, true, "NO GAMEPAD", windows::SCHEME_RED},
      {"gamepad", {"Xbox Controller"}, true, "Xbox Controller GAMEPAD", windows::SCHEME_GREEN},
      {"gamepad", {"A", "B"}, true, "2 GAMEPADS", windows::SCHEME_GREEN},
      {"gestures", {}, true, "SLIDERS (+KEYBOARD)", windows::SCHEME_GREEN},
      {"gestures", {}, false, "SLIDERS", windows::SCHEME_GREEN},
      {"buttons", {}, true, "STEERING WHEEL", windows::SCHEME_GREEN},
      {"steer_buttons", {}, true, "STEERING BUTTONS", windows::SCHEME_GREEN},
      {"tilt", {}, true, "before", windows::SCHEME_WHITE},
  };
  for (const Case& c : cases) {
    const auto l = schemeLabel(c.mode, c.pads, c.desktop, "before");
    EXPECT_EQ(l.text, c.text);
    EXPECT_EQ(l.tint.r, c.tint.r);
    EXPECT_EQ(l.tint.g, c.tint.g);
  }
}

TEST(SchemeLabel, TheRowFollowsPadsThatComeAndGo) {
  Settings s;
  s.global().set_save_var("controlsMode", "gamepad");
  s.step();
  EXPECT_EQ(s.w().controls->text(), "NO GAMEPAD");
  s.connectPad("Pad One");
  EXPECT_EQ(s.w().controls->text(), "Pad One GAMEPAD");
  s.connectPad("Pad Two");
  EXPECT_EQ(s.w().controls->text(), "2 GAMEPADS");
  // Removing the first pad leaves the second, so the label has to name the pad that remains and
  // not the one that came first.
  s.connectPad("Pad One", false);
  EXPECT_EQ(s.w().controls->text(), "Pad Two GAMEPAD");
}

// A closed window does not refresh itself every frame; it catches up the moment it opens.
TEST(SchemeLabel, AClosedWindowCatchesUpAsItOpens) {
  Settings s;
  s.w().close();
  s.seconds(0.6);
  ASSERT_FALSE(s.w().isOpen());
  // The scheme and the pad both change while the window is closed, so its label is out of date
  // when it opens.
  s.global().set_save_var("controlsMode", "gamepad");
  s.connectPad("Pad One");
  // No step follows, so open() itself must refresh the row.
  s.w().open();
  EXPECT_EQ(s.w().controls->text(), "Pad One GAMEPAD") << "before any frame of the open window";
}

TEST(GamepadSetup, CapturesAxisHalvesAndAButton) {
  Settings s;
  s.startCapture();
  WindowSettings& w = s.w();
  EXPECT_TRUE(w.gamepadPanelShown());
  EXPECT_FALSE(s.global().savegame.has(state::GAMEPAD_SETUP_KEY)) << "starting erases the old mapping";
  LogCapture log;
  // Rows are captured in order, and gamepad_current is the index of the row waiting for input. A
  // negative reading takes the negative half of the axis.
  s.axis(0, -0.9);  // LEFT: stick left
  EXPECT_EQ(w.gamepad_current, 1);
  s.axis(0, 0.0);
  // A repeat is refused only for the same half, so the row stays at 1 and the positive half is
  // still free for RIGHT.
  s.axis(0, -0.9);  // the same half again for RIGHT is refused
  EXPECT_TRUE(log.contains("Invalid: Already exists"));
  EXPECT_EQ(w.gamepad_current, 1);
  // A reading of 0.1 is too small to be captured and serves as a stick near its centre.
  s.axis(0, 0.1);
  s.axis(0, 0.8);  // RIGHT: the same axis, the other half
  EXPECT_EQ(w.gamepad_current, 2);
  // The live reading of a captured row.
  EXPECT_EQ(w.gamepadRows[1]->text(), "RIGHT: LEFT STICK X+ (0.80)");
  s.axis(0, 0.0);
  // A trigger that is also a button: while its axis is pressed the button is ignored.
  s.axis(7, 0.3);
  // The 0.3 on axis 7 is too little to be captured as an axis, yet enough to hold back the button
  // with it. The row therefore stays at 2.
  s.button(7);
  EXPECT_EQ(w.gamepad_current, 2);
  s.button(7, false);
  s.axis(7, 0.0);
  s.button(SDL_CONTROLLER_BUTTON_X);  // FORWARD
  s.button(SDL_CONTROLLER_BUTTON_X, false);
  EXPECT_EQ(w.gamepad_current, 3);
  EXPECT_EQ(w.gamepadRows[2]->text(), "FORWARD: X (0.00)");
  // Two axes in the frame of the last capture: exactly four are stored.
  engine::InputEvent a;
  a.type = engine::InputEvent::Type::GamepadAxis;
  a.axis = 6;
  a.axisValue = 0.9;
  // Both axes are pushed before the one step, so they reach the capture in the same frame, with
  // just one row left to fill.
  s.push(a);
  a.axis = 3;
  a.axisValue = -0.9;
  s.push(a);
  s.step();
  EXPECT_FALSE(w.gamepad_setup_active);
  // Each entry holds the kind, the index and whether the negative half was taken, which is false
  // for a button. Of the two axes in the last frame, axis 3 is stored although axis 6 was pushed
  // first.
  const state::SaveValue want = state::SaveValue::array({
      state::SaveValue::array({"axis", 0, true}),
      state::SaveValue::array({"axis", 0, false}),
      state::SaveValue::array({"button", SDL_CONTROLLER_BUTTON_X, false}),
      state::SaveValue::array({"axis", 3, true}),
  });
  EXPECT_EQ(s.saved(state::GAMEPAD_SETUP_KEY), want);
  // The stored mapping drives: the bound button reads as forward.
  s.button(SDL_CONTROLLER_BUTTON_X);
  // A button has no range between, so while it is down it reads as a full 1.0.
  EXPECT_DOUBLE_EQ(s.global().get_gamepad_custom(state::GAS), 1.0);
  // Closing a complete panel keeps the mapping; the window may close now.
  s.press(w.gamepadClose);
  EXPECT_FALSE(w.gamepadPanelShown());
  EXPECT_EQ(s.saved(state::GAMEPAD_SETUP_KEY), want);
  s.press(w.closeBtn);
  s.seconds(0.6);
  EXPECT_EQ(s.gui().screen(), "title");
}

TEST(GamepadSetup, CancelDropsAPartialMappingAndTheCloseIsRefused) {
  Settings s;
  s.startCapture();
  WindowSettings& w = s.w();
  s.axis(0, -0.9);
  s.axis(0, 0);
  s.axis(0, 0.9);
  // Two of the four rows are filled, so what follows cancels a capture that has really begun.
  ASSERT_EQ(w.gamepad_current, 2);
  // Back closes the panel first.
  engine::InputEvent back;
  back.type = engine::InputEvent::Type::Back;
  s.push(back);
  s.step();
  EXPECT_FALSE(w.gamepadPanelShown());
  EXPECT_FALSE(w.gamepad_setup_active);
  // The rows captured so far are dropped and nothing is saved. The old mapping does not return
  // either, as starting the capture erased it.
  EXPECT_EQ(w.gamepad_setup.size(), 0u);
  EXPECT_FALSE(s.global().savegame.has(state::GAMEPAD_SETUP_KEY));
  // With no mapping the window refuses to close in the gamepad scheme.
  s.press(w.closeBtn);
  s.seconds(0.6);
  EXPECT_EQ(s.gui().screen(), "popup");
  EXPECT_EQ(s.gui().popup->title(), "GAMEPAD");
  // The title and the text are checked together, to tell this notice from any other popup.
  EXPECT_EQ(s.gui().popup->message(), WindowSettings::GAMEPAD_REMINDER);
  s.gui().popup->okButton()->click();
  s.seconds(0.6);
  EXPECT_EQ(s.gui().screen(), "settings") << "still open under the reminder";
  // Another scheme lets it close.
  s.press(w.controls);
  EXPECT_NE(WindowSettings::mode(), "gamepad");
  s.press(w.closeBtn);
  s.seconds(0.6);
  EXPECT_EQ(s.gui().screen(), "title");
}

TEST(GamepadSetup, WithNoPadConfigureOnlyErases) {
  Settings s;
  // A mapping is stored first, so that there is something to erase.
  s.global().set_save_var(state::GAMEPAD_SETUP_KEY, state::defaultGamepadSetup());
  s.global().set_save_var("controlsMode", "gamepad");
  s.step();
  EXPECT_EQ(s.w().flipButtons->text(), "CONFIGURE GAMEPAD");
  EXPECT_FALSE(s.w().flipButtons->isOn());
  EXPECT_TRUE(s.w().gesturesBtns->disabled);
  s.press(s.w().flipButtons);
  EXPECT_FALSE(s.global().savegame.has(state::GAMEPAD_SETUP_KEY));
  // With no pad connected there is nothing to capture from, so the panel stays closed.
  EXPECT_FALSE(s.w().gamepadPanelShown());
}

TEST(SettingsWindow, ResetProgressAsksFirstAndKeepsContinueLevel) {
  Settings s;
  state::SaveValue none = state::SaveValue::object();
  s.global().set_save_var("continueLevel", state::SaveValue::array({STRAIGHT, 1}));
  s.global().set_save_var("lastPlayedLevel", state::SaveValue::array({STRAIGHT, 1}));
  s.press(s.w().resetBtn);
  s.seconds(0.6);
  auto& popup = *s.gui().popup;
  EXPECT_EQ(popup.title(), "ARE YOU SURE?");
  EXPECT_EQ(popup.message(), "RESET PROGRESS?");
  EXPECT_TRUE(s.global().savegame.has("lastPlayedLevel")) << "nothing is reset before the answer";
  // Answering no must leave the record as it was; the question is then asked again for the yes.
  popup.noButton()->click();
  s.seconds(0.6);
  EXPECT_TRUE(s.global().savegame.has("lastPlayedLevel"));
  s.press(s.w().resetBtn);
  s.seconds(0.6);
  popup.yesButton()->click();
  s.seconds(0.6);
  // The level to continue survives the reset with both its pack and its id.
  EXPECT_EQ(s.saved("continueLevel"), state::SaveValue::array({STRAIGHT, 1}));
  EXPECT_EQ(s.gui().screen(), "settings");
}

TEST(SettingsWindow, CreditsLicenceAndTheWayBack) {
  Settings s;
  std::vector<std::string> opened;
  hud::setUrlHandler([&](const std::string& url) { opened.push_back(url); });
  s.press(s.w().licenceBtn);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
  // Taken out before the rest of the test, since the handler refers to the local vector.
  hud::setUrlHandler(nullptr);

  s.press(s.w().aboutBtn);
  EXPECT_FALSE(s.w().visible) << "hidden at once behind the credits";
  s.seconds(0.6);
  EXPECT_EQ(s.gui().popup->title(), "CREDITS");
  s.gui().popup->okButton()->click();
  s.seconds(0.6);
  EXPECT_EQ(s.gui().screen(), "settings");
  s.press(s.w().closeBtn);
  s.seconds(0.6);
  // The detour through the credits must not lose the place from which the settings were opened.
  EXPECT_EQ(s.gui().screen(), "title") << "still returns to the title page";
}

TEST(SettingsWindow, FromThePauseTheCloseResumes) {
  // Declared before the game and therefore destroyed after it, which gives the same order as the
  // bases of Settings.
  FreshInput fresh;
  // The Settings fixture opens the window from the title, so the way in from the pause needs a
  // plain game.
  GameHarness h;
  h.seconds(1);
  h.loadLevel(STRAIGHT, 0);
  h.seconds(0.6);
  if (h.gui().screen() == "popup") {
    h.gui().popup->okButton()->click();
    h.seconds(0.6);
  }
  h.gui().onPausePressed();
  h.seconds(0.6);
  h.gui().windowPause->settingsBtn->click();
  h.seconds(0.6);
  ASSERT_EQ(h.gui().screen(), "settings");
  EXPECT_TRUE(h.tree().paused());
  // No mapping is stored, so the gamepad scheme makes the window refuse to close.
  h.global().set_save_var("controlsMode", "gamepad");
  h.gui().windowSettings->closeBtn->click();
  h.seconds(0.6);
  EXPECT_TRUE(h.tree().paused()) << "a refused close leaves the level paused";
  h.gui().popup->okButton()->click();
  h.seconds(0.6);
  // A scheme that needs no mapping lifts the refusal, and the second close leads back to play.
  h.global().set_save_var("controlsMode", "gestures");
  h.gui().windowSettings->closeBtn->click();
  h.seconds(0.6);
  EXPECT_EQ(h.gui().screen(), "level");
  EXPECT_FALSE(h.tree().paused());
}

TEST(SettingsWindow, OneColumnInPortraitTwoInLandscape) {
  // A new game for each size, since the screen is given when the harness is built.
  for (engine::Vec2 size : {engine::Vec2{1280, 720}, engine::Vec2{720, 1280}}) {
    Settings s(size);
    WindowSettings& w = s.w();
    const engine::Rect a = w.flipButtons->globalRect(), b = w.gesturesBtns->globalRect();
    const bool portrait = size.x < size.y;
    if (portrait)
      EXPECT_GT(b.position.y, a.position.y + a.size.y - 1) << "stacked";
    else
      EXPECT_NEAR(a.position.y, b.position.y, 0.5) << "side by side";
    // Every row inside the panel.
    const engine::Rect panel = w.windowPanel->globalRect();
    for (engine::Button* r : w.rows) {
      // Rows that are not shown, such as those for phones, are left out of the bounds check.
      if (!r->isVisibleInTree()) continue;
      const engine::Rect g = r->globalRect();
      EXPECT_GE(g.position.y + g.size.y, panel.position.y);
      // Half a unit of tolerance allows for rounding in the layout.
      EXPECT_LE(g.position.y + g.size.y, panel.position.y + panel.size.y + 0.5) << r->name();
      EXPECT_LE(g.position.x + g.size.x, panel.position.x + panel.size.x + 0.5) << r->name();
    }
  }
}

TEST(TextFitting, MessagesAreSizedByCharactersNotBytes) {
  FreshInput fresh;
  GameHarness h;
  auto& popup = *h.gui().popup;
  // 90 characters each; the Cyrillic one is 180 bytes, the German one has umlauts and a tab.
  const std::string ascii(90, 'A');
  std::string russian;
  // U+0416 takes two bytes in UTF-8, so 90 of them make 180 bytes. A size chosen by bytes would
  // come out different from that of the ASCII text.
  for (int i = 0; i < 90; ++i) russian += "\u0416";
  std::string german = "\u00dcbung:\tdas Gesp\u00e4nn r\u00fcckw\u00e4rts";
  while (engine::characterCount(german) < 90) german += "\u00e4";
  popup.showMessage(ascii);
  // The ASCII text sets the reference, as its characters and bytes are equal in number.
  const double asciiSize = popup.messageLabel()->fontSize();
  for (const std::string& text : {russian, german}) {
    popup.showMessage(text);
    EXPECT_DOUBLE_EQ(popup.messageLabel()->fontSize(), asciiSize);
  }
  // The German text was shown last, so the message read here is the one that was given a tab.
  EXPECT_EQ(popup.message().find('\t'), std::string::npos) << "a tab shows as a space";
}

}  // namespace
