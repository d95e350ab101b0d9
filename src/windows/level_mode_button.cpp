/*
 * Draws a large amber-edged menu button whose text is a child label laid over the face. The
 * constructor builds the looks for the four states, and draw() picks the label colour from the
 * current state, then paints the face, the padlock and the badge. The locked flag joins these
 * parts: it gates the PRESSED signal and brings up the padlock.
 */
#include "windows/level_mode_button.h"

#include "engine/canvas.h"
#include "engine/font_library.h"

namespace windows {

namespace {
constexpr engine::Color FACE{0.13f, 0.15f, 0.18f, 0.97f};
constexpr engine::Color FACE_HOVER{0.2f, 0.22f, 0.27f, 1.0f};
constexpr engine::Color FACE_PRESSED{1.0f, 0.78f, 0.25f, 1.0f};
constexpr engine::Color EDGE{1.0f, 0.78f, 0.25f, 1.0f};
constexpr engine::Color LOCKED_FACE{0.11f, 0.12f, 0.14f, 0.9f};
constexpr engine::Color LOCK{0.75f, 0.77f, 0.8f, 1.0f};
constexpr engine::Color BADGE{0.92f, 0.28f, 0.25f, 1.0f};
constexpr double CORNER = 22.0;

// A padlock of height h with its top-left corner at p.
void drawPadlock(engine::Canvas& c, engine::Vec2 p, double h, engine::Color colour) {
  const double w = h * 0.8;
  // The ring goes first so that the body, which starts at 0.42 of the height, covers its lower
  // part and leaves a shackle. At h = 40 the ring is centred 15.2 down and the body spans 16.8 to
  // 40.
  c.drawCircle(p + engine::Vec2{w / 2, h * 0.38}, w * 0.32, colour, false, h * 0.09);
  c.drawRoundedRect({p + engine::Vec2{0, h * 0.42}, {w, h * 0.58}}, h * 0.1, colour);
}
}  // namespace

LevelModeButton::LevelModeButton(std::string name) : engine::Button(std::move(name)) {
  cooldownAfterPress = 0.25;
  padding = {22, 12};
  normalLook.fill = FACE;
  normalLook.border = EDGE;
  normalLook.borderWidth = 3;
  normalLook.cornerRadius = CORNER;
  // The other looks are copies, so whatever they share with normalLook must be set above; a later
  // change to normalLook would not reach them.
  hoverLook = normalLook;
  hoverLook.fill = FACE_HOVER;
  pressedLook = normalLook;
  pressedLook.fill = FACE_PRESSED;
  pressedLook.text = {0.1f, 0.1f, 0.12f, 1};
  disabledLook = normalLook;
  disabledLook.fill = LOCKED_FACE;
  disabledLook.border = {0.5f, 0.5f, 0.52f, 0.6f};
  disabledLook.text = {1, 1, 1, 0.45f};
  label = make<engine::Label>("label");
  label->setAnchors(0, 0, 1, 1);
  label->setOffsets(18, 10, -18, -10);
  label->setAutowrap(true);
  label->setFitToRect(true);
  label->setFace(engine::FontFace::Bold);
  label->hAlign = engine::HAlign::Center;
  label->vAlign = engine::VAlign::Center;
  label->mouseFilter = engine::MouseFilter::Ignore;
  setLabelSize(PORTRAIT_FONT_SIZE);
  pressed.connect([this] {
    if (!locked) PRESSED.emit(this);
  });
}

void LevelModeButton::setLabelSize(double size) { label->setFontSize(size); }

void LevelModeButton::setTitle(const std::string& title) {
  currentTitle = title;
  label->setText(title);
}

void LevelModeButton::lock() {
  // Both flags change together: locked stops PRESSED and shows the padlock, while disabled belongs
  // to the base button.
  locked = true;
  disabled = true;
}

void LevelModeButton::unlock() {
  locked = false;
  disabled = false;
}

void LevelModeButton::draw(engine::Canvas& canvas) {
  // The label draws after the face, in the colour of the face's state.
  switch (state()) {
    case engine::ButtonState::Pressed: label->color = pressedLook.text; break;
    case engine::ButtonState::Disabled: label->color = disabledLook.text; break;
    default: label->color = normalLook.text; break;
  }
  engine::Button::draw(canvas);
  const engine::Vec2 s = size();
  if (locked) {
    // A button 100 high gets a padlock of 32; from 125 up it stays at 40. The 0.8 must match the
    // width ratio in drawPadlock() to keep the 16 margin on the right.
    const double h = std::min(40.0, s.y * 0.32);
    drawPadlock(canvas, {s.x - h * 0.8 - 16, 12}, h, LOCK * selfModulate);
  }
  if (badgeShown()) {
    const double h = std::min(34.0, s.y * 0.3);
    const double w = h * 2.1;
    // The negative top lifts the tag over the button's upper edge: at h = 34 it is 71.4 wide and
    // starts 15.3 above the face.
    const engine::Rect tag{{s.x - w - 10, -h * 0.45}, {w, h}};
    canvas.drawRoundedRect(tag, h / 2, BADGE * selfModulate);
    const double ts = h * 0.62;
    const engine::Vec2 m = engine::FontLibrary::get().measure("NEW", ts, engine::FontFace::Bold);
    canvas.drawText("NEW", tag.position + (tag.size - m) * 0.5, ts, engine::Color{1, 1, 1, 1} * selfModulate,
                    engine::FontFace::Bold);
  }
}

}  // namespace windows
