/*
 * Drives the game through a GameHarness to pin down how levels load, fail, restart and reload, and
 * how the popup window answers its buttons. A test asks for a level by pack and index or by file,
 * advances time in steps or seconds, then reads the game, the GUI and the captured log. The count
 * of files read tells a restart that reuses the level in play from a load that goes to disk. Tests
 * that need their own levels write them to a temporary folder first. In the popup tests order
 * matters: listeners are connected after the message is shown, and fades get time to finish.
 */
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <fstream>

#include "engine/physics_body_2d.h"
#include "engine/rigid_body_2d.h"
#include "engine/static_body_2d.h"
#include "game/level.h"
#include "game/level_label.h"
#include "game_harness.h"
#include "vehicle/truck_placeholder.h"
#include "input_events.h"
#include "windows/popup_window.h"
#include "world/parking.h"

using testing_support::GameHarness;
using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

constexpr const char* NORMAL = "NORMAL CAMPAIGN DIFFICULTY";

// A resource folder with one pack holding the given level files (name -> content).
struct FixtureResources {
  // Tests declare this struct before the harness, so it is destroyed after the game that reads
  // from the folder.
  TempDir dir;
  explicit FixtureResources(const std::vector<std::pair<std::string, std::string>>& files) {
    // The harness is given the folder above Resources, so "PACK" with index 0 leads to
    // Resources/levels/PACK/level0.tmj. The directories must exist first, because an ofstream does
    // not create them.
    auto pack = dir.path() / "Resources" / "levels" / "PACK";
    std::filesystem::create_directories(pack);
    // Each stream is a temporary that closes at the end of its statement, so the text is on disk
    // before a harness starts.
    for (const auto& [name, text] : files) std::ofstream(pack / name) << text;
  }
};

// The smallest map the game accepts, with an information text.
std::string tinyLevel(const std::string& info) {
  // The information text is pasted in without escaping, so a quote or backslash in it would break
  // the JSON.
  return R"({"type":"map","version":"1.8","orientation":"orthogonal","width":10,"height":10,
    "tilewidth":32,"tileheight":32,"properties":[{"name":"info","type":"string","value":")" +
         info + R"("}],
    "layers":[{"id":1,"name":"level","type":"objectgroup","visible":true,"opacity":1,"x":0,"y":0,"objects":[
      {"id":1,"name":"truckPlaceholder","type":"truckPlaceholder","point":true,"x":100,"y":100,"width":0,"height":0,"rotation":0,"visible":true},
      {"id":2,"name":"parking","type":"parking","x":300,"y":60,"width":550,"height":90,"rotation":0,"visible":true}]}]})";
}

}  // namespace

// A failed load still records the pack and index that were asked for, but leaves the path empty
// and no level in place. A restart then has nothing to work on and must not try the disk again.
TEST(GameLoading, MissingLevelShowsTheNoticeAndLaterRestartsDoNothing) {
  GameHarness h;
  LogCapture log;
  h.loadLevel("HARD CAMPAIGN DIFFICULTY", 40);

  std::string file = h.global().levelsFilesPath() + "/HARD CAMPAIGN DIFFICULTY/level40.tmj";
  EXPECT_TRUE(log.contains("MISSING LEVEL FILE: " + file));
  EXPECT_TRUE(h.gui().popup->shown());
  EXPECT_EQ(h.gui().popup->message(), std::string("Failed to load level \"HARD CAMPAIGN DIFFICULTY/level40\". Please report to ") +
                                          std::string(game::SUPPORT_EMAIL) + ".");
  EXPECT_EQ(h.gui().popup->title(), "");
  EXPECT_EQ(h.game().currentLevelPath, "");
  EXPECT_FALSE(h.game().currentLevel);
  EXPECT_EQ(h.game().currentLevelPack, "HARD CAMPAIGN DIFFICULTY");
  EXPECT_EQ(h.game().currentLevelID, 40);

  // The count is taken after the failed load, so only a read made by the restart could change it.
  int read = h.game().filesRead();
  // Drops the lines of the failed load, which would otherwise be searched by the last check.
  log.lines.clear();
  h.game().restartLevel();
  h.step();
  EXPECT_EQ(h.game().filesRead(), read);
  EXPECT_FALSE(log.contains("loading level"));
}

