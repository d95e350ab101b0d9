/*
 * Centres its text on the node by measuring it first, so measureText() and drawText() must get the
 * same font size and face.
 */
#include "world/world_label.h"

#include "engine/canvas.h"

namespace world {

WorldLabel::WorldLabel(std::string name, std::string text) : engine::Node2D(std::move(name)), text(std::move(text)) {}

void WorldLabel::draw(engine::Canvas& canvas) {
  if (text.empty()) return;
  const engine::Vec2 size = engine::Canvas::measureText(text, fontSize, engine::FontFace::Bold);
  const engine::Vec2 at = size * -0.5;
  if (background.a > 0.0f) {
    // Text of 100 x 28 with padding 8 gets a 116 x 36 background.
    const engine::Vec2 pad{padding, padding * 0.5};
    canvas.drawRoundedRect({at - pad, size + pad * 2.0}, padding, background * selfModulate);
  }
  canvas.drawText(text, at, fontSize, color * selfModulate, engine::FontFace::Bold);
}

}  // namespace world
