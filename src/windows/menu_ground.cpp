/*
 * Paints a full-rectangle backdrop and fades it in and out by opacity. show() and showAtOnce()
 * make the control visible before raising its opacity, while hide() lowers the opacity and drops
 * visibility only when the fade has ended. draw() and opaqueCover() use the same two fill colours,
 * so a change to either colour affects both.
 */
#include "windows/menu_ground.h"

#include "engine/canvas.h"

namespace windows {

namespace {
constexpr engine::Color GROUND{0.07f, 0.08f, 0.1f, 1.0f};
constexpr engine::Color ASPHALT{0.1f, 0.11f, 0.13f, 1.0f};
constexpr engine::Color PAINT{1.0f, 0.78f, 0.25f, 0.10f};
// Width of one painted bay along the bottom edge, interface units.
constexpr double BAY = 150.0;
}  // namespace

MenuGround::MenuGround() : engine::Control("colorRect") {
  setAnchors(0, 0, 1, 1);
  pauseMode = engine::PauseMode::Always;
  mouseFilter = engine::MouseFilter::Ignore;
  setOpacity(0.0);
  setVisible(false);
}

void MenuGround::show() {
  setVisible(true);
  setOpacity(0.0);
  fade(1.0, FADE_IN, engine::Ease::SineInOut);
}

void MenuGround::showAtOnce() {
  setVisible(true);
  fade(1.0, 0.0);
  setOpacity(1.0);
}

void MenuGround::hide() {
  if (!visible) return;
  auto tween = fade(0.0, FADE_OUT, engine::Ease::SineInOut);
  if (!tween) {
    setVisible(false);
    return;
  }
  engine::Weak<MenuGround> self(this);
  tween->finished.connect([self] {
    // A show() during the fade-out raises the opacity again, so the ground is hidden only if it is
    // still fully transparent here.
    if (auto* g = self.get(); g && g->opacity() <= 0.0) g->setVisible(false);
  });
}

void MenuGround::draw(engine::Canvas& canvas) {
  const engine::Vec2 s = size();
  canvas.drawRect({{0, 0}, s}, GROUND);
  // A strip of painted parking bays along the bottom, faint, so the menus sit on a car park.
  const double top = s.y * 0.78;
  canvas.drawRect({{0, top}, {s.x, s.y - top}}, ASPHALT);
  canvas.drawLine({0, top}, {s.x, top}, PAINT, 4);
  // The first line stands half a bay in: 75, 225, 375 on a width of 400.
  for (double x = BAY * 0.5; x < s.x; x += BAY) canvas.drawLine({x, top}, {x, s.y}, PAINT, 4);
}

bool MenuGround::opaqueCover(engine::Canvas& canvas, std::vector<engine::Vec2>& outline) {
  // Both fills must be opaque, because together they cover the rectangle; the faint paint lies on
  // top of them.
  if (!canvas.fillsOpaque(GROUND, {}) || !canvas.fillsOpaque(ASPHALT, {})) return false;
  const engine::Vec2 s = size();
  outline = {{0, 0}, {s.x, 0}, {s.x, s.y}, {0, s.y}};
  return true;
}

}  // namespace windows
