// The settings window: control scheme and its options, sound, reset of progress, credits,
// licence, and the gamepad setup panel that captures the four driving bindings. Every choice is
// saved at once. It refreshes its rows every frame, shown or not.
#pragma once

#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/math.h"
#include "engine/input_event.h"
#include "engine/label.h"
#include "engine/signal.h"
#include "engine/weak.h"
#include "state/save_record.h"
#include "windows/window_base.h"

namespace services {
class GPS;
}

namespace windows {

class PopupWindow;

// The schemes the scheme row cycles through, in order, on this kind of system.
std::vector<std::string> offeredSchemes(bool desktop, bool release, bool ios);
// The scheme `step` places (+1 next, -1 previous) from `current`, wrapping round; a scheme that is
// not offered stands at the last place.
std::string cycleScheme(const std::string& current, const std::vector<std::string>& offered, int step);

// The scheme row's text and tint.
struct SchemeLabel {
  std::string text;
  engine::Color tint;
};
constexpr engine::Color SCHEME_GREEN{0.45f, 0.9f, 0.45f, 1};
constexpr engine::Color SCHEME_RED{1.0f, 0.4f, 0.35f, 1};
constexpr engine::Color SCHEME_WHITE{0.92f, 0.92f, 0.92f, 1};
// `previous` is what the row showed before (kept for a scheme it does not know).
SchemeLabel schemeLabel(const std::string& mode, const std::vector<std::string>& gamepadNames, bool desktop,
                        const std::string& previous);

// A captured binding's shown name: the axis name with "-" or "+", or the button name.
std::string gamepadEntryName(const state::SaveValue& entry);

// The scheme row: a tap moves to the next scheme, a secondary-button release to the previous one.
class SchemeButton : public engine::Button {
 public:
  using engine::Button::Button;
  engine::Signal<> secondaryPressed;
  void guiInput(const engine::InputEvent& event) override;
};

class WindowSettings : public WindowBase {
 public:
  static constexpr const char* GAMEPAD_REMINDER = "YOU MUST CONFIGURE YOUR GAMEPAD FIRST!";
  static constexpr const char* CREDITS_TEXT =
      "VARNOCK\n\nDesign, code, art and sound: the Varnock team.\nBuilt with SDL2, Box2D and nlohmann-json.";
  // Steps of the capture, in binding order.
  static constexpr const char* STEP_WORDS[4] = {"LEFT", "RIGHT", "FORWARD", "REVERSE"};
  // An axis pushed past this offers itself; it must come back inside the rest zone to offer again.
  // Game seconds between looks for the game node while it is not there yet.
  static constexpr double SIGN_IN_RETRY = 0.5;
  static constexpr double AXIS_OFFER = 0.5;
  static constexpr double AXIS_REST = 0.2;
  // A button counts only while the axis of the same index is this still (a trigger that is both).
  static constexpr double BUTTON_AXIS_STILL = 0.1;

  WindowSettings();

  engine::Label* title = nullptr;
  // The rows (nodes named as the save keys they hold).
  SchemeButton* controls = nullptr;
  engine::Label* tapToChange = nullptr;
  engine::Button* flipButtons = nullptr;
  engine::Button* gesturesBtns = nullptr;
  engine::Button* steeringReturn = nullptr;
  engine::Button* muteBtn = nullptr;
  engine::Button* haptic = nullptr;
  engine::Button* signIn = nullptr;
  engine::Button* review = nullptr;
  engine::Button* resetBtn = nullptr;
  engine::Button* aboutBtn = nullptr;
  engine::Button* licenceBtn = nullptr;
  engine::Button* closeBtn = nullptr;
  // All rows in grid order.
  std::vector<engine::Button*> rows;

  // The gamepad setup panel.
  engine::Control* gamepadPanel = nullptr;
  engine::Label* gamepadTitle = nullptr;
  engine::Label* gamepadRows[4] = {};
  engine::Button* gamepadClose = nullptr;

  bool gamepad_setup_active = false;
  int gamepad_current = 0;
  state::SaveValue gamepad_setup = state::SaveValue::array();
  std::vector<bool> locked_axes;
  // Closing the window resumes the level (set when opened from the pause window).
  bool startTimerAfterClose = false;

  // The schemes the row offers here.
  std::vector<std::string> schemes;

  // Announced once the window has closed; a refused close announces nothing.
  engine::Signal<> closed;
  // The scheme, flip or pedal option changed: the HUD applies them.
  engine::Signal<> controlsChanged;
  // A page to open in the system's browser.
  engine::Signal<std::string> linkRequested;
  // Muting: what plays stops now.
  engine::Signal<> muted;

  engine::Weak<PopupWindow> popup;

  void open() override;
  void close() override;
  // Re-reads every row from the save record.
  void upd();
  void onClosePressed();
  void goBack() override;
  void nextScheme(int step);
  void toggle(const std::string& key, bool fallback);
  void onFlipPressed();
  void startGamepadSetup();
  void closeGamepadPanel();
  void onResetProgress();
  void showAbout();
  // Sets the sign-in row from the phone's player service; retries every 0.5 s until the game
  // node is there, and follows the games service's sign-in results from then on.
  void updateSignedIn();
  void onSignInPressed();
  // Offers one captured entry; false when refused or not capturing.
  bool offerEntry(state::SaveValue entry);
  bool gamepadPanelShown() const { return gamepadPanel->visible; }
  // The save value of a key, or its fallback.
  static bool flag(const std::string& key, bool fallback);
  static std::string mode();

  void ready() override;
  void process(double dt) override;
  // Rows, scheme label and panel as the record and the pads are now.
  void refresh();
  void input(const engine::InputEvent& event) override;

 protected:
  void layoutFor(double ratio) override;
  bool focusable(const engine::Button* b) const override;

 private:
  void announceLayout();
  void announceLayoutTwice();
  void captureAxes();
  void refreshPanel();
  void refreshRows();
  std::string schemeText_;
  bool layoutNextFrame_ = false;
  // The games-service node whose sign-in results the row follows.
  engine::Weak<services::GPS> listenedGps_;
};

}  // namespace windows
