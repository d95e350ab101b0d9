// Triangles written straight into 32-bit ARGB pixels, one span per row. SDL's software renderer
// tests every pixel of a triangle's bounding box, and for a blended fill first fills and then
// blends a temporary picture of that box: for the turned ground and long turned walls that is
// several times the pixels drawn. Coverage follows SDL's rule, so both draw the same pixels:
// corners cut to whole pixels, a pixel drawn when its centre lies inside, and an edge that two
// triangles share drawn by one of them only (the top-left rule).
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::raster {

// 32-bit pixels with a clip box; rows are `pitch` pixels apart.
struct Target {
  uint32_t* pixels = nullptr;
  int pitch = 0;
  int width = 0, height = 0;
  // Pixels outside [clipX0, clipX1) x [clipY0, clipY1) are left alone.
  int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
  // When set (one entry per row of the target): row y's pixels [coverFrom[y], coverTo[y]) are
  // left alone by triangles too, because an opaque draw still to come paints all of them.
  const int* coverFrom = nullptr;
  const int* coverTo = nullptr;
};

// A corner of a covering outline, in screen pixels.
struct Point {
  double x = 0, y = 0;
};

// Outlines with more corners than this are not taken as covers.
constexpr size_t MAX_COVER_CORNERS = 64;

// Pixels a convex outline surely paints however its corners are cut to whole pixels and
// whichever way its edges are rounded: those with their centres at least `margin` px inside
// every edge. Writes row y's run [from[y], to[y]) (empty when from >= to) for the rows of a
// width x height target. False, with every row empty, for an outline that is not convex or
// has no area.
bool coveredRows(const Point* outline, size_t count, int width, int height, double margin, int* from, int* to);

// A read-only 32-bit ARGB picture: rows `pitch` pixels apart, or, when `tiled`, in blocks of
// TILE x TILE pixels stored one after another, a row of blocks at a time (see tilePicture).
struct Source {
  const uint32_t* pixels = nullptr;
  int pitch = 0;
  int width = 0, height = 0;
  bool tiled = false;
};

// Side of a block of a tiled picture, px. A turned copy walks the picture slantwise: in rows it
// touches a new row, and a new memory page, at every step; in blocks it stays in one for a while.
constexpr int TILE = 32;
// Pixels a tiled picture of w x h takes.
size_t tiledSize(int w, int h);
// Writes the picture `src` (rows) into `out` (tiledSize pixels) in blocks.
void tilePicture(const Source& src, uint32_t* out);

// A corner in screen pixels (as drawn: SDL cuts them to whole pixels, towards zero).
struct Corner {
  float x = 0, y = 0;
  // Texture coordinates in source pixels (textured triangles only).
  float u = 0, v = 0;
};

// Fills a triangle in one ARGB colour: stored as is (`blend` false) or blended over the pixels
// below by its alpha. False when a corner lies too far out to draw here (nothing is drawn).
bool fillTriangle(const Target& dst, const Corner& a, const Corner& b, const Corner& c, uint32_t argb, bool blend);

// Copies the source onto a triangle, nearest pixel, each texel multiplied by `modulate` (ARGB,
// 0xffffffff for none); blended by the texel's alpha when `blend`, else stored. False, with
// nothing drawn, for a corner too far out or a source too large.
bool textureTriangle(const Target& dst, const Corner& a, const Corner& b, const Corner& c, const Source& src,
                     uint32_t modulate, bool blend);

// Copies a w x h block of the source, its top-left texel at (sx, sy), onto the target with its
// top-left pixel at (x, y), unscaled, each texel blended by its own alpha with the sums of SDL's
// 32-bit blit (clear texels leave the pixel, opaque ones replace it). Clipped to both.
void blendCopy(const Target& dst, int x, int y, const Source& src, int sx, int sy, int w, int h);

}  // namespace engine::raster
