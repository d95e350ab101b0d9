// The committed key-only scripts under tests/scripts/ played through the built program from a
// fresh start: the trace's `screen` must walk through the menus to the level.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {
namespace fs = std::filesystem;

// The scripts folder is found as a sibling of the fixtures folder, whose path the build supplies
// as a macro.
std::string scriptPath(const std::string& name) { return std::string(VARNOCK_TEST_FIXTURES) + "/../scripts/" + name; }

// One change of what the trace shows: the screen on top, its focus, the title's path, the level.
struct Step {
  // The frame on which this step began; later frames that show the same state do not change it.
  long frame = 0;
  std::string screen, focus, menuPath, levelPath;
  // Taken from the first frame of the step. A change of this value alone neither starts a new step
  // nor updates this one.
  bool paused = false;
  // Unlike the other fields, this is the last value seen during the step, so a value above 0 shows
  // that time ran while the screen was up.
  int clock = 0;
};

// Gives each test a temporary folder of its own for the trace, the program's stderr and its saved
// data, so no progress or settings carry over from one test to another.
class MenuScript : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs a writable string and tmpl holds
    // the real path afterwards.
    std::string tmpl = (fs::temp_directory_path() / "varnock-menus-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  // Also runs after a failed test, so the trace and stderr files are gone by then and the failure
  // message has to carry what is needed.
  void TearDown() override { fs::remove_all(dir); }

  // Runs the script headless on a fresh data folder; the trace reduced to its changes.
  std::vector<Step> play(const std::string& script, int frames) {
    const std::string trace = dir + "/trace.jsonl";
    // The quotes keep paths with spaces whole when the shell splits the command.
    const std::string cmd = std::string("'") + VARNOCK_BINARY + "' --headless --frames " + std::to_string(frames) +
                            " --input '" + scriptPath(script) + "' --trace '" + trace + "' --data-dir '" + dir +
                            "/data' 2>'" + dir + "/stderr'";
    // system returns a wait status, not an exit code, so it has to be unpacked with the macros
    // below. A program ended by a signal fails the check as well.
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    std::vector<Step> steps;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
      // Throws on a malformed line, which gtest reports as a failure of the running test.
      const nlohmann::json j = nlohmann::json::parse(line);
      Step s{j["frame"].get<long>(),   j["screen"].get<std::string>(),    j["focus"].get<std::string>(),
             j["menuPath"].get<std::string>(), j["levelPath"].get<std::string>(), j["paused"].get<bool>(),
             j["clock"].get<int>()};
      // Starts a step when the screen, focus, menu path or level path differs from the last step;
      // otherwise only the clock moves on. If frames 0 to 9 show "title" with "b0" and frame 10
      // shows "b1", the result is two steps, with frames 0 and 10.
      if (steps.empty() || s.screen != steps.back().screen || s.focus != steps.back().focus ||
          s.menuPath != steps.back().menuPath || s.levelPath != steps.back().levelPath)
        steps.push_back(s);
      else
        steps.back().clock = s.clock;
    }
    return steps;
  }
  std::string dir;
};

// Prints one line per step for failure messages, such as "0 title [b0]  | " for a title without
// menu or level path.
std::string describe(const std::vector<Step>& steps) {
  std::string out;
  for (const auto& s : steps)
    out += std::to_string(s.frame) + " " + s.screen + " [" + s.focus + "] " + s.menuPath + " | " + s.levelPath + "\n";
  return out;
}

TEST_F(MenuScript, KeysAloneLeadFromTheTitleThroughLevelOneToLevelTwo) {
  const std::vector<Step> steps = play("title_to_level2.jsonl", 1460);
  const std::string pack = "NORMAL CAMPAIGN DIFFICULTY";
  struct Expect {
    const char* screen;
    const char* focus;
    std::string level;
  };
  // The level path is set while the popup is still on top, and it stays on level0.tmj in the level
  // select after the results until the next level is chosen.
  const std::vector<Expect> expected = {
      {"title", "b0", ""},
      {"levelSelect", "levelButton0", ""},
      {"popup", "ok", pack + "/level0.tmj"},
      {"level", "", pack + "/level0.tmj"},
      {"results", "continue", pack + "/level0.tmj"},
      {"levelSelect", "levelButton1", pack + "/level0.tmj"},
      {"popup", "ok", pack + "/level1.tmj"},
      {"level", "", pack + "/level1.tmj"},
  };
  // Must stop the test on a mismatch, because the loop uses one index for both lists and the lines
  // after it read fixed positions.
  ASSERT_EQ(steps.size(), expected.size()) << describe(steps);
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].screen, expected[i].screen) << describe(steps);
    EXPECT_EQ(steps[i].focus, expected[i].focus) << describe(steps);
    EXPECT_EQ(steps[i].levelPath, expected[i].level) << describe(steps);
  }
  // The menus keep the game paused; level 1 was driven to its three-star park.
  EXPECT_TRUE(steps[0].paused && steps[1].paused);
  EXPECT_EQ(steps[1].menuPath, pack);
  // Step 3 is the first "level" entry, and its clock is the last value traced there.
  EXPECT_GT(steps[3].clock, 0);
  EXPECT_FALSE(steps.back().paused);
  EXPECT_GT(steps.back().clock, 0) << "level 2's clock runs";
}

