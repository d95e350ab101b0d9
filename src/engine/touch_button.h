// An on-screen button for touch play (pedals, steering buttons): any finger presses it, the
// left mouse button counts as finger 0, and the press goes to nothing else. It keeps its
// finger until that finger lifts (or, with passbyPress, slides off).
#pragma once

#include "engine/control.h"
#include "engine/signal.h"
#include "engine/texture.h"

namespace engine {

class TouchButton : public Control {
 public:
  explicit TouchButton(std::string name = "TouchButton");

  Signal<> pressed;
  Signal<> released;

  // Pictures stretched over the rectangle; without them a translucent disc is drawn.
  TextureRef normalTexture;
  TextureRef pressedTexture;
  Color color{1, 1, 1, 0.5f};
  // A finger sliding onto the button presses it and sliding off releases it.
  bool passbyPress = false;

  bool isPressed() const { return finger_ >= 0; }
  // The finger holding the button, -1 when none.
  int finger() const { return finger_; }
  // Lets go at once (announces `released` when it was held).
  void releaseNow() { fingerUp(); }

  void draw(Canvas& canvas) override;
  void enterTree() override;
  void exitTree() override;

  static constexpr const char* GROUP = "__touch_buttons";

 private:
  friend class GuiDispatcher;
  void fingerDown(int finger);
  void fingerUp();

  int finger_ = -1;
};

}  // namespace engine
