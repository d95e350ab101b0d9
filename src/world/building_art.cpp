/*
 * Paints two small pictures pixel by pixel into SDL surfaces and turns them into textures. Each is
 * built on the first request and kept in a function-local static, so later calls share the same
 * texture.
 */
#include "world/building_art.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/texture_cache.h"

namespace world {
namespace {

constexpr int ROOF_SIZE = 64;
constexpr int ROOF_BORDER = 16;
constexpr int RIM = 3;
constexpr int GLOW_SIZE = 128;

uint32_t argb(int r, int g, int b, int a = 255) {
  return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
         static_cast<uint32_t>(b);
}

// Returns null when SDL cannot create the surface; the callers check for it before writing pixels.
SDL_Surface* newSurface(int w, int h) {
  return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
}

uint32_t* row(SDL_Surface* s, int y) {
  // The pitch is in bytes, so the offset is added before the cast to 32-bit pixels.
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
}

// The roof's colour at one pixel: rim, parapet (lit from the top left) or roof.
uint32_t roofPixel(int x, int y) {
  // Distance to the nearest side picks the band: 0 to 2 rim, 3 to 11 parapet, 12 to 14 shadow, 15
  // and up roof. Pixel (5, 20) has distance 5 and lies nearer the left, so it is lit parapet.
  const int edge = std::min({x, y, ROOF_SIZE - 1 - x, ROOF_SIZE - 1 - y});
  if (edge < RIM) return argb(0x2a, 0x2c, 0x31);
  if (edge < ROOF_BORDER - 4) {
    // Parapet top: lighter on the sides that face the light.
    const bool lit = (x < ROOF_SIZE / 2 && x <= y) || (y < ROOF_SIZE / 2 && y < x);
    return lit ? argb(0xb9, 0xbd, 0xc4) : argb(0x98, 0x9c, 0xa4);
  }
  if (edge < ROOF_BORDER - 1) {
    // The parapet's inner face throws a shadow onto the roof on its lit side.
    return argb(0x55, 0x59, 0x60);
  }
  return argb(0x7c, 0x81, 0x8a);
}

}  // namespace

engine::TextureRef stockBuildingTexture() {
  static engine::TextureRef tex = [] {
    SDL_Surface* s = newSurface(ROOF_SIZE, ROOF_SIZE);
    // The empty reference is kept as well, so a failed creation is not tried again.
    if (!s) return engine::TextureRef{};
    for (int y = 0; y < ROOF_SIZE; ++y)
      for (int x = 0; x < ROOF_SIZE; ++x) row(s, y)[x] = roofPixel(x, y);
    return engine::TextureCache::fromSurface(s);
  }();
  return tex;
}

engine::NinePatchMargins stockBuildingMargins() {
  // 16 px holds the whole 15 px frame, so stretching touches plain roof only.
  return {ROOF_BORDER, ROOF_BORDER, ROOF_BORDER, ROOF_BORDER};
}

engine::TextureRef glowTexture() {
  static engine::TextureRef tex = [] {
    SDL_Surface* s = newSurface(GLOW_SIZE, GLOW_SIZE);
    if (!s) return engine::TextureRef{};
    const double r = GLOW_SIZE / 2.0;
    for (int y = 0; y < GLOW_SIZE; ++y)
      for (int x = 0; x < GLOW_SIZE; ++x) {
        const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
        // Corners lie farther out than the radius; the clamp makes them fully transparent.
        // Squaring softens the fall: halfway out, 0.25 * 255 rounds to alpha 64.
        const double k = std::clamp(1.0 - d, 0.0, 1.0);
        row(s, y)[x] = argb(255, 255, 255, static_cast<int>(std::lround(k * k * 255.0)));
      }
    return engine::TextureCache::fromSurface(s);
  }();
  return tex;
}

}  // namespace world
