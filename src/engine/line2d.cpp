#include "engine/line2d.h"

#include "engine/canvas.h"

namespace engine {

// The tint multiplies per channel, so selfModulate's alpha fades the line.
void Line2D::draw(Canvas& canvas) { canvas.drawPolyline(points, color * selfModulate, width, closed); }

}  // namespace engine
