#include "engine/canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/text_cache.h"
#include "engine/triangulate.h"

namespace engine {
namespace {
// Sharper mitres than this (in half-widths) turn into bevels, so spikes stay short.
constexpr double MITER_LIMIT = 2.0;
// Circles and corners use this many segments per pixel of radius on screen, within bounds.
constexpr double SEGMENTS_PER_PIXEL = 0.5;
constexpr int MIN_SEGMENTS = 8;
constexpr int MAX_SEGMENTS = 96;
constexpr double ORTHO_EPSILON = 1e-6;
// Cached rounded rectangles: larger ones are filled directly; the radius key is in 1/16 px.
constexpr int MAX_CACHED_SIDE = 2048;
constexpr double RADIUS_KEY_STEPS = 16.0;
constexpr int64_t ROUNDED_RECT_KEY = 1;
// Cached scenery is drawn at zoom steps of an eighth of an octave, and at most this large.
constexpr double ZOOM_STEPS_PER_OCTAVE = 8.0;
constexpr int MAX_SCENERY_SIDE = 1024;
// A software output takes larger scenery in pieces of that side, up to this many bytes in all.
constexpr size_t MAX_SCENERY_BYTES = 4u << 20;

SDL_Color toSdl(Color c) { return SDL_Color{c.r8(), c.g8(), c.b8(), c.a8()}; }

int segmentsFor(double screenRadius) {
  return std::clamp(static_cast<int>(screenRadius * SEGMENTS_PER_PIXEL * 2.0 * PI / 4.0) * 4, MIN_SEGMENTS,
                    MAX_SEGMENTS);
}

// Whether SDL's software renderer would draw these two triangles as one upright rectangle: they
// share two corners, and the corners of each, taken from the later one's top-left and
// bottom-right, make a right angle with upright sides (texture coordinates inside the picture).
bool formsUprightRectangle(const std::vector<SDL_Vertex>& v, const int* prev, const int* cur, bool textured) {
  int shared = 0;
  for (int j = 0; j < 3; ++j) shared += (prev[j] == cur[0] || prev[j] == cur[1] || prev[j] == cur[2]) ? 1 : 0;
  if (shared != 2) return false;
  auto x = [&](int k) { return v[size_t(k)].position.x; };
  auto y = [&](int k) { return v[size_t(k)].position.y; };
  const int k0 = cur[0], k1 = cur[1], k2 = cur[2];
  int a, b;
  if (x(k0) <= x(k1) && y(k0) <= y(k1))
    a = (x(k0) <= x(k2) && y(k0) <= y(k2)) ? k0 : k2;
  else
    a = (x(k1) <= x(k2) && y(k1) <= y(k2)) ? k1 : k2;
  if (x(k0) >= x(k1) && y(k0) >= y(k1))
    b = (x(k0) >= x(k2) && y(k0) >= y(k2)) ? k0 : k2;
  else
    b = (x(k1) >= x(k2) && y(k1) >= y(k2)) ? k1 : k2;
  auto other = [&](const int* tri) {
    for (int j = 0; j < 2; ++j)
      if (tri[j] != a && tri[j] != b) return tri[j];
    return tri[2];
  };
  const int c = other(cur), c2 = other(prev);
  auto rightAngle = [&](int k) { return (x(a) == x(k) && y(b) == y(k)) || (y(a) == y(k) && x(b) == x(k)); };
  if (!rightAngle(c) || !rightAngle(c2)) return false;
  if (!textured) return true;
  for (int k : {a, b, c, c2})
    if (!(v[size_t(k)].tex_coord.x >= 0.0f && v[size_t(k)].tex_coord.x <= 1.0f)) return false;
  return true;
}
}  // namespace

Canvas::Canvas(std::shared_ptr<RenderContext> context) : context_(std::move(context)) {}

void Canvas::pushTransform(const Affine& local) {
  stack_.push_back(transform_);
  transform_ = transform_ * local;
}

void Canvas::popTransform() {
  if (stack_.empty()) return;
  transform_ = stack_.back();
  stack_.pop_back();
}

Canvas::~Canvas() = default;

SDL_Surface* Canvas::pixelCopy(int w, int h) {
  // Only a software output is drawn on directly.
  if (!context_->softwareOutput) return nullptr;
  SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (pixels && SDL_RenderReadPixels(sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels, pixels->pitch) != 0) {
    SDL_FreeSurface(pixels);
    pixels = nullptr;
  }
  return pixels;
}

SDL_Surface* Canvas::directSurface(SDL_Rect& view) const {
  SDL_Surface* surface = context_ ? context_->softwareOutput : nullptr;
  SDL_Renderer* r = sdl();
  if (!surface || !r || SDL_GetRenderTarget(r) != nullptr || SDL_MUSTLOCK(surface)) return nullptr;
  const Uint32 format = surface->format->format;
  if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return nullptr;
  float sx = 1, sy = 1;
  SDL_RenderGetScale(r, &sx, &sy);
  SDL_RenderGetViewport(r, &view);
  if (sx != 1.0f || sy != 1.0f || view.x != 0 || view.y != 0) return nullptr;
  return surface;
}

bool Canvas::directTarget(raster::Target& out) {
  SDL_Rect view{};
  SDL_Surface* surface = directSurface(view);
  if (!surface) return false;
  SDL_Renderer* r = sdl();
  out.pixels = static_cast<uint32_t*>(surface->pixels);
  out.pitch = surface->pitch / 4;
  out.width = surface->w;
  out.height = surface->h;
  out.clipX0 = 0;
  out.clipY0 = 0;
  out.clipX1 = std::min(surface->w, view.w);
  out.clipY1 = std::min(surface->h, view.h);
  if (SDL_RenderIsClipEnabled(r)) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(r, &clip);
    out.clipX0 = std::max(0, clip.x);
    out.clipY0 = std::max(0, clip.y);
    out.clipX1 = std::min(out.clipX1, clip.x + clip.w);
    out.clipY1 = std::min(out.clipY1, clip.y + clip.h);
  }
  if (coverFrom_ && coverRows_ == out.height) {
    out.coverFrom = coverFrom_;
    out.coverTo = coverTo_;
  }
  // What SDL still holds queued lands first, so the order of draws stays.
  SDL_RenderFlush(r);
  return true;
}

