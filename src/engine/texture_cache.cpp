/*
 * Loads pictures by path and remembers both results, so a path that failed is not read again until
 * clear. Tinted copies live in the source texture's own map instead, so that map goes when the
 * source does and clear needs no separate step for it.
 */
#include "engine/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <unordered_map>

#include "engine/log.h"

namespace engine {
namespace {
constexpr double TINT_KEY_STEPS = 1000.0;

// Tints closer than the rounding share one copy: 0.1231 and 0.1234 both give 123.
int tintKey(double v) { return static_cast<int>(std::lround(v * TINT_KEY_STEPS)); }
}  // namespace

TextureCache& TextureCache::get() {
  static TextureCache instance;
  return instance;
}

TextureRef TextureCache::load(const std::string& path) {
  if (auto it = byPath_.find(path); it != byPath_.end()) return it->second;
  if (failed_.count(path)) return nullptr;
  std::string full = path;
  // Only the file name gets the root. The maps are keyed by the path as given, so a picture
  // already loaded is still returned after the root changes.
  if (!path.empty() && path[0] != '/' && !root_.empty()) full = root_ + "/" + path;
  SDL_Surface* surface = IMG_Load(full.c_str());
  if (!surface) {
    log::warning("texture: cannot load " + full + ": " + IMG_GetError());
    failed_[path] = true;
    return nullptr;
  }
  auto tex = std::make_shared<Texture>(surface, full);
  if (tex->empty()) {
    failed_[path] = true;
    return nullptr;
  }
  byPath_[path] = tex;
  return tex;
}

TextureRef TextureCache::fromSurface(SDL_Surface* surface) {
  if (!surface) return nullptr;
  auto tex = std::make_shared<Texture>(surface);
  return tex->empty() ? nullptr : tex;
}

TextureRef TextureCache::tinted(const TextureRef& source, const Tint& tint) {
  if (!source || source->empty() || tint.isIdentity()) return source;
  auto key = std::make_tuple(tintKey(tint.hue), tintKey(tint.sat), tintKey(tint.bri));
  if (auto it = source->tints_.find(key); it != source->tints_.end()) return it->second;

  SDL_Surface* src = source->surface();
  // The source is already in this format; converting gives a separate surface to write on, leaving
  // the source's pixels untouched.
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!copy) {
    log::warning(std::string("texture: cannot tint ") + source->path() + ": " + SDL_GetError());
    // Nothing is stored, so the next call tries again; meanwhile the picture is drawn untinted.
    return source;
  }
  // Same colours tint the same way: pictures have few distinct ones, so remember them.
  std::unordered_map<uint32_t, uint32_t> seen;
  SDL_LockSurface(copy);
  for (int y = 0; y < copy->h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(copy->pixels) + y * copy->pitch);
    for (int x = 0; x < copy->w; ++x) {
      uint32_t px = row[x];
      uint32_t a = px & 0xff000000u;
      if (a == 0) continue;
      // Alpha stays out of the key: 0x80ff0000 and 0xffff0000 share one tinted colour, and each
      // pixel gets its own alpha back below.
      uint32_t rgb = px & 0x00ffffffu;
      auto it = seen.find(rgb);
      if (it == seen.end()) {
        Color c{((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f};
        Color t = applyTint(c, tint);
        uint32_t out = (uint32_t(t.r8()) << 16) | (uint32_t(t.g8()) << 8) | uint32_t(t.b8());
        it = seen.emplace(rgb, out).first;
      }
      row[x] = a | it->second;
    }
  }
  SDL_UnlockSurface(copy);
  auto tex = std::make_shared<Texture>(copy, source->path());
  source->tints_[key] = tex;
  return tex;
}

void TextureCache::clear() {
  byPath_.clear();
  failed_.clear();
}

}  // namespace engine
