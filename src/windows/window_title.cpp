/*
 * Runs the start menu with one set of buttons that are retitled from page to page under a drawn
 * logo. currentPage picks the list of titles, and path gathers the choices, as in "CDL
 * LEVELS/ALLEY DOCK/28 FOOT TRAILER", until a pack is complete and goes out through proceed.
 * onBtnSel() goes deeper and _on_back_pressed() goes up; both set path before goToPage(), so page
 * and path stay matched. updateTitles() turns the page and the save record into shown, hidden and
 * locked buttons.
 */
#include "windows/window_title.h"

#include <cmath>

#include "engine/canvas.h"
#include "engine/scene_tree.h"
#include "state/global.h"
#include "windows/level_select.h"
#include "windows/menu_ground.h"
#include "windows/window_style.h"

namespace windows {

namespace {
constexpr engine::Color AMBER{1.0f, 0.78f, 0.25f, 1.0f};
constexpr engine::Color PALE{0.85f, 0.87f, 0.9f, 1.0f};
constexpr engine::Color TRUCK_CAB{0.92f, 0.3f, 0.26f, 1.0f};
constexpr engine::Color TRAILER{0.88f, 0.9f, 0.92f, 1.0f};
constexpr engine::Color TYRE{0.05f, 0.05f, 0.06f, 1.0f};
// Seconds the button panel takes to fade back in after a page change.
constexpr double PAGE_FADE = 0.25;

// The game's name over a tractor backing its trailer into a bay, drawn to fit its rectangle.
class Logo : public engine::Control {
 public:
  Logo() : engine::Control("logo") { mouseFilter = engine::MouseFilter::Ignore; }
  void draw(engine::Canvas& c) override {
    const engine::Vec2 s = size();
    // The drawing is laid out 200 units high and u scales it: in a rectangle 400 high, u is 2.
    // Horizontal places count from the centre, so extra width only adds margin.
    const double u = s.y / 200.0;
    // A painted bay open to the right, and the rig backing into it from that side.
    const double cx = s.x * 0.5;
    const engine::Color paint{1.0f, 0.93f, 0.7f, 0.9f};
    const double bx = cx - 150 * u, bw = 200 * u, by = 6 * u, bh = 74 * u, lw = 4 * u;
    c.drawRect({{bx, by}, {bw, lw}}, paint);
    c.drawRect({{bx, by + bh - lw}, {bw, lw}}, paint);
    c.drawRect({{bx, by}, {lw, bh}}, paint);
    const double y = 22 * u, h = 42 * u;
    // Trailer axles, then the trailer over them, the fifth wheel, the tractor's axles and cab.
    for (double x : {-108.0, -86.0}) c.drawRect({{cx + x * u, y - 6 * u}, {14 * u, h + 12 * u}}, TYRE);
    c.drawRoundedRect({{cx - 128 * u, y}, {186 * u, h}}, 4 * u, TRAILER);
    c.drawRect({{cx - 128 * u, y + h * 0.5 - 1.5 * u}, {186 * u, 3 * u}}, {0.75f, 0.77f, 0.8f, 1});
    for (double x : {70.0, 112.0}) c.drawRect({{cx + x * u, y - 1 * u}, {13 * u, h + 2 * u}}, TYRE);
    c.drawRoundedRect({{cx + 62 * u, y + 3 * u}, {70 * u, h - 6 * u}}, 8 * u, TRUCK_CAB);
    c.drawRoundedRect({{cx + 112 * u, y + 7 * u}, {12 * u, h - 14 * u}}, 3 * u, {0.2f, 0.25f, 0.3f, 1});
    const std::string name = "VARNOCK";
    const double ts = 74 * u;
    engine::Vec2 m = engine::Canvas::measureText(name, ts, engine::FontFace::Bold);
    // The shadow is drawn first, 3 units right and down, so the name covers most of it.
    c.drawText(name, {(s.x - m.x) / 2 + 3 * u, 88 * u + 3 * u}, ts, {0, 0, 0, 0.5f}, engine::FontFace::Bold);
    c.drawText(name, {(s.x - m.x) / 2, 88 * u}, ts, AMBER, engine::FontFace::Bold);
    const std::string sub = "TRUCK & TRAILER PARKING";
    const double ss = 22 * u;
    m = engine::Canvas::measureText(sub, ss, engine::FontFace::Bold);
    c.drawText(sub, {(s.x - m.x) / 2, 170 * u}, ss, PALE, engine::FontFace::Bold);
  }
};
}  // namespace

WindowTitle::WindowTitle() : WindowBase("windowTitle") {
  plainPanel({0, 0, 0, 0});
  // These titles are also keys: onBtnSel() compares them and builds path from them, and
  // updateTitles() looks for CONTINUE. A text changed here has to change there too.
  pageTitlesList[TITLE] = {"NORMAL CAMPAIGN DIFFICULTY", "CDL PRACTICE LEVELS", "HARD CAMPAIGN DIFFICULTY",
                           "CRAZY LEVELS", "CONTINUE", "DOWNLOAD EUROPE GAME", "SETTINGS"};
  pageTitlesList[CDL] = {"PRACTICE MAP", "ALLEY DOCK",  "ANGLE BACK", "OFF SET BACK",
                         "PARALLEL PARKING", "STRAIGHT BACK", "TURNING", "CITY DRIVING"};
  pageTitlesList[TRAILER] = {"28 FOOT TRAILER", "35 FOOT TRAILER", "40 FOOT TRAILER", "48 FOOT TRAILER",
                             "53 FOOT TRAILER"};

  logo_ = windowPanel->add(std::make_unique<Logo>());
  pathLabel = windowPanel->make<engine::Label>("path");
  pathLabel->setFace(engine::FontFace::Bold);
  pathLabel->color = PALE;
  pathLabel->hAlign = engine::HAlign::Center;
  pathLabel->vAlign = engine::VAlign::Center;
  pathLabel->setFitToRect(true);
  pathLabel->mouseFilter = engine::MouseFilter::Ignore;

  panel_ = windowPanel->make<engine::Control>("buttons");
  panel_->mouseFilter = engine::MouseFilter::Ignore;
  std::vector<engine::Button*> entries;
  // A page shows at most this many titles; updateTitles() walks the buttons, so further titles
  // would not appear.
  for (int i = 0; i < GRID_BUTTONS; ++i) {
    auto* b = panel_->add(std::make_unique<LevelModeButton>("b" + std::to_string(i)));
    b->id = i;
    b->PRESSED.connect([this](LevelModeButton* pressed) { onBtnSel(pressed); });
    btns.push_back(b);
    entries.push_back(b);
  }
  backBtn = windowPanel->make<engine::Button>("back", "BACK");
  styleMenuButton(backBtn);
  backBtn->pressed.connect([this] { _on_back_pressed(); });
  entries.push_back(backBtn);
  setEntries(entries);
  // Comes last because it uses both btns and backBtn.
  updateTitles();
}

void WindowTitle::open() {
  // The game waits, paused, while the player is on the menus.
  if (auto* t = tree()) t->setPaused(true);
  WindowBase::open();
  if (auto* g = colorRect.get()) g->show();
}

void WindowTitle::openFromLevelList() {
  // Takes off the last part, so "CDL LEVELS/ALLEY DOCK/28 FOOT TRAILER" becomes "CDL LEVELS/ALLEY
  // DOCK" and the trailer page can append a new choice. A path without a slash becomes empty.
  const size_t cut = path.rfind('/');
  path = cut == std::string::npos ? std::string() : path.substr(0, cut);
  if (auto* sel = levelSel.get()) {
    sel->closeBtnLeadsToTitle = true;
    sel->startTimerAfterClose = false;
  }
  open();
}

std::string WindowTitle::get_path_nice() const {
  std::string out = path;
  const std::string from = "FOOT TRAILER", to = "FOOT";
  // The search resumes behind the inserted text. "CDL LEVELS/TURNING/48 FOOT TRAILER" comes out as
  // "CDL LEVELS/TURNING/48 FOOT".
  for (size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size()))
    out.replace(at, from.size(), to);
  return out;
}

