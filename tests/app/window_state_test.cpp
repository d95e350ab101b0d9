// The desktop window's kept state and the fit of a window to a small screen.
#include <gtest/gtest.h>

#include <fstream>

#include "app/window_state.h"
#include "game_harness.h"

namespace {

TEST(WindowState, FitsInsideTheScreenKeepingItsShape) {
  struct Case {
    app::Size window, screen, fitted;
  };
  const Case cases[] = {
      {{1280, 720}, {1920, 1080}, {1280, 720}},  // room enough: unchanged
      {{1280, 720}, {1024, 600}, {1024, 576}},   // too wide
      {{1280, 720}, {720, 1280}, {720, 405}},    // an upright screen
      {{720, 1280}, {1024, 600}, {337, 600}},    // too tall
      {{1024, 600}, {1024, 600}, {1024, 600}},   // exactly the screen
      {{1280, 720}, {0, 0}, {1280, 720}},        // no screen known
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.window.width) + "x" + std::to_string(c.window.height) + " on " +
                 std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height));
    EXPECT_EQ(app::fitToScreen(c.window, c.screen), c.fitted);
  }
}

TEST(WindowState, KeptFromOneRunToTheNext) {
  testing_support::TempDir dir;
  const std::string path = (dir.path() / app::WINDOW_STATE_FILE).string();
  EXPECT_FALSE(app::loadWindowState(path)) << "a first run has none";
  const app::WindowState windowed{900, 700, 40, 60, false};
  ASSERT_TRUE(app::saveWindowState(path, windowed));
  EXPECT_EQ(app::loadWindowState(path), windowed);
  const app::WindowState full{1280, 720, std::nullopt, std::nullopt, true};
  ASSERT_TRUE(app::saveWindowState(path, full));
  EXPECT_EQ(app::loadWindowState(path), full);

  // A damaged or foreign file is ignored, never fatal.
  for (const char* text : {"", "not json", "[1,2]", R"({"width":0,"height":600})", R"({"width":"800","height":600})"}) {
    std::ofstream(path, std::ios::trunc) << text;
    EXPECT_FALSE(app::loadWindowState(path)) << text;
  }
  EXPECT_FALSE(app::saveWindowState((dir.path() / "no" / "such" / "dir.json").string(), full));
}

}  // namespace
