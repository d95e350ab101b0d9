/*
 * Keeps finished shapes as textures or surfaces under a key, so a repeated shape can be copied
 * instead of filled again. After a failed lookup, admit says whether a picture may be made, and
 * insert takes ownership of it. Lookups stamp entries with the frame counter, which endFrame
 * advances before freeing by age and then by size.
 */
#include "engine/shape_cache.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/texture.h"

namespace engine {

ShapeCache::~ShapeCache() { release(); }

void ShapeCache::drop(std::map<Key, Entry>::iterator it) {
  // Textures of a renderer that is gone were freed with it.
  if (it->second.texture && !context_.expired()) SDL_DestroyTexture(it->second.texture);
  if (it->second.pixels) SDL_FreeSurface(it->second.pixels);
  bytes_ -= it->second.bytes;
  entries_.erase(it);
}

void ShapeCache::release() {
  while (!entries_.empty()) drop(entries_.begin());
  sightings_.clear();
  context_.reset();
}

ShapeCache::Entry* ShapeCache::use(const Key& key, const std::shared_ptr<RenderContext>& context) {
  // Pictures belong to one renderer: another one starts the cache afresh.
  if (context_.lock() != context) {
    // Must run before the new context is stored: drop checks the old one to decide whether
    // textures still need destroying.
    release();
    context_ = context;
    return nullptr;
  }
  auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  it->second.lastUse = frame_;
  return &it->second;
}

SDL_Texture* ShapeCache::find(const Key& key, const std::shared_ptr<RenderContext>& context) {
  Entry* e = use(key, context);
  return e ? e->texture : nullptr;
}

SDL_Surface* ShapeCache::pixelsOf(const Key& key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : it->second.pixels;
}

SDL_Surface* ShapeCache::findPixels(const Key& key, const std::shared_ptr<RenderContext>& context) {
  Entry* e = use(key, context);
  return e ? e->pixels : nullptr;
}

void ShapeCache::insert(const Key& key, SDL_Texture* texture, int w, int h,
                        const std::shared_ptr<RenderContext>& context, SDL_Surface* pixels) {
  if (!texture && !pixels) return;
  if (context_.lock() != context) {
    release();
    context_ = context;
  }
  if (auto it = entries_.find(key); it != entries_.end()) drop(it);
  // Negative sides count as 0; 100 x 50 with both texture and pixels gives 100 * 50 * 4 * 2 =
  // 40000 bytes.
  const size_t bytes = size_t(std::max(w, 0)) * size_t(std::max(h, 0)) * 4 * (pixels && texture ? 2 : 1);
  entries_[key] = {texture, pixels, bytes, frame_};
  bytes_ += bytes;
}

bool ShapeCache::admit(const Key& key) {
  auto [it, fresh] = sightings_.try_emplace(key, frame_);
  // A key first asked for in frame 7 may pass in 8; if the quota refuses it there, it is stamped 8
  // and may pass in 9.
  if (fresh || it->second == frame_ || admitted_ >= ADMITTED_PER_FRAME) {
    it->second = frame_;
    return false;
  }
  sightings_.erase(it);
  ++admitted_;
  return true;
}

void ShapeCache::endFrame() {
  ++frame_;
  admitted_ = 0;
  // A sighting counts for the next frame only.
  std::erase_if(sightings_, [this](const auto& s) { return frame_ - s.second > 1; });
  // An entry last used in frame 10 goes when the counter reaches 131.
  for (auto it = entries_.begin(); it != entries_.end();) {
    auto next = std::next(it);
    if (frame_ - it->second.lastUse > KEEP_FRAMES) drop(it);
    it = next;
  }
  if (bytes_ <= BUDGET_BYTES) return;
  // Keys are copied out because drop erases from the map being ranked.
  std::vector<std::pair<uint64_t, Key>> byAge;
  byAge.reserve(entries_.size());
  for (const auto& [k, e] : entries_) byAge.emplace_back(e.lastUse, k);
  std::sort(byAge.begin(), byAge.end());
  for (const auto& [use, k] : byAge) {
    if (bytes_ <= BUDGET_BYTES) break;
    drop(entries_.find(k));
  }
}

}  // namespace engine
