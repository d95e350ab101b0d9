/*
 * Shows one pack's levels as a paged grid, driven by the "levelProgress" save record. layoutFor()
 * settles the orientation and the number of levels per page, upd() then binds the fixed set of
 * buttons to the levels of the current page, and placeButtons() centres the ones in use. That
 * order matters, because page numbers and level ids are both computed from totalBtns. Pressing a
 * level saves it as last played, loads it and closes the page, while process() keeps the replay
 * buttons in step with the focused level.
 */
#include "windows/level_select.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas.h"
#include "engine/log.h"
#include "game/game.h"
#include "game/level_label.h"
#include "game/level_names.h"
#include "state/global.h"
#include "windows/menu_ground.h"
#include "windows/window_style.h"
#include "windows/window_title.h"

namespace windows {

namespace {
constexpr engine::Color PALE{0.85f, 0.87f, 0.9f, 1.0f};
constexpr engine::Color AMBER{1.0f, 0.78f, 0.25f, 1.0f};
// The page dims a level behind it almost to black.
constexpr engine::Color BACKDROP{0.04f, 0.05f, 0.06f, 0.82f};

// A page-turn button: a light round face with a dark arrow.
class ArrowButton : public engine::Button {
 public:
  ArrowButton(std::string name, bool right) : engine::Button(std::move(name)), right_(right) {
    styleMenuButton(this);
  }
  void draw(engine::Canvas& c) override {
    engine::Button::draw(c);
    const engine::Vec2 s = size(), m = s * 0.5;
    // The sign of dir mirrors one triangle for both directions. On a 100 by 100 button h is 22, so
    // the tip lies 22 from the centre and the base 15.4 behind it.
    const double h = std::min(s.x, s.y) * 0.22, dir = right_ ? 1.0 : -1.0;
    const std::vector<engine::Vec2> tri{m + engine::Vec2{dir * h, 0}, m + engine::Vec2{-dir * h * 0.7, -h},
                                        m + engine::Vec2{-dir * h * 0.7, h}};
    c.drawPolygon(tri, normalLook.text * selfModulate);
  }

