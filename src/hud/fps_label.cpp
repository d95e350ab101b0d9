/*
 * Feeds each frame's rate into a slow running average and lowers the scene tree's render scale
 * when that average falls under minFPS. process runs per frame and passes the scale on, while
 * frame decides using only the label's own fields. ready has to come first, as it sets the start
 * size that frame multiplies.
 */
#include "hud/fps_label.h"

#include <algorithm>
#include <cmath>

#include "engine/interface_layer.h"
#include "engine/scene_tree.h"

namespace hud {

namespace {
constexpr double FONT_PORTRAIT = 50;
constexpr double FONT_LANDSCAPE = 25;

// (longer, shorter) for a wide window, else (shorter, longer).
engine::Vec2 turnedTo(engine::Vec2 size, engine::Vec2 window) {
  const double longer = std::max(size.x, size.y), shorter = std::min(size.x, size.y);
  return window.x > window.y ? engine::Vec2{longer, shorter} : engine::Vec2{shorter, longer};
}
}  // namespace

std::string fpsText(double measuredFps, int tier) {
  return "FPS: " + std::to_string(static_cast<long long>(std::llround(measuredFps))) + " R" + std::to_string(tier);
}

FpsLabel::FpsLabel() : engine::Label("fpsLabel", "FPS: 60 R0") {
  mouseFilter = engine::MouseFilter::Ignore;
  pauseMode = engine::PauseMode::Always;
#ifdef NDEBUG
  visible = false;
#endif
  color = {1, 1, 1, 0.75f};
}

void FpsLabel::ready() {
  const engine::SceneTree* t = tree();
  const engine::Vec2 window = t ? t->screenSize() : publishSize;
  startRenderSize = window;
  renderSize = window;
  averageFPS = 2 * minFPS;
  onResize(window);
  if (auto* layer = dynamic_cast<engine::InterfaceLayer*>(canvasLayer()))
    layer->screenResized.connect(
        [this] {
          if (const engine::SceneTree* tr = tree()) onResize(tr->screenSize());
        },
        engine::CONNECT_DEFAULT, this);
}

void FpsLabel::onResize(engine::Vec2 window) {
  // The font follows the window's shape even when the resolution steps are switched off.
  setFontSize(window.x < window.y ? FONT_PORTRAIT : FONT_LANDSCAPE);
  if (!autoAdjustResolution) return;
  averageFPS = 2 * minFPS;
  startRenderSize = turnedTo(startRenderSize, window);
  renderSize = turnedTo(renderSize, window);
}

bool FpsLabel::frame(double measuredFps) {
  // The small weight lets short stutters pass: from 70, a steady 20 needs 241 frames to bring the
  // average below 35.
  averageFPS += (measuredFps - averageFPS) * AVERAGE_WEIGHT;
  if (!autoAdjustResolution || averageFPS >= minFPS) return false;
  averageFPS = 2 * minFPS;
  // The index stops at the last entry, 8, where the fraction stays 0.5.
  currentTier = std::min(static_cast<int>(resolutionTiers.size()) - 1, currentTier + 1);
  currentResolutionMul = resolutionTiers[static_cast<size_t>(currentTier)];
  // Scaled from the start size, so steps don't compound: a width of 1000 is 800 at step 2, not
  // 720.
  renderSize = startRenderSize * currentResolutionMul;
  return true;
}

void FpsLabel::process(double) {
  engine::SceneTree* t = tree();
  if (!t) return;
  // The real length of the frame, not the game time that fast-forward stretches.
  const double seconds = t->lastFrameSeconds();
  const double measured = seconds > 0 ? 1.0 / seconds : 0.0;
  // Runs before the visibility check, so a hidden label still adjusts the resolution.
  if (frame(measured)) t->setRenderScale(currentResolutionMul);
  if (visible) setText(fpsText(measured, currentTier));
}

}  // namespace hud
