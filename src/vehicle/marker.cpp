/*
 * Draws two crossing diagonals or a circle, centred on the node's own origin and scaled by size.
 */
#include "vehicle/marker.h"

#include "engine/canvas.h"

namespace vehicle {

void Marker::draw(engine::Canvas& canvas) {
  if (cross) {
    canvas.drawLine({-size, -size}, {size, size}, color, 3.0);
    canvas.drawLine({-size, size}, {size, -size}, color, 3.0);
  } else {
    canvas.drawCircle({0, 0}, size, color);
  }
}

}  // namespace vehicle
