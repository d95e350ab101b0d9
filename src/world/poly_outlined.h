// A filled polygon with an outline (tree canopies, islands); it does not collide.
#pragma once

#include "engine/polygon2d.h"

namespace engine {
class Line2D;
}

namespace world {

class PolyOutlined : public engine::Polygon2D {
 public:
  // Outline thickness by default, px.
  static constexpr double DEFAULT_THICKNESS = 10.0;

  explicit PolyOutlined(std::string name = "polyOutlined");

  // Outline thickness, px (0 to 40).
  double thickness = DEFAULT_THICKNESS;
  engine::Color lineColor = engine::Color::rgb(0x202020);

  // The child `line`: the closed outline once started.
  engine::Line2D* line() const { return line_; }

  // Gives the line its colour, thickness and the points closed into a loop.
  void ready() override;

 private:
  engine::Line2D* line_ = nullptr;
};

}  // namespace world
