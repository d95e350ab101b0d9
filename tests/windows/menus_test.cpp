// The title page, its router, the level-select page and the pause window, driven through the
// whole game headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include <unistd.h>
#include <string>
#include <vector>

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include "game_harness.h"
#include "input_events.h"
#include "controls/button_controls.h"
#include "controls/wheel_controls.h"
#include "vehicle/truck.h"
#include "hud/url_opener.h"
#include "windows/level_finished.h"
#include "windows/level_failed.h"
#include "windows/level_select.h"
#include "windows/menu_ground.h"
#include "windows/popup_window.h"
#include "windows/rate_game.h"
#include "windows/window_pause.h"
#include "windows/window_settings.h"
#include "windows/window_title.h"

using testing_support::GameHarness;
using testing_support::LogCapture;
using windows::WindowTitle;

namespace {
// Level ids count from 0 in these tests. The pack holds three levels, so id 2 is its last, and
// FailedLoad uses id 40 as one that cannot be loaded.
constexpr const char* STRAIGHT = "CDL LEVELS/STRAIGHT BACK/53 FOOT TRAILER";
// Width and height in pixels. The tests call a screen upright when x < y, which gives the level
// select nine slots a page instead of ten.
const engine::Vec2 LANDSCAPE{1280, 720};
const engine::Vec2 PORTRAIT{720, 1280};

// Builds a whole game for each instance, so a test case that needs an untouched save record
// creates its own. The input helpers push an event and then step a frame so that the game handles
// it before the next expectation is read.
struct Menus : GameHarness {
  explicit Menus(engine::Vec2 screen = LANDSCAPE) : GameHarness(testing_support::shippedResources(), screen) {
    seconds(1);  // the title page has faded in
  }
  WindowTitle& title() { return *gui().windowTitle; }
  windows::LevelSelect& sel() { return *gui().windowLevelSel; }
  // Presses the entry of the title's current page that shows this text.
  void choose(const std::string& entry) {
    // Matching by text keeps the tests independent of the buttons' order. Hidden buttons are
    // passed over whatever text they carry. The locked flag is not looked at, so a locked entry is
    // clicked too and the test sees what comes of it.
    for (auto* b : title().btns)
      if (b->visible && b->currentTitle == entry) {
        b->click();
        step();
        seconds(0.3);  // past the buttons' cooldown
        return;
      }
    // ADD_FAILURE records the failure but does not stop the test, so the expectations after a
    // missing entry run on the old page and may fail as well.
    ADD_FAILURE() << "no entry " << entry << " on page " << title().currentPage;
  }
  // A pack of `levels` level files in the save record held in memory.
  void fakePack(const std::string& pack, int levels) {
    // The entries run from level0.tmj to level(n-1).tmj; a pack of 3 ends with level2.tmj. Zero
    // stars and a zero score mark each level as not yet played, which the pulsing of level 1
    // depends on.
    state::SaveValue entries = state::SaveValue::object();
    for (int i = 0; i < levels; ++i)
      entries["level" + std::to_string(i) + ".tmj"] = {{"stars", 0}, {"score", 0}, {"rewarded", false}};
    state::SaveValue none = state::SaveValue::object();
    // The assignment goes through what get_save_var returns and so changes the record itself,
    // keeping other packs already in it. The empty object is passed as the default for a record
    // without progress.
    global().get_save_var("levelProgress", none)[pack] = entries;
  }
  void key(int code) {
    // Press and release go into separate frames, so the game sees both edges and no key stays held
    // for the next call.
    for (bool down : {true, false}) {
      push(testing_support::events::key(code, down));
      step();
    }
  }
  // Takes an SDL_CONTROLLER_BUTTON value and, like key(), gives the press and the release a frame
  // each.
  void pad(int button) {
    for (bool down : {true, false}) {
      push(testing_support::events::padButton(button, down));
      step();
    }
  }
  // Dismisses a level's information with Return.
  void dismissInfo() {
    // The first wait lets the popup fade in before it gets a key. Return is sent only if the popup
    // is up, since otherwise the key would go to whatever else is on screen. The second wait lets
    // it fade out.
    seconds(0.6);
    if (gui().popup->isUp()) key(SDLK_RETURN);
    seconds(0.6);
  }
  // A back request is a single event without a release, unlike a key or a pad button.
  void back() {
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::Back;
    push(e);
    step();
  }
};
}  // namespace

