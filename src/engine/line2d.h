// A thick line through points (walls, kerbs, outlines, curves).
#pragma once

#include <vector>

#include "engine/node2d.h"

namespace engine {

class Line2D : public Node2D {
 public:
  explicit Line2D(std::string name = "Line2D") : Node2D(std::move(name)) {}

  // In local pixels.
  std::vector<Vec2> points;
  // Thickness in local pixels.
  double width = 10.0;
  Color color{};
  // Joins the last point back to the first.
  bool closed = false;

  void draw(Canvas& canvas) override;
  std::optional<Rect> drawBounds() const override { return boundsOf(points, width); }
};

}  // namespace engine
