/*
 * Draws the scene on a headless renderer, reads the pixels back into memory and uploads them to a
 * texture of the output's renderer, which is then copied scaled and centred. Canvas and texture
 * are kept between frames and rebuilt when the screen size changes. The texture belongs to the
 * output's renderer, so release() must run before that renderer is destroyed.
 */
#include "app/replay_view.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/scene_tree.h"

namespace app {

Fit fitInto(engine::Vec2 content, engine::Vec2 frame) {
  Fit f;
  // An empty size keeps scale 1 and offset 0, which avoids a division by zero here and in
  // toContent.
  if (content.x <= 0 || content.y <= 0 || frame.x <= 0 || frame.y <= 0) return f;
  // The smaller ratio lets both sides fit: 1280x720 in 1000x1000 gives 0.78125, a picture of
  // 1000x562.5 and an offset of (0, 218.75).
  f.scale = std::min(frame.x / content.x, frame.y / content.y);
  f.offset = (frame - content * f.scale) * 0.5;
  return f;
}

ReplayView::~ReplayView() { release(); }

void ReplayView::release() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  canvas_.reset();
  width_ = height_ = 0;
}

bool ReplayView::draw(engine::SceneTree& tree, engine::Vec2 screen, engine::Renderer& output) {
  const int w = static_cast<int>(std::lround(screen.x)), h = static_cast<int>(std::lround(screen.y));
  if (w <= 0 || h <= 0) return false;
  // Dropping both together keeps the texture the size of the canvas, which the w * 4 pitch of the
  // upload relies on.
  if (!canvas_ || w != width_ || h != height_) {
    release();
    canvas_ = engine::Renderer::headless(w, h);
    if (!canvas_) return false;
    width_ = w;
    height_ = h;
  }
  // The drawer lays the tree out for the canvas it draws on: the replay's own screen.
  canvas_->drawScene(tree);
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  if (SDL_RenderReadPixels(canvas_->sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0) {
    engine::log::error(std::string("replay picture not read: ") + SDL_GetError());
    return false;
  }
  if (!texture_) {
    texture_ = SDL_CreateTexture(output.sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) {
      engine::log::error(std::string("replay picture not made: ") + SDL_GetError());
      return false;
    }
    // The picture is what the player would have seen: opaque.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  }
  SDL_UpdateTexture(texture_, nullptr, pixels.data(), w * 4);
  const Fit fit = fitInto(screen, output.outputSize());
  const SDL_Rect dst{static_cast<int>(std::lround(fit.offset.x)), static_cast<int>(std::lround(fit.offset.y)),
                     static_cast<int>(std::lround(w * fit.scale)), static_cast<int>(std::lround(h * fit.scale))};
  SDL_SetRenderTarget(output.sdl(), nullptr);
  SDL_SetRenderDrawColor(output.sdl(), 0, 0, 0, 255);
  SDL_RenderClear(output.sdl());
  SDL_RenderCopy(output.sdl(), texture_, nullptr, &dst);
  return true;
}

}  // namespace app