void WindowTitle::showNicePath(engine::Label& label) const {
  // process() calls this every frame, so the text is rebuilt only when path has changed. niceMade_
  // covers the first call, before anything is cached.
  if (!niceMade_ || nicePathOf_ != path) {
    nicePathOf_ = path;
    nicePath_ = get_path_nice();
    niceMade_ = true;
  }
  if (label.text() != nicePath_) label.setText(nicePath_);
}

void WindowTitle::updateTitles() {
  const auto& list = pageTitlesList[currentPage];
  auto* global = state::Global::instance();
  // A key saved as null counts as no level to continue.
  const bool canContinue = global && global->savegame.has("continueLevel") &&
                           !global->savegame.get_save_var("continueLevel").is_null();
  for (size_t i = 0; i < btns.size(); ++i) {
    LevelModeButton* b = btns[i];
    if (i >= list.size()) {
      b->hide();
      continue;
    }
    b->show();
    b->setTitle(list[i]);
    // Unlocked first, or a lock from the page shown before would stay on the reused button.
    b->unlock();
    if (list[i].find("SOON") != std::string::npos) b->lock();
    if (list[i] == "CONTINUE" && !canContinue) b->lock();
  }
  backBtn->setVisible(currentPage != TITLE);
}

void WindowTitle::animate() {
  // Made invisible before the titles change, so the swap itself is not seen.
  panel_->setOpacity(0.0);
  updateTitles();
  panel_->fade(1.0, PAGE_FADE, engine::Ease::Linear);
}

void WindowTitle::goToPage(pageTitles page) {
  // Set before animate(), whose updateTitles() reads it. The focus moves last, when the new page's
  // buttons are shown.
  currentPage = page;
  animate();
  focusFirst();
}

