// Splitting polygons into triangles for SDL_RenderGeometry.
#pragma once

#include <span>
#include <vector>

#include "engine/math.h"

namespace engine {

// Triangle indices (three per triangle) covering a simple polygon, convex or concave, in
// either winding. Ear clipping; a degenerate or self-crossing outline falls back to a fan.
std::vector<int> triangulatePolygon(std::span<const Vec2> points);

// Whether the outline turns the same way at every corner.
bool isConvex(std::span<const Vec2> points);

}  // namespace engine
