// The failure window: opens when the last life is lost; leads to a restart or the level list.
#pragma once

#include "engine/button.h"
#include "engine/label.h"
#include "engine/weak.h"
#include "windows/window_base.h"

namespace windows {

class LevelSelect;

class LevelFailed : public WindowBase {
 public:
  LevelFailed();

  engine::Label* title = nullptr;
  engine::Button* restartBtn = nullptr;
  engine::Button* levelSelectBtn = nullptr;
  engine::Button* closeBtn = nullptr;
  engine::Weak<LevelSelect> levelSel;

  // The level select of the failed level's pack; closing it leads to the title page.
  void onLevelSelect();
  void goBack() override { close(); }

 protected:
  void layoutFor(double ratio) override;
};

}  // namespace windows