bool Canvas::drawsOnOutput() const {
  SDL_Rect view{};
  return directSurface(view) != nullptr;
}

bool Canvas::fillOutside(Color color, const int* from, const int* to, int rows) {
  raster::Target out;
  if (!directTarget(out) || rows != out.height) return false;
  SDL_Surface* surface = context_->softwareOutput;
  const uint32_t value = SDL_MapRGBA(surface->format, color.r8(), color.g8(), color.b8(), color.a8());
  for (int y = 0; y < out.height; ++y) {
    uint32_t* row = out.pixels + size_t(y) * size_t(out.pitch);
    const int a = std::clamp(from[y], 0, out.width), b = std::clamp(to[y], a, out.width);
    std::fill(row, row + (b > a ? a : out.width), value);
    if (b > a) std::fill(row + b, row + out.width, value);
  }
  return true;
}

bool Canvas::fillsOpaque(Color color, const TextureRef& texture) {
  if (finalColor(color).a8() != 255) return false;
  if (!texture || texture->empty()) return true;
  // A picture is drawn by its blend mode: only a plain store or a blend of opaque texels replaces.
  SDL_Texture* tex = texture->sdlFor(context_);
  SDL_BlendMode mode = SDL_BLENDMODE_INVALID;
  if (!tex || SDL_GetTextureBlendMode(tex, &mode) != 0) return false;
  return (mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_NONE) && texture->opaque();
}

