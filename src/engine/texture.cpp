/*
 * Keeps the pixels on the CPU as ARGB8888 and makes a renderer's copy when sdlFor first needs one.
 * The upload is tied to a weak reference to its RenderContext, which tells whether the handle may
 * still be destroyed here. invalidate drops the upload, the failure mark and the opacity answer,
 * so they are worked out anew.
 */
#include "engine/texture.h"

#include <SDL.h>

#include "engine/log.h"

namespace engine {

namespace {
uint64_t nextTextureId() {
  static uint64_t next = 0;
  return ++next;
}
}  // namespace

Texture::Texture(SDL_Surface* surface, std::string path) : path_(std::move(path)), id_(nextTextureId()) {
  if (!surface) return;
  // Conversion makes a second surface, so the one passed in is freed; a surface already in the
  // right format is adopted as it is.
  if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    surface_ = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
  } else {
    surface_ = surface;
  }
  if (!surface_) {
    log::warning("texture: cannot convert " + path_ + ": " + SDL_GetError());
    return;
  }
  width_ = surface_->w;
  height_ = surface_->h;
}

Texture::~Texture() {
  // A renderer that went first has freed the upload already.
  if (uploaded_ && !uploadedFor_.expired()) SDL_DestroyTexture(uploaded_);
  if (surface_) SDL_FreeSurface(surface_);
}

void Texture::invalidate() {
  // Pictures made from the old pixels are keyed by the old id and age out of their caches.
  id_ = nextTextureId();
  if (uploaded_ && !uploadedFor_.expired()) SDL_DestroyTexture(uploaded_);
  uploaded_ = nullptr;
  uploadedFor_.reset();
  uploadFailed_ = false;
  opaque_ = -1;
}

bool Texture::opaque() const {
  if (opaque_ < 0) {
    // Stored before the scan, so a missing surface, or one that needs locking, counts as not
    // opaque and is not examined again.
    opaque_ = 0;
    if (surface_ && !SDL_MUSTLOCK(surface_)) {
      bool all = true;
      for (int y = 0; y < surface_->h && all; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch);
        for (int x = 0; x < surface_->w; ++x) all = all && (row[x] >> 24) == 0xffu;
      }
      opaque_ = all ? 1 : 0;
    }
  }
  return opaque_ == 1;
}

SDL_Texture* Texture::sdlFor(const std::shared_ptr<RenderContext>& context) {
  if (!surface_ || !context || !context->renderer) return nullptr;
  auto current = uploadedFor_.lock();
  if (uploaded_ && current == context) return uploaded_;
  if (uploaded_ && current) SDL_DestroyTexture(uploaded_);
  uploaded_ = nullptr;
  // A failed upload is not retried for the same context, which keeps the warning from repeating at
  // every draw; another context gets its own try.
  if (uploadFailed_ && current == context) return nullptr;
  uploadedFor_ = context;
  uploaded_ = SDL_CreateTextureFromSurface(context->renderer, surface_);
  if (!uploaded_) {
    uploadFailed_ = true;
    log::warning("texture: upload failed for " + (path_.empty() ? std::string("generated picture") : path_) + ": " +
              SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(uploaded_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(uploaded_, SDL_ScaleModeLinear);
  return uploaded_;
}

}  // namespace engine
