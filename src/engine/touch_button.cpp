/*
 * Tracks the one finger that holds the button: the first takes it, others are ignored until it
 * lifts, and leaving the tree lets go, so a held button still announces its release.
 */
#include "engine/touch_button.h"

#include <algorithm>

#include "engine/canvas.h"

namespace engine {

TouchButton::TouchButton(std::string name) : Control(std::move(name)) {
  // The dispatcher's first stage handles it; controls behind it still see other pointers.
  mouseFilter = MouseFilter::Ignore;
}

void TouchButton::enterTree() {
  addToGroup(GROUP);
  Control::enterTree();
}

void TouchButton::exitTree() { fingerUp(); }

void TouchButton::fingerDown(int finger) {
  if (finger_ >= 0) return;
  // Below 0 means free, so a negative number is stored as 0.
  finger_ = std::max(0, finger);
  pressed.emit();
}

void TouchButton::fingerUp() {
  if (finger_ < 0) return;
  // Cleared before the signal, so listeners already see the button free.
  finger_ = -1;
  released.emit();
}

void TouchButton::draw(Canvas& canvas) {
  Rect r{{0, 0}, size()};
  const TextureRef& tex = isPressed() && pressedTexture ? pressedTexture : normalTexture;
  if (tex) {
    canvas.drawTexture(tex, r, selfModulate);
    return;
  }
  Color c = color * selfModulate;
  if (isPressed()) c.a = std::min(1.0f, c.a * 1.6f);
  canvas.drawCircle(r.center(), std::min(r.size.x, r.size.y) / 2, c);
}

}  // namespace engine
