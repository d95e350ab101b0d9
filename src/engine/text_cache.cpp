/*
 * Looks a line up by face, pixel size and text, and renders it only on a miss. The map holds the
 * textures and the list their order of use; each entry keeps an iterator to its own list node, so
 * both must gain and lose keys together.
 */
#include "engine/text_cache.h"

#include <SDL_ttf.h>

#include "engine/log.h"

namespace engine {

TextCache& TextCache::get() {
  static TextCache instance;
  return instance;
}

TextureRef TextCache::line(const std::string& text, double pixelSize, FontFace face) {
  if (text.empty()) return nullptr;
  Key key{static_cast<int>(face), fontPixelSize(pixelSize), text};
  if (auto it = entries_.find(key); it != entries_.end()) {
    ++hits_;
    // Splicing moves the node without invalidating the iterator the entry holds.
    order_.splice(order_.begin(), order_, it->second.order);
    return it->second.texture;
  }
  TTF_Font* font = FontLibrary::get().font(face, pixelSize);
  if (!font) return nullptr;
  ++misses_;
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surface) {
    log::warning(std::string("fonts: cannot render text: ") + TTF_GetError());
    return nullptr;
  }
  auto tex = std::make_shared<Texture>(surface);
  order_.push_front(key);
  entries_[key] = Entry{tex, order_.begin()};
  while (entries_.size() > capacity_ && !order_.empty()) {
    // The map goes first, since the key is read from the node that pop_back destroys.
    entries_.erase(order_.back());
    order_.pop_back();
  }
  return tex;
}

void TextCache::setCapacity(size_t capacity) {
  capacity_ = capacity > 0 ? capacity : 1;
  while (entries_.size() > capacity_) {
    entries_.erase(order_.back());
    order_.pop_back();
  }
}

void TextCache::clear() {
  entries_.clear();
  order_.clear();
  hits_ = misses_ = 0;
}

}  // namespace engine
