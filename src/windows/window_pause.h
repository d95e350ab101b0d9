// The pause window: the game stands still behind it until the player resumes, restarts, or
// leaves for the settings, the level select or the title page.
#pragma once

#include "engine/button.h"
#include "engine/label.h"
#include "engine/signal.h"
#include "engine/weak.h"
#include "windows/window_base.h"

namespace windows {

class LevelSelect;
class WindowTitle;

class WindowPause : public WindowBase {
 public:
  WindowPause();

  engine::Label* title = nullptr;
  engine::Button* resumeBtn = nullptr;
  engine::Button* restartBtn = nullptr;
  engine::Button* settingsBtn = nullptr;
  engine::Button* levelSelectBtn = nullptr;
  engine::Button* mainMenuBtn = nullptr;
  // Plays the level's shipped solution; shown when the level has one.
  engine::Button* showMeBtn = nullptr;
  engine::Button* closeBtn = nullptr;

  // The settings were asked for; the game resumes when they close.
  engine::Signal<> settingsRequested;

  engine::Weak<LevelSelect> levelSel;
  engine::Weak<WindowTitle> windowTitle;

  void onResume();
  void onRestart();
  void onSettings();
  void onLevelSelect();
  void onMainMenu();
  void onShowMe();
  void open() override;
  // Back resumes.
  void goBack() override { onResume(); }

 protected:
  void layoutFor(double ratio) override;
};

}  // namespace windows
