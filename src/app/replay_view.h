// A replay is played on the screen it was recorded on, whatever the window is now: the on-screen
// controls, the gesture area and the windows lay out from the screen size, and the recorded
// touches and clicks must land where they landed. ReplayView draws such a replay off screen at
// its own size and shows the picture fitted into the window, letterboxed.
#pragma once

#include <memory>

#include "engine/math.h"

struct SDL_Texture;

namespace engine {
class Renderer;
class SceneTree;
}  // namespace engine

namespace app {

// Where a picture of `content` px stands in an output of `frame` px: scaled to fit whole,
// keeping its shape, centred.
struct Fit {
  engine::Vec2 offset{};
  double scale = 1.0;
  // An output point in the picture's px.
  engine::Vec2 toContent(engine::Vec2 p) const { return (p - offset) * (1.0 / scale); }
};
Fit fitInto(engine::Vec2 content, engine::Vec2 frame);

class ReplayView {
 public:
  ReplayView() = default;
  ~ReplayView();
  ReplayView(const ReplayView&) = delete;
  ReplayView& operator=(const ReplayView&) = delete;

  // Draws the tree at `screen` px and copies the picture, fitted, onto the output (already
  // cleared by the caller's renderer here). False when the picture could not be made.
  bool draw(engine::SceneTree& tree, engine::Vec2 screen, engine::Renderer& output);
  // Frees the off-screen picture (the replay is over, or the output goes).
  void release();

 private:
  std::unique_ptr<engine::Renderer> canvas_;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace app
