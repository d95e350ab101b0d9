// Small drawing helpers shared by the vehicle pictures (scene px, x forward, y to the right).
#pragma once

#include "engine/canvas.h"
#include "engine/tint.h"

namespace vehicle::paint {

// A rectangle from its x range and y range.
inline engine::Rect span(double x0, double x1, double y0, double y1) {
  return {{std::min(x0, x1), std::min(y0, y1)}, {std::abs(x1 - x0), std::abs(y1 - y0)}};
}

// A tyre seen from above, centred at c: `radius` along x, `halfWidth` along y.
inline void tyre(engine::Canvas& canvas, engine::Vec2 c, double radius, double halfWidth) {
  const engine::Color rubber = engine::Color::rgb(0x1b1b1d);
  const engine::Color tread = engine::Color::rgb(0x38383c);
  canvas.drawRoundedRect(span(c.x - radius, c.x + radius, c.y - halfWidth, c.y + halfWidth), halfWidth * 0.6, rubber);
  for (double x = c.x - radius + 5.0; x < c.x + radius - 3.0; x += 7.0)
    canvas.drawLine({x, c.y - halfWidth + 2.0}, {x, c.y + halfWidth - 2.0}, tread, 2.0);
}

// The colour as the tint shows it.
inline engine::Color tinted(engine::Color c, const engine::Tint& t) { return t.isIdentity() ? c : engine::applyTint(c, t); }

// A colour a fraction towards black (negative) or white (positive).
inline engine::Color shade(engine::Color c, float f) {
  if (f < 0) return {c.r * (1 + f), c.g * (1 + f), c.b * (1 + f), c.a};
  return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a};
}

}  // namespace vehicle::paint
