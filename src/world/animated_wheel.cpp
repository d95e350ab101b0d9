/*
 * Advances an angle from a set speed each frame and draws a disc, a hub and one spoke turned to
 * it.
 */
#include "world/animated_wheel.h"

#include "engine/canvas.h"

namespace world {

namespace {
constexpr double WHEEL_RADIUS = 14.0;
}

AnimatedWheel::AnimatedWheel(std::string name) : engine::Node2D(std::move(name)) {}

// Wrapping keeps the angle bounded however long the wheel spins.
void AnimatedWheel::process(double dt) { spin_ = engine::wrapAngle(spin_ + speed_ * 2.0 * engine::PI * dt); }

void AnimatedWheel::draw(engine::Canvas& canvas) {
  canvas.drawCircle({0, 0}, WHEEL_RADIUS, {0.08f, 0.08f, 0.09f, 0.9f});
  canvas.drawCircle({0, 0}, WHEEL_RADIUS * 0.55, {0.55f, 0.57f, 0.6f, 1});
  // Half length 7 px, inside the 7.7 px hub.
  engine::Vec2 spoke = engine::Vec2::fromAngle(spin_) * WHEEL_RADIUS * 0.5;
  canvas.drawLine(-spoke, spoke, {0.2f, 0.2f, 0.22f, 1}, 3.0);
}

}  // namespace world