TEST(GameLoading, BrokenFilesTakeTheFailurePathAndAGoodLevelStillLoadsAfter) {
  // Four ways to fail: text that is no JSON, JSON that is not an object, a map without the needed
  // content, and 200000 open brackets, which a parser recursing once per bracket could answer with
  // a stack overflow. The fifth file is sound.
  FixtureResources res({{"level0.tmj", "{ not json"},
                        {"level1.tmj", "[1, 2, 3]"},
                        {"level2.tmj", R"({"type":"map","layers":[]})"},
                        {"level3.tmj", std::string(200000, '[')},
                        {"level4.tmj", tinyLevel("")}});
  GameHarness h(res.dir.str());
  // One harness takes all the failures in a row, so a state left behind by one of them would show
  // in the good load at the end. The log is captured afresh in each pass.
  for (int i = 0; i < 4; ++i) {
    LogCapture log;
    h.loadLevel("PACK", i);
    EXPECT_TRUE(log.contains("MISSING LEVEL FILE: ")) << "level" << i;
    EXPECT_FALSE(h.game().currentLevel) << "level" << i;
    // The closing quote is part of the search, so the message must name exactly this level and not
    // the one from the pass before.
    EXPECT_NE(h.gui().popup->message().find("PACK/level" + std::to_string(i) + "\""), std::string::npos);
  }
  h.loadLevel("PACK", 4);
  EXPECT_TRUE(h.game().currentLevel);
  EXPECT_EQ(h.game().currentLevelPath, "PACK/level4.tmj");
}

TEST(GameLoading, ChoosingTheLevelInPlayRestartsWithoutReadingTheFile) {
  GameHarness h;
  h.loadLevel(NORMAL, 1);
  ASSERT_TRUE(h.game().currentLevel);
  // The label counts from one and the index from zero: index 1 reads as level 2.
  std::string label = h.gui().levelID->text();
  EXPECT_EQ(label, "#VRKlevel_2");
  game::Level* level = h.game().currentLevel.get();
  int read = h.game().filesRead();

  // Goals and elapsed time give the restart something to clear; without them the zero checks below
  // would pass even if nothing were reset.
  h.game().run()->addGoal();
  h.game().run()->addGoal();
  h.gui().popup->close();
  h.seconds(2.5);
  h.loadLevel(NORMAL, 1);
  EXPECT_EQ(h.game().filesRead(), read);
  EXPECT_EQ(h.game().currentLevel.get(), level) << "the same level node is reused";
  EXPECT_EQ(h.gui().levelID->text(), label);
  EXPECT_EQ(h.gui().currentLevelTime(), 0);
  EXPECT_EQ(h.gui().currentNumGoals(), 0);
  EXPECT_EQ(h.gui().timerTF->text(), "00:00");
  EXPECT_FALSE(h.tree().paused()) << "a restart runs at once";
}

TEST(GameLoading, InformationHoldsTheClockUntilDismissed) {
  FixtureResources res({{"level0.tmj", tinyLevel("Back it in slowly.")}, {"level1.tmj", tinyLevel("Put any information here")}});
  GameHarness h(res.dir.str());
  h.loadLevel("PACK", 0);
  ASSERT_TRUE(h.gui().popup->shown());
  EXPECT_EQ(h.gui().popup->message(), "Back it in slowly.");
  // Three seconds would show as 00:03 if the clock ran behind the popup.
  h.seconds(3);
  EXPECT_EQ(h.gui().currentLevelTime(), 0);
  EXPECT_EQ(h.gui().timerTF->text(), "00:00");
  EXPECT_TRUE(h.tree().paused()) << "chosen from the menus, the level waits paused";

  h.gui().popup->okButton()->click();
  // The extra 0.05 s keeps the reading clear of the boundary between two whole seconds.
  h.seconds(2.05);
  EXPECT_FALSE(h.tree().paused());
  EXPECT_EQ(h.gui().currentLevelTime(), 2);
  EXPECT_EQ(h.gui().timerTF->text(), "00:02");

  // The default text counts as no information: the clock runs at once.
  h.loadLevel("PACK", 1);
  h.seconds(1.05);
  EXPECT_EQ(h.gui().currentLevelTime(), 1);
}

