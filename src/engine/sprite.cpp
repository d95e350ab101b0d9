/*
 * Turns the node's picture settings into one canvas call: the region or texture gives the size,
 * centring and offset place it, and the tint chooses the texture that is drawn.
 */
#include "engine/sprite.h"

#include "engine/canvas.h"
#include "engine/texture_cache.h"

namespace engine {

Vec2 Sprite::size() const {
  if (region) return region->size;
  return texture ? Vec2{double(texture->width()), double(texture->height())} : Vec2{};
}

Rect Sprite::rect() const {
  Vec2 s = size();
  Vec2 topLeft = centered ? offset - s * 0.5 : offset;
  return {topLeft, s};
}

TextureRef Sprite::drawnTexture() const { return TextureCache::get().tinted(texture, tint); }

void Sprite::draw(Canvas& canvas) {
  if (!texture) return;
  canvas.drawTexture(drawnTexture(), rect(), selfModulate, region, flipH, flipV);
}

}  // namespace engine