void WindowTitle::takePack(const std::string& pack) {
  if (pack == path) return;
  path = pack;
  // rfind() from position 0 is a prefix test. A pack under "CDL LEVELS/" puts the menu on the
  // trailer page, any other on the title page; openFromLevelList() later trims the pack's last
  // part.
  currentPage = pack.rfind("CDL LEVELS/", 0) == 0 ? TRAILER : TITLE;
  updateTitles();
}

void WindowTitle::onBtnSel(LevelModeButton* btn) {
  // A copy, because goToPage() gives the same button a new title.
  const std::string title = btn->currentTitle;
  switch (currentPage) {
    case TITLE:
      if (title == "CDL PRACTICE LEVELS") {
        path = "CDL LEVELS";
        goToPage(CDL);
      } else if (title == "CONTINUE") {
        // The router closes the title once the level is on its way.
        proceed.emit("CONTINUE");
      } else if (title == "DOWNLOAD EUROPE GAME") {
        proceed.emit(title);
      } else if (title == "SETTINGS") {
        close();
        proceed.emit("SETTINGS");
      } else {
        path = title;
        proceed.emit(path);
        close();
      }
      break;
    case CDL:
      // Assigned whole, not appended, so a course chosen earlier cannot remain in path.
      path = "CDL LEVELS/" + title;
      goToPage(TRAILER);
      break;
    case TRAILER:
      path += "/" + title;
      close();
      proceed.emit(path);
      break;
  }
}

void WindowTitle::_on_back_pressed() {
  switch (currentPage) {
    case TITLE:
      proceed.emit("MAIN_MENU");
      path.clear();
      break;
    case CDL:
      path.clear();
      goToPage(TITLE);
      break;
    case TRAILER:
      // Drops the course, since the CDL page is about to choose it anew.
      path = "CDL LEVELS";
      goToPage(CDL);
      break;
  }
}

void WindowTitle::goBack() {
  // On the first page this does nothing; MAIN_MENU is sent by _on_back_pressed() alone.
  if (currentPage != TITLE) _on_back_pressed();
}

void WindowTitle::process(double dt) {
  // Every frame at first, then once a second: a finished level unlocks CONTINUE this way.
  ++framesSeen_;
  sinceUpdate_ += dt;
  if (framesSeen_ <= EARLY_UPDATE_FRAMES || sinceUpdate_ >= UPDATE_PERIOD) {
    // Reset in the early frames too, so the first timed update comes a full period after them.
    sinceUpdate_ = 0.0;
    updateTitles();
  }
  showNicePath(*pathLabel);
}

void WindowTitle::layoutFor(double ratio) {
  const bool portrait = ratio < 1.0;
  windowPanel->setAnchors(0, 0, 1, 1);
  windowPanel->setOffsets(0, 0, 0, 0);
  const engine::Vec2 logo = portrait ? engine::Vec2{800, 400} : engine::Vec2{400, 200};
  const double top = portrait ? 90 : 24;
  logo_->setAnchors(0.5, 0, 0.5, 0);
  logo_->setOffsets(-logo.x / 2, top, logo.x / 2, top + logo.y);
  const double pathTop = top + logo.y + (portrait ? 20 : 6);
  const double pathH = portrait ? 56 : 36;
  pathLabel->setFontSize(portrait ? 44 : 28);
  pathLabel->setAnchors(0, 0, 1, 0);
  pathLabel->setOffsets(40, pathTop, -40, pathTop + pathH);

  const int columns = portrait ? 2 : 4;
  const engine::Vec2 cell = portrait ? engine::Vec2{440, 170} : engine::Vec2{290, 124};
  const double gap = portrait ? 34 : 26;
  // There is one gap fewer than columns: 4 * 290 + 3 * 26 = 1238 in landscape, 2 * 440 + 34 = 914
  // in portrait.
  const double gridW = columns * cell.x + (columns - 1) * gap;
  const double gridTop = pathTop + pathH + (portrait ? 40 : 22);
  panel_->setAnchors(0.5, 0, 0.5, 0);
  panel_->setOffsets(-gridW / 2, gridTop, gridW / 2, gridTop + 4 * (cell.y + gap));
  for (size_t i = 0; i < btns.size(); ++i) {
    LevelModeButton* b = btns[i];
    b->id = static_cast<int>(i);
    // Fills row by row. In landscape button 5 is in column 1 of row 1, at x = 316 and y = 150.
    const double x = double(i % columns) * (cell.x + gap), y = double(i / columns) * (cell.y + gap);
    b->setAnchors(0, 0, 0, 0);
    b->setOffsets(x, y, x + cell.x, y + cell.y);
    b->setLabelSize(portrait ? LevelModeButton::PORTRAIT_FONT_SIZE : 30);
  }
  backBtn->setFontSize(portrait ? 70 : 40);
  // Anchored to the bottom left corner, so the negative offsets below measure upwards from the
  // lower edge.
  backBtn->setAnchors(0, 1, 0, 1);
  if (portrait)
    backBtn->setOffsets(40, -170, 400, -50);
  else
    backBtn->setOffsets(30, -100, 250, -30);
}

}  // namespace windows
