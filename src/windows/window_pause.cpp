#include "windows/window_pause.h"

#include "game/game.h"
#include "state/global.h"
#include "windows/window_style.h"

namespace windows {

WindowPause::WindowPause() : WindowBase("windowPause") {
  title = windowPanel->make<engine::Label>("title", "PAUSED");
  title->setFontSize(46);
  title->setFace(engine::FontFace::Bold);
  title->color = {1.0f, 0.78f, 0.25f, 1};
  title->hAlign = engine::HAlign::Center;
  title->vAlign = engine::VAlign::Center;

  resumeBtn = windowPanel->make<engine::Button>("resume", "RESUME");
  restartBtn = windowPanel->make<engine::Button>("restart", "RESTART");
  styleMenuButton(resumeBtn, true);
  styleMenuButton(restartBtn);

  resumeBtn->pressed.connect([this] {
    if (auto* g = state::Global::instance(); g && g->game) g->game->startTimer();
    dismiss();
  });
  restartBtn->pressed.connect([this] {
    if (auto* g = state::Global::instance(); g && g->game) g->game->restartLevel();
    dismiss();
  });
}

void WindowPause::layoutFor(double ratio) {
  if (ratio < 1.0)
    windowPanel->setAnchors(0.1, 0.32, 0.9, 0.68);
  else
    windowPanel->setAnchors(0.33, 0.2, 0.67, 0.8);
  windowPanel->setOffsets(0, 0, 0, 0);
  title->setAnchors(0, 0, 1, 0);
  title->setOffsets(20, 30, -20, 100);
  resumeBtn->setAnchors(0.5, 1, 0.5, 1);
  resumeBtn->setOffsets(-160, -210, 160, -136);
  restartBtn->setAnchors(0.5, 1, 0.5, 1);
  restartBtn->setOffsets(-160, -110, 160, -36);
}

}  // namespace windows