// Builds the level in code instead of from a file, with one rigid and one static body under
// "props", to compare what a reset does to each.
TEST(GameLoading, PropsReturnKeepingTheirSpeedAndOtherPropsWarnOnEveryRestart) {
  GameHarness h;
  auto level = std::make_unique<game::Level>();
  level->info = "";
  auto* stand = level->add(std::make_unique<vehicle::TruckPlaceholder>());
  stand->position = {100, 100};
  level->add(std::make_unique<world::Parking>());
  auto* props = level->make<engine::Node2D>("props");
  auto* crate = props->make<engine::RigidBody2D>("crate");
  crate->addShape(engine::CollisionShape::box({20, 20}));
  crate->position = {400, 300};
  // Without damping the speed stays at 120, so it can be compared after each restart.
  crate->setLinearDamping(0);
  auto* post = props->make<engine::StaticBody2D>("post");
  post->addShape(engine::CollisionShape::box({10, 10}));
  post->position = {600, 600};

  game::Level* lv = h.game().add(std::move(level));
  // No load ran here, so the test itself makes this the level in play and starts the timer.
  h.game().currentLevel = lv;
  h.gui().startTimer();
  h.step(2);
  ASSERT_NE(lv->propOf(crate), nullptr);
  EXPECT_EQ(lv->propOf(post), nullptr);

  crate->setLinearVelocity({120, 0});
  h.step(30);
  EXPECT_GT(crate->position.x, 440);

  // The second pass shows that the warning is not given just once and that the speed survives
  // repeated resets.
  for (int restart = 1; restart <= 2; ++restart) {
    LogCapture log;
    lv->reset();
    EXPECT_EQ(log.count("WARNING: NO SCRIPT ATTACHED TO PROP: post"), 1u) << "restart " << restart;
    h.step(1);
    // At 120 a second, a step of 1/60 s moves the crate by 2. The band from 399.99 to 402.01
    // therefore takes both 400, its start, and 402, one step on.
    EXPECT_NEAR(crate->position.x, 401, 1.01) << "back at the start, at most one step on";
    EXPECT_NEAR(crate->position.y, 300, 1e-3);
    EXPECT_NEAR(crate->linearVelocity().x, 120, 1e-3) << "the speed is kept";
  }
}

TEST(GameLoading, BayWidthFromTheTrailerSize) {
  // The expected widths fit (18 + size) * 550 / 71 rounded down: size 53 gives exactly 550, and
  // size 7 gives 25 * 550 / 71 = 193.66, so 193.
  const std::pair<int, int> cases[] = {{1, 147}, {7, 193}, {13, 240}, {20, 294}, {28, 356}, {35, 410},
                                       {40, 449}, {45, 488}, {48, 511}, {53, 550}, {100, 914}};
  for (auto [size, width] : cases) EXPECT_EQ(game::Level::bayWidthFor(size), width) << size;
}

TEST(Popup, MessageSizeAndSignals) {
  // The size is 70 at length 100 and loses 0.1 for each further character: 200 gives 70 - 10 = 60.
  // It reaches its floor of 6 at 740, where 70 - 64 = 6, and stays there.
  EXPECT_DOUBLE_EQ(windows::PopupWindow::messageFontSize(100), 70);
  EXPECT_DOUBLE_EQ(windows::PopupWindow::messageFontSize(101), 69.9);
  EXPECT_DOUBLE_EQ(windows::PopupWindow::messageFontSize(200), 60);
  EXPECT_DOUBLE_EQ(windows::PopupWindow::messageFontSize(300), 50);
  EXPECT_DOUBLE_EQ(windows::PopupWindow::messageFontSize(740), 6);
  EXPECT_DOUBLE_EQ(windows::PopupWindow::messageFontSize(5000), 6);

  GameHarness h;
  auto& popup = *h.gui().popup;
  std::vector<std::string> j;
  // With both flags set the plain OK button is hidden and the yes button carries the text OK
  // instead.
  popup.showMessage("RESET PROGRESS?", "ARE YOU SURE?", true, true);
  EXPECT_FALSE(popup.okButton()->visible);
  EXPECT_TRUE(popup.yesButton()->visible);
  EXPECT_EQ(popup.yesButton()->text(), "OK");
  popup.yes.connect([&] { j.push_back("reset"); });
  popup.closed.connect([&] { j.push_back("closed"); });
  popup.noButton()->click();
  EXPECT_EQ(j, std::vector<std::string>{"closed"}) << "No announces only closed";

  h.seconds(1);
  // Showing a message drops the listeners of the one before, so they have to be connected after
  // this call.
  popup.showMessage("Another question", "Q", true);
  popup.closed.connect([&] { j.push_back("closed2"); });
  h.seconds(1);
  popup.yesButton()->click();
  EXPECT_EQ(j, (std::vector<std::string>{"closed", "closed2"})) << "the earlier listeners were dropped";

  // Yes announces yes before closed.
  j.clear();
  popup.showMessage("Go?", "", true);
  popup.yes.connect([&] { j.push_back("yes"); });
  popup.closed.connect([&] { j.push_back("closed"); });
  // Lets the fade-in finish, since a close during it would leave the popup on screen and the last
  // check would fail.
  h.seconds(1);
  popup.yesButton()->click();
  EXPECT_EQ(j, (std::vector<std::string>{"yes", "closed"}));
  h.seconds(0.5);
  EXPECT_FALSE(popup.shown()) << "faded out and hidden";
}

