// The level-select page: the levels of one pack as pages of numbered buttons with the stars and
// best score earned on each; a tap starts the level. Every level is playable.
#pragma once

#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/label.h"
#include "engine/weak.h"
#include "windows/level_button.h"
#include "windows/window_base.h"

namespace windows {

class WindowTitle;
class MenuGround;

class LevelSelect : public WindowBase {
 public:
  static constexpr int GRID_BUTTONS = 10;
  // Shown when the pack holds no level.
  static constexpr const char* EMPTY_PACK_TEXT = "No levels in this pack yet.\nPick another trailer or manoeuvre.";

  LevelSelect();

  std::string currentPath;
  int page = 0;
  int maxPage = 0;
  // Levels per page: 9 upright, 10 landscape.
  int totalBtns = 10;
  std::vector<LevelButton*> btns;
  // The close action opens the title page, and resumes the level clock.
  bool closeBtnLeadsToTitle = false;
  bool startTimerAfterClose = false;
  double screenRatio = 4.0 / 3.0;

  engine::Button* nextBtn = nullptr;
  engine::Button* prevBtn = nullptr;
  engine::Button* backBtn = nullptr;
  engine::Button* closeBtn = nullptr;
  engine::Label* pathLabel = nullptr;
  engine::Label* emptyLabel = nullptr;
  // "PAGE 2 OF 3" on packs of more than one page.
  engine::Label* pageLabel = nullptr;
  // The chosen level's replays: its best run (when recorded on the level file as it is now) and
  // its shipped solution. They follow the last level button that had the focus.
  engine::Label* replayLevelLabel = nullptr;
  engine::Button* bestRunBtn = nullptr;
  engine::Button* showMeBtn = nullptr;

  engine::Weak<WindowTitle> title;
  engine::Weak<MenuGround> colorRect;

  // Opens on the first page of the pack.
  void openLevelPack(const std::string& path);
  // Opens on the pack and the page of this level (a level started outside the menus too).
  void openForLevel(const std::string& path, int index);
  // Puts the focus on a level's button when it is on the page shown.
  void focusLevel(int index);
  void open() override;
  // Refreshes the page from the save record.
  void upd(bool anim);
  // The close button and the back request.
  void closeAction();
  // The back button: up to the title page.
  void onBackPressed();
  void nextPage();
  void prevPage();
  // A tap on a level button.
  void onLevelPressed(int index);
  // Starts the level: records it as the last played and loads it.
  void startLevel(int index);
  // Grid columns in use.
  int columns() const { return columns_; }
  // Levels on the page now.
  int levelsShown() const { return shown_; }
  // The level the replay buttons act on; -1 for none.
  int replayLevel() const { return replayLevel_; }
  // Plays the chosen level's best run, or its solution.
  void watchReplay(bool solution);

  void goBack() override { closeAction(); }
  void process(double dt) override;
  void ready() override;

 protected:
  void layoutFor(double ratio) override;
  bool focusable(const engine::Button* b) const override;

 private:
  void placeButtons();
  // Follows the focus to a level and shows the buttons its replays allow.
  void updateReplayButtons(bool force);
  void layoutReplayButtons();
  int replayLevel_ = -1;
  engine::Control* grid_ = nullptr;
  int columns_ = 5;
  int shown_ = 0;
};

}  // namespace windows
