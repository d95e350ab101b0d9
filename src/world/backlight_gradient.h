// The glow that rides on the truck in levels with go-outs: a soft light drawn around the rig
// (the scene is dark from the cab there). It lives in the game scene and follows the truck
// the level added last.
#pragma once

#include "engine/node2d.h"
#include "engine/texture.h"
#include "engine/weak.h"

namespace world {

class BacklightGradient : public engine::Node2D {
 public:
  // The glow's size around the truck's origin, px (length along the truck, then across).
  static constexpr double GLOW_LENGTH = 900.0;
  static constexpr double GLOW_BREADTH = 560.0;

  explicit BacklightGradient(std::string name = "backlight_gradient");

  // The truck it follows (the one given at the last updateTruck).
  engine::Weak<engine::Node2D> currentTruck;
  engine::Color color{1.0f, 0.92f, 0.75f, 0.22f};

  // Follows this truck; visible exactly when the level has go-outs; moves itself to the end of
  // its parent's children so it draws above the level just added.
  void updateTruck(engine::Node2D* truck, bool goalsEnabled);

  // Rides on the truck: takes its global transform every frame while it exists.
  void process(double dt) override;
  void draw(engine::Canvas& canvas) override;
};

}  // namespace world
