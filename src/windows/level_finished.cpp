/*
 * Shows the figures of a finished run, saves them as progress and leads on to a replay, a restart
 * or the level list. openResults() is the way in: it fills the labels, records the result unless a
 * replay is playing, settles which replay buttons and whether the skills sheet are visible, then
 * opens the window. The order matters, because record() sets newBest_, which updateReplayButtons()
 * reads, and layoutFor() arranges the card by what is visible. The handlers take the pack and
 * level from the game at the time of the press.
 */
#include "windows/level_finished.h"

#include "engine/box_container.h"
#include "engine/canvas.h"
#include "engine/files.h"
#include "engine/grid_container.h"
#include "engine/log.h"
#include "game/game.h"
#include "game/level_label.h"
#include "game/run_state.h"
#include "game/skills_test.h"
#include "windows/hud_star.h"
#include "windows/level_select.h"
#include "state/global.h"
#include "windows/window_style.h"

namespace windows {

namespace {
constexpr double STAR_FRAME = 84.0;
constexpr double LINE_FONT = 30.0;
constexpr double SHEET_FONT = 24.0;
constexpr engine::Color SHEET_PASS{0.35f, 0.85f, 0.4f, 1};
constexpr engine::Color SHEET_FAIL{0.95f, 0.32f, 0.28f, 1};
constexpr engine::Color SHEET_PALE{0.8f, 0.82f, 0.86f, 1};

// The sheet's card: a darker panel inside the results card.
class SheetCard : public engine::Control {
 public:
  explicit SheetCard(std::string name) : engine::Control(std::move(name)) { mouseFilter = engine::MouseFilter::Ignore; }
  void draw(engine::Canvas& c) override { c.drawRect({{0, 0}, size()}, {0.05f, 0.06f, 0.08f, 0.55f}); }
};

// Makes one label of the skills sheet. The sheet is no container, so position and final font size
// come from layoutFor(); the size set here is just a start.
engine::Label* sheetLabel(engine::Control* parent, const std::string& name, engine::HAlign align, bool bold) {
  auto* l = parent->make<engine::Label>(name);
  l->setFontSize(SHEET_FONT);
  l->hAlign = align;
  l->vAlign = engine::VAlign::Center;
  l->setFitToRect(true);
  if (bold) l->setFace(engine::FontFace::Bold);
  l->mouseFilter = engine::MouseFilter::Ignore;
  return l;
}

// A star's round frame.
class StarFrame : public engine::Control {
 public:
  explicit StarFrame(std::string name) : engine::Control(std::move(name)) { mouseFilter = engine::MouseFilter::Ignore; }
  void draw(engine::Canvas& c) override {
    engine::Vec2 s = size();
    c.drawCircle(s * 0.5, std::min(s.x, s.y) * 0.5, {0.05f, 0.06f, 0.08f, 0.8f});
  }
};

// One impact: a red disc with a white cross.
class ImpactIcon : public engine::Control {
 public:
  explicit ImpactIcon(std::string name) : engine::Control(std::move(name)) {
    mouseFilter = engine::MouseFilter::Ignore;
    setCustomMinSize({26, 26});
  }
  void draw(engine::Canvas& c) override {
    engine::Vec2 m = size() * 0.5;
    double r = std::min(size().x, size().y) * 0.5;
    c.drawCircle(m, r, {0.92f, 0.28f, 0.25f, 1});
    // At the minimum size of 26 the radius is 13 and each arm of the cross reaches 5.85 units from
    // the centre along both axes.
    double d = r * 0.45;
    c.drawLine(m + engine::Vec2{-d, -d}, m + engine::Vec2{d, d}, {1, 1, 1, 1}, 3);
    c.drawLine(m + engine::Vec2{-d, d}, m + engine::Vec2{d, -d}, {1, 1, 1, 1}, 3);
  }
};

// Makes a row of caption and figure and hands the figure's label back through `value`. The row is
// returned so that callers can append to it, as the score does with its BEST! mark and the impacts
// with their icons. layoutFor() finds captions by the name "caption", so that name must stay.
engine::HBoxContainer* line(engine::Control* parent, const std::string& name, const std::string& captionText,
                            engine::Label** value) {
  auto* row = parent->make<engine::HBoxContainer>(name);
  row->setSeparation(14);
  auto* cap = caption(row, "caption", captionText, LINE_FONT);
  cap->setCustomMinSize({200, 0});
  *value = row->make<engine::Label>("value", "0");
  (*value)->setFontSize(LINE_FONT);
  (*value)->setFace(engine::FontFace::Bold);
  return row;
}
}  // namespace

LevelFinished::LevelFinished() : WindowBase("levelFinished") {
  title3 = windowPanel->make<engine::Label>("title3");
  title3->setFontSize(40);
  title3->setFace(engine::FontFace::Bold);
  title3->color = {1.0f, 0.78f, 0.25f, 1};
  title3->hAlign = engine::HAlign::Center;
  title3->vAlign = engine::VAlign::Center;
  title3->setFitToRect(true);

  for (int i = 0; i < 3; ++i) {
    starbg[i] = windowPanel->add(std::make_unique<StarFrame>("starbg" + std::to_string(i + 1)));
    star[i] = starbg[i]->add(std::make_unique<HudStar>("star"));
    star[i]->setAnchors(0.1, 0.1, 0.9, 0.9);
  }

  // layoutFor() looks this box up by its name, so the two must be changed together.
  auto* lines = windowPanel->make<engine::VBoxContainer>("lines");
  lines->setSeparation(10);
  auto* scoreLine = line(lines, "score", "SCORE", &scoreValue);
  best = scoreLine->make<engine::Label>("best", "BEST!");
  best->setFontSize(24);
  best->setFace(engine::FontFace::Bold);
  best->color = {0.35f, 0.85f, 0.4f, 1};
  best->setSizeFlags(engine::SIZE_SHRINK_CENTER, engine::SIZE_SHRINK_CENTER);
  line(lines, "time", "TIME", &timeValue);
  goalsLine = line(lines, "goals", "GO-OUTS", &goalsValue);
  spacer4 = lines->make<engine::Control>("spacer4");
  spacer4->setCustomMinSize({0, 4});
  spacer4->mouseFilter = engine::MouseFilter::Ignore;
  auto* impactsLine = line(lines, "impacts", "IMPACTS", &impactsValue);
  auto* grid = impactsLine->make<engine::GridContainer>("grid", 5);
  grid->setSeparation(6, 6);
  grid->setSizeFlags(engine::SIZE_SHRINK_BEGIN, engine::SIZE_SHRINK_CENTER);
  impactIcons = grid;
  for (int i = 0; i < 5; ++i) imp[i] = grid->add(std::make_unique<ImpactIcon>("imp" + std::to_string(i + 1)));

  sheet = windowPanel->add(std::make_unique<SheetCard>("skillsSheet"));
  sheetTitle = sheetLabel(sheet, "title", engine::HAlign::Center, true);
  sheetTitle->setText("SKILLS TEST");
  sheetTitle->color = {1.0f, 0.78f, 0.25f, 1};
  // Row i takes its name from SKILLS_RULES here and its figures from line i of the report in
  // fillSheet(), so both must list the rules in the same order.
  for (size_t i = 0; i < 4; ++i) {
    sheetNames[i] = sheetLabel(sheet, "rule" + std::to_string(i), engine::HAlign::Left, false);
    sheetNames[i]->setText(game::SKILLS_RULES[i].name);
    sheetNames[i]->color = SHEET_PALE;
    sheetCounts[i] = sheetLabel(sheet, "count" + std::to_string(i), engine::HAlign::Right, true);
    sheetPoints[i] = sheetLabel(sheet, "points" + std::to_string(i), engine::HAlign::Right, true);
  }
  sheetTotal = sheetLabel(sheet, "total", engine::HAlign::Left, true);
  sheetVerdict = sheetLabel(sheet, "verdict", engine::HAlign::Center, true);
  // Stays hidden until fillSheet() finds a report for the run.
  sheet->hide();

  restartBtn = windowPanel->make<engine::Button>("restart", "RESTART");
  continueBtn = windowPanel->make<engine::Button>("continue", "CONTINUE");
  closeBtn = windowPanel->make<engine::Button>("close", "X");
  styleMenuButton(restartBtn);
  styleMenuButton(continueBtn, true);
  styleMenuButton(closeBtn);
  watchBtn = windowPanel->make<engine::Button>("watchReplay", "WATCH REPLAY");
  bestRunBtn = windowPanel->make<engine::Button>("bestRun", "BEST RUN");
  styleMenuButton(watchBtn);
  styleMenuButton(bestRunBtn);
  watchBtn->pressed.connect([this] { onWatch(false); });
  bestRunBtn->pressed.connect([this] { onWatch(true); });

  restartBtn->pressed.connect([this] {
    if (auto* g = state::Global::instance(); g && g->game) g->game->restartLevel();
    dismiss();
  });
  continueBtn->pressed.connect([this] { onContinue(); });
  closeBtn->pressed.connect([this] { onClose(); });
  setEntries({continueBtn, restartBtn, watchBtn, bestRunBtn, closeBtn});
}

// Whether there is a next level is decided by its file: after index 4 the file of index 5 is
// looked for. Without a game or a level select there is nowhere to go on to, and the window just
// closes.
void LevelFinished::onContinue() {
  auto* global = state::Global::instance();
  game::Game* g = global ? global->game.get() : nullptr;
  LevelSelect* sel = levelSel.get();
  if (!g || !sel) {
    close();
    return;
  }
  const std::string pack = g->currentLevelPack;
  const int next = g->currentLevelID + 1;
  const std::string file = global->levelsFilesPath() + "/" + game::levelTargetPath(pack, next);
  dismiss();
  sel->currentPath = pack;
  if (engine::files::exists(file)) {
    // The pack's level select, on the next level's page with the focus on it: one press plays it.
    sel->openForLevel(pack, next);
    sel->focusLevel(next);
  } else {
    // The pack is done: its level select, which leads back to the title page.
    sel->closeBtnLeadsToTitle = true;
    sel->openForLevel(pack, g->currentLevelID);
  }
}

void LevelFinished::onWatch(bool best) {
  // Taps during the fade-in do nothing, as on the level select.
  if (opacity() < 1.0) return;
  auto* global = state::Global::instance();
  game::Game* g = global ? global->game.get() : nullptr;
  if (!g) return;
  const auto kind = best ? game::Game::ReplayKind::Best : game::Game::ReplayKind::LastRun;
  // Asked again at the press, before the window is dismissed, so a refused replay leaves the
  // results on screen.
  if (!g->canReplay(kind, g->currentLevelPack, g->currentLevelID)) return;
  dismiss();
  g->requestReplay(kind, g->currentLevelPack, g->currentLevelID);
}

// Ignored during the fade-in, as in onWatch(). The signal goes out after close(); the other button
// handlers leave the window without emitting it themselves.
void LevelFinished::onClose() {
  if (opacity() < 1.0) return;
  close();
  closedByPlayer.emit();
}

void LevelFinished::openResults(int score, int time, int numImpacts, int numGoals, int numStars,
                                const std::string& comment) {
  title3->setText(comment);
  scoreValue->setText(std::to_string(score));
  goalsValue->setText(std::to_string(numGoals));
  timeValue->setText(std::to_string(time));
  auto* global = state::Global::instance();
  // The go-outs row and the spacer under it appear together, and just when the game has goals
  // enabled.
  bool goals = global && global->game && global->game->GOALsEnabled;
  goalsLine->setVisible(goals);
  spacer4->setVisible(goals);
  // Impacts are shown as icons or as a figure, not both: 3 impacts light the first three icons and
  // leave the figure blank, while none hides the grid and prints "0".
  for (int i = 0; i < 5; ++i) imp[i]->setVisible(i + 1 <= numImpacts);
  impactIcons->setVisible(numImpacts != 0);
  impactsValue->setText(numImpacts == 0 ? "0" : "");
  for (int i = 0; i < 3; ++i) star[i]->setVisible(i + 1 <= numStars);
  // A replayed park is no progress of the player's.
  const bool replaying = global && global->game && global->game->replaying;
  if (replaying) {
    // record() is skipped for a replay, so the mark and flag it would have reset are cleared here;
    // otherwise those of an earlier run would linger.
    best->setVisible(false);
    newBest_ = false;
  } else {
    record(score, numStars);
  }
  updateReplayButtons();
  fillSheet();
  open();

  // From here on the point to continue from is saved: the next level's pack and index if its file
  // exists, otherwise null. It moves on whatever the score, but a replay must not touch it.
  if (!global || !global->game || replaying) return;
  const game::Game& g = *global->game.get();
  std::string next = global->levelsFilesPath() + "/" + game::levelTargetPath(g.currentLevelPack, g.currentLevelID + 1);
  if (engine::files::exists(next))
    global->set_save_var("continueLevel", state::SaveValue::array({g.currentLevelPack, g.currentLevelID + 1}));
  else
    global->set_save_var("continueLevel", nullptr);
}

// Merges the result into the saved progress, kept as pack, then level file name, then an entry
// with stars, score and rewarded. It also sets the BEST! mark and newBest_, both cleared first so
// that an early return leaves nothing from the last run.
void LevelFinished::record(int score, int numStars) {
  engine::log::line("Get saved progress 1");
  best->setVisible(false);
  newBest_ = false;
  auto* global = state::Global::instance();
  if (!global || !global->game) return;
  const game::Game& g = *global->game.get();
  // Passed as the default. Comparing addresses further down tells whether progress refers to this
  // local object, in which case it is not written back.
  state::SaveValue none = state::SaveValue::object();
  state::SaveValue& progress = global->get_save_var("levelProgress", none);
  // Saved data of another type is left as it is rather than overwritten.
  if (!progress.is_object()) return;
  // Indexing creates a missing key with a null value, so the type checks below cover both new and
  // malformed entries and replace them with a fresh object.
  state::SaveValue& pack = progress[g.currentLevelPack];
  if (!pack.is_object()) pack = state::SaveValue::object();
  state::SaveValue& entry = pack[game::levelFileName(g.currentLevelID)];
  if (!entry.is_object()) entry = {{"stars", 0}, {"score", 0}, {"rewarded", false}};
  bool raised = false;
  // Score and stars are raised independently: with 900 points and 3 stars saved, a run of 1000
  // points and 2 stars stores 1000 and keeps the 3. Equal values do not count as better, and a
  // saved value that is not a number is replaced.
  if (!entry["score"].is_number() || score > entry["score"].get<double>()) {
    entry["score"] = score;
    best->setVisible(true);
    raised = true;
  }
  if (!entry["stars"].is_number() || numStars > entry["stars"].get<double>()) {
    entry["stars"] = numStars;
    raised = true;
  }
  // Wider than the BEST! mark, which follows the score alone: more stars with a lower score also
  // set this flag.
  newBest_ = raised;
  if (raised && &progress != &none) {
    global->set_save_var("levelProgress", progress);
    // The level select shows the new best when it next appears.
    if (auto* sel = levelSel.get()) sel->upd(true);
  }
}

// Copies the current run's skills report into the sheet. With no game, no run or no report the
// sheet is hidden and its old texts stay in place unseen.
void LevelFinished::fillSheet() {
  auto* global = state::Global::instance();
  game::Game* g = global ? global->game.get() : nullptr;
  game::RunState* run = g ? g->run() : nullptr;
  const std::optional<game::SkillsReport> report = run ? run->skillsReport() : std::nullopt;
  sheet->setVisible(report.has_value());
  if (!report) return;
  for (size_t i = 0; i < 4; ++i) {
    const game::SkillsLine& l = report->lines[i];
    // For this rule the count works as a yes or no: zero reads "IN", anything else "OUT".
    if (l.rule == game::SkillsRule::FinalPosition)
      sheetCounts[i]->setText(l.count ? "OUT" : "IN");
    else
      sheetCounts[i]->setText(std::to_string(l.count));
    sheetPoints[i]->setText(std::to_string(l.points) + (l.points == 1 ? " PT" : " PTS"));
    // Penalty points stand out in red; a rule without any keeps the pale colour. It is set each
    // time because the labels are reused from run to run.
    sheetPoints[i]->color = l.points ? SHEET_FAIL : SHEET_PALE;
  }
  // The limit shown is one less than SKILLS_FAIL_POINTS; the verdict below is taken from the
  // report and not worked out from the total.
  sheetTotal->setText("TOTAL " + std::to_string(report->total) + " OF " +
                      std::to_string(game::SKILLS_FAIL_POINTS - 1) + " ALLOWED");
  sheetVerdict->setText(report->pass ? "PASS" : "FAIL");
  sheetVerdict->color = report->pass ? SHEET_PASS : SHEET_FAIL;
}

// Must run after newBest_ is settled. Without a game both buttons are hidden; if the last run
// cannot be replayed, the best one is offered even when newBest_ is set.
void LevelFinished::updateReplayButtons() {
  auto* global = state::Global::instance();
  game::Game* g = global ? global->game.get() : nullptr;
  const bool last = g && g->canReplay(game::Game::ReplayKind::LastRun, g->currentLevelPack, g->currentLevelID);
  const bool best = g && g->canReplay(game::Game::ReplayKind::Best, g->currentLevelPack, g->currentLevelID);
  watchBtn->setVisible(last);
  // The run just finished may be the best one now: one button for the same run is enough.
  bestRunBtn->setVisible(best && !(last && newBest_));
}

void LevelFinished::layoutFor(double ratio) {
  bool portrait = ratio < 1.0;
  // Read from the control itself, so the sheet's visibility has to be settled before the layout is
  // made.
  const bool withSheet = sheet->visible;
  // The sheet takes the card's right part in landscape and its lower part upright.
  if (portrait)
    windowPanel->setAnchors(0.1, withSheet ? 0.08 : 0.2, 0.9, withSheet ? 0.92 : 0.8);
  else if (withSheet)
    windowPanel->setAnchors(0.12, 0.1, 0.88, 0.9);
  else
    windowPanel->setAnchors(0.25, 0.1, 0.75, 0.9);
  windowPanel->setOffsets(0, 0, 0, 0);
  // The left part's right edge and middle, as anchors of the card.
  const double right = withSheet && !portrait ? 0.6 : 1.0;
  // With the sheet at the side the left part ends at 0.6 of the card, so the stars centre on 0.3;
  // otherwise they centre on 0.5.
  const double mid = right / 2;

  title3->setAnchors(0, 0, 1, 0);
  title3->setOffsets(70, 20, -70, 84);
  closeBtn->setAnchors(1, 0, 1, 0);
  closeBtn->setOffsets(-68, 16, -16, 68);

  double frame = portrait ? STAR_FRAME * 2 : STAR_FRAME;
  double gap = 18;
  for (int i = 0; i < 3; ++i) {
    starbg[i]->setAnchors(mid, 0, mid, 0);
    // Centres three frames and two gaps on `mid`: with frames of 84 the left edges are -144, -42
    // and 60, and the last frame ends at 144.
    double left = -1.5 * frame - gap + i * (frame + gap);
    starbg[i]->setOffsets(left, 96, left + frame, 96 + frame);
  }
  auto* lines = static_cast<engine::Control*>(windowPanel->findChild("lines"));
  // Portrait cards are tall: the figures grow with the stars.
  double font = portrait ? LINE_FONT * 1.5 : LINE_FONT;
  for (const auto& row : lines->children())
    for (const auto& cell : row->children())
      if (auto* label = dynamic_cast<engine::Label*>(cell.get()); label && label != best) {
        label->setFontSize(font);
        // The caption width grows with the font so that the figures stay in one column: 201 units
        // at font 30, 301.5 at 45.
        if (label->name() == "caption") label->setCustomMinSize({font * 6.7, 0});
      }
  // The stars start at 96, so the lines begin at 204 in landscape and at 288 upright, where the
  // frames are twice as large.
  const double linesTop = 96 + frame + 24;
  // Four lines of figures; the sheet follows them upright.
  const double linesBottom = linesTop + 4 * (font * 1.35 + 10);
  // With the sheet below, the bottom edge is measured from the card's top, as linesBottom is.
  // Otherwise it is tied to the card's bottom, where 180 units clear the two rows of buttons.
  lines->setAnchors(0, 0, right, portrait && withSheet ? 0 : 1);
  if (portrait && withSheet)
    lines->setOffsets(56, linesTop, -40, linesBottom);
  else
    lines->setOffsets(56, linesTop, -40, -180);

  if (withSheet) {
    const double s = portrait ? 1.45 : 1.0;
    if (portrait) {
      sheet->setAnchors(0, 0, 1, 1);
      sheet->setOffsets(40, linesBottom + 16, -40, -180);
    } else {
      sheet->setAnchors(right, 0, 1, 1);
      sheet->setOffsets(0, 96, -32, -180);
    }
    const double rowH = 40 * s, pad = 18 * s;
    // x0 and x1 are fractions of the sheet's width, y and h are units from its top. Edges on the
    // sheet's border get the full padding and inner ones 4 units, which leaves 8 between
    // neighbouring columns.
    auto place = [&](engine::Label* l, double x0, double x1, double y, double h, double size) {
      l->setFontSize(size);
      l->setAnchors(x0, 0, x1, 0);
      l->setOffsets(x0 == 0 ? pad : 4, y, x1 == 1 ? -pad : -4, y + h);
    };
    // y runs down the sheet. At s = 1 the title is at 10, the rules start at 58, the total is at
    // 224 and the verdict fills 270 to 334.
    double y = 10 * s;
    place(sheetTitle, 0, 1, y, rowH, SHEET_FONT * 1.2 * s);
    y += rowH + 8 * s;
    for (size_t i = 0; i < 4; ++i) {
      place(sheetNames[i], 0, 0.58, y, rowH, SHEET_FONT * s);
      place(sheetCounts[i], 0.58, 0.74, y, rowH, SHEET_FONT * s);
      place(sheetPoints[i], 0.74, 1, y, rowH, SHEET_FONT * s);
      y += rowH;
    }
    y += 6 * s;
    place(sheetTotal, 0, 1, y, rowH, SHEET_FONT * s);
    y += rowH + 6 * s;
    place(sheetVerdict, 0, 1, y, rowH * 1.6, SHEET_FONT * 2.2 * s);
  }

  // The replays sit above restart and continue; one alone takes the middle.
  const bool both = watchBtn->visible && bestRunBtn->visible;
  for (auto* b : {restartBtn, continueBtn, watchBtn, bestRunBtn}) b->setAnchors(0.5, 1, 0.5, 1);
  // Two buttons 236 wide with 28 units between them, centred on the card; a pair of replay buttons
  // above uses the same columns.
  restartBtn->setOffsets(-250, -90, -14, -26);
  continueBtn->setOffsets(14, -90, 250, -26);
  if (both) {
    watchBtn->setOffsets(-250, -160, -14, -100);
    bestRunBtn->setOffsets(14, -160, 250, -100);
  } else {
    // Both get the same middle place, which cannot overlap on screen because at most one of them
    // is visible here.
    watchBtn->setOffsets(-118, -160, 118, -100);
    bestRunBtn->setOffsets(-118, -160, 118, -100);
  }
}

}  // namespace windows
