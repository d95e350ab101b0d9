// A push button (or a toggle): drawn as a rounded rectangle or a nine-patch picture with a
// text and/or an icon. It fires on release inside, after a press that began on it. Finger 0
// presses it like the left mouse button.
#pragma once

#include <memory>
#include <string>

#include "engine/canvas.h"
#include "engine/control.h"
#include "engine/signal.h"
#include "engine/texture.h"

namespace engine {

class Timer;

// How a button looks in one state. A texture is drawn as a nine-patch with `margins`;
// without one a rounded rectangle of `fill` with an optional border.
struct ButtonLook {
  Color fill{0.2f, 0.2f, 0.25f, 0.9f};
  Color border{1, 1, 1, 0.0f};
  // In interface units.
  double borderWidth = 0.0;
  double cornerRadius = 12.0;
  Color text{1, 1, 1, 1};
  TextureRef texture;
  NinePatchMargins margins{};
};

enum class ButtonState {
  Normal,
  Hover,
  Pressed,
  Disabled,
};

class Button : public Control {
 public:
  explicit Button(std::string name = "Button", std::string text = "");

  // A click: released inside after pressing inside (not while disabled or ignoring input).
  Signal<> pressed;
  // Toggle mode only: the new state after a click.
  Signal<bool> toggled;
  Signal<> buttonDown;
  Signal<> buttonUp;

  void setText(std::string text);
  const std::string& text() const { return text_; }
  // In interface units; with fitText the text shrinks to fit inside the padding.
  void setFontSize(double size);
  double fontSize() const { return fontSize_; }
  FontFace face = FontFace::Bold;
  bool fitText = true;
  // Space between the edge and the text or icon, in interface units.
  Vec2 padding{16.0, 8.0};
  // Drawn left of the text (or centred alone), scaled to the text height when there is text.
  TextureRef icon;

  ButtonLook normalLook;
  ButtonLook hoverLook;
  ButtonLook pressedLook;
  ButtonLook disabledLook;

  // A toggle flips isOn() on each click and announces `toggled`.
  bool toggleMode = false;
  bool isOn() const { return on_; }
  // Sets the toggle state; announces `toggled` only when asked and the state changed.
  void setOn(bool on, bool announce = false);

  bool disabled = false;
  // Clicks are ignored for this many seconds (game time, counted while paused) from now.
  void ignoreInputFor(double seconds);
  bool isIgnoringInput() const { return ignoring_; }
  // Every click makes the button ignore input for this long (menus use 0.25 s).
  double cooldownAfterPress = 0.0;

  // Keyboard or gamepad focus: drawn with the hover look and a ring around the face.
  bool focused = false;
  Color focusRing{0.35f, 0.85f, 1.0f, 1.0f};
  // Width of the ring outside the face, in interface units.
  double focusRingWidth = 5.0;

  // Held down by the pointer right now.
  bool isHeldDown() const { return held_; }
  ButtonState state() const;

  // Clicks the button from code (subject to disabled and ignoring, like the pointer).
  void click();

  Vec2 contentMinSize() const override;
  void guiInput(const InputEvent& event) override;
  void draw(Canvas& canvas) override;
  void exitTree() override;

 private:
  double textSize() const;

  std::string text_;
  double fontSize_ = 32.0;
  bool on_ = false;
  bool held_ = false;
  bool ignoring_ = false;
  std::shared_ptr<Timer> ignoreTimer_;
  // Fitting measures the text many times; remember the answer for this size and text.
  mutable double cachedTextSize_ = -1;
  mutable Vec2 cachedFor_{};
  mutable FontFace cachedFace_ = FontFace::Bold;
};

}  // namespace engine
