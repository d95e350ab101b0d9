/*
 * Works out the picture's rectangle from the control's size and the stretch mode, then draws it as
 * a nine-patch or a plain texture.
 */
#include "engine/texture_rect.h"

#include <algorithm>

namespace engine {

TextureRect::TextureRect(std::string name, TextureRef texture) : Control(std::move(name)), texture(std::move(texture)) {
  mouseFilter = MouseFilter::Pass;
}

Rect TextureRect::drawRect() const {
  Rect full{{0, 0}, size()};
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return full;
  Vec2 t{double(texture->width()), double(texture->height())};
  double k = 1.0;
  switch (stretch) {
    case StretchMode::Scale:
    case StretchMode::NinePatch: return full;
    // For a 100 x 50 picture in a 200 x 200 control, min(2, 4) = 2 gives 200 x 100 at (0, 50); the
    // covering case takes 4, giving 400 x 200 at (-100, 0).
    case StretchMode::KeepAspectCentered: k = std::min(full.size.x / t.x, full.size.y / t.y); break;
    case StretchMode::KeepAspectCovered: k = std::max(full.size.x / t.x, full.size.y / t.y); break;
    case StretchMode::Center: k = 1.0; break;
  }
  Vec2 s = t * k;
  return {(full.size - s) * 0.5, s};
}

void TextureRect::draw(Canvas& canvas) {
  if (!texture) return;
  if (stretch == StretchMode::NinePatch) {
    canvas.drawNinePatch(texture, drawRect(), margins, selfModulate, drawCenter);
    return;
  }
  canvas.drawTexture(texture, drawRect(), selfModulate, std::nullopt, flipH, flipV);
}

}  // namespace engine
