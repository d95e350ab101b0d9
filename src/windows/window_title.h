// The title page: three pages of big buttons (the packs and menu entries, the CDL manoeuvres,
// the trailer lengths) through which the player composes a level-pack path. Every choice is
// announced on `proceed`; the GUI routes it. It keeps the pack path the level-select page shows.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/label.h"
#include "engine/signal.h"
#include "engine/weak.h"
#include "windows/level_mode_button.h"
#include "windows/window_base.h"

namespace windows {

class LevelSelect;
class MenuGround;

class WindowTitle : public WindowBase {
 public:
  enum pageTitles { TITLE = 0, CDL = 1, TRAILER = 2 };
  // Buttons in the grid: enough for the longest page.
  static constexpr int GRID_BUTTONS = 8;
  // Seconds between the periodic refreshes of the entries (which unlock CONTINUE).
  static constexpr double UPDATE_PERIOD = 1.0;
  // Frames after creation with a refresh in every one.
  static constexpr int EARLY_UPDATE_FRAMES = 10;

  WindowTitle();

  pageTitles currentPage = TITLE;
  // The pack path composed so far.
  std::string path;
  std::map<pageTitles, std::vector<std::string>> pageTitlesList;
  std::vector<LevelModeButton*> btns;
  engine::Button* backBtn = nullptr;
  engine::Label* pathLabel = nullptr;
  // Announces a choice: a pack path, "CONTINUE", "SETTINGS", "MAIN_MENU" or the companion link.
  engine::Signal<std::string> proceed;

  // The page the level-select opens and the ground behind the menus (set by the GUI).
  engine::Weak<LevelSelect> levelSel;
  engine::Weak<MenuGround> colorRect;

  // Fades in and shows the ground behind the menus.
  void open() override;
  // One path level up, then open on the same page (the level-select's back and close).
  void openFromLevelList();
  // The path with "FOOT TRAILER" shortened to "FOOT".
  std::string get_path_nice() const;
  // Shows the nice path on a label; the path labels follow it every frame, so the text is made
  // again only when the path changed.
  void showNicePath(engine::Label& label) const;
  // Puts the current page's entries on the buttons; locks CONTINUE while there is nothing to
  // continue.
  void updateTitles();
  // A page change: the panel fades back in with the new entries.
  void animate();
  void onBtnSel(LevelModeButton* btn);
  void _on_back_pressed();
  // Back on the first page does nothing (a desktop window quits through its close button).
  void goBack() override;
  // Takes a pack chosen elsewhere (a level started from the command line or continued) as the
  // path, on the page that pack was chosen from.
  void takePack(const std::string& pack);
  // Shows another page and puts focus on its first entry.
  void goToPage(pageTitles page);

  void process(double dt) override;

 protected:
  void layoutFor(double ratio) override;

 private:
  engine::Control* panel_ = nullptr;
  engine::Control* logo_ = nullptr;
  int framesSeen_ = 0;
  double sinceUpdate_ = 0.0;
  // The nice path last made, and the path it was made from.
  mutable std::string nicePathOf_;
  mutable std::string nicePath_;
  mutable bool niceMade_ = false;
};

}  // namespace windows
