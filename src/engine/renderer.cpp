/*
 * Sets up SDL drawing for a window or an in-memory surface, runs each frame through one Canvas and
 * reads pixels back. The factories start from an empty Renderer, fill it step by step and return
 * null on failure, leaving the destructor to release whatever was already made. The SDL renderer
 * is reached through a shared context, and caches and light-map targets must be released before
 * that renderer is destroyed. A frame is drawScene, then any screenshot or pixel read, then
 * present.
 */
#include "engine/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/log.h"
#include "engine/scene_tree.h"

namespace engine {

// Takes over the SDL renderer by storing it in the context, from where the destructor destroys it.
// Null is refused before anything changes, so callers can pass on the result of SDL_CreateRenderer
// unchecked.
bool Renderer::makeCanvas(SDL_Renderer* renderer) {
  if (!renderer) return false;
  context_->renderer = renderer;
  canvas_ = std::make_unique<Canvas>(context_);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  // Stays false when headless: there resizeHeadless sets the output surface once, while a software
  // window needs it fetched every frame in drawScene.
  softwareWindow_ = window_ && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  return true;
}

std::unique_ptr<Renderer> Renderer::openWindow(const std::string& title, int width, int height) {
  std::unique_ptr<Renderer> r(new Renderer());
  // Video is started only if it is not running yet; ownsVideo_ then makes the destructor stop it,
  // and otherwise it is left to whoever started it.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      log::error(std::string("renderer: cannot start video: ") + SDL_GetError());
      return nullptr;
    }
    r->ownsVideo_ = true;
  }
  // SDL reads this hint as each texture is created, so it has to be set before the first one.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  r->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!r->window_) {
    log::error(std::string("renderer: cannot open the window: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* sdl =
      SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (!sdl) sdl = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!r->makeCanvas(sdl)) {
    log::error(std::string("renderer: cannot make a renderer: ") + SDL_GetError());
    return nullptr;
  }
  return r;
}

std::unique_ptr<Renderer> Renderer::fromWindow(SDL_Window* window) {
  if (!window) return nullptr;
  std::unique_ptr<Renderer> r(new Renderer());
  r->window_ = window;
  // Cleared before any failure can return, or the destructor would close the caller's window.
  r->ownsWindow_ = false;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // The software renderer draws into the window's surface. Left on, this hint makes SDL show
  // that surface through a hidden OpenGL renderer: a copy each frame and about 100 MB more.
  // It must be set before the window's surface is first made.
  auto plainFramebuffer = [] { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); };
  // A driver named by this hint wins over the flags passed below, so the first SDL_CreateRenderer
  // may already give the software one; waiting for the fallback would set the framebuffer hint too
  // late.
  const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (chosen && SDL_strcasecmp(chosen, "software") == 0) plainFramebuffer();
  SDL_Renderer* sdl =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (!sdl) {
    plainFramebuffer();
    sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!r->makeCanvas(sdl)) {
    log::error(std::string("renderer: cannot make a renderer: ") + SDL_GetError());
    return nullptr;
  }
  return r;
}

std::unique_ptr<Renderer> Renderer::headless(int width, int height) {
  std::unique_ptr<Renderer> r(new Renderer());
  if (!r->resizeHeadless(width, height)) return nullptr;
  return r;
}

