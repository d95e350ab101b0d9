// A small authoring marker: a cross (CROSS3 at the trailer's pivot) or a dot (the truck's pin
// indicators), drawn only where guide lines are shown.
#pragma once

#include "engine/node2d.h"

namespace vehicle {

class Marker : public engine::Node2D {
 public:
  Marker(std::string name, bool cross, engine::Color color)
      : engine::Node2D(std::move(name)), cross(cross), color(color) {}

  bool cross = true;
  engine::Color color{};
  // Half the cross's arm or the dot's radius, scene px.
  double size = 12.0;

  void draw(engine::Canvas& canvas) override;
};

}  // namespace vehicle
