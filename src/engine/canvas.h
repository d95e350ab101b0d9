// The drawing API handed to Node2D::draw and to controls. It holds the current transform
// (the node's global transform combined with the camera, or the screen-space layer's), so
// nodes draw in their local coordinates. Colours are multiplied by the current modulate.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/affine.h"
#include "engine/font_library.h"
#include "engine/math.h"
#include "engine/shape_cache.h"
#include "engine/soft_raster.h"
#include "engine/texture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Vertex;
struct SDL_Rect;

namespace engine {

// Border widths of a nine-patch picture, in source pixels (also the drawn border size).
struct NinePatchMargins {
  double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
};

class Canvas {
 public:
  explicit Canvas(std::shared_ptr<RenderContext> context);
  ~Canvas();

  SDL_Renderer* sdl() const { return context_ ? context_->renderer : nullptr; }
  const std::shared_ptr<RenderContext>& context() const { return context_; }

  // Local-to-screen-pixel transform of what is drawn now.
  const Affine& transform() const { return transform_; }
  void setTransform(const Affine& t) { transform_ = t; }
  // Draws the next calls in a child frame (current * local) until popTransform.
  void pushTransform(const Affine& local);
  void popTransform();

  // Multiplied into every colour drawn (the inherited modulate of the node being drawn).
  Color modulate{};

  // Draws `src` of the texture (whole texture when absent, in texture pixels) into `dest`
  // (local units). Null or empty textures draw nothing.
  void drawTexture(const TextureRef& texture, const Rect& dest, Color color = {},
                   std::optional<Rect> src = std::nullopt, bool flipH = false, bool flipV = false);
  // The texture at its own size with its top-left corner at `position`.
  void drawTextureAt(const TextureRef& texture, Vec2 position, Color color = {});
  void drawRect(const Rect& rect, Color color, bool filled = true, double lineWidth = 1.0);
  // A filled rectangle with rounded corners (radius in local units, clamped to half a side).
  void drawRoundedRect(const Rect& rect, double radius, Color color);
  // A filled simple polygon, convex or concave. With a texture, `uvs` gives one texture
  // coordinate per point in texture pixels.
  void drawPolygon(std::span<const Vec2> points, Color color, const TextureRef& texture = nullptr,
                   std::span<const Vec2> uvs = {});
  // Triangles from an index list (three per triangle), e.g. a cached triangulation.
  void drawTriangles(std::span<const Vec2> points, std::span<const int> indices, Color color,
                     const TextureRef& texture = nullptr, std::span<const Vec2> uvs = {});
  // A line through the points, `width` local units thick with mitred joints (the mitre is
  // capped at sharp turns). `closed` joins the last point back to the first.
  void drawPolyline(std::span<const Vec2> points, Color color, double width, bool closed = false);
  void drawLine(Vec2 from, Vec2 to, Color color, double width = 1.0);
  void drawCircle(Vec2 center, double radius, Color color, bool filled = true, double lineWidth = 1.0);
  // A picture whose borders keep their size while the middle stretches to fill `dest`.
  void drawNinePatch(const TextureRef& texture, const Rect& dest, const NinePatchMargins& margins, Color color = {},
                     bool drawCenter = true);
  // One line of text with its top-left corner at `position`; `size` is the font size in
  // local units, rendered at the matching pixel size for sharp glyphs.
  void drawText(const std::string& text, Vec2 position, double size, Color color = {},
                FontFace face = FontFace::Regular);
  // Size of one line of text in local units at this font size.
  static Vec2 measureText(const std::string& text, double size, FontFace face = FontFace::Regular);

  // Static scenery: what `paint` draws inside `bounds` (local units) is drawn once into a picture
  // at the frame's zoom step and then copied through the current transform. `content` must name
  // everything the picture depends on (sizes, colours, texture ids): equal content shares one
  // picture, so a change makes a new one and the old ages out. Falls back to painting directly
  // when the picture would be too large. True when a cached picture was drawn.
  bool drawCached(const ShapeCache::Key& content, const Rect& bounds, const std::function<void()>& paint);

  // Whether draws go straight onto the software output's pixels now (see directTarget).
  bool drawsOnOutput() const;
  // Whether a fill of this colour (modulate not yet applied), with this picture when not null,
  // writes every pixel it covers opaque, whatever was below.
  bool fillsOpaque(Color color, const TextureRef& texture);
  // Rows of the output that opaque draws still to come paint in full: row y's pixels
  // [from[y], to[y]), one entry per output row. Until clearCovered, the triangles drawn straight
  // on the output leave those pixels alone. The arrays must outlive their use.
  void setCovered(const int* from, const int* to, int rows) {
    coverFrom_ = from;
    coverTo_ = to;
    coverRows_ = rows;
  }
  void clearCovered() { setCovered(nullptr, nullptr, 0); }
  // Fills the output with `color` (stored as is, as a clear does) except row y's pixels
  // [from[y], to[y]); false, with nothing done, when the output is not one drawn on directly.
  bool fillOutside(Color color, const int* from, const int* to, int rows);

  // Draw calls issued since the last resetStats() (for benchmarks and tests).
  size_t drawCalls() const { return drawCalls_; }
  void resetStats() { drawCalls_ = 0; }
  // Ends a drawn frame: cached pictures unused for a while are freed.
  void endFrame() { shapes_.endFrame(); }
  // Frees the cached pictures (before the renderer goes).
  void releaseCaches() { shapes_.release(); }
  ShapeCache& shapeCache() { return shapes_; }
  const ShapeCache& shapeCache() const { return shapes_; }

 private:
  // `pixels`, when given, are the texture's own pixels (ARGB8888, in raster::TILE blocks when
  // `tiled`), which lets a software output be drawn on directly.
  void geometry(SDL_Texture* tex, std::span<const Vec2> points, std::span<const int> indices, Color color,
                std::span<const Vec2> uvs, double texW, double texH, const SDL_Surface* pixels = nullptr,
                bool tiled = false);
  // The software renderer's output as plain pixels when this draw goes straight to it (no render
  // target, viewport or scale in the way), with SDL's queued draws done first; false otherwise.
  bool directTarget(raster::Target& out);
  // The output directTarget would hand out, and its viewport; null when draws must go to SDL.
  SDL_Surface* directSurface(SDL_Rect& view) const;
  // A copy of the current render target's w x h pixels, for pictures the software output copies
  // itself; null when the output is not a software one (or the copy fails).
  SDL_Surface* pixelCopy(int w, int h);
  Color finalColor(Color c) const { return c * modulate; }
  // Copies a cached picture of the rounded rectangle when the frame is an unrotated one;
  // false when it cannot, and the shape is filled instead.
  bool drawCachedRoundedRect(const Rect& rect, double radius, int perCorner, Color color);
  // One piece of a cached scenery picture: pw x ph picture pixels from (px, py), the picture's
  // origin at `origin` (local units) and k picture pixels a unit. Made on first use.
  bool drawPiece(const ShapeCache::Key& key, Vec2 origin, double k, int px, int py, int pw, int ph, bool software,
                 const std::function<void()>& paint);

  std::shared_ptr<RenderContext> context_;
  Affine transform_{};
  std::vector<Affine> stack_;
  // Reused by every draw, so drawing allocates nothing once warm.
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  size_t drawCalls_ = 0;
  ShapeCache shapes_;
  const int* coverFrom_ = nullptr;
  const int* coverTo_ = nullptr;
  int coverRows_ = 0;
};

}  // namespace engine
