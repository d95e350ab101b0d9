#include "vehicle/tyre_picture.h"

#include "vehicle/vehicle_paint.h"

namespace vehicle {

void TyrePicture::draw(engine::Canvas& canvas) {
  if (halfTrack <= 0.0) {
    // Lengthwise along local y: the tractor turns it by pi/2 to stand along its heading.
    const engine::Color rubber = engine::Color::rgb(0x1b1b1d);
    canvas.drawRoundedRect(paint::span(-halfWidth, halfWidth, -radius, radius), halfWidth * 0.6, rubber);
    for (double y = -radius + 5.0; y < radius - 3.0; y += 7.0)
      canvas.drawLine({-halfWidth + 2.0, y}, {halfWidth - 2.0, y}, engine::Color::rgb(0x38383c), 2.0);
    return;
  }
  // An axle seen through the box: only its dual tyres at both ends show.
  for (double side : {-1.0, 1.0})
    for (double dual : {0.0, -2.0 * halfWidth - 1.0})
      paint::tyre(canvas, {0.0, side * (halfTrack + dual)}, radius, halfWidth);
}

}  // namespace vehicle