// Makes the new surface and renderer before touching the old ones, so a failure keeps the current
// output and its content. The first call, from headless, finds nothing old to release.
bool Renderer::resizeHeadless(int width, int height) {
  if (window_) return false;
  if (width <= 0 || height <= 0) {
    log::error("renderer: bad headless size " + std::to_string(width) + "x" + std::to_string(height));
    return false;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    log::error(std::string("renderer: cannot make the headless surface: ") + SDL_GetError());
    return false;
  }
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  if (!sdl) {
    log::error(std::string("renderer: cannot make the software renderer: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return false;
  }
  // Textures of the old renderer re-upload on their next draw.
  drawer_.releaseTargets();
  if (canvas_) canvas_->releaseCaches();
  // The old renderer draws into surface_, so it goes before the surface does.
  if (context_->renderer) SDL_DestroyRenderer(context_->renderer);
  if (surface_) SDL_FreeSurface(surface_);
  context_ = std::make_shared<RenderContext>();
  surface_ = surface;
  makeCanvas(sdl);
  // Lets the light pass multiply straight into the surface's pixels.
  context_->softwareOutput = surface_;
  return true;
}

Renderer::~Renderer() {
  drawer_.releaseTargets();
  if (canvas_) canvas_->releaseCaches();
  canvas_.reset();
  // Kept aside because the context is dropped before the renderer is destroyed.
  SDL_Renderer* sdl = context_->renderer;
  // Textures still held elsewhere see their renderer gone and skip freeing.
  context_.reset();
  if (sdl) SDL_DestroyRenderer(sdl);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_ && ownsWindow_) SDL_DestroyWindow(window_);
  if (ownsVideo_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Nothing else of SDL running: let it free its remaining state too.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
}

// Counts real pixels, which on a high-DPI display can exceed the window's size; 0 x 0 without a
// renderer.
Vec2 Renderer::outputSize() const {
  int w = 0, h = 0;
  if (sdl()) SDL_GetRendererOutputSize(sdl(), &w, &h);
  return {double(w), double(h)};
}

std::string Renderer::driverName() const {
  if (!window_) return "software";
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(sdl(), &info) != 0 || !info.name) return "unknown";
  return info.name;
}

void Renderer::clear() {
  SDL_SetRenderTarget(sdl(), nullptr);
  SDL_SetRenderDrawBlendMode(sdl(), SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl(), clearColor.r8(), clearColor.g8(), clearColor.b8(), clearColor.a8());
  SDL_RenderClear(sdl());
  SDL_SetRenderDrawBlendMode(sdl(), SDL_BLENDMODE_BLEND);
}

void Renderer::drawScene(SceneTree& tree) {
  // A software renderer on a window draws into the window's surface, which a resize replaces.
  if (window_ && softwareWindow_) context_->softwareOutput = SDL_GetWindowSurface(window_);
  SDL_SetRenderTarget(sdl(), nullptr);
  canvas_->resetStats();
  // The drawer clears the frame unless opaque ground paints all of it anyway.
  drawer_.draw(tree, *canvas_, outputSize(), clearColor);
  canvas_->endFrame();
}

void Renderer::present() {
  if (window_) SDL_RenderPresent(sdl());
}

bool Renderer::screenshot(const std::string& path) {
  Vec2 size = outputSize();
  int w = int(size.x), h = int(size.y);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) {
    log::error(std::string("renderer: cannot take a screenshot: ") + SDL_GetError());
    return false;
  }
  bool ok = SDL_RenderReadPixels(sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
  if (ok) {
    // The picture is what the player saw: opaque.
    SDL_SetSurfaceBlendMode(shot, SDL_BLENDMODE_NONE);
    for (int y = 0; y < h; ++y) {
      // Rows start pitch bytes apart, which can be more than w * 4. Alpha is the top byte, so
      // 0x40336699 becomes 0xff336699.
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(shot->pixels) + y * shot->pitch);
      for (int x = 0; x < w; ++x) row[x] |= 0xff000000u;
    }
    ok = IMG_SavePNG(shot, path.c_str()) == 0;
  }
  if (!ok) log::error("renderer: cannot save the screenshot " + path + ": " + SDL_GetError());
  SDL_FreeSurface(shot);
  return ok;
}

Color Renderer::pixel(int x, int y) {
  Vec2 size = outputSize();
  if (x < 0 || y < 0 || x >= size.x || y >= size.y) return {0, 0, 0, 1};
  uint32_t px = 0;
  SDL_Rect r{x, y, 1, 1};
  if (SDL_RenderReadPixels(sdl(), &r, SDL_PIXELFORMAT_ARGB8888, &px, 4) != 0) return {0, 0, 0, 1};
  // Unpacks ARGB: 0xff336699 gives 51, 102 and 153, so 0.2, 0.4 and 0.6; the alpha read is
  // ignored.
  return {((px >> 16) & 0xff) / 255.0f, ((px >> 8) & 0xff) / 255.0f, (px & 0xff) / 255.0f, 1.0f};
}

}  // namespace engine
