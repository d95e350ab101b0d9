// Loads pictures once per path and hands out shared textures; also keeps tinted copies.
// One cache serves the program; clear() releases everything (at shutdown, or between tests).
#pragma once

#include <map>
#include <string>

#include "engine/texture.h"
#include "engine/tint.h"

namespace engine {

class TextureCache {
 public:
  static TextureCache& get();

  // Relative paths are looked up under this folder (the resource root).
  void setRoot(std::string root) { root_ = std::move(root); }
  const std::string& root() const { return root_; }

  // The picture at `path` (PNG or anything SDL_image reads). Null when it cannot be read;
  // the failure is logged once per path.
  TextureRef load(const std::string& path);
  // A copy of `source` with the tint applied, cached per texture and tint (values are rounded
  // to thousandths). An identity tint, or a null source, gives back `source` itself.
  TextureRef tinted(const TextureRef& source, const Tint& tint);
  // Wraps a generated surface (takes ownership); not cached by path.
  static TextureRef fromSurface(SDL_Surface* surface);

  // Drops every cached texture (textures still held elsewhere stay valid).
  void clear();
  size_t size() const { return byPath_.size(); }

 private:
  std::string root_;
  std::map<std::string, TextureRef> byPath_;
  std::map<std::string, bool> failed_;
};

}  // namespace engine
