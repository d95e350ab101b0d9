/*
 * Writes a shared look into widgets; callers may adjust single looks afterwards, as tintButton()
 * does.
 */
#include "windows/window_style.h"

namespace windows {

void styleMenuButton(engine::Button* b, bool primary) {
  b->setFontSize(28);
  b->cooldownAfterPress = 0.25;
  b->normalLook.fill = primary ? engine::Color{1.0f, 0.78f, 0.25f, 1} : engine::Color{0.92f, 0.92f, 0.92f, 1};
  b->normalLook.text = {0.1f, 0.1f, 0.12f, 1};
  b->normalLook.cornerRadius = 18;
  // Hover and pressed are copied once text and corners are set, then given their own fill; a later
  // change to normalLook does not reach them.
  b->hoverLook = b->normalLook;
  b->hoverLook.fill = primary ? engine::Color{1.0f, 0.85f, 0.4f, 1} : engine::Color{1, 1, 1, 1};
  b->pressedLook = b->normalLook;
  b->pressedLook.fill = {0.7f, 0.7f, 0.72f, 1};
}

engine::Label* caption(engine::Control* parent, const std::string& name, const std::string& text, double size) {
  auto* l = parent->make<engine::Label>(name, text);
  l->setFontSize(size);
  l->color = {0.85f, 0.87f, 0.9f, 1};
  return l;
}

}  // namespace windows