TEST_F(MenuScript, KeysAloneComposeACdlPackAndStartItsFirstLevel) {
  // Each choice adds a part to the menu path and puts the focus back on b0, until the third part
  // completes the pack and opens the level select.
  const std::vector<Step> steps = play("title_cdl_to_level1.jsonl", 200);
  const std::string pack = "CDL LEVELS/STRAIGHT BACK/53 FOOT TRAILER";
  struct Expect {
    const char* screen;
    const char* focus;
    std::string menuPath;
  };
  const std::vector<Expect> expected = {
      {"title", "b0", ""},
      {"title", "b1", ""},
      {"title", "b0", "CDL LEVELS"},
      {"title", "b4", "CDL LEVELS"},
      {"title", "b5", "CDL LEVELS"},
      {"title", "b0", "CDL LEVELS/STRAIGHT BACK"},
      {"title", "b4", "CDL LEVELS/STRAIGHT BACK"},
      {"levelSelect", "levelButton0", pack},
  };
  // Asks for one step beyond the table, since the level path is read from it at the end. More
  // steps may follow, as the run goes on for its 200 frames.
  ASSERT_GE(steps.size(), expected.size() + 1) << describe(steps);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(steps[i].screen, expected[i].screen) << describe(steps);
    EXPECT_EQ(steps[i].focus, expected[i].focus) << describe(steps);
    EXPECT_EQ(steps[i].menuPath, expected[i].menuPath) << describe(steps);
    EXPECT_EQ(steps[i].levelPath, "");
  }
  // The first step after the table is where the chosen level must appear; its screen and focus are
  // left open.
  EXPECT_EQ(steps[expected.size()].levelPath, pack + "/level0.tmj") << describe(steps);
}

TEST_F(MenuScript, TheSettingsMapAPadThatThenDrivesLevelThreeToAPark) {
  const std::vector<Step> steps = play("settings_gamepad_to_level3.jsonl", 3200);
  const std::string level = "NORMAL CAMPAIGN DIFFICULTY/level2.tmj";
  // The screens in order, each change once (focus moves inside a screen are left out).
  std::vector<std::string> screens;
  // Joins neighbouring steps with the same screen, so a walk through several settings buttons
  // counts as one "settings" entry.
  for (const Step& s : steps)
    if (screens.empty() || screens.back() != s.screen) screens.push_back(s.screen);
  const std::vector<std::string> expected = {"title", "settings", "level", "title", "levelSelect",
                                             "popup", "level",    "results"};
  EXPECT_EQ(screens, expected) << describe(steps);
  // The setup panel held the focus on its button while it captured.
  bool panelFocus = false;
  // Looks for the state anywhere in the run, because its position among the focus moves is not
  // fixed here.
  for (const Step& s : steps) panelFocus |= s.screen == "settings" && s.focus == "close";
  EXPECT_TRUE(panelFocus) << describe(steps);
  // back() on an empty vector is undefined, so an empty trace has to end the test first.
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back().levelPath, level);

  // The record holds the scheme and the four bindings from the sticks and triggers.
  const std::string dump = dir + "/dump.json";
  // Starts the program a second time on the same data folder, so what it prints is what the first
  // run saved. It therefore has to come after play and before the folder is removed.
  const std::string cmd = std::string("'") + VARNOCK_BINARY + "' --save-dump --data-dir '" + dir + "/data' >'" +
                          dump + "' 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(dump);
  // With exceptions turned off, broken JSON gives a discarded value, which the is_object check
  // below rejects.
  const nlohmann::json record = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(record.is_object());
  EXPECT_EQ(record["controlsMode"], "gamepad");
  // Arrays are compared element by element, so the order of the four bindings counts as well as
  // their content.
  EXPECT_EQ(record["gamepad_setup"], nlohmann::json::parse(R"([["axis",0,true],["axis",0,false],["axis",7,false],["axis",6,false]])"));
}

}  // namespace
