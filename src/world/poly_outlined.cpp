/*
 * Fills a polygon and, at start, copies its points into a child line, repeating the first point to
 * close the loop and adding offset; an empty polygon gives an empty line.
 */
#include "world/poly_outlined.h"

#include "engine/line2d.h"

namespace world {

PolyOutlined::PolyOutlined(std::string name) : engine::Polygon2D(std::move(name)) {
  color = engine::Color::rgb(0x5d6066);
  line_ = make<engine::Line2D>("line");
}

void PolyOutlined::ready() {
  line_->color = lineColor;
  line_->width = thickness;
  line_->points = points;
  if (!points.empty()) line_->points.push_back(points.front());
  for (auto& p : line_->points) p += offset;
}

}  // namespace world
