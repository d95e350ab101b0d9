// The pause window: the game stands still behind it until the player resumes or restarts.
#pragma once

#include "engine/button.h"
#include "engine/label.h"
#include "windows/window_base.h"

namespace windows {

class WindowPause : public WindowBase {
 public:
  WindowPause();

  engine::Label* title = nullptr;
  engine::Button* resumeBtn = nullptr;
  engine::Button* restartBtn = nullptr;

 protected:
  void layoutFor(double ratio) override;
};

}  // namespace windows
