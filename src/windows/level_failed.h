// The failure window: opens when the last life is lost; leads to a restart or the level list.
#pragma once

#include "engine/button.h"
#include "engine/label.h"
#include "windows/window_base.h"

namespace windows {

class LevelFailed : public WindowBase {
 public:
  LevelFailed();

  engine::Label* title = nullptr;
  engine::Button* restartBtn = nullptr;
  engine::Button* levelSelectBtn = nullptr;
  engine::Button* closeBtn = nullptr;

 protected:
  void layoutFor(double ratio) override;
};

}  // namespace windows
