/*
 * Stretches a texture over the node's rectangle, preferring the tinted copy taken at start; a
 * later change of texture or tint needs ready again to show.
 */
#include "world/picture.h"

#include "engine/canvas.h"
#include "engine/texture_cache.h"

namespace world {

Picture::Picture(std::string name) : engine::Node2D(std::move(name)) {}

void Picture::ready() { drawn_ = engine::TextureCache::get().tinted(texture, tint); }

void Picture::draw(engine::Canvas& canvas) {
  const engine::TextureRef& tex = drawn_ ? drawn_ : texture;
  if (tex && size.x > 0.0 && size.y > 0.0) canvas.drawTexture(tex, {{0, 0}, size}, selfModulate);
}

}  // namespace world