 private:
  bool right_;
};

bool isLevelName(const std::string& name) {
  const std::string suffix(game::SCENE_SUFFIX);
  // The length test comes before compare() because the subtraction would wrap around on a name
  // shorter than the suffix. It also stops the prefix and suffix from sharing characters.
  return name.rfind("level", 0) == 0 && name.size() >= 5 + suffix.size() &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

LevelSelect::LevelSelect() : WindowBase("windowLevelSel") {
  plainPanel(BACKDROP);
  pathLabel = windowPanel->make<engine::Label>("path");
  pathLabel->setFace(engine::FontFace::Bold);
  pathLabel->color = AMBER;
  pathLabel->hAlign = engine::HAlign::Center;
  pathLabel->vAlign = engine::VAlign::Center;
  pathLabel->setFitToRect(true);
  pathLabel->mouseFilter = engine::MouseFilter::Ignore;

  grid_ = windowPanel->make<engine::Control>("grid");
  grid_->mouseFilter = engine::MouseFilter::Ignore;
  std::vector<engine::Button*> entries;
  // The buttons are created once for the larger landscape page. Turning a page or changing the
  // pack gives them new ids and contents in upd(), so the signal passes the index current at the
  // time of the press.
  for (int i = 0; i < GRID_BUTTONS; ++i) {
    auto* b = grid_->add(std::make_unique<LevelButton>("levelButton" + std::to_string(i)));
    b->PRESSED.connect([this](int index, LevelButton*) { onLevelPressed(index); });
    btns.push_back(b);
    entries.push_back(b);
  }
  pageLabel = windowPanel->make<engine::Label>("pageLabel");
  pageLabel->color = PALE;
  pageLabel->hAlign = engine::HAlign::Center;
  pageLabel->vAlign = engine::VAlign::Center;
  pageLabel->mouseFilter = engine::MouseFilter::Ignore;
  emptyLabel = windowPanel->make<engine::Label>("empty", EMPTY_PACK_TEXT);
  emptyLabel->color = PALE;
  emptyLabel->setAutowrap(true);
  emptyLabel->setFitToRect(true);
  emptyLabel->hAlign = engine::HAlign::Center;
  emptyLabel->vAlign = engine::VAlign::Center;
  emptyLabel->mouseFilter = engine::MouseFilter::Ignore;
  emptyLabel->hide();

  nextBtn = windowPanel->add(std::make_unique<ArrowButton>("next", true));
  prevBtn = windowPanel->add(std::make_unique<ArrowButton>("prev", false));
  backBtn = windowPanel->make<engine::Button>("back", "BACK");
  closeBtn = windowPanel->make<engine::Button>("close", "X");
  styleMenuButton(backBtn);
  styleMenuButton(closeBtn);
  nextBtn->pressed.connect([this] { nextPage(); });
  prevBtn->pressed.connect([this] { prevPage(); });
  backBtn->pressed.connect([this] { onBackPressed(); });
  closeBtn->pressed.connect([this] { closeAction(); });
  replayLevelLabel = windowPanel->make<engine::Label>("replayLevel");
  replayLevelLabel->color = PALE;
  replayLevelLabel->hAlign = engine::HAlign::Center;
  replayLevelLabel->vAlign = engine::VAlign::Center;
  replayLevelLabel->mouseFilter = engine::MouseFilter::Ignore;
  bestRunBtn = windowPanel->make<engine::Button>("bestRun", "BEST RUN");
  showMeBtn = windowPanel->make<engine::Button>("showMe", "SHOW ME");
  styleMenuButton(bestRunBtn);
  styleMenuButton(showMeBtn);
  bestRunBtn->pressed.connect([this] { watchReplay(false); });
  showMeBtn->pressed.connect([this] { watchReplay(true); });
  // Level buttons were added first, so opening the page puts the focus in the grid before the
  // navigation buttons.
  for (auto* b : {nextBtn, prevBtn, backBtn, bestRunBtn, showMeBtn, closeBtn}) entries.push_back(b);
  setEntries(entries);
  nextBtn->hide();
  prevBtn->hide();
}

bool LevelSelect::focusable(const engine::Button* b) const {
  // A level button without a level is marked by its own hidden flag, which is checked here ahead
  // of the base class's rules. Other buttons go straight to those rules.
  for (auto* lb : btns)
    if (lb == b && lb->hidden) return false;
  return WindowBase::focusable(b);
}

void LevelSelect::openLevelPack(const std::string& path) {
  engine::log::line("Opening level pack: " + path);
  // The reset is needed because upd() merely clamps the page, so the page of the previous pack
  // would otherwise carry over.
  page = 0;
  currentPath = path;
  open();
}

void LevelSelect::openForLevel(const std::string& path, int index) {
  // The layout must be known before the page is computed: index 9 is on page 0 with ten levels per
  // page, but on page 1 with nine.
  layoutFor(WindowBase::screenRatio());
  if (path != currentPath) engine::log::line("Opening level pack: " + path);
  currentPath = path;
  if (auto* t = title.get()) t->takePack(path);
  page = std::max(0, index) / std::max(1, totalBtns);
  open();
  // Back on the level the player was at (open() focuses the first entry), with its replay buttons.
  focusLevel(index);
  updateReplayButtons(true);
}

void LevelSelect::focusLevel(int index) {
  // An index from another page gives a slot outside the grid or a hidden button, and the focus
  // then stays where it is. With ten per page, index 12 on page 1 is slot 2.
  const int slot = index - page * totalBtns;
  if (slot >= 0 && slot < static_cast<int>(btns.size()) && !btns[static_cast<size_t>(slot)]->hidden)
    focusButton(btns[static_cast<size_t>(slot)]);
}

void LevelSelect::ready() { layoutFor(WindowBase::screenRatio()); }

void LevelSelect::open() {
  // upd() divides by totalBtns and chooses columns by screenRatio, so both are brought up to date
  // first.
  layoutFor(WindowBase::screenRatio());
  upd(false);
  WindowBase::open();
  for (auto* b : btns) b->onStageResize(screenRatio);
}

void LevelSelect::upd(bool anim) {
  auto* global = state::Global::instance();
  // Without a pack, the global state or a progress record, the page keeps its previous contents.
  if (currentPath.empty() || !global || !global->savegame.has("levelProgress")) return;
  state::SaveValue none = state::SaveValue::object();
  state::SaveValue& progress = global->get_save_var("levelProgress", none);
  state::SaveValue emptyPack = state::SaveValue::object();
  // Points either at the pack's entry in the progress record or at the local empty object, so the
  // code below needs no separate path for an unknown pack. Erasing through it changes the record
  // itself, not a copy.
  state::SaveValue* pack = &emptyPack;
  if (progress.is_object() && progress.contains(currentPath) && progress[currentPath].is_object())
    pack = &progress[currentPath];
  // Only level files count; anything else leaves the record held in memory.
  for (auto it = pack->begin(); it != pack->end();) {
    if (isLevelName(it.key()))
      ++it;
    else
      it = pack->erase(it);
  }
  const int levels = static_cast<int>(pack->size());
  // Page numbers start at zero. With ten per page, 20 levels give maxPage 1 and 21 give 2; the
  // clamp below then pulls in a page left over from a longer pack or another orientation.
  maxPage = levels > 0 ? (levels - 1) / totalBtns : 0;
  page = std::clamp(page, 0, maxPage);

  nextBtn->hide();
  shown_ = 0;
  for (int i = 0; i < GRID_BUTTONS; ++i) {
    LevelButton* b = btns[i];
    b->id = i + page * totalBtns;
    const std::string name = game::levelFileName(b->id);
    // The level's file name must be a key of the pack's record for the button to show. The test on
    // i keeps the tenth button out of the nine-level portrait page, where its id belongs to the
    // next page.
    if (i < totalBtns && pack->contains(name)) {
      ++shown_;
      const state::SaveValue& e = (*pack)[name];
      // A missing or non-numeric score or star count reads as 0 instead of failing in the
      // conversion.
      b->score = e.contains("score") && e["score"].is_number() ? e["score"].get<int>() : 0;
      b->stars = e.contains("stars") && e["stars"].is_number() ? e["stars"].get<int>() : 0;
      b->hidden = false;
      nextBtn->show();
    } else {
      b->hidden = true;
    }
    // Hidden buttons keep their place in the grid, so they must also stop catching the mouse.
    b->mouseFilter = b->hidden ? engine::MouseFilter::Ignore : engine::MouseFilter::Stop;
    // Just the pack's first level can pulse, and it stops once it has a score above zero.
    b->pulse(b->id == 0 && !b->hidden && b->score <= 0);
    b->upd(anim);
  }
  const bool portrait = screenRatio < 1.0;
  if (page == 0 && shown_ == 1)
    columns_ = 3;
  else if (page == 0 && shown_ == 2)
    columns_ = 2;
  else
    columns_ = portrait ? 3 : 5;
  if (currentPath.find("CDL") != std::string::npos) nextBtn->show();
  prevBtn->setVisible(page > 0);
  // This comes after the other rules for the next button and overrides them, so the last page
  // never offers a further one.
  if (page == maxPage) nextBtn->hide();
  emptyLabel->setVisible(levels == 0);
  pageLabel->setVisible(maxPage > 0);
  pageLabel->setText("PAGE " + std::to_string(page + 1) + " OF " + std::to_string(maxPage + 1));
  btns[GRID_BUTTONS - 1]->setVisible(totalBtns == GRID_BUTTONS);
  placeButtons();
  // A page turn can hide the button that had the focus, which would leave keyboard control on an
  // empty slot.
  if (isOpen() && !focusable(focusedButton())) focusFirst();
  // Forced, because the pack or its records may have changed while the level number stayed the
  // same.
  updateReplayButtons(true);
}

void LevelSelect::updateReplayButtons(bool force) {
  // Starting from the previous choice lets the focus move on to BEST RUN or SHOW ME without losing
  // the level they act on.
  int level = replayLevel_;
  for (auto* b : btns)
    if (b == focusedButton() && !b->hidden) level = b->id;
  // A level no longer on the page leaves the buttons with the first one shown.
  bool onPage = false;
  for (auto* b : btns)
    if (b->id == level && !b->hidden && b->visible) onPage = true;
  if (!onPage) {
    level = -1;
    for (auto* b : btns)
      if (!b->hidden && b->visible) {
        level = b->id;
        break;
      }
  }
  // process() calls this on every frame while the window is up, so an unchanged level ends here
  // before the replay lookups and the layout.
  if (level == replayLevel_ && !force) return;
  replayLevel_ = level;
  auto* global = state::Global::instance();
  game::Game* g = global ? global->game.get() : nullptr;
  const bool best = level >= 0 && g && g->canReplay(game::Game::ReplayKind::Best, currentPath, level);
  const bool solution = level >= 0 && g && g->canReplay(game::Game::ReplayKind::Solution, currentPath, level);
  bestRunBtn->setVisible(best);
  showMeBtn->setVisible(solution);
  // The chosen level's readable name heads its replay buttons.
  replayLevelLabel->setVisible(level >= 0);
  const std::string key = game::levelLabel(game::levelTargetPath(currentPath, level), level, "");
  replayLevelLabel->setText(key.empty() ? "Level " + std::to_string(level + 1)
                                        : game::LevelNames::shipped().nameFor(key));
  // Must follow the visibility changes above, since the layout skips buttons that are not visible.
  layoutReplayButtons();
}

void LevelSelect::layoutReplayButtons() {
  const bool portrait = screenRatio < 1.0;
  const double w = portrait ? 270 : 220, h = portrait ? 120 : 70, gap = portrait ? 24 : 16;
  const double right = portrait ? -40 : -30, bottom = portrait ? -50 : -30;
  // Right-aligned beside the back button; a lone button takes the outer place.
  double x = right;
  for (auto* b : {showMeBtn, bestRunBtn}) {
    b->setFontSize(portrait ? 44 : 26);
    b->setAnchors(1, 1, 1, 1);
    if (!b->visible) continue;
    b->setOffsets(x - w, bottom - h, x, bottom);
    x -= w + gap;
  }
  // A name is wider than the buttons: the label reaches left over the back button's column.
  const double left = right - (portrait ? 600 : 520);
  replayLevelLabel->setFontSize(portrait ? 36 : 24);
  replayLevelLabel->setFitToRect(true);
  replayLevelLabel->hAlign = engine::HAlign::Right;
  replayLevelLabel->setAnchors(1, 1, 1, 1);
  replayLevelLabel->setOffsets(left, bottom - h - (portrait ? 60 : 40), right, bottom - h - 6);
}

void LevelSelect::watchReplay(bool solution) {
  if (opacity() < 1.0 || replayLevel_ < 0) return;
  auto* global = state::Global::instance();
  game::Game* g = global ? global->game.get() : nullptr;
  const auto kind = solution ? game::Game::ReplayKind::Solution : game::Game::ReplayKind::Best;
  // Asked again at the press, as the buttons show the answer from their last refresh.
  if (!g || !g->canReplay(kind, currentPath, replayLevel_)) return;
  // Both flags are dropped so that a later closeAction() neither opens the title page nor starts
  // the clock on behalf of this visit.
  closeBtnLeadsToTitle = false;
  startTimerAfterClose = false;
  if (auto* ground = colorRect.get()) ground->hide();
  dismiss();
  g->requestReplay(kind, currentPath, replayLevel_);
}

void LevelSelect::closeAction() {
  close();
  // Each flag works once: it is cleared before its action runs, so the next close starts from a
  // clean state. Whoever opens the page sets them again when needed.
  if (closeBtnLeadsToTitle) {
    closeBtnLeadsToTitle = false;
    if (auto* t = title.get()) t->openFromLevelList();
  }
  if (startTimerAfterClose) {
    startTimerAfterClose = false;
    if (auto* g = state::Global::instance(); g && g->game) g->game->startTimer();
  }
}

void LevelSelect::onBackPressed() {
  // Goes to the title page whatever closeBtnLeadsToTitle says, and leaves both close flags
  // untouched.
  if (auto* t = title.get()) t->openFromLevelList();
  close();
}

void LevelSelect::nextPage() {
  page = std::min(page + 1, maxPage);
  upd(true);
}

void LevelSelect::prevPage() {
  page = std::max(page - 1, 0);
  upd(true);
}

void LevelSelect::onLevelPressed(int index) {
  // Taps during the fades start nothing.
  if (opacity() < 1.0) return;
  for (auto* b : btns)
    if (b->id == index && b->hidden) return;
  startLevel(index);
}

void LevelSelect::startLevel(int index) {
  closeBtnLeadsToTitle = false;
  page = std::max(0, index) / std::max(1, totalBtns);
  // The title page follows, so its main menu later returns to this pack's page.
  if (auto* t = title.get()) t->takePack(currentPath);
  if (auto* g = state::Global::instance()) {
    g->set_save_var("lastPlayedLevel", index, false);
    g->set_save_var("lastPlayedLevelPack", currentPath);
    if (g->game) g->game->loadLevel(currentPath, index);
  }
  if (auto* ground = colorRect.get()) ground->hide();
  // Calls close() and not closeAction(), so startTimerAfterClose is not acted on here.
  close();
}

void LevelSelect::process(double) {
  if (auto* t = title.get()) t->showNicePath(*pathLabel);
  if (isUp()) updateReplayButtons(false);
}

void LevelSelect::placeButtons() {
  const bool portrait = screenRatio < 1.0;
  const int stdCols = portrait ? 3 : 5;
  // Rounds up: ten levels in five columns make two rows, nine in three make three. The area is
  // sized for a full page, 962 by 368 in landscape and 830 by 830 in portrait, and so stays put
  // when fewer levels are shown.
  const int stdRows = (totalBtns + stdCols - 1) / stdCols;
  const double cell = portrait ? 250 : 170;
  const double gap = portrait ? 40 : 28;
  const double gridW = stdCols * cell + (stdCols - 1) * gap;
  const double gridH = stdRows * cell + (stdRows - 1) * gap;
  grid_->setAnchors(0.5, 0, 0.5, 0);
  const double top = portrait ? 250 : 130;
  grid_->setOffsets(-gridW / 2, top, gridW / 2, top + gridH);
  // The levels shown fill rows of `columns_`; a short last row sits in the middle.
  const int cols = columns_;
  const int rows = std::max(1, (std::max(shown_, 1) + cols - 1) / cols);
  const double usedH = rows * cell + (rows - 1) * gap;
  // Centres the used rows vertically. A single landscape row is 170 high in an area of 368, so it
  // starts 99 down.
  const double y0 = std::max(0.0, (gridH - usedH) / 2);
  for (int i = 0; i < GRID_BUTTONS; ++i) {
    const int row = i / cols, col = i % cols;
    // Seven levels in five columns leave two for the second row, which is 368 wide and starts at
    // 297. Rows past the last level come out at zero or less and take the full width, which keeps
    // their hidden buttons at regular positions.
    const int inRow = std::min(cols, std::max(shown_, 1) - row * cols);
    const int n = inRow > 0 ? inRow : cols;
    const double rowW = n * cell + (n - 1) * gap;
    const double x = (gridW - rowW) / 2 + col * (cell + gap);
    const double y = y0 + row * (cell + gap);
    btns[i]->setAnchors(0, 0, 0, 0);
    btns[i]->setOffsets(x, y, x + cell, y + cell);
  }
}

void LevelSelect::layoutFor(double ratio) {
  // screenRatio and totalBtns are set ahead of everything else, because placeButtons() and
  // layoutReplayButtons() at the end read them.
  screenRatio = ratio;
  const bool portrait = ratio < 1.0;
  totalBtns = portrait ? 9 : GRID_BUTTONS;
  for (int i = 0; i < GRID_BUTTONS; ++i) btns[i]->id = i + page * totalBtns;
  windowPanel->setAnchors(0, 0, 1, 1);
  windowPanel->setOffsets(0, 0, 0, 0);
  pathLabel->setFontSize(portrait ? 52 : 34);
  pathLabel->setAnchors(0, 0, 1, 0);
  if (portrait)
    pathLabel->setOffsets(170, 90, -170, 170);
  else
    pathLabel->setOffsets(120, 36, -120, 96);
  closeBtn->setFontSize(portrait ? 60 : 30);
  closeBtn->setAnchors(1, 0, 1, 0);
  if (portrait)
    closeBtn->setOffsets(-150, 70, -40, 180);
  else
    closeBtn->setOffsets(-92, 30, -30, 92);
  backBtn->setFontSize(portrait ? 60 : 28);
  backBtn->setAnchors(0, 1, 0, 1);
  if (portrait)
    backBtn->setOffsets(40, -170, 400, -50);
  else
    backBtn->setOffsets(30, -100, 250, -30);
  for (auto* b : {nextBtn, prevBtn}) b->setFontSize(portrait ? 60 : 30);
  if (portrait) {
    // Below the grid, at its two sides.
    const double y = 250 + 3 * 250 + 2 * 40 + 60;
    prevBtn->setAnchors(0.5, 0, 0.5, 0);
    prevBtn->setOffsets(-415, y, -235, y + 150);
    nextBtn->setAnchors(0.5, 0, 0.5, 0);
    nextBtn->setOffsets(235, y, 415, y + 150);
  } else {
    const double mid = 130 + (2 * 170 + 28) / 2.0, w = 5 * 170 + 4 * 28;
    prevBtn->setAnchors(0.5, 0, 0.5, 0);
    prevBtn->setOffsets(-w / 2 - 130, mid - 50, -w / 2 - 30, mid + 50);
    nextBtn->setAnchors(0.5, 0, 0.5, 0);
    nextBtn->setOffsets(w / 2 + 30, mid - 50, w / 2 + 130, mid + 50);
  }
  pageLabel->setFontSize(portrait ? 36 : 24);
  pageLabel->setAnchors(0, 0, 1, 0);
  if (portrait)
    pageLabel->setOffsets(60, 170, -60, 220);
  else
    pageLabel->setOffsets(120, 92, -120, 124);
  emptyLabel->setFontSize(portrait ? 52 : 34);
  emptyLabel->setAnchors(0.5, 0, 0.5, 0);
  if (portrait)
    emptyLabel->setOffsets(-420, 500, 420, 900);
  else
    emptyLabel->setOffsets(-420, 200, 420, 420);
  placeButtons();
  layoutReplayButtons();
  for (auto* b : btns) b->onStageResize(ratio);
}

}  // namespace windows
