// A filled polygon (convex or concave), plain or textured; the triangulation is cached.
#pragma once

#include <vector>

#include "engine/node2d.h"
#include "engine/texture.h"

namespace engine {

class Polygon2D : public Node2D {
 public:
  explicit Polygon2D(std::string name = "Polygon2D") : Node2D(std::move(name)) {}

  // Outline in local pixels; any winding.
  std::vector<Vec2> points;
  Color color{};
  // Optional picture; `uv` holds one texture coordinate per point in texture pixels, and
  // when it is empty the points themselves are used (plus `textureOffset`).
  TextureRef texture;
  std::vector<Vec2> uv;
  Vec2 textureOffset{};
  // Shift of the whole polygon in local pixels.
  Vec2 offset{};

  void draw(Canvas& canvas) override;
  // The outline, when convex and filled opaque. A subclass whose draw() paints over its fill
  // must say so by overriding this too.
  bool opaqueCover(Canvas& canvas, std::vector<Vec2>& outline) override;
  std::optional<Rect> drawBounds() const override {
    auto b = boundsOf(points, 0.0);
    if (b) b->position += offset;
    return b;
  }

 private:
  std::vector<Vec2> cachedFor_;
  std::vector<int> indices_;
};

}  // namespace engine