void Canvas::geometry(SDL_Texture* tex, std::span<const Vec2> points, std::span<const int> indices, Color color,
                      std::span<const Vec2> uvs, double texW, double texH, const SDL_Surface* pixels,
                      bool tiled) {
  if (!sdl() || points.empty() || indices.empty()) return;
  Color c = finalColor(color);
  if (c.a <= 0.0f) return;
  SDL_Color sc = toSdl(c);
  // A picture may come as pixels only, for the software output alone.
  const bool textured = tex || pixels;
  vertices_.resize(points.size());
  std::vector<SDL_Vertex>& verts = vertices_;
  for (size_t i = 0; i < points.size(); ++i) {
    Vec2 p = transform_.apply(points[i]);
    verts[i].position = SDL_FPoint{static_cast<float>(p.x), static_cast<float>(p.y)};
    verts[i].color = sc;
    if (textured && i < uvs.size() && texW > 0 && texH > 0)
      verts[i].tex_coord = SDL_FPoint{static_cast<float>(uvs[i].x / texW), static_cast<float>(uvs[i].y / texH)};
    else
      verts[i].tex_coord = SDL_FPoint{0, 0};
  }
  std::vector<int>& valid = indices_;
  valid.clear();
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    bool ok = true;
    for (size_t k = 0; k < 3; ++k)
      if (indices[i + k] < 0 || size_t(indices[i + k]) >= points.size()) ok = false;
    if (ok) valid.insert(valid.end(), {indices[i], indices[i + 1], indices[i + 2]});
  }
  if (valid.empty()) return;
  ++drawCalls_;
  // An opaque fill replaces what is below it, and a plain store is much cheaper than a blend.
  const bool opaque = !textured && sc.a == 255;
  SDL_BlendMode textureBlend = SDL_BLENDMODE_BLEND;
  if (tex) SDL_GetTextureBlendMode(tex, &textureBlend);
  const bool directOk = !textured || (pixels && pixels->format->format == SDL_PIXELFORMAT_ARGB8888 &&
                                 (textureBlend == SDL_BLENDMODE_BLEND || textureBlend == SDL_BLENDMODE_NONE));
  raster::Target target;
  if (directOk && directTarget(target)) {
    const uint32_t argb = (uint32_t(sc.a) << 24) | (uint32_t(sc.r) << 16) | (uint32_t(sc.g) << 8) | sc.b;
    raster::Source src;
    if (textured && tiled)
      src = {static_cast<const uint32_t*>(pixels->pixels), 0, int(std::lround(texW)), int(std::lround(texH)), true};
    else if (textured)
      src = {static_cast<const uint32_t*>(pixels->pixels), pixels->pitch / 4, pixels->w, pixels->h};
    auto corner = [&](int i) {
      const SDL_Vertex& v = verts[size_t(i)];
      // Texture coordinates in texels, from the same floats SDL would get.
      return raster::Corner{v.position.x, v.position.y, v.tex_coord.x * float(src.width),
                            v.tex_coord.y * float(src.height)};
    };
    const bool blend = textured ? textureBlend == SDL_BLENDMODE_BLEND : !opaque;
    auto bySdl = [&](const int* idx, int count) {
      // Pixels without a texture have no other way to be drawn.
      if (textured && !tex) return;
      SDL_SetRenderDrawBlendMode(sdl(), opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_RenderGeometry(sdl(), tex, verts.data(), int(verts.size()), idx, count);
      SDL_SetRenderDrawBlendMode(sdl(), SDL_BLENDMODE_BLEND);
      SDL_RenderFlush(sdl());
    };
    auto triangle = [&](const int* idx) {
      const raster::Corner a = corner(idx[0]), b = corner(idx[1]), d = corner(idx[2]);
      const bool drawn = textured ? raster::textureTriangle(target, a, b, d, src, argb, blend)
                             : raster::fillTriangle(target, a, b, d, argb, blend);
      // Too far out to draw here: SDL draws it.
      if (!drawn) bySdl(idx, 3);
    };
    // SDL draws two triangles that make an upright rectangle as one rectangle, with edges
    // rounded its own way; such pairs, paired as SDL pairs them, still go to SDL so that thin
    // upright lines keep their width.
    size_t waiting = SIZE_MAX;
    for (size_t t = 0; t < valid.size(); t += 3) {
      if (waiting == SIZE_MAX) {
        waiting = t;
        continue;
      }
      // (Pixels without a texture have no SDL rectangle to go to: they are drawn here.)
      if ((tex || !textured) && formsUprightRectangle(verts, &valid[waiting], &valid[t], textured)) {
        const int pair[6] = {valid[waiting], valid[waiting + 1], valid[waiting + 2], valid[t], valid[t + 1], valid[t + 2]};
        bySdl(pair, 6);
        waiting = SIZE_MAX;
        continue;
      }
      triangle(&valid[waiting]);
      waiting = t;
    }
    if (waiting != SIZE_MAX) triangle(&valid[waiting]);
    return;
  }
  if (textured && !tex) return;
  SDL_SetRenderDrawBlendMode(sdl(), opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(sdl(), tex, verts.data(), int(verts.size()), valid.data(), int(valid.size()));
  if (opaque) SDL_SetRenderDrawBlendMode(sdl(), SDL_BLENDMODE_BLEND);
}

void Canvas::drawTexture(const TextureRef& texture, const Rect& dest, Color color, std::optional<Rect> src,
                         bool flipH, bool flipV) {
  if (!texture || texture->empty() || !sdl()) return;
  SDL_Texture* tex = texture->sdlFor(context_);
  if (!tex) return;
  Color c = finalColor(color);
  if (c.a <= 0.0f) return;
  Rect s = src.value_or(Rect{{0, 0}, {double(texture->width()), double(texture->height())}});

  // Column lengths and orthogonality tell whether the frame is a rotated, scaled rectangle
  // (no shear), which SDL's copy path draws exactly.
  const Affine& t = transform_;
  double colX = std::hypot(t.a, t.b), colY = std::hypot(t.c, t.d);
  bool orthogonal = std::fabs(t.a * t.c + t.b * t.d) < ORTHO_EPSILON * std::max(1.0, colX * colY);
  if (orthogonal && colX > 0 && colY > 0) {
    bool mirrored = t.determinant() < 0;
    // A mirrored frame is drawn as a vertical flip followed by the frame's rotation.
    bool fh = flipH, fv = flipV != mirrored;
    double angle = std::atan2(t.b, t.a);
    Vec2 center = t.apply(dest.center());
    double w = std::fabs(dest.size.x) * colX, h = std::fabs(dest.size.y) * colY;
    if (dest.size.x < 0) fh = !fh;
    if (dest.size.y < 0) fv = !fv;
    SDL_FRect d{static_cast<float>(center.x - w / 2), static_cast<float>(center.y - h / 2), static_cast<float>(w),
                static_cast<float>(h)};
    SDL_Rect sr{static_cast<int>(std::lround(s.position.x)), static_cast<int>(std::lround(s.position.y)),
                static_cast<int>(std::lround(s.size.x)), static_cast<int>(std::lround(s.size.y))};
    SDL_SetTextureColorMod(tex, c.r8(), c.g8(), c.b8());
    SDL_SetTextureAlphaMod(tex, c.a8());
    int flip = (fh ? SDL_FLIP_HORIZONTAL : 0) | (fv ? SDL_FLIP_VERTICAL : 0);
    double degrees = angle * 180.0 / PI;
    if (std::fabs(degrees) < 1e-9 && flip == 0)
      SDL_RenderCopyF(sdl(), tex, &sr, &d);
    else
      SDL_RenderCopyExF(sdl(), tex, &sr, &d, degrees, nullptr, static_cast<SDL_RendererFlip>(flip));
    ++drawCalls_;
    return;
  }
  Vec2 p0 = dest.position, p1 = dest.end();
  Vec2 quad[4] = {p0, {p1.x, p0.y}, p1, {p0.x, p1.y}};
  double u0 = s.position.x, v0 = s.position.y, u1 = s.position.x + s.size.x, v1 = s.position.y + s.size.y;
  if (flipH) std::swap(u0, u1);
  if (flipV) std::swap(v0, v1);
  Vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  geometry(tex, quad, idx, color, uv, texture->width(), texture->height(), texture->surface());
}

bool Canvas::drawCached(const ShapeCache::Key& content, const Rect& bounds, const std::function<void()>& paint) {
  const double scale = transform_.scaleFactor();
  if (!sdl() || scale <= 0 || bounds.size.x <= 0 || bounds.size.y <= 0) {
    paint();
    return false;
  }
  const double step = std::round(std::log2(scale) * ZOOM_STEPS_PER_OCTAVE);
  const double k = std::exp2(step / ZOOM_STEPS_PER_OCTAVE);
  const int w = int(std::ceil(bounds.size.x * k)), h = int(std::ceil(bounds.size.y * k));
  // An output the canvas draws on itself takes the picture from pixels alone, in pieces no larger
  // than a picture may be; elsewhere (opengl, or a software output SDL must draw on, such as a
  // 16-bit window) SDL copies a texture, and a picture too large is not made at all.
  SDL_Rect view{};
  const bool software = directSurface(view) != nullptr;
  const bool tooLarge = software ? size_t(w) * size_t(h) * 4 > MAX_SCENERY_BYTES
                                 : w > MAX_SCENERY_SIDE || h > MAX_SCENERY_SIDE;
  if (tooLarge) {
    paint();
    return false;
  }
  ShapeCache::Key key = content;
  // The last two fields belong to the cache: the zoom step, and the bounds in 1/8 px (and, for
  // a picture in pieces, which piece).
  key[6] = int64_t(step);
  const int64_t boundsKey = (std::llround(bounds.position.x * 8) * 1000003) ^ std::llround(bounds.position.y * 8) ^
                            (std::llround(bounds.size.x * 8) << 20) ^ (std::llround(bounds.size.y * 8) << 40);
  const int across = (w + MAX_SCENERY_SIDE - 1) / MAX_SCENERY_SIDE, down = (h + MAX_SCENERY_SIDE - 1) / MAX_SCENERY_SIDE;
  bool drawn = true;
  for (int row = 0; row < down; ++row)
    for (int col = 0; col < across; ++col) {
      // The piece's corner and size in picture pixels.
      const int px = col * MAX_SCENERY_SIDE, py = row * MAX_SCENERY_SIDE;
      const int pw = std::min(MAX_SCENERY_SIDE, w - px), ph = std::min(MAX_SCENERY_SIDE, h - py);
      key[7] = boundsKey ^ (int64_t(row) << 56) ^ (int64_t(col) << 48);
      drawn = drawPiece(key, bounds.position, k, px, py, pw, ph, software, paint) && drawn;
    }
  return drawn;
}

bool Canvas::drawPiece(const ShapeCache::Key& key, Vec2 origin, double k, int px, int py, int pw, int ph,
                       bool software, const std::function<void()>& paint) {
  SDL_Texture* tex = software ? nullptr : shapes_.find(key, context_);
  SDL_Surface* pixels = software ? shapes_.findPixels(key, context_) : nullptr;
  if (!tex && !pixels) {
    SDL_Texture* made = SDL_CreateTexture(sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pw, ph);
    if (!made) {
      paint();
      return false;
    }
    SDL_Texture* before = SDL_GetRenderTarget(sdl());
    SDL_SetRenderTarget(sdl(), made);
    SDL_SetRenderDrawBlendMode(sdl(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl(), 0, 0, 0, 0);
    SDL_RenderClear(sdl());
    SDL_SetRenderDrawBlendMode(sdl(), SDL_BLENDMODE_BLEND);
    const Affine saved = transform_;
    const Color savedModulate = modulate;
    transform_ = Affine::translation({-double(px), -double(py)}) * Affine::scaling({k, k}) *
                 Affine::translation(Vec2{0, 0} - origin);
    modulate = Color{};
    paint();
    transform_ = saved;
    modulate = savedModulate;
    if (software) {
      // The software output reads the picture itself, in blocks (see raster::TILE), one block a
      // row of this surface; the texture is not kept.
      if (SDL_Surface* rows = pixelCopy(pw, ph)) {
        const int blocks = int(raster::tiledSize(pw, ph) / (raster::TILE * raster::TILE));
        pixels = SDL_CreateRGBSurfaceWithFormat(0, raster::TILE * raster::TILE, blocks, 32, SDL_PIXELFORMAT_ARGB8888);
        if (pixels)
          raster::tilePicture({static_cast<const uint32_t*>(rows->pixels), rows->pitch / 4, pw, ph},
                              static_cast<uint32_t*>(pixels->pixels));
        SDL_FreeSurface(rows);
      }
    }
    SDL_SetRenderTarget(sdl(), before);
    if (software) {
      SDL_DestroyTexture(made);
      if (!pixels) {
        paint();
        return false;
      }
      shapes_.insert(key, nullptr, pw, ph, context_, pixels);
    } else {
      SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
      shapes_.insert(key, made, pw, ph, context_);
      tex = made;
    }
  }
  // One textured quad: no turned copy of the picture is made, whatever the view's turn.
  const Vec2 p0 = origin + Vec2{px / k, py / k}, p1 = origin + Vec2{(px + pw) / k, (py + ph) / k};
  Vec2 quad[4] = {p0, {p1.x, p0.y}, p1, {p0.x, p1.y}};
  Vec2 uv[4] = {{0, 0}, {double(pw), 0}, {double(pw), double(ph)}, {0, double(ph)}};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  if (tex) {
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
  }
  geometry(tex, quad, idx, Color{}, uv, pw, ph, pixels, true);
  return true;
}

void Canvas::drawTextureAt(const TextureRef& texture, Vec2 position, Color color) {
  if (!texture) return;
  drawTexture(texture, Rect{position, {double(texture->width()), double(texture->height())}}, color);
}

void Canvas::drawRect(const Rect& rect, Color color, bool filled, double lineWidth) {
  Vec2 p0 = rect.position, p1 = rect.end();
  Vec2 quad[4] = {p0, {p1.x, p0.y}, p1, {p0.x, p1.y}};
  if (filled) {
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    geometry(nullptr, quad, idx, color, {}, 0, 0);
    return;
  }
  // Keep the outline inside the rectangle so it reads the same at any thickness.
  double h = lineWidth / 2;
  Vec2 inner[4] = {{p0.x + h, p0.y + h}, {p1.x - h, p0.y + h}, {p1.x - h, p1.y - h}, {p0.x + h, p1.y - h}};
  drawPolyline(inner, color, lineWidth, true);
}

namespace {
// The corner points of a rounded rectangle, clockwise from the top-right corner's start; the
// radius may differ across and down (a stretched frame).
std::vector<Vec2> roundedOutline(Vec2 p0, Vec2 p1, Vec2 r, int perCorner) {
  std::vector<Vec2> pts;
  pts.reserve(size_t(perCorner + 1) * 4);
  const Vec2 centers[4] = {{p1.x - r.x, p0.y + r.y}, {p1.x - r.x, p1.y - r.y}, {p0.x + r.x, p1.y - r.y},
                           {p0.x + r.x, p0.y + r.y}};
  for (int corner = 0; corner < 4; ++corner) {
    double start = -PI / 2 + corner * PI / 2;
    for (int i = 0; i <= perCorner; ++i) {
      double a = start + (PI / 2) * i / perCorner;
      pts.push_back(centers[corner] + Vec2{std::cos(a) * r.x, std::sin(a) * r.y});
    }
  }
  return pts;
}
}  // namespace

bool Canvas::drawCachedRoundedRect(const Rect& rect, double r, int perCorner, Color color) {
  const Affine& t = transform_;
  if (!sdl() || !t.isAxisAligned() || t.a <= 0 || t.d <= 0 || rect.size.x <= 0 || rect.size.y <= 0) return false;
  Color c = finalColor(color);
  if (c.a <= 0.0f) return true;
  Vec2 p0 = t.apply(rect.position), p1 = t.apply(rect.end());
  // Whole pixels: the copy lands on the pixel grid, the fill's edges differ by under a pixel.
  const long x0 = std::lround(p0.x), y0 = std::lround(p0.y);
  const long w = std::lround(p1.x) - x0, h = std::lround(p1.y) - y0;
  if (w <= 0 || h <= 0 || w > MAX_CACHED_SIDE || h > MAX_CACHED_SIDE) return false;
  const Vec2 radius{std::min(r * t.a, w / 2.0), std::min(r * t.d, h / 2.0)};
  // The colour is part of the picture: a copy without colour modulation takes SDL's fast path.
  const SDL_Color sc = toSdl(c);
  const int64_t packed = (int64_t(sc.r) << 24) | (int64_t(sc.g) << 16) | (int64_t(sc.b) << 8) | sc.a;
  const ShapeCache::Key key{ROUNDED_RECT_KEY, w, h, std::llround(radius.x * RADIUS_KEY_STEPS),
                            std::llround(radius.y * RADIUS_KEY_STEPS), perCorner, packed, 0};
  SDL_Texture* tex = shapes_.find(key, context_);
  if (!tex) {
    if (!shapes_.admit(key)) return false;
    tex = SDL_CreateTexture(sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, int(w), int(h));
    if (!tex) return false;
    SDL_Texture* before = SDL_GetRenderTarget(sdl());
    SDL_SetRenderTarget(sdl(), tex);
    SDL_SetRenderDrawBlendMode(sdl(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl(), sc.r, sc.g, sc.b, 0);
    SDL_RenderClear(sdl());
    std::vector<Vec2> pts = roundedOutline({0, 0}, {double(w), double(h)}, radius, perCorner);
    std::vector<int> idx = triangulatePolygon(pts);
    std::vector<SDL_Vertex> verts(pts.size());
    for (size_t i = 0; i < pts.size(); ++i)
      verts[i] = {SDL_FPoint{float(pts[i].x), float(pts[i].y)}, sc, SDL_FPoint{0, 0}};
    // Written as is (alpha too): the copy blends it once, as the fill would have.
    SDL_RenderGeometry(sdl(), nullptr, verts.data(), int(verts.size()), idx.data(), int(idx.size()));
    SDL_Surface* pixels = pixelCopy(int(w), int(h));
    SDL_SetRenderTarget(sdl(), before);
    SDL_SetRenderDrawBlendMode(sdl(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    shapes_.insert(key, tex, int(w), int(h), context_, pixels);
  }
  ++drawCalls_;
  raster::Target target;
  if (SDL_Surface* pixels = shapes_.pixelsOf(key); pixels && directTarget(target)) {
    const raster::Source src{static_cast<const uint32_t*>(pixels->pixels), pixels->pitch / 4, pixels->w, pixels->h};
    raster::blendCopy(target, int(x0), int(y0), src, 0, 0, int(w), int(h));
    return true;
  }
  SDL_Rect d{int(x0), int(y0), int(w), int(h)};
  SDL_RenderCopy(sdl(), tex, nullptr, &d);
  return true;
}

void Canvas::drawRoundedRect(const Rect& rect, double radius, Color color) {
  double r = std::clamp(radius, 0.0, std::min(std::fabs(rect.size.x), std::fabs(rect.size.y)) / 2);
  if (r <= 0.0) {
    drawRect(rect, color);
    return;
  }
  int perCorner = std::max(2, segmentsFor(r * transform_.scaleFactor()) / 4);
  // HUD cards and window frames stay put for many frames: copy them instead of filling them.
  if (drawCachedRoundedRect(rect, r, perCorner, color)) return;
  std::vector<Vec2> pts = roundedOutline(rect.position, rect.end(), {r, r}, perCorner);
  drawPolygon(pts, color);
}

void Canvas::drawPolygon(std::span<const Vec2> points, Color color, const TextureRef& texture,
                         std::span<const Vec2> uvs) {
  if (points.size() < 3) return;
  std::vector<int> idx = triangulatePolygon(points);
  drawTriangles(points, idx, color, texture, uvs);
}

void Canvas::drawTriangles(std::span<const Vec2> points, std::span<const int> indices, Color color,
                           const TextureRef& texture, std::span<const Vec2> uvs) {
  SDL_Texture* tex = nullptr;
  double tw = 0, th = 0;
  if (texture && !texture->empty()) {
    tex = texture->sdlFor(context_);
    if (tex) {
      SDL_SetTextureColorMod(tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(tex, 255);
    }
    tw = texture->width();
    th = texture->height();
  }
  geometry(tex, points, indices, color, tex ? uvs : std::span<const Vec2>{}, tw, th,
           tex ? texture->surface() : nullptr);
}

void Canvas::drawPolyline(std::span<const Vec2> input, Color color, double width, bool closed) {
  // Repeated points have no direction; drop them.
  std::vector<Vec2> pts;
  pts.reserve(input.size());
  for (Vec2 p : input)
    if (pts.empty() || (p - pts.back()).lengthSquared() > 1e-12) pts.push_back(p);
  if (closed && pts.size() > 2 && (pts.front() - pts.back()).lengthSquared() <= 1e-12) pts.pop_back();
  if (pts.size() < 2 || width <= 0.0) return;
  size_t n = pts.size();
  double hw = width / 2;
  auto normalOf = [&](size_t i, size_t j) {
    Vec2 d = (pts[j] - pts[i]).normalized();
    return Vec2{-d.y, d.x};
  };
  std::vector<Vec2> verts;
  std::vector<int> idx;
  verts.reserve(n * 2 + 2);
  for (size_t i = 0; i < n; ++i) {
    bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
    Vec2 nPrev = hasPrev ? normalOf((i + n - 1) % n, i) : Vec2{};
    Vec2 nNext = hasNext ? normalOf(i, (i + 1) % n) : Vec2{};
    Vec2 offset;
    if (!hasPrev) offset = nNext * hw;
    else if (!hasNext) offset = nPrev * hw;
    else {
      Vec2 m = nPrev + nNext;
      if (m.lengthSquared() < 1e-12) {
        // The line turns straight back: square it off.
        offset = nNext * hw;
      } else {
        m = m.normalized();
        double cosHalf = std::max(m.dot(nNext), 1.0 / MITER_LIMIT);
        offset = m * (hw / cosHalf);
      }
    }
    verts.push_back(pts[i] + offset);
    verts.push_back(pts[i] - offset);
  }
  size_t segments = closed ? n : n - 1;
  for (size_t s = 0; s < segments; ++s) {
    int a = int(s * 2), b = int(((s + 1) % n) * 2);
    idx.insert(idx.end(), {a, a + 1, b + 1, a, b + 1, b});
  }
  geometry(nullptr, verts, idx, color, {}, 0, 0);
}

void Canvas::drawLine(Vec2 from, Vec2 to, Color color, double width) {
  Vec2 pts[2] = {from, to};
  drawPolyline(pts, color, width, false);
}

void Canvas::drawCircle(Vec2 center, double radius, Color color, bool filled, double lineWidth) {
  if (radius <= 0.0) return;
  int n = segmentsFor(radius * transform_.scaleFactor());
  std::vector<Vec2> pts(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    double a = 2.0 * PI * i / n;
    pts[size_t(i)] = center + Vec2{std::cos(a), std::sin(a)} * radius;
  }
  if (filled) {
    std::vector<int> idx;
    for (int i = 1; i + 1 < n; ++i) idx.insert(idx.end(), {0, i, i + 1});
    geometry(nullptr, pts, idx, color, {}, 0, 0);
  } else {
    drawPolyline(pts, color, lineWidth, true);
  }
}

void Canvas::drawNinePatch(const TextureRef& texture, const Rect& dest, const NinePatchMargins& m, Color color,
                           bool drawCenter) {
  if (!texture || texture->empty()) return;
  double tw = texture->width(), th = texture->height();
  double sl = std::clamp(m.left, 0.0, tw), sr = std::clamp(m.right, 0.0, tw - sl);
  double st = std::clamp(m.top, 0.0, th), sb = std::clamp(m.bottom, 0.0, th - st);
  // Borders shrink together when the destination is smaller than both of them.
  double kx = sl + sr > dest.size.x && sl + sr > 0 ? dest.size.x / (sl + sr) : 1.0;
  double ky = st + sb > dest.size.y && st + sb > 0 ? dest.size.y / (st + sb) : 1.0;
  double dl = sl * kx, dr = sr * kx, dt = st * ky, db = sb * ky;
  const double sx[4] = {0, sl, tw - sr, tw};
  const double sy[4] = {0, st, th - sb, th};
  const double dx[4] = {dest.position.x, dest.position.x + dl, dest.end().x - dr, dest.end().x};
  const double dy[4] = {dest.position.y, dest.position.y + dt, dest.end().y - db, dest.end().y};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1 && !drawCenter) continue;
      Rect s{{sx[col], sy[row]}, {sx[col + 1] - sx[col], sy[row + 1] - sy[row]}};
      Rect d{{dx[col], dy[row]}, {dx[col + 1] - dx[col], dy[row + 1] - dy[row]}};
      if (s.size.x <= 0 || s.size.y <= 0 || d.size.x <= 0 || d.size.y <= 0) continue;
      drawTexture(texture, d, color, s);
    }
  }
}

void Canvas::drawText(const std::string& text, Vec2 position, double size, Color color, FontFace face) {
  if (text.empty() || size <= 0.0) return;
  double scale = transform_.scaleFactor();
  if (scale <= 0.0) return;
  TextureRef tex = TextCache::get().line(text, size * scale, face);
  if (!tex) return;
  drawTexture(tex, Rect{position, {tex->width() / scale, tex->height() / scale}}, color);
}

Vec2 Canvas::measureText(const std::string& text, double size, FontFace face) {
  return FontLibrary::get().measure(text, size, face);
}

}  // namespace engine