TEST(TitlePage, StartsShownWithTheGamePausedAndFocusOnTheFirstEntry) {
  Menus m;
  EXPECT_EQ(m.gui().screen(), "title");
  EXPECT_TRUE(m.tree().paused());
  EXPECT_TRUE(m.gui().colorRect->visible);
  // Focus names carry the index in btns, so "b0" is btns[0] and, further down, btns[6] is "b6".
  EXPECT_EQ(m.gui().focusName(), "b0");
  EXPECT_EQ(m.title().btns[0]->currentTitle, "NORMAL CAMPAIGN DIFFICULTY");
  EXPECT_FALSE(m.title().backBtn->visible) << "no back button on the first page";
  // A fresh record has nothing to continue.
  EXPECT_TRUE(m.title().btns[4]->locked);
  // Clicking the locked entry must lead nowhere, so the title is still on top a frame later.
  m.title().btns[4]->click();
  m.step();
  EXPECT_EQ(m.gui().screen(), "title");
}

// The first frames: the title fades in over the menus' ground, and no level stands behind it, so
// nothing of the HUD may show through.
TEST(TitlePage, NothingOfTheHudShowsThroughItsFirstFrames) {
  // The plain harness is used because Menus runs the game for a second first, and by then the fade
  // is over.
  GameHarness h(testing_support::shippedResources(), LANDSCAPE);
  EXPECT_LT(h.gui().windowTitle->opacity(), 0.5) << "still fading in";
  // The ground has to be fully opaque from the start. With the title below half opacity, anything
  // less would let what lies behind both show.
  EXPECT_DOUBLE_EQ(h.gui().colorRect->opacity(), 1.0);
  EXPECT_FALSE(h.gui().buttonControls->isVisibleInTree());
  EXPECT_FALSE(h.gui().wheelControls->isVisibleInTree());
}

// Every choice of the title page, as the router hears it and what it opens.
TEST(TitlePage, TheRouterComposesEveryPackPath) {
  // These entries skip the manoeuvre and trailer pages: one press opens the level select, and the
  // pack path is the entry's own text.
  const std::vector<std::string> campaigns = {"NORMAL CAMPAIGN DIFFICULTY", "HARD CAMPAIGN DIFFICULTY", "CRAZY LEVELS"};
  for (const auto& entry : campaigns) {
    // A new game for each entry, because the press before has left the title page for the level
    // select.
    Menus m;
    m.choose(entry);
    EXPECT_EQ(m.sel().currentPath, entry);
    EXPECT_EQ(m.gui().screen(), "levelSelect");
    EXPECT_TRUE(m.sel().closeBtnLeadsToTitle);
    EXPECT_EQ(m.title().path, entry);
  }
  const std::vector<std::string> manoeuvres = {"PRACTICE MAP", "ALLEY DOCK", "ANGLE BACK", "OFF SET BACK",
                                               "PARALLEL PARKING", "STRAIGHT BACK", "TURNING", "CITY DRIVING"};
  const std::vector<std::string> trailers = {"28 FOOT TRAILER", "35 FOOT TRAILER", "40 FOOT TRAILER",
                                             "48 FOOT TRAILER", "53 FOOT TRAILER"};
  // One game serves all the combinations here, so the title has to be put back by hand before
  // each.
  Menus m;
  std::vector<std::string> heard;
  // Listens to the same announcement that opens the level select, so the strings can be compared
  // with the pack that was opened.
  m.title().proceed.connect([&](const std::string& p) { heard.push_back(p); });
  for (const auto& manoeuvre : manoeuvres)
    for (const auto& trailer : trailers) {
      // Coming back from the level select, the title stays on the trailer page with the manoeuvre
      // still in its path. The page and the path are therefore both set back to the start, or the
      // next pack would not be composed from an empty path.
      m.title().openFromLevelList();
      m.title().goToPage(WindowTitle::TITLE);
      m.title().path.clear();
      m.seconds(0.6);
      m.choose("CDL PRACTICE LEVELS");
      // The text on the button and the folder in the path differ: CDL PRACTICE LEVELS contributes
      // "CDL LEVELS".
      EXPECT_EQ(m.title().path, "CDL LEVELS");
      m.choose(manoeuvre);
      EXPECT_EQ(m.title().currentPage, WindowTitle::TRAILER);
      m.choose(trailer);
      const std::string pack = "CDL LEVELS/" + manoeuvre + "/" + trailer;
      EXPECT_EQ(heard.back(), pack);
      EXPECT_EQ(m.sel().currentPath, pack);
      // Every one of them holds levels.
      EXPECT_FALSE(m.sel().emptyLabel->visible) << pack;
      // Lets the level select finish fading in before the next round opens the title again.
      m.seconds(0.6);
    }
  // Eight manoeuvres with five trailers make 40 announcements. The exact count also shows that the
  // presses on the two pages before the trailer announce nothing.
  EXPECT_EQ(heard.size(), manoeuvres.size() * trailers.size());
}

