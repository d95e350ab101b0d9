// A polygon that casts shadows from lights with shadows on (tall walls, buildings).
#pragma once

#include <vector>

#include "engine/node2d.h"

namespace engine {

class LightOccluder2D : public Node2D {
 public:
  explicit LightOccluder2D(std::string name = "LightOccluder2D") : Node2D(std::move(name)) {}

  // Outline in local pixels.
  std::vector<Vec2> polygon;
  // The last point joins the first (the inside is in shadow too).
  bool closed = true;
  // Bits matched against a light's shadowMask.
  int lightMask = 1;

  void enterTree() override;

  static constexpr const char* GROUP = "__occluders";
};

}  // namespace engine
