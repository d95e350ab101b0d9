/*
 * Turns left-button events into clicks and draws the button in the look of its current state.
 * guiInput() tracks the press in held_ and passes a release inside to click(), which code may also
 * call directly. click() is where disabled and ignoring_ are finally checked and where a toggle
 * flips. Sizing and drawing share the icon and padding rules, while fitted text gets its size from
 * a cached search in textSize().
 */
#include "engine/button.h"

#include <algorithm>

#include "engine/scene_tree.h"
#include "engine/text_fit.h"

namespace engine {
namespace {
constexpr int LEFT_BUTTON = 1;
// Text shrinks no further than this when fitted.
constexpr double MIN_FITTED_TEXT = 6.0;
// Gap between an icon and the text, as a fraction of the text size.
constexpr double ICON_GAP = 0.3;
}  // namespace

Button::Button(std::string name, std::string text) : Control(std::move(name)), text_(std::move(text)) {
  hoverLook.fill = {0.3f, 0.3f, 0.38f, 0.95f};
  pressedLook.fill = {0.12f, 0.12f, 0.16f, 0.95f};
  disabledLook.fill = {0.2f, 0.2f, 0.2f, 0.5f};
  disabledLook.text = {1, 1, 1, 0.4f};
}

void Button::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  // A negative size marks the cache stale; textSize() compares only the inner space and face, so a
  // new text must reset it here.
  cachedTextSize_ = -1;
  relayout();
}

void Button::setFontSize(double size) {
  fontSize_ = size;
  cachedTextSize_ = -1;
  relayout();
}

void Button::setOn(bool on, bool announce) {
  if (on == on_) return;
  on_ = on;
  if (announce) toggled.emit(on_);
}

// A new call replaces the running wait, even with a shorter one. Zero or less ends it, and so does
// any call outside a tree, where there is no timer to end it later.
void Button::ignoreInputFor(double seconds) {
  if (ignoreTimer_) ignoreTimer_->stop();
  ignoreTimer_.reset();
  if (seconds <= 0.0 || !tree()) {
    ignoring_ = false;
    return;
  }
  ignoring_ = true;
  ignoreTimer_ = tree()->createTimer(seconds, false, true, this);
  ignoreTimer_->timeout.connect([this] { ignoring_ = false; }, CONNECT_DEFAULT, this);
}

// Drops the press and the wait, so a button that is put back into a tree does not return stuck
// held or ignoring.
void Button::exitTree() {
  held_ = false;
  if (ignoreTimer_) ignoreTimer_->stop();
  ignoreTimer_.reset();
  ignoring_ = false;
}

ButtonState Button::state() const {
  if (disabled) return ButtonState::Disabled;
  // A toggle that is on keeps the pressed look, which also hides hover and focus looks.
  if (held_ || (toggleMode && on_)) return ButtonState::Pressed;
  if (isHovered() || focused) return ButtonState::Hover;
  return ButtonState::Normal;
}

void Button::click() {
  if (disabled || ignoring_) return;
  if (toggleMode) {
    on_ = !on_;
    toggled.emit(on_);
  }
  // Starts before `pressed` is emitted, so in a tree a handler that clicks this button again is
  // already refused.
  if (cooldownAfterPress > 0.0) ignoreInputFor(cooldownAfterPress);
  pressed.emit();
}

void Button::guiInput(const InputEvent& e) {
  if (e.type != InputEvent::Type::MouseButton || e.button != LEFT_BUTTON) return;
  // Set even when the button is disabled or ignoring, and for releases too.
  e.handled = true;
  if (e.pressed) {
    if (disabled || ignoring_) return;
    held_ = true;
    buttonDown.emit();
    return;
  }
  // A release whose press did not begin here is no click. `buttonUp` follows every accepted press,
  // even when the pointer has moved off.
  if (!held_) return;
  held_ = false;
  buttonUp.emit();
  if (hasPoint(e.position)) click();
}