// A pack folder without levels says so instead of showing empty slots: resources whose only CDL
// pack is the straight back with the 53 ft trailer.
TEST(TitlePage, APackWithoutLevelsSaysSo) {
  namespace fs = std::filesystem;
  const fs::path shipped = testing_support::shippedResources();
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  const fs::path root = fs::temp_directory_path() / ("varnock_one_pack_" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left, since creating a link over
  // an existing one would throw.
  fs::remove_all(root);
  // These are real folders, as a link to the shipped levels folder would bring all its packs
  // along. ALLEY DOCK is not created at all, so the first case below asks for a folder that does
  // not exist.
  fs::create_directories(root / "Resources" / "levels" / "CDL LEVELS" / "STRAIGHT BACK");
  fs::create_directory_symlink(shipped / "assets", root / "assets");
  // Only the plain files directly in Resources are linked. Its subfolders, levels among them, are
  // left out.
  for (const auto& entry : fs::directory_iterator(shipped / "Resources"))
    if (entry.is_regular_file()) fs::create_symlink(entry.path(), root / "Resources" / entry.path().filename());
  fs::create_directory_symlink(shipped / "Resources" / "levels" / STRAIGHT,
                               root / "Resources" / "levels" / "CDL LEVELS" / "STRAIGHT BACK" / "53 FOOT TRAILER");
  {
    // The inner block ends the game before the folder it reads from is deleted.
    GameHarness h(root.string(), LANDSCAPE);
    h.seconds(1);
    auto& title = *h.gui().windowTitle;
    // Does the same as Menus::choose, which cannot be used here because Menus is tied to the
    // shipped resources.
    auto choose = [&](const std::string& entry) {
      for (auto* b : title.btns)
        if (b->visible && b->currentTitle == entry) {
          b->click();
          h.step();
          h.seconds(0.3);
          return;
        }
      ADD_FAILURE() << "no entry " << entry;
    };
    // The empty pack comes first and the filled one second, so the label must also disappear again
    // within the same game.
    for (const auto& [manoeuvre, trailer, empty] : {std::tuple{"ALLEY DOCK", "28 FOOT TRAILER", true},
                                                     std::tuple{"STRAIGHT BACK", "53 FOOT TRAILER", false}}) {
      title.openFromLevelList();
      title.goToPage(WindowTitle::TITLE);
      title.path.clear();
      h.seconds(0.6);
      choose("CDL PRACTICE LEVELS");
      choose(manoeuvre);
      choose(trailer);
      EXPECT_EQ(h.gui().windowLevelSel->emptyLabel->visible, empty) << manoeuvre << " / " << trailer;
      h.seconds(0.6);
    }
  }
  // remove_all deletes symbolic links themselves and does not follow them, so the shipped
  // resources stay untouched.
  fs::remove_all(root);
}

TEST(TitlePage, BackAndThePathLabelFollowThePages) {
  Menus m;
  m.choose("CDL PRACTICE LEVELS");
  m.choose("TURNING");
  EXPECT_EQ(m.title().get_path_nice(), "CDL LEVELS/TURNING");
  // The trailer is appended by hand to read the label of a full path without opening the level
  // select; the path is restored two lines below. The label drops the last word, so "28 FOOT
  // TRAILER" reads "28 FOOT".
  m.title().path += "/28 FOOT TRAILER";
  EXPECT_EQ(m.title().get_path_nice(), "CDL LEVELS/TURNING/28 FOOT");
  m.title().path = "CDL LEVELS/TURNING";
  EXPECT_TRUE(m.title().backBtn->visible);
  // Each press of back goes up one page and takes one part off the path: from TRAILER with "CDL
  // LEVELS/TURNING" to CDL with "CDL LEVELS", then to TITLE with an empty path.
  m.title().backBtn->click();
  EXPECT_EQ(m.title().currentPage, WindowTitle::CDL);
  EXPECT_EQ(m.title().path, "CDL LEVELS");
  // Without this pause the second press could fall within the cooldown and be ignored.
  m.seconds(0.3);
  m.title().backBtn->click();
  EXPECT_EQ(m.title().currentPage, WindowTitle::TITLE);
  EXPECT_EQ(m.title().path, "");
}

TEST(TitlePage, OpenFromLevelListGoesOnePathLevelUpOnTheSamePage) {
  Menus m;
  m.choose("CDL PRACTICE LEVELS");
  m.choose("ALLEY DOCK");
  m.choose("53 FOOT TRAILER");
  m.seconds(0.6);
  m.sel().backBtn->click();
  m.seconds(0.6);
  EXPECT_EQ(m.gui().screen(), "title");
  // The path has lost its trailer, and the trailer page is showing, so another trailer for the
  // same manoeuvre is one press away.
  EXPECT_EQ(m.title().path, "CDL LEVELS/ALLEY DOCK");
  EXPECT_EQ(m.title().currentPage, WindowTitle::TRAILER);
  // No level is being played behind the level select, so closing it has no timer to start. Opened
  // from the pause window, the flag is true.
  EXPECT_FALSE(m.sel().startTimerAfterClose);
}

TEST(TitlePage, ContinueLoadsTheRecordedLevelOnItsPage) {
  for (engine::Vec2 screen : {LANDSCAPE, PORTRAIT}) {
    Menus m(screen);
    // Twelve levels put id 9 on different pages: 9 / 9 = 1 is the second page upright, 9 / 10 = 0
    // the first page wide.
    m.fakePack("NORMAL CAMPAIGN DIFFICULTY", 12);
    // The record keeps the pack's path and the level id as a two-element array.
    m.global().set_save_var("continueLevel", state::SaveValue::array({"NORMAL CAMPAIGN DIFFICULTY", 9}));
    m.seconds(1.1);  // the periodic refresh unlocks CONTINUE
    ASSERT_FALSE(m.title().btns[4]->locked);
    // Captures from here on, so the line looked for can only come from the press of CONTINUE.
    LogCapture log;
    m.choose("CONTINUE");
    EXPECT_TRUE(log.contains("loading level NORMAL CAMPAIGN DIFFICULTY id 9"));
    EXPECT_EQ(m.game().currentLevelID, 9);
    EXPECT_EQ(m.sel().page, screen.x < screen.y ? 1 : 0) << "nine per page upright, ten wide";
    // The level select has its page set for the level but is not shown on the way.
    EXPECT_FALSE(m.sel().visible);
    EXPECT_EQ(m.title().path, "NORMAL CAMPAIGN DIFFICULTY");
    m.seconds(1);
    EXPECT_FALSE(m.title().visible);
    EXPECT_FALSE(m.gui().colorRect->visible);
    EXPECT_EQ(m.global().get_save_var("lastPlayedLevel"), -1) << "continuing records no last played level";
  }
}

TEST(TitlePage, SettingsAndTheCompanionLink) {
  Menus m;
  std::vector<std::string> opened;
  // The handler receives the link in place of the real opener, so the test can read it and no
  // browser starts.
  hud::setUrlHandler([&](const std::string& url) { opened.push_back(url); });
  m.choose("DOWNLOAD EUROPE GAME");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(hud::isWebLink(opened[0]));
  // rfind with position 0 can only match at the very start, so this is a test for the prefix.
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
  EXPECT_EQ(m.gui().screen(), "title") << "the title page stays as it was";

  m.choose("SETTINGS");
  m.seconds(0.6);
  EXPECT_EQ(m.gui().screen(), "settings");
  m.gui().windowSettings->closeBtn->click();
  m.seconds(0.6);
  EXPECT_EQ(m.gui().screen(), "title") << "closing the settings returns to the title";
  // The handler holds a reference to the local vector, so it must be taken out before the test
  // returns.
  hud::setUrlHandler(nullptr);
}

TEST(TitlePage, TwoQuickPressesAnnounceOnce) {
  Menus m;
  int n = 0;
  m.title().btns[5]->PRESSED.connect([&](windows::LevelModeButton*) { ++n; });
  // An empty handler swallows a link that the presses may open.
  hud::setUrlHandler([](const std::string&) {});
  m.title().btns[5]->click();
  // Five frames are shorter than the cooldown, so the second click comes too early and must not be
  // announced.
  m.step(5);
  m.title().btns[5]->click();
  EXPECT_EQ(n, 1);
  hud::setUrlHandler(nullptr);
}

// Pages, columns, the page buttons and the small-pack rules, for packs of several sizes.
TEST(LevelSelectPage, PagesOfPacksOfEverySize) {
  // One pack size on one orientation, with what each of its pages must show.
  struct Case {
    int levels;
    bool portrait;
    // Index of the last page, counted from 0: (levels - 1) / page size. For 40 levels that is 39 /
    // 10 = 3 wide and 39 / 9 = 4 upright.
    int maxPage;
    // Levels shown and grid columns on each page, first to last.
    std::vector<int> shown;
    // The column count follows the size of the pack, not of the page. One level gets 3 columns and
    // two levels get 2 on either screen; the larger packs get 5 wide and 3 upright, even on a last
    // page with only 3 or 4 levels.
    std::vector<int> columns;
  };
  const std::vector<Case> cases = {
      {1, false, 0, {1}, {3}},
      {1, true, 0, {1}, {3}},
      {2, false, 0, {2}, {2}},
      {2, true, 0, {2}, {2}},
      {9, false, 0, {9}, {5}},
      {9, true, 0, {9}, {3}},
      {23, false, 2, {10, 10, 3}, {5, 5, 5}},
      {23, true, 2, {9, 9, 5}, {3, 3, 3}},
      {40, false, 3, {10, 10, 10, 10}, {5, 5, 5, 5}},
      {40, true, 4, {9, 9, 9, 9, 4}, {3, 3, 3, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.levels) + (c.portrait ? " upright" : " wide"));
    Menus m(c.portrait ? PORTRAIT : LANDSCAPE);
    const std::string pack = "PACK OF " + std::to_string(c.levels);
    // No folder of this name is made, so the level select has to take the levels from the save
    // record.
    m.fakePack(pack, c.levels);
    m.sel().openLevelPack(pack);
    m.seconds(0.6);
    EXPECT_EQ(m.sel().totalBtns, c.portrait ? 9 : 10);
    EXPECT_EQ(m.sel().maxPage, c.maxPage);
    for (int p = 0; p <= c.maxPage; ++p) {
      EXPECT_EQ(m.sel().page, p);
      EXPECT_EQ(m.sel().levelsShown(), c.shown[p]) << "page " << p;
      EXPECT_EQ(m.sel().columns(), c.columns[p]) << "page " << p;
      EXPECT_EQ(m.sel().prevBtn->visible, p > 0);
      EXPECT_EQ(m.sel().nextBtn->visible, p < c.maxPage);
      // Slot i shows level p * page size + i, numbered from 1.
      const int first = p * m.sel().totalBtns;
      // The third page of 23 levels on a wide screen begins with id 2 * 10 = 20, whose button
      // reads "21". The id is checked right after the page turn, the text half a second later.
      EXPECT_EQ(m.sel().btns[0]->id, first);
      m.seconds(0.5);
      EXPECT_EQ(m.sel().btns[0]->numberText(), std::to_string(first + 1));
      EXPECT_FALSE(m.sel().btns[c.shown[p] - 1]->hidden);
      // A full page has no slot left over to check. On the last page of 23 wide, slots 0 to 2 are
      // shown and slot 3 is the first hidden one.
      if (c.shown[p] < m.sel().totalBtns) {
        EXPECT_TRUE(m.sel().btns[c.shown[p]]->hidden);
      }
      // Only the first level of a fresh pack pulses.
      EXPECT_EQ(m.sel().btns[0]->pulsing(), p == 0);
      // Goes over all the grid's slots, including the tenth, which an upright page does not use.
      for (int i = 1; i < windows::LevelSelect::GRID_BUTTONS; ++i) EXPECT_FALSE(m.sel().btns[i]->pulsing());
      // The last page has no next button to press, so the click is left out there.
      if (p < c.maxPage) m.sel().nextBtn->click();
      m.seconds(0.3);
    }
    EXPECT_EQ(m.sel().btns[9]->visible, !c.portrait) << "the tenth slot goes on an upright screen";
  }
}

TEST(LevelSelectPage, ShowsStarsAndBestScoresFromTheSaveRecord) {
  Menus m;
  std::ifstream in(std::string(VARNOCK_TEST_FIXTURES) + "/menus/progress.json");
  const state::SaveValue fixture = state::SaveValue::parse(in);
  // Puts the fixture's progress in place of the whole levelProgress entry, so no other pack is in
  // the record.
  m.global().set_save_var("levelProgress", fixture["levelProgress"], false);
  m.sel().openLevelPack("FIXTURE PACK");
  m.seconds(0.6);
  auto& b = m.sel().btns;
  EXPECT_EQ(m.sel().levelsShown(), 4) << "notes.txt is no level";
  // The stray entry is absent from the record itself, not merely left off the page.
  EXPECT_FALSE(m.global().get_save_var("levelProgress")["FIXTURE PACK"].contains("notes.txt"));
  EXPECT_EQ(b[0]->starsShown(), 2);
  EXPECT_TRUE(b[0]->scoreShown());
  EXPECT_EQ(b[0]->scoreText(), "380");
  EXPECT_EQ(b[1]->starsShown(), 0);
  EXPECT_FALSE(b[1]->scoreShown()) << "a level without a score shows only its number";
  EXPECT_EQ(b[2]->starsShown(), 3);
  EXPECT_EQ(b[2]->scoreText(), "1250");
  EXPECT_EQ(b[3]->numberText(), "4");
  EXPECT_FALSE(b[0]->pulsing()) << "level 1 has a score";
  m.fakePack("FRESH", 3);
  m.sel().openLevelPack("FRESH");
  // Read without a frame in between, so opening the pack must itself move the pulse to the new
  // pack's first level.
  EXPECT_TRUE(m.sel().btns[0]->pulsing()) << "a fresh pack draws the eye to level 1";
  EXPECT_FALSE(m.sel().btns[1]->pulsing());
}

TEST(LevelSelectPage, ATapStartsTheLevelOnlyWhenFullyShown) {
  Menus m;
  m.choose("CDL PRACTICE LEVELS");
  m.choose("STRAIGHT BACK");
  m.choose("53 FOOT TRAILER");
  // choose() has waited 0.3 seconds since the level select began to open, less than its fade
  // takes, so the next click meets a window that is not fully shown.
  m.step();
  // Still fading in: nothing starts and the flags stay.
  m.sel().btns[1]->click();
  // An empty path means that no level has been loaded.
  EXPECT_EQ(m.game().currentLevelPath, "");
  EXPECT_TRUE(m.sel().closeBtnLeadsToTitle);
  m.seconds(0.6);
  // The pack has three levels, so slot 5 holds none and the click must be ignored.
  m.sel().btns[5]->click();  // an empty slot
  EXPECT_EQ(m.game().currentLevelPath, "");
  // Slot 1 holds id 1, which is the file level1.tmj, although its button reads "2".
  m.sel().btns[1]->click();
  EXPECT_EQ(m.game().currentLevelPath, std::string(STRAIGHT) + "/level1.tmj");
  EXPECT_FALSE(m.sel().closeBtnLeadsToTitle);
  EXPECT_EQ(m.global().get_save_var("lastPlayedLevel"), 1);
  EXPECT_EQ(m.global().get_save_var("lastPlayedLevelPack"), STRAIGHT);
  m.seconds(1);
  EXPECT_FALSE(m.gui().colorRect->visible);
  // The level may open with its information on top, so only the level select is ruled out.
  EXPECT_NE(m.gui().screen(), "levelSelect");
}

// The results window's continue: the pack's level select with the next level in focus, or after
// the pack's last one its level select leading back to the title.
TEST(ResultsContinue, OpensTheLevelSelectOnTheNextLevel) {
  Menus m;
  m.loadLevel(STRAIGHT, 1);
  m.dismissInfo();
  m.gui().levelFinished->openResults(500, 30, 0, 0, 3, "c");
  m.seconds(0.6);
  m.gui().levelFinished->continueBtn->click();
  m.seconds(0.6);
  EXPECT_EQ(m.gui().screen(), "levelSelect");
  ASSERT_NE(m.sel().focusedButton(), nullptr);
  // The button's name carries the level id: after id 1 the focus waits on id 2.
  EXPECT_EQ(m.sel().focusedButton()->name(), "levelButton2") << "one press plays the next level";
  m.sel().startLevel(2);
  m.step();
  EXPECT_EQ(m.game().currentLevelPath, std::string(STRAIGHT) + "/level2.tmj");
  EXPECT_EQ(m.sel().page, 0);
  EXPECT_EQ(m.global().get_save_var("lastPlayedLevel"), 2);

  m.dismissInfo();
  // Id 2 is the third of three levels, so this time there is no next one to put in focus.
  m.gui().levelFinished->openResults(500, 30, 0, 0, 3, "c");
  m.seconds(0.6);
  m.gui().levelFinished->continueBtn->click();
  m.seconds(0.6);
  EXPECT_EQ(m.gui().screen(), "levelSelect") << "level 3 is the pack's last";
  EXPECT_EQ(m.sel().currentPath, STRAIGHT);
  // Continuing after the last level loads nothing, so the level just played is still the current
  // one.
  EXPECT_EQ(m.game().currentLevelPath, std::string(STRAIGHT) + "/level2.tmj");
  m.back();
  m.seconds(0.6);
  EXPECT_EQ(m.gui().screen(), "title") << "a finished pack leads back to the title page";
}

TEST(FailedWindow, LevelSelectOpensThePackAndLeadsToTheTitle) {
  Menus m;
  m.loadLevel(STRAIGHT, 2);
  m.dismissInfo();
  m.gui().windowLevelFailed->open();
  m.seconds(0.6);
  m.gui().windowLevelFailed->levelSelectBtn->click();
  m.seconds(0.6);
  EXPECT_EQ(m.gui().screen(), "levelSelect");
  EXPECT_EQ(m.sel().currentPath, STRAIGHT);
  m.sel().closeBtn->click();
  m.seconds(0.6);
  EXPECT_EQ(m.gui().screen(), "title");
  // The title opens one step above the pack: the path has lost "53 FOOT TRAILER".
  EXPECT_EQ(m.title().path, "CDL LEVELS/STRAIGHT BACK");
}

TEST(FailedLoad, DismissingTheNoticeOpensThatPacksLevelSelect) {
  Menus m;
  m.loadLevel(STRAIGHT, 40);
  EXPECT_EQ(m.gui().screen(), "popup");
  m.seconds(0.6);
  // Return presses the focused button of the notice. Its dismissal, not the failed load itself,
  // opens the level select.
  m.key(SDLK_RETURN);
  m.seconds(0.6);
  EXPECT_EQ(m.gui().screen(), "levelSelect");
  EXPECT_EQ(m.sel().currentPath, STRAIGHT);
  EXPECT_EQ(m.sel().levelsShown(), 3);
}

TEST(PauseWindow, EveryEntry) {
  struct Case {
    const char* entry;
    const char* screen;  // on top afterwards
    bool paused;
  };
  // Each entry is the name of a button in the pause window's panel, and findChild looks it up by
  // that text. The cast to Button is unchecked, so a row may only name a button.
  const Case cases[] = {
      {"resume", "level", false}, {"close", "level", false},          {"restart", "level", false},
      {"settings", "settings", true}, {"levelSelect", "levelSelect", true}, {"mainMenu", "title", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Menus m;
    m.loadLevel(STRAIGHT, 0);
    m.dismissInfo();
    m.gui().onPausePressed();
    m.seconds(0.6);
    ASSERT_EQ(m.gui().screen(), "pause");
    EXPECT_EQ(m.gui().focusName(), "resume");
    static_cast<engine::Button*>(m.gui().windowPause->windowPanel->findChild(c.entry))->click();
    m.seconds(0.6);
    EXPECT_EQ(m.gui().screen(), c.screen);
    // The game stays paused as long as a menu takes the pause window's place and runs again when
    // the level is back on top.
    EXPECT_EQ(m.tree().paused(), c.paused);
  }
}

TEST(PauseWindow, LevelSelectClosedResumesAndMainMenuKeepsThePause) {
  Menus m;
  m.loadLevel(STRAIGHT, 1);
  m.dismissInfo();
  m.gui().onPausePressed();
  m.seconds(0.6);
  m.gui().windowPause->levelSelectBtn->click();
  m.seconds(0.6);
  EXPECT_EQ(m.sel().currentPath, STRAIGHT);
  // Set because a level waits behind the window; closing the level select then resumes it and its
  // timer instead of opening the title.
  EXPECT_TRUE(m.sel().startTimerAfterClose);
  m.back();
  m.seconds(0.6);
  EXPECT_EQ(m.gui().screen(), "level");
  EXPECT_FALSE(m.tree().paused());
  EXPECT_TRUE(m.gui().timerRunning());

  // The second half pauses the same level again, so it also shows that the resumed game can be
  // paused once more.
  m.gui().onPausePressed();
  m.seconds(0.6);
  m.gui().windowPause->mainMenuBtn->click();
  m.seconds(0.6);
  EXPECT_EQ(m.gui().screen(), "title");
  EXPECT_TRUE(m.tree().paused());
  EXPECT_FALSE(m.gui().timerRunning());
}

// Escape (the back request) and the gamepad's B go back from every window.
TEST(MenuKeys, BackFromEveryWindow) {
  // setUp brings a new game to the window under test. The screen before is asserted first, so a
  // setup that fails is not mistaken for a back request that fails.
  struct Case {
    const char* name;
    std::function<void(Menus&)> setUp;
    const char* before;
    const char* after;
  };
  // Most rows start from a running level with its information dismissed, as otherwise that popup
  // would take the back request.
  auto inLevel = [](Menus& m) {
    m.loadLevel(STRAIGHT, 0);
    m.dismissInfo();
  };
  const std::vector<Case> cases = {
      {"title first page does nothing", [](Menus&) {}, "title", "title"},
      {"title CDL page", [](Menus& m) { m.choose("CDL PRACTICE LEVELS"); }, "title", "title"},
      {"level select to the title", [](Menus& m) { m.choose("CRAZY LEVELS"); }, "levelSelect", "title"},
      {"level to pause", inLevel, "level", "pause"},
      {"pause resumes",
       [&](Menus& m) {
         inLevel(m);
         m.gui().onPausePressed();
       },
       "pause", "level"},
      {"results close, no pause on top",
       [&](Menus& m) {
         inLevel(m);
         m.gui().levelFinished->openResults(500, 30, 0, 0, 3, "c");
       },
       "results", "level"},
      {"failed closes",
       [&](Menus& m) {
         inLevel(m);
         m.gui().windowLevelFailed->open();
       },
       "failed", "level"},
      {"popup closes",
       [&](Menus& m) {
         inLevel(m);
         m.gui().popup->showMessage("note");
       },
       "popup", "level"},
      {"tutorial resumes",
       [&](Menus& m) {
         inLevel(m);
         m.gui().onHelpPressed();
       },
       "tutorial", "level"},
      {"rating later",
       [&](Menus& m) {
         inLevel(m);
         m.gui().rateGame->open();
       },
       "rating", "level"},
  };
  for (const bool gamepad : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (gamepad ? " (B)" : " (Escape)"));
      Menus m;
      c.setUp(m);
      m.seconds(0.6);
      ASSERT_EQ(m.gui().screen(), c.before);
      // Skipped only after setUp has been checked. The row from the level to the pause window
      // therefore runs in full with Escape alone.
      if (gamepad && std::string(c.before) == "level") continue;  // B in play is no back request
      if (gamepad)
        m.pad(SDL_CONTROLLER_BUTTON_B);
      else
        m.back();
      m.seconds(0.6);
      EXPECT_EQ(m.gui().screen(), c.after);
      // Reaching the level screen is not enough, since the game must also be running again.
      if (std::string(c.after) == "level") {
        EXPECT_FALSE(m.tree().paused());
      }
    }
}

TEST(MenuKeys, ArrowsMoveTheFocusAcrossTheGridAndReturnPresses) {
  Menus m;
  // The focus starts on b0. Right leads to b1, and down adds a row of four to reach b5.
  m.key(SDLK_RIGHT);
  EXPECT_EQ(m.gui().focusName(), "b1");
  m.key(SDLK_DOWN);
  EXPECT_EQ(m.gui().focusName(), "b5") << "four to a row";
  m.key(SDLK_LEFT);
  EXPECT_EQ(m.gui().focusName(), "b5") << "CONTINUE is locked, focus passes over nothing";
  // The first press goes from b5 up to b1 in the top row; the second has nowhere to go.
  m.key(SDLK_UP);
  m.key(SDLK_UP);
  EXPECT_EQ(m.gui().focusName(), "b1") << "the edge stops the focus";
  m.pad(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(m.title().currentPage, WindowTitle::CDL);
  EXPECT_EQ(m.gui().focusName(), "b0") << "a new page starts on its first entry";
  m.pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_EQ(m.gui().focusName(), "b1");
  m.seconds(0.3);
  // Space presses the focused entry as Return and the pad's A do. On this page b1 is ALLEY DOCK.
  m.key(SDLK_SPACE);
  EXPECT_EQ(m.title().currentPage, WindowTitle::TRAILER);
  EXPECT_EQ(m.title().path, "CDL LEVELS/ALLEY DOCK");
  // The left stick moves once per push.
  engine::InputEvent stick;
  stick.type = engine::InputEvent::Type::GamepadAxis;
  stick.axis = 0;
  // 0.3 is too small a push to move the focus. 0.9 moves it from b0 to b1, and the two values
  // after it belong to the same push and move nothing.
  for (double v : {0.3, 0.9, 1.0, 0.95}) {
    stick.axisValue = v;
    m.push(stick);
    m.step();
  }
  EXPECT_EQ(m.gui().focusName(), "b1");
  // Only when the stick has come back to the centre does the next push, 0.8 here, move the focus
  // again.
  stick.axisValue = 0.0;
  m.push(stick);
  m.step();
  stick.axisValue = 0.8;
  m.push(stick);
  m.step();
  EXPECT_EQ(m.gui().focusName(), "b2");
}

TEST(MenuKeys, TheMouseTakesTheFocusWhereItGoes) {
  Menus m;
  engine::InputEvent move;
  move.type = engine::InputEvent::Type::MouseMotion;
  // The rectangle is in interface units while mouse events carry pixels, so the centre is scaled
  // by 720 / 768. A point at 384 units lies at pixel 360.
  const engine::Rect r = m.title().btns[6]->globalRect();
  // Interface units are screen pixels times 768 / 720 on this screen.
  move.position = (r.position + r.size * 0.5) * (720.0 / 768.0);
  m.push(move);
  m.step(2);
  EXPECT_EQ(m.gui().focusName(), "b6");
  m.key(SDLK_LEFT);
  // The pointer still rests on b6 during these frames, and without a new motion event it must not
  // take the focus back.
  m.step(2);
  EXPECT_EQ(m.gui().focusName(), "b5") << "the keys move on from there while the mouse stays";
}

TEST(MenuKeys, TheTruckGetsNoArrowsWhileAWindowIsUp) {
  Menus m;
  m.loadLevel(STRAIGHT, 0);
  m.dismissInfo();
  // The results and failure windows leave the game running behind them.
  m.gui().windowLevelFailed->open();
  m.seconds(0.6);
  engine::InputEvent down;
  down.type = engine::InputEvent::Type::Key;
  down.key = SDLK_DOWN;
  // No release is sent in this test, so the key counts as held from here to the end.
  down.pressed = true;
  m.push(down);
  m.seconds(1);
  ASSERT_NE(m.gui().currentTruck(), nullptr);
  EXPECT_NEAR(m.gui().currentTruck()->speed, 0.0, 1e-6);
  m.gui().windowLevelFailed->closeBtn->click();
  m.seconds(1);
  // No further key event was sent after the window closed, so the speed comes from the key still
  // held. The absolute value is taken because the direction of travel does not matter here.
  EXPECT_GT(std::abs(m.gui().currentTruck()->speed), 1.0) << "held, the key reaches the truck once the window went";
}
