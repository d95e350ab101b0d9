/*
 * Builds the panel for a lost level and wires its three buttons. The constructor makes the
 * controls once and layoutFor() places them for the screen's shape. The handlers look the game up
 * at each press and allow for its absence, so the window can still be left without one.
 */
#include "windows/level_failed.h"

#include "game/game.h"
#include "state/global.h"
#include "windows/level_select.h"
#include "windows/window_style.h"

namespace windows {

LevelFailed::LevelFailed() : WindowBase("levelFailed") {
  title = windowPanel->make<engine::Label>("title", "LEVEL FAILED");
  title->setFontSize(46);
  title->setFace(engine::FontFace::Bold);
  title->color = {0.95f, 0.35f, 0.3f, 1};
  title->hAlign = engine::HAlign::Center;
  title->vAlign = engine::VAlign::Center;
  title->setFitToRect(true);
  auto* sub = caption(windowPanel, "subtitle", "No lives left. Try again?", 28);
  sub->hAlign = engine::HAlign::Center;
  sub->setAnchors(0, 0, 1, 0);
  sub->setOffsets(30, 110, -30, 150);

  restartBtn = windowPanel->make<engine::Button>("restart", "RESTART");
  levelSelectBtn = windowPanel->make<engine::Button>("levelSelect", "LEVEL SELECT");
  closeBtn = windowPanel->make<engine::Button>("close", "X");
  styleMenuButton(restartBtn, true);
  styleMenuButton(levelSelectBtn);
  styleMenuButton(closeBtn);

  restartBtn->pressed.connect([this] {
    if (auto* g = state::Global::instance(); g && g->game) g->game->restartLevel();
    dismiss();
  });
  levelSelectBtn->pressed.connect([this] { onLevelSelect(); });
  closeBtn->pressed.connect([this] { close(); });
  setEntries({restartBtn, levelSelectBtn, closeBtn});
}

// The flag is set before the level select opens, and this window closes last. Without a known pack
// the list opens with no level chosen; without a level select this only closes the window.
void LevelFailed::onLevelSelect() {
  auto* sel = levelSel.get();
  auto* global = state::Global::instance();
  game::Game* g = global ? global->game.get() : nullptr;
  if (sel) {
    sel->closeBtnLeadsToTitle = true;
    if (g && !g->currentLevelPack.empty())
      sel->openForLevel(g->currentLevelPack, g->currentLevelID);
    else
      sel->open();
  }
  close();
}

void LevelFailed::layoutFor(double ratio) {
  if (ratio < 1.0)
    windowPanel->setAnchors(0.05, 0.3, 0.95, 0.7);
  else
    windowPanel->setAnchors(0.3, 0.15, 0.7, 0.9);
  windowPanel->setOffsets(0, 0, 0, 0);
  title->setAnchors(0, 0, 1, 0);
  // The 70-unit side margins keep the title clear of the close button, which reaches 68 units in
  // from the right edge.
  title->setOffsets(70, 24, -70, 96);
  closeBtn->setAnchors(1, 0, 1, 0);
  closeBtn->setOffsets(-68, 16, -16, 68);
  // Both buttons hang from the bottom centre, 340 wide and 72 high with 20 units between them, so
  // they keep their place whatever the panel's height.
  restartBtn->setAnchors(0.5, 1, 0.5, 1);
  restartBtn->setOffsets(-170, -200, 170, -128);
  levelSelectBtn->setAnchors(0.5, 1, 0.5, 1);
  levelSelectBtn->setOffsets(-170, -108, 170, -36);
}

}  // namespace windows
