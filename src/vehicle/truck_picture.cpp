/*
 * Paints the tractor as flat shapes in scene px, x forward, from back to front, so each later
 * shape covers what it overlaps. The running gear behind the cab comes first; then the style fixes
 * the cab length, which decides where steps, mirrors and hood go, and the cab's roof and glass
 * close over their edges. Left and right come from loops over side -1 and 1, relying on span to
 * sort the mirrored coordinates. Drawing only reads the scene, the tint and the two axle
 * positions, so a change to them shows at the next draw.
 */
#include "vehicle/truck_picture.h"

#include "vehicle/vehicle_paint.h"

namespace vehicle {

using engine::Color;
using engine::Vec2;
using paint::span;

namespace {
// Scene px: spacing of the tandem drive axles, tyre size, rail layout.
constexpr double TANDEM_SPACING = 52.0;
// A tyre is 36 px long, so a tandem spacing of 52 leaves 16 px between the front and rear tyres.
constexpr double TYRE_RADIUS = 18.0;
constexpr double TYRE_HALF_WIDTH = 8.0;
// With the half width below, each rail covers 24 to 36 px from the centre line.
constexpr double RAIL_Y = 30.0;
constexpr double RAIL_HALF_WIDTH = 6.0;
constexpr double FIFTH_WHEEL_RADIUS = 34.0;
}  // namespace

void TruckPicture::draw(engine::Canvas& canvas) {
  const TruckScene& s = scene;
  // Only paint and trim take the tint; frame, glass, tyres and lamps keep their colours under any
  // tint.
  const Color paintC = paint::tinted(s.look.paint, tint);
  const Color trim = paint::tinted(s.look.trim, tint);
  const Color frame = s.look.chassis;
  const Color glass = Color::rgb(0x1d2a38);
  const Color glassHi = Color::rgb(0x3c5a78);
  const double hw = s.cabHalfWidth;

  // Frame behind the cab: rails, cross members, tyres, mud flaps, fifth wheel.
  for (double y : {-RAIL_Y, RAIL_Y})
    canvas.drawRect(span(s.chassisRear, s.cabRear + 10.0, y - RAIL_HALF_WIDTH, y + RAIL_HALF_WIDTH), frame);
  // The last cross member may reach up to 6 px past cabRear; the cab is drawn later and hides that
  // end.
  for (double x = s.chassisRear + 12.0; x < s.cabRear; x += 46.0)
    canvas.drawRect(span(x, x + 6.0, -RAIL_Y, RAIL_Y), frame);
  // Puts the outer tyre's outer edge exactly on chassisHalfWidth. The inner tyre of each pair sits
  // 2 * 8 + 1 = 17 px further in, which leaves a 1 px gap.
  const double tyreY = s.chassisHalfWidth - TYRE_HALF_WIDTH;
  for (double ax : {rearAxleX, rearAxleX - TANDEM_SPACING}) {
    // Drops an axle whose tyres would stick out more than 4 px behind the frame. With the rear
    // axle at -180 the second stands at -232 and its tyres end at -250, so it shows only if
    // chassisRear is -246 or less.
    if (ax - TYRE_RADIUS < s.chassisRear - 4.0) continue;
    canvas.drawRect(span(ax - 4.0, ax + 4.0, -tyreY, tyreY), frame);
    for (double side : {-1.0, 1.0})
      for (double dual : {0.0, -2.0 * TYRE_HALF_WIDTH - 1.0})
        paint::tyre(canvas, {ax, side * (tyreY + dual)}, TYRE_RADIUS, TYRE_HALF_WIDTH);
  }
  // For side -1 the y values arrive in descending order; span swaps them, so the rectangle keeps a
  // positive height.
  for (double side : {-1.0, 1.0})
    canvas.drawRect(span(s.chassisRear + 2.0, s.chassisRear + 7.0, side * 20.0, side * (s.chassisHalfWidth + 2.0)),
                    Color::rgb(0x111111));
  canvas.drawCircle({fifthWheelX, 0.0}, FIFTH_WHEEL_RADIUS, Color::rgb(0x4a4c52));
  canvas.drawCircle({fifthWheelX, 0.0}, FIFTH_WHEEL_RADIUS - 6.0, Color::rgb(0x616470));
  // The throat widens from 6 px at the pin to 28 px at the back, and runs 1 px past the plate's
  // radius so that it cuts through the rim.
  canvas.drawPolygon(std::vector<Vec2>{{fifthWheelX, -3.0},
                                       {fifthWheelX - FIFTH_WHEEL_RADIUS - 1.0, -14.0},
                                       {fifthWheelX - FIFTH_WHEEL_RADIUS - 1.0, 14.0},
                                       {fifthWheelX, 3.0}},
                     Color::rgb(0x2a2b2f));

  // Cab and hood. The cab's length sets the style; the hood fills what is left to the bumper.
  double cabLen = 78.0;
  // A style matching neither name keeps the 78 px cab.
  if (s.look.style == "cabover") cabLen = s.cabFront - s.cabRear;
  if (s.look.style == "sleeper") cabLen = 94.0;
  // Keeps the cab inside the scene's extent: a sleeper in a 90 px space gets 90, not 94, and then
  // has no hood.
  cabLen = std::min(cabLen, s.cabFront - s.cabRear);
  const double cabFront = s.cabRear + cabLen;

  // Steps and tanks under the doors, mirrors on arms.
  for (double side : {-1.0, 1.0}) {
    canvas.drawRoundedRect(span(s.cabRear + 6.0, s.cabRear + 44.0, side * (hw - 6.0), side * (hw + 4.0)), 4.0,
                           Color::rgb(0xb9bcc2));
    // The arm ends 13 px out while the mirror starts at 10, so the two overlap and show no gap.
    canvas.drawRect(span(cabFront - 22.0, cabFront - 16.0, side * hw, side * (hw + 13.0)), frame);
    canvas.drawRoundedRect(span(cabFront - 30.0, cabFront - 12.0, side * (hw + 10.0), side * (hw + 16.0)), 2.0, trim);
  }

  if (cabFront < s.cabFront) {
    // The hood: narrower, rounded at the nose, with fenders over the front tyres.
    const double hoodHw = hw - 12.0;
    // Starts 6 px behind the cab's front edge; the cab drawn later covers the overlap and the
    // hood's rounded rear corners leave no gap.
    canvas.drawRoundedRect(span(cabFront - 6.0, s.cabFront - 4.0, -hoodHw, hoodHw), 14.0, paintC);
    canvas.drawRoundedRect(span(cabFront + 4.0, s.cabFront - 14.0, -hoodHw + 12.0, hoodHw - 12.0), 10.0,
                           paint::shade(paintC, 0.12f));
    canvas.drawRect(span(s.cabFront - 8.0, s.cabFront, -hoodHw + 6.0, hoodHw - 6.0), trim);
    for (double side : {-1.0, 1.0})
      canvas.drawRoundedRect(span(s.cabFront - 12.0, s.cabFront - 3.0, side * (hoodHw - 18.0), side * (hoodHw - 4.0)),
                             3.0, Color::rgb(0xfff2b0));
  } else {
    canvas.drawRect(span(s.cabFront - 5.0, s.cabFront, -hw + 6.0, hw - 6.0), trim);
    for (double side : {-1.0, 1.0})
      canvas.drawRoundedRect(span(s.cabFront - 9.0, s.cabFront - 1.0, side * (hw - 22.0), side * (hw - 8.0)), 3.0,
                             Color::rgb(0xfff2b0));
  }

  // The cab itself: roof panel, windscreen at its front, a sleeper's fairing.
  canvas.drawRoundedRect(span(s.cabRear, cabFront, -hw, hw), 12.0, paint::shade(paintC, -0.18f));
  // The 4 px inset lets the darker shape beneath show as an outline round the roof.
  canvas.drawRoundedRect(span(s.cabRear + 4.0, cabFront - 4.0, -hw + 4.0, hw - 4.0), 10.0, paintC);
  const double screenFront = cabFront - 6.0;
  canvas.drawPolygon(std::vector<Vec2>{{screenFront - 22.0, -hw + 8.0},
                                       {screenFront, -hw + 5.0},
                                       {screenFront, hw - 5.0},
                                       {screenFront - 22.0, hw - 8.0}},
                     glass);
  // The glint lies on the negative y side only, so this is the one part of the cab that is not
  // mirrored.
  canvas.drawLine({screenFront - 18.0, -hw + 14.0}, {screenFront - 4.0, -hw + 26.0}, glassHi, 3.0);
  // Ends 8 px behind the glass. On a 78 px cab it runs from 12 to 42 px ahead of cabRear.
  canvas.drawRoundedRect(span(s.cabRear + 12.0, screenFront - 30.0, -hw + 14.0, hw - 14.0), 8.0,
                         paint::shade(paintC, 0.18f));
  if (s.look.spoiler)
    canvas.drawPolygon(std::vector<Vec2>{{s.cabRear + 8.0, -hw + 10.0},
                                         {screenFront - 34.0, -hw + 22.0},
                                         {screenFront - 34.0, hw - 22.0},
                                         {s.cabRear + 8.0, hw - 10.0}},
                       paint::shade(trim, -0.1f));
  // Drawn after roof, glass and hood, so each stripe runs across them unbroken.
  if (s.look.stripes)
    for (double side : {-1.0, 1.0})
      canvas.drawRect(span(s.cabRear + 6.0, s.cabFront - 18.0, side * (hw - 30.0), side * (hw - 36.0)), trim);
  // Exhaust stacks behind the cab.
  for (double side : {-1.0, 1.0}) canvas.drawCircle({s.cabRear - 4.0, side * (hw - 10.0)}, 6.0, Color::rgb(0xc9ccd2));
}

}  // namespace vehicle
