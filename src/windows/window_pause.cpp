/*
 * Offers the ways out of a paused level and turns each button into a call on the game, a signal or
 * another window. The handlers use dismiss() rather than close(), so a choice made during the
 * fade-in still removes the window. The game is looked up anew on each use and may be null, and
 * the level select and title page are weak pointers tested before use. Only onResume() restarts
 * the timer here; the other handlers hand control on without doing so.
 */
#include "windows/window_pause.h"

#include "game/game.h"
#include "state/global.h"
#include "windows/level_select.h"
#include "windows/window_style.h"
#include "windows/window_title.h"

namespace windows {

namespace {
game::Game* theGame() {
  auto* g = state::Global::instance();
  return g ? g->game.get() : nullptr;
}
}  // namespace

WindowPause::WindowPause() : WindowBase("windowPause") {
  title = windowPanel->make<engine::Label>("title", "PAUSED");
  title->setFontSize(46);
  title->setFace(engine::FontFace::Bold);
  title->color = {1.0f, 0.78f, 0.25f, 1};
  title->hAlign = engine::HAlign::Center;
  title->vAlign = engine::VAlign::Center;

  resumeBtn = windowPanel->make<engine::Button>("resume", "RESUME");
  restartBtn = windowPanel->make<engine::Button>("restart", "RESTART");
  settingsBtn = windowPanel->make<engine::Button>("settings", "SETTINGS");
  levelSelectBtn = windowPanel->make<engine::Button>("levelSelect", "LEVEL SELECT");
  mainMenuBtn = windowPanel->make<engine::Button>("mainMenu", "MAIN MENU");
  showMeBtn = windowPanel->make<engine::Button>("showMe", "SHOW ME");
  closeBtn = windowPanel->make<engine::Button>("close", "X");
  styleMenuButton(resumeBtn, true);
  for (auto* b : {showMeBtn, restartBtn, settingsBtn, levelSelectBtn, mainMenuBtn, closeBtn}) styleMenuButton(b);

  resumeBtn->pressed.connect([this] { onResume(); });
  closeBtn->pressed.connect([this] { onResume(); });
  restartBtn->pressed.connect([this] { onRestart(); });
  settingsBtn->pressed.connect([this] { onSettings(); });
  levelSelectBtn->pressed.connect([this] { onLevelSelect(); });
  mainMenuBtn->pressed.connect([this] { onMainMenu(); });
  showMeBtn->pressed.connect([this] { onShowMe(); });
  // The order decides the initial focus: resume comes first and takes it on opening.
  setEntries({resumeBtn, showMeBtn, restartBtn, settingsBtn, levelSelectBtn, mainMenuBtn, closeBtn});
}

void WindowPause::open() {
  game::Game* g = theGame();
  // Has to precede the base open(), because both the layout and the initial focus depend on which
  // buttons are visible.
  showMeBtn->setVisible(g && g->canReplay(game::Game::ReplayKind::Solution, g->currentLevelPack, g->currentLevelID));
  WindowBase::open();
}

void WindowPause::onShowMe() {
  game::Game* g = theGame();
  // Asked again at the press, because the button's visibility reflects only the moment the window
  // opened.
  if (!g || !g->canReplay(game::Game::ReplayKind::Solution, g->currentLevelPack, g->currentLevelID)) return;
  // The window starts to leave before the replay is requested, so isUp() is already false when the
  // game handles the request.
  dismiss();
  g->requestReplay(game::Game::ReplayKind::Solution, g->currentLevelPack, g->currentLevelID);
}

// Serves the resume button, the X and the back key. With no game the window still goes away.
void WindowPause::onResume() {
  if (auto* g = theGame()) g->startTimer();
  dismiss();
}

void WindowPause::onRestart() {
  if (auto* g = theGame()) g->restartLevel();
  dismiss();
}

void WindowPause::onSettings() {
  settingsRequested.emit();
  dismiss();
}

void WindowPause::onLevelSelect() {
  dismiss();
  auto* sel = levelSel.get();
  game::Game* g = theGame();
  // The pause window has been dismissed by now, even when there is no level select to open.
  if (!sel) return;
  // Set before either way of opening, so the flag is in place whichever branch runs.
  sel->startTimerAfterClose = true;
  // The pack and page of the level in play (also for a level started from the command line).
  if (g && !g->currentLevelPack.empty())
    sel->openForLevel(g->currentLevelPack, g->currentLevelID);
  else
    sel->open();
}

void WindowPause::onMainMenu() {
  dismiss();
  // The title page is opened before the level select is closed, and each step is skipped on its
  // own if its window is gone.
  if (auto* t = windowTitle.get()) t->openFromLevelList();
  if (auto* sel = levelSel.get()) sel->close();
}

void WindowPause::layoutFor(double ratio) {
  const bool portrait = ratio < 1.0;
  if (portrait)
    windowPanel->setAnchors(0.1, 0.24, 0.9, 0.76);
  else
    windowPanel->setAnchors(0.33, 0.07, 0.67, 0.93);
  windowPanel->setOffsets(0, 0, 0, 0);
  const double s = portrait ? 1.5 : 1.0;
  title->setFontSize(46 * s);
  title->setAnchors(0, 0, 1, 0);
  title->setOffsets(70, 24, -70, 24 + 70 * s);
  closeBtn->setFontSize(28 * s);
  closeBtn->setAnchors(1, 0, 1, 0);
  closeBtn->setOffsets(-16 - 52 * s, 16, -16, 16 + 52 * s);
  // In landscape the first button starts at 40 + 90 = 130 and each next one 62 + 14 = 76 lower:
  // 130, 206, 282. In portrait the start is 175 and the step 114.
  const double h = 62 * s, gap = 14 * s, half = 170 * s;
  double y = 40 + 90 * s;
  for (auto* b : {resumeBtn, showMeBtn, restartBtn, settingsBtn, levelSelectBtn, mainMenuBtn}) {
    // A hidden button takes no slot, so without the solution button restart moves up to 206 in
    // landscape and no gap is left.
    if (!b->visible) continue;
    b->setFontSize(28 * s);
    b->setAnchors(0.5, 0, 0.5, 0);
    b->setOffsets(-half, y, half, y + h);
    y += h + gap;
  }
}

}  // namespace windows