TEST(Popup, CloseWhileFadingInIsIgnoredButStillAnnounced) {
  GameHarness h;
  auto& popup = *h.gui().popup;
  int closed = 0;
  popup.showMessage("Hello");
  popup.closed.connect([&] { ++closed; });
  // At 0.2 s the popup is still fading in. The close is announced once, yet the fade runs on to
  // full opacity.
  h.seconds(0.2);
  popup.close();
  h.seconds(1);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(popup.shown());
  EXPECT_DOUBLE_EQ(popup.opacity(), 1.0);
}

// F5 reads a --level-file again: an edit shows at once, and a file that no longer loads leaves
// the level running as it was, with a notice that says why.
TEST(GameLoading, F5ReloadsTheLevelFileAndKeepsTheLevelWhenTheFileBreaks) {
  GameHarness h;
  TempDir authoring;
  const std::string file = (authoring.path() / "mine.tmj").string();
  std::ofstream(file) << tinyLevel("");
  h.game().playLevelFile(file);
  h.step();
  game::Level* first = h.game().currentLevel.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(h.game().currentLevelFile(), file);
  EXPECT_EQ(first->maxImpacts, 5);
  // The baseline is read after the first load, so the reload should add exactly one.
  const int read = h.game().filesRead();

  auto pressF5 = [&] {
    h.push(testing_support::events::key(SDLK_F5, true));
    // The release lets the next call count as a new press and not as a key still held down.
    h.push(testing_support::events::key(SDLK_F5, false));
    h.step(2);
  };
  std::string edited = tinyLevel("");
  // The 14 characters replaced are the text "properties":[ itself, put back with maxImpacts as the
  // first entry. The trailing comma is valid because the info property follows.
  edited.replace(edited.find(R"("properties":[)"), 14, R"("properties":[{"name":"maxImpacts","type":"int","value":2},)");
  std::ofstream(file) << edited;
  pressF5();
  game::Level* second = h.game().currentLevel.get();
  ASSERT_NE(second, nullptr);
  // The first level may be gone by now, so its pointer is only compared and not followed.
  EXPECT_NE(second, first);
  EXPECT_EQ(second->maxImpacts, 2);
  EXPECT_EQ(h.game().filesRead(), read + 1);
  EXPECT_FALSE(h.gui().popup->shown());
  EXPECT_FALSE(h.tree().paused());

  std::ofstream(file) << "{ broken";
  pressF5();
  // The same pointer as before shows that the broken file did not replace the level, and the file
  // stays the current one, so it can be mended and reloaded.
  EXPECT_EQ(h.game().currentLevel.get(), second);
  EXPECT_EQ(h.game().currentLevelFile(), file);
  EXPECT_TRUE(h.gui().popup->shown());
  EXPECT_NE(h.gui().popup->message().find("not reloaded"), std::string::npos) << h.gui().popup->message();
  EXPECT_NE(h.gui().popup->message().find(file + ": not valid JSON"), std::string::npos) << h.gui().popup->message();
  EXPECT_FALSE(h.tree().paused());
}
