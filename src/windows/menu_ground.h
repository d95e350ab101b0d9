// The dark ground behind the title and level-select pages (the GUI's `colorRect`): it fades the
// level out while the player is on the menus.
#pragma once

#include "engine/control.h"

namespace windows {

class MenuGround : public engine::Control {
 public:
  static constexpr double FADE_IN = 0.5;
  static constexpr double FADE_OUT = 0.3;

  MenuGround();
  // Visible, transparent, fading to opaque.
  void show();
  // Visible and opaque at once: at start no level stands behind it to fade out, only the HUD.
  void showAtOnce();
  // Fades out from where it stands, then hides.
  void hide();

  void draw(engine::Canvas& canvas) override;
  // Its whole rectangle, painted opaque once it has faded in.
  bool opaqueCover(engine::Canvas& canvas, std::vector<engine::Vec2>& outline) override;
};

}  // namespace windows
