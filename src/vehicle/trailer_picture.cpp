#include "vehicle/trailer_picture.h"

#include "vehicle/vehicle_paint.h"

namespace vehicle {

using engine::Color;
using engine::Vec2;
using paint::span;

namespace {
// Scene px between two roof ribs.
constexpr double RIB_SPACING = 42.0;
// Length of the reefer's cooling unit at the front.
constexpr double REEFER_LENGTH = 34.0;
}  // namespace

void TrailerPicture::draw(engine::Canvas& canvas) {
  const TrailerScene& s = scene;
  const Color box = paint::tinted(s.look.box, tint);
  const Color roof = paint::tinted(s.look.roof, tint);
  const Color edge = paint::shade(box, -0.35f);
  const double hw = s.halfWidth;

  if (s.look.style == "flatbed") {
    canvas.drawRect(span(s.rear, s.front, -hw, hw), paint::tinted(s.look.frame, tint));
    for (double x = s.rear + 8.0; x < s.front - 4.0; x += 16.0)
      canvas.drawLine({x, -hw + 3.0}, {x, hw - 3.0}, paint::shade(box, -0.2f), 3.0);
    canvas.drawRect(span(s.rear, s.front, -hw, hw), edge, false, 3.0);
    return;
  }
  // The box with a darker rim, a lighter roof and ribs across it.
  canvas.drawRoundedRect(span(s.rear, s.front, -hw, hw), 5.0, edge);
  canvas.drawRect(span(s.rear + 3.0, s.front - 3.0, -hw + 3.0, hw - 3.0), box);
  canvas.drawRect(span(s.rear + 10.0, s.front - 10.0, -hw + 12.0, hw - 12.0), roof);
  for (double x = s.front - RIB_SPACING; x > s.rear + 12.0; x -= RIB_SPACING)
    canvas.drawLine({x, -hw + 3.0}, {x, hw - 3.0}, paint::shade(box, -0.12f), 2.0);
  // Rear doors: hinges and the centre seam.
  canvas.drawRect(span(s.rear, s.rear + 6.0, -hw, hw), paint::shade(box, -0.25f));
  canvas.drawLine({s.rear + 3.0, -2.0}, {s.rear + 3.0, 2.0}, Color::rgb(0x202020), 6.0);
  // Marker lights along the sides.
  for (double side : {-1.0, 1.0}) {
    canvas.drawCircle({s.rear + 4.0, side * (hw - 6.0)}, 4.0, Color::rgb(0xd02020));
    canvas.drawCircle({s.front - 6.0, side * (hw - 6.0)}, 3.5, Color::rgb(0xffa020));
  }
  if (s.look.style == "reefer") {
    canvas.drawRoundedRect(span(s.front - REEFER_LENGTH, s.front - 2.0, -hw + 14.0, hw - 14.0), 6.0,
                           Color::rgb(0x9aa0a8));
    for (double y = -hw + 22.0; y < hw - 20.0; y += 10.0)
      canvas.drawLine({s.front - REEFER_LENGTH + 6.0, y}, {s.front - 8.0, y}, Color::rgb(0x5d6168), 2.0);
  }
}

}  // namespace vehicle
