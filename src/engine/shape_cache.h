// Pictures the canvas made once and draws again while they are in use (rounded cards,
// transformed light pictures): filling the same shape every frame costs far more than copying it.
// Entries unused for a while are freed, and the whole cache stays under a byte budget.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

struct SDL_Texture;
struct SDL_Surface;

namespace engine {

struct RenderContext;

class ShapeCache {
 public:
  // What a picture was made from; the first field names the kind of shape.
  using Key = std::array<int64_t, 8>;
  // Frames an unused entry is kept.
  static constexpr uint64_t KEEP_FRAMES = 120;
  // Bytes of pictures kept at most (4 bytes a pixel); the least recently used go first.
  static constexpr size_t BUDGET_BYTES = 10u << 20;

  ShapeCache() = default;
  ~ShapeCache();
  ShapeCache(const ShapeCache&) = delete;
  ShapeCache& operator=(const ShapeCache&) = delete;

  // The picture made for `key` on this context, or null; marks it used this frame.
  SDL_Texture* find(const Key& key, const std::shared_ptr<RenderContext>& context);
  // Keeps a picture of w x h pixels (the cache frees it), and optionally a copy of its pixels for
  // drawing code that writes a software renderer's output itself (freed with it, counted too);
  // either may be null, not both.
  void insert(const Key& key, SDL_Texture* texture, int w, int h, const std::shared_ptr<RenderContext>& context,
              SDL_Surface* pixels = nullptr);
  // The pixel copy kept with the picture of `key`, or null; does not mark it used.
  SDL_Surface* pixelsOf(const Key& key) const;
  // A picture kept as pixels alone (texture null in insert), for a software output: its pixels
  // or null; marks it used this frame.
  SDL_Surface* findPixels(const Key& key, const std::shared_ptr<RenderContext>& context);
  // Whether a picture for `key` may be made now; otherwise the caller fills the shape itself.
  // A shape becomes a picture only when it is asked for again in the next frame, and a few a
  // frame: a fading card's colour changes every frame (a picture a frame, each used once), and
  // a window's worth of new cards made at once stalls a frame, the first one above all.
  bool admit(const Key& key);
  // New pictures `admit` lets through in one frame.
  static constexpr int ADMITTED_PER_FRAME = 4;
  // Frees what went unused too long or lies over the budget.
  void endFrame();
  // Frees everything (before the renderer goes).
  void release();

  size_t size() const { return entries_.size(); }
  size_t bytes() const { return bytes_; }

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    SDL_Surface* pixels = nullptr;
    size_t bytes = 0;
    uint64_t lastUse = 0;
  };
  // The entry of `key` on this context, marked used this frame, or null.
  Entry* use(const Key& key, const std::shared_ptr<RenderContext>& context);
  void drop(std::map<Key, Entry>::iterator it);

  std::map<Key, Entry> entries_;
  // Shapes asked for without a picture, and the frame they were last asked for in.
  std::map<Key, uint64_t> sightings_;
  int admitted_ = 0;
  std::weak_ptr<RenderContext> context_;
  size_t bytes_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace engine
