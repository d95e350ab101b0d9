// A picture held as a CPU surface and uploaded lazily to whichever renderer draws it, so
// pictures load (and report their size) without a renderer and survive renderer rebuilds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

class Texture;
using TextureRef = std::shared_ptr<Texture>;

// The renderer a texture was uploaded to; it dies with the renderer, which frees its textures.
struct RenderContext {
  SDL_Renderer* renderer = nullptr;
  // What a software renderer draws into, when the drawing code may also write it directly.
  SDL_Surface* softwareOutput = nullptr;
};

class Texture {
 public:
  // Takes ownership of the surface (converted to 32-bit ARGB). Null gives an empty texture.
  explicit Texture(SDL_Surface* surface, std::string path = {});
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // In pixels; 0 for an empty texture.
  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return surface_ == nullptr; }
  // Unique for the life of the program, unlike the address (a key for pictures made from it).
  uint64_t id() const { return id_; }
  // The file it came from ("" for generated ones).
  const std::string& path() const { return path_; }
  // The pixels (ARGB8888); null for an empty texture.
  SDL_Surface* surface() const { return surface_; }
  // Every pixel at full alpha (looked at once, again after invalidate); false when empty.
  bool opaque() const;

  // The GPU copy for this renderer, uploaded on first use; null on failure (logged once).
  SDL_Texture* sdlFor(const std::shared_ptr<RenderContext>& context);
  // Marks the pixels changed so the next draw uploads them again.
  void invalidate();

 private:
  friend class TextureCache;
  SDL_Surface* surface_ = nullptr;
  std::string path_;
  uint64_t id_ = 0;
  int width_ = 0;
  int height_ = 0;
  SDL_Texture* uploaded_ = nullptr;
  std::weak_ptr<RenderContext> uploadedFor_;
  bool uploadFailed_ = false;
  // opaque(): unknown (-1), no (0) or yes (1).
  mutable int opaque_ = -1;
  // Tinted copies, keyed by (hue, sat, bri) in thousandths; see TextureCache::tinted.
  std::map<std::tuple<int, int, int>, TextureRef> tints_;
};

}  // namespace engine
