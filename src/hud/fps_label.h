// The frame-rate label and the render-resolution steps behind it: while the frame rate keeps
// averaging too low, the game draws its light map at a smaller size, one step at a time, and
// never goes back up in the same run. The label itself shows only in debug builds.
#pragma once

#include <array>
#include <string>

#include "engine/label.h"

namespace hud {

class FpsLabel : public engine::Label {
 public:
  // The render size as a fraction of the start size, one entry per step.
  static constexpr std::array<double, 9> resolutionTiers = {1, 0.9, 0.8, 0.75, 0.7, 0.65, 0.6, 0.55, 0.5};
  // The base size the screen is stretched from, interface units.
  static constexpr engine::Vec2 publishSize{1024, 768};
  // How fast the average follows the measured rate, per frame.
  static constexpr double AVERAGE_WEIGHT = 0.005;

  FpsLabel();

  // Whether the steps run at all.
  bool autoAdjustResolution = true;
  // Frames per second the average must stay above.
  double minFPS = 35;
  // Frames per second, averaged; restarts at twice minFPS on every resize and after every step.
  double averageFPS = 70;
  // The step taken so far (an index of resolutionTiers) and its fraction.
  int currentTier = 0;
  double currentResolutionMul = 1;
  // The render size when the label started, turned to the window's shape, and the size in use
  // now (the start size times currentResolutionMul), in pixels.
  engine::Vec2 startRenderSize{};
  engine::Vec2 renderSize{};

  // The window now has this size in pixels: the average starts over and the sizes turn to match.
  void onResize(engine::Vec2 window);
  // One frame at `measuredFps`; true when it took a step down.
  bool frame(double measuredFps);

  void ready() override;
  void process(double dt) override;
};

// "FPS: 60 R0": the rate in whole frames per second and the step taken.
std::string fpsText(double measuredFps, int tier);

}  // namespace hud