double Button::textSize() const {
  if (!fitText || text_.empty()) return fontSize_;
  Vec2 inner{size().x - padding.x * 2, size().y - padding.y * 2};
  // At font size 32 this sets aside 32 * 1.3 = 41.6 units for the icon and its gap.
  if (icon) inner.x -= fontSize_ * (1.0 + ICON_GAP);
  if (cachedTextSize_ < 0 || cachedFor_ != inner || cachedFace_ != face) {
    cachedFor_ = inner;
    cachedFace_ = face;
    cachedTextSize_ = fitFontSize(text_, inner, fontSize_, MIN_FITTED_TEXT, false, face);
  }
  return cachedTextSize_;
}

Vec2 Button::contentMinSize() const {
  Vec2 m = text_.empty() ? Vec2{} : FontLibrary::get().measure(text_, fontSize_, face);
  if (fitText) m.x = 0;  // fitted text shrinks instead of widening the button
  if (icon) {
    double h = text_.empty() ? double(icon->height()) : fontSize_;
    // The icon keeps its proportions: 64 by 32 pixels beside text of size 32 becomes 64 units
    // wide. The max() avoids dividing by a zero height.
    double w = text_.empty() ? double(icon->width()) : h * icon->width() / std::max(1, icon->height());
    m.x += w + (text_.empty() ? 0.0 : fontSize_ * ICON_GAP);
    m.y = std::max(m.y, h);
  }
  return m + padding * 2;
}

void Button::draw(Canvas& canvas) {
  const ButtonLook* look = &normalLook;
  switch (state()) {
    case ButtonState::Normal: look = &normalLook; break;
    case ButtonState::Hover: look = &hoverLook; break;
    case ButtonState::Pressed: look = &pressedLook; break;
    case ButtonState::Disabled: look = &disabledLook; break;
  }
  Rect r{{0, 0}, size()};
  if (focused && !disabled) {
    double w = focusRingWidth;
    // Painted before the face, which then covers the middle; the radius grows by the same width so
    // that the corners stay concentric.
    canvas.drawRoundedRect({{-w, -w}, {r.size.x + 2 * w, r.size.y + 2 * w}}, look->cornerRadius + w,
                           focusRing * selfModulate);
  }
  if (look->texture) {
    canvas.drawNinePatch(look->texture, r, look->margins, look->fill * selfModulate);
  } else {
    if (look->borderWidth > 0 && look->border.a > 0) {
      // The border is a full rectangle under the fill: width 2 on a 100 by 40 button leaves a 96
      // by 36 fill on top.
      canvas.drawRoundedRect(r, look->cornerRadius, look->border * selfModulate);
      double b = look->borderWidth;
      canvas.drawRoundedRect({{b, b}, {r.size.x - 2 * b, r.size.y - 2 * b}}, std::max(0.0, look->cornerRadius - b),
                             look->fill * selfModulate);
    } else {
      canvas.drawRoundedRect(r, look->cornerRadius, look->fill * selfModulate);
    }
  }
  double ts = textSize();
  Vec2 textExtent = text_.empty() ? Vec2{} : FontLibrary::get().measure(text_, ts, face);
  Vec2 iconExtent{};
  if (icon) {
    double h = text_.empty() ? std::min(double(icon->height()), r.size.y - padding.y * 2) : ts;
    iconExtent = {h * icon->width() / std::max(1, icon->height()), h};
  }
  double gap = icon && !text_.empty() ? ts * ICON_GAP : 0.0;
  // Centres icon, gap and text as one group: in a width of 200, 32 + 9.6 + 80 starts at 39.2 and
  // the text at 80.8.
  double x = (r.size.x - (iconExtent.x + gap + textExtent.x)) / 2;
  if (icon) canvas.drawTexture(icon, {{x, (r.size.y - iconExtent.y) / 2}, iconExtent}, selfModulate);
  if (!text_.empty())
    canvas.drawText(text_, {x + iconExtent.x + gap, (r.size.y - textExtent.y) / 2}, ts, look->text * selfModulate,
                    face);
}

}  // namespace engine
