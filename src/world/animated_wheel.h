// A wheel picture that spins at a set speed (the HUD's two wheel pictures).
#pragma once

#include "engine/node2d.h"

namespace world {

class AnimatedWheel : public engine::Node2D {
 public:
  explicit AnimatedWheel(std::string name = "animatedWheel");

  // Turns per second of the spin; 0 stops it where it stands; negative spins backwards.
  double getSpeed() const { return speed_; }
  void setSpeed(double speed) { speed_ = speed; }
  // The spin angle, radians.
  double spin() const { return spin_; }

  void process(double dt) override;
  void draw(engine::Canvas& canvas) override;

 private:
  double speed_ = 0.0;
  double spin_ = 0.0;
};

}  // namespace world
