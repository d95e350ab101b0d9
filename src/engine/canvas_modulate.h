// A scene-wide colour filter over the world (not the screen-space layers); the first visible
// one counts. Lights brighten it back where they shine.
#pragma once

#include "engine/node2d.h"

namespace engine {

class CanvasModulate : public Node2D {
 public:
  explicit CanvasModulate(std::string name = "CanvasModulate", Color color = {})
      : Node2D(std::move(name)), color(color) {}

  // Multiplied into every world pixel.
  Color color{};

  void enterTree() override;

  static constexpr const char* GROUP = "__canvas_modulate";
};

}  // namespace engine
