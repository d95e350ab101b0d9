/*
 * Fills a polygon from a triangulation kept between draws, and hands out its shifted outline when
 * the fill is opaque.
 */
#include "engine/polygon2d.h"

#include "engine/canvas.h"
#include "engine/triangulate.h"

namespace engine {

void Polygon2D::draw(Canvas& canvas) {
  if (points.size() < 3) return;
  // Compared by value, so points edited in place are noticed; a new offset reuses the indices.
  if (points != cachedFor_) {
    cachedFor_ = points;
    indices_ = triangulatePolygon(points);
  }
  std::vector<Vec2> pts(points.size());
  for (size_t i = 0; i < points.size(); ++i) pts[i] = points[i] + offset;
  std::vector<Vec2> uvs;
  if (texture) {
    uvs.resize(points.size());
    // When uv is too short, the missing entries fall back to their points.
    for (size_t i = 0; i < points.size(); ++i) uvs[i] = (i < uv.size() ? uv[i] : points[i]) + textureOffset;
  }
  canvas.drawTriangles(pts, indices_, color * selfModulate, texture, uvs);
}

bool Polygon2D::opaqueCover(Canvas& canvas, std::vector<Vec2>& outline) {
  if (points.size() < 3 || !canvas.fillsOpaque(color * selfModulate, texture)) return false;
  outline.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) outline[i] = points[i] + offset;
  return true;
}

}  // namespace engine
