// One line of text drawn in the world, centred on the node (the bay's wrong-direction label).
#pragma once

#include <string>

#include "engine/node2d.h"

namespace world {

class WorldLabel : public engine::Node2D {
 public:
  explicit WorldLabel(std::string name = "label", std::string text = "");

  std::string text;
  // Font size in local px.
  double fontSize = 28.0;
  engine::Color color{};
  // Drawn behind the text with this much room around it, px; transparent draws none.
  engine::Color background{0.0f, 0.0f, 0.0f, 0.0f};
  double padding = 8.0;

  void draw(engine::Canvas& canvas) override;
};

}  // namespace world
