// A star drawn in code: the HUD's three stars and the results window's stars. Its picture `tex`
// can be scaled about its centre.
#pragma once

#include <string>

#include "engine/control.h"

namespace windows {

class HudStar : public engine::Control {
 public:
  explicit HudStar(std::string name);
  // Scale of the picture about its centre.
  double texScale = 1.0;
  // The side it asks for at least, interface units; the HUD's small stars ask for less.
  double minSide = 40.0;
  engine::Vec2 contentMinSize() const override;
  void draw(engine::Canvas& canvas) override;
};

}  // namespace windows
