// Rendered lines of text, kept as white textures (colour comes from modulate) and bounded
// by a least-recently-used limit so changing labels (the clock) do not pile up.
#pragma once

#include <list>
#include <map>
#include <string>
#include <tuple>

#include "engine/font_library.h"
#include "engine/texture.h"

namespace engine {

class TextCache {
 public:
  // At most this many rendered lines are kept.
  static constexpr size_t DEFAULT_CAPACITY = 256;

  static TextCache& get();

  // One line of UTF-8 text rendered white at this pixel size; null for empty text or a
  // missing font.
  TextureRef line(const std::string& text, double pixelSize, FontFace face = FontFace::Regular);

  void setCapacity(size_t capacity);
  size_t size() const { return entries_.size(); }
  // Lookups answered from the cache, and lines rendered, since the last clear().
  size_t hits() const { return hits_; }
  size_t misses() const { return misses_; }
  void clear();

 private:
  using Key = std::tuple<int, int, std::string>;
  struct Entry {
    TextureRef texture;
    std::list<Key>::iterator order;
  };
  std::map<Key, Entry> entries_;
  // Most recently used first.
  std::list<Key> order_;
  size_t capacity_ = DEFAULT_CAPACITY;
  size_t hits_ = 0;
  size_t misses_ = 0;
};

}  // namespace engine
