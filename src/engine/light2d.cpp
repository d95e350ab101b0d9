/*
 * Puts lights in their group and builds the shared fallback picture on first use; a failed surface
 * leaves a null texture for good.
 */
#include "engine/light2d.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/texture_cache.h"

namespace engine {
namespace {
constexpr int DEFAULT_LIGHT_SIZE = 128;
}

void Light2D::enterTree() { addToGroup(GROUP); }

TextureRef Light2D::defaultTexture() {
  static TextureRef tex = [] {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, DEFAULT_LIGHT_SIZE, DEFAULT_LIGHT_SIZE, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return TextureRef{};
    double r = DEFAULT_LIGHT_SIZE / 2.0;
    for (int y = 0; y < s->h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) {
        // Distance from the centre in radii, taken at pixel middles. Past 1, as in the corners, k
        // clamps to 0 and the pixel is transparent; at 0.5 the curve gives 0.5, alpha 128.
        double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
        double k = std::clamp(1.0 - d, 0.0, 1.0);
        // Smooth falloff: bright middle, soft edge.
        auto a = static_cast<uint32_t>(std::lround(k * k * (3 - 2 * k) * 255.0));
        row[x] = (a << 24) | 0x00ffffffu;
      }
    }
    return TextureCache::fromSurface(s);
  }();
  return tex;
}

}  // namespace engine
