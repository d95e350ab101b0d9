// The tutorial: how to drive, over the whole screen, while the level waits with its clock
// stopped. Closing it resumes the level.
#pragma once

#include <array>

#include "engine/button.h"
#include "engine/label.h"
#include "windows/window_base.h"

namespace windows {

class WindowTutorial : public WindowBase {
 public:
  static constexpr int SECTIONS = 4;
  WindowTutorial();

  engine::Label* title = nullptr;
  engine::Button* okBtn = nullptr;
  engine::Button* closeBtn = nullptr;
  std::array<engine::Control*, SECTIONS> sections{};

  // Resumes the level (startTimer) and closes.
  void onClosePressed();
  void goBack() override { onClosePressed(); }

 protected:
  void layoutFor(double ratio) override;
};

}  // namespace windows
