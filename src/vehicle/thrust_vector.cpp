#include "vehicle/thrust_vector.h"

#include "engine/canvas.h"

namespace vehicle {

namespace {
// Scene px of arrow per unit of thrust.
constexpr double LENGTH_PER_THRUST = 0.5;
}  // namespace

void ThrustVector::draw(engine::Canvas& canvas) {
  const double len = thrust * LENGTH_PER_THRUST;
  const engine::Color c = engine::Color::rgb(0xffd020, 0.8f);
  canvas.drawLine({0, 0}, {len, 0}, c, 4.0);
  const double head = len >= 0 ? 10.0 : -10.0;
  canvas.drawLine({len, 0}, {len - head, -7.0}, c, 4.0);
  canvas.drawLine({len, 0}, {len - head, 7.0}, c, 4.0);
}

}  // namespace vehicle
