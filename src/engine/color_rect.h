// A plain coloured rectangle (backdrops, the black fade behind menus).
#pragma once

#include "engine/control.h"

namespace engine {

class ColorRect : public Control {
 public:
  explicit ColorRect(std::string name = "ColorRect", Color color = {}) : Control(std::move(name)), color(color) {}

  Color color{};

  void draw(Canvas& canvas) override;
};

}  // namespace engine
