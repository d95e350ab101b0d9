/*
 * Fills the control's rectangle, from its local origin, with the tinted colour.
 */
#include "engine/color_rect.h"

#include "engine/canvas.h"

namespace engine {

void ColorRect::draw(Canvas& canvas) { canvas.drawRect({{0, 0}, size()}, color * selfModulate); }

}  // namespace engine
