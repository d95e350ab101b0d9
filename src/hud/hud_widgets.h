// Small HUD widgets drawn in code: the score bar and the life dots (the stars are windows::HudStar).
#pragma once

#include <vector>

#include "engine/control.h"
#include "windows/hud_star.h"

namespace hud {

// A bar that is full at the value 1.
class ScoreBar : public engine::Control {
 public:
  ScoreBar();
  // 0..1 (clamped when drawn).
  double value = 1.0;
  void draw(engine::Canvas& canvas) override;
};

// One dot per possible life; lost lives vanish from the front, the dots keep their places.
class LifeDots : public engine::Control {
 public:
  static constexpr int DOTS = 5;
  LifeDots();
  // Shows the last `num` dots.
  void setLives(int num);
  // Opacity of dot i (0 is the first child), 0 or 1.
  double dotOpacity(int i) const { return opacity_[static_cast<size_t>(i)]; }
  engine::Vec2 contentMinSize() const override;
  void draw(engine::Canvas& canvas) override;

 private:
  std::vector<double> opacity_;
};

// The arrow along the screen's edge that points toward the bay while it is far away. It fades in
// and out over a second and blinks while shown.
class ParkingArrow : public engine::Control {
 public:
  ParkingArrow();
  // Wanted now or not; the fade follows.
  void toggle(bool wanted) { on = wanted; }
  bool on = false;
  // 0..1, how far faded in.
  double factor = 0.0;
  // Where it stands (interface units), which way it turns (radians, down at 0) and its scale.
  engine::Vec2 at{};
  double angle = 0.0;
  double arrowScale = 1.0;
  // Advances the fade by `dt` seconds and sets the opacity with the blink at `ms` since start.
  void step(double dt, double ms);
  void draw(engine::Canvas& canvas) override;
};

// The HUD's stars are the windows' stars.
using windows::HudStar;

}  // namespace hud
