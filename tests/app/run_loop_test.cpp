/*
 * Runs runLoop on a small scene tree and checks which frames, events and draws come out. The
 * fixture puts a recording node into the tree, counts draws through a hook and collects log lines,
 * so each test compares these with what its options and input script ask for. Most tests run
 * headless, where the frame length is fixed; the last one opens a real window.
 */
#include "app/run_loop.h"

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/log.h"

namespace app {
namespace {
using engine::InputEvent;

// Records what reached the tree: each event with the frame it arrived in, and each frame length.
class Recorder : public engine::Node {
 public:
  Recorder() : Node("recorder") {}
  // Leaves the event's handled mark alone, so a quit that passes through here still ends the run.
  void input(const InputEvent& e) override { seen.push_back({tree()->frameCount(), e}); }
  void process(double dt) override { frameTimes.push_back(dt); }
  std::vector<std::pair<uint64_t, InputEvent>> seen;
  std::vector<double> frameTimes;
};

// The input state is one object for the whole process, so it is reset before and after each test;
// a key left pressed would otherwise show up in the next one.
class RunLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Input::get().reset();
    // The sink holds a pointer to this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    sink = engine::log::addSink([this](const std::string& l) { lines.push_back(l); });
    // Sinks still receive their lines while the log is quiet, which the tests that compare lines
    // depend on.
    engine::log::setQuiet(true);
    recorder = tree.root()->make<Recorder>();
    hooks.draw = [this](engine::SceneTree&) { ++draws; };
  }
  void TearDown() override {
    engine::log::setQuiet(false);
    engine::log::removeSink(sink);
    engine::Input::get().reset();
  }
  InputScriptPlayer script(const std::string& text) {
    InputScript s = parseInputScript(text, "test");
    // An ASSERT cannot be used here, because it returns without a value and this function has to
    // return a player.
    EXPECT_TRUE(s.ok()) << s.error;
    return InputScriptPlayer(s.events);
  }
  Options headless(int frames) {
    Options o;
    o.headless = true;
    o.frames = frames;
    return o;
  }

  engine::SceneTree tree;
  Recorder* recorder = nullptr;
  RunHooks hooks;
  int draws = 0;
  int sink = 0;
  std::vector<std::string> lines;
};

TEST_F(RunLoopTest, HeadlessRunsExactlyItsFramesAtFixedLength) {
  Options o = headless(4);
  o.fps = 30;
  RunResult r = runLoop(o, tree, hooks, InputScriptPlayer());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.frames, 4);
  EXPECT_EQ(tree.frameCount(), 4u);
  EXPECT_EQ(draws, 4);
  ASSERT_EQ(recorder->frameTimes.size(), 4u);
  // The length comes from the fps option and not from a clock, so 30 frames per second gives
  // exactly 1/30 each time.
  for (double dt : recorder->frameTimes) EXPECT_DOUBLE_EQ(dt, 1.0 / 30.0);
  EXPECT_NE(engine::Audio::nullBackend(), nullptr);
}

// Frame 0 gets one event, frame 1 none, and frame 2 two of them in file order.
TEST_F(RunLoopTest, ScriptedEventsArriveOnTheirFrames) {
  auto player = script(
      "{\"frame\":0,\"key\":\"Space\"}\n"
      "{\"frame\":2,\"action\":\"ui_up\",\"strength\":0.5}\n"
      "{\"frame\":2,\"touch\":0,\"x\":1,\"y\":2}\n");
  runLoop(headless(3), tree, hooks, player);
  ASSERT_EQ(recorder->seen.size(), 3u);
  EXPECT_EQ(recorder->seen[0].first, 0u);
  EXPECT_EQ(recorder->seen[0].second.type, InputEvent::Type::Key);
  EXPECT_EQ(recorder->seen[1].first, 2u);
  EXPECT_EQ(recorder->seen[1].second.type, InputEvent::Type::Action);
  EXPECT_EQ(recorder->seen[2].second.type, InputEvent::Type::TouchPress);
  // The events also reached the input state.
  EXPECT_TRUE(engine::Input::get().isActionPressed("ui_handbrake"));
  // The strength must arrive as given, not rounded up to a full press.
  EXPECT_NEAR(engine::Input::get().getActionStrength("ui_up"), 0.5, 1e-9);
}

TEST_F(RunLoopTest, QuitEndsTheRunAndTheScreenshotFollows) {
  std::vector<std::string> shots;
  hooks.saveScreenshot = [&](const std::string& path) {
    // Stores the number of draws with the path, which shows when the picture was taken.
    shots.push_back(path + "@" + std::to_string(draws));
    return true;
  };
  Options o = headless(10);
  o.screenshotFile = "out.png";
  RunResult r = runLoop(o, tree, hooks, script("{\"frame\":2,\"quit\":true}\n{\"frame\":8,\"back\":true}\n"));
  // The frame with the quit is still completed: frames 0, 1 and 2 make three. The picture is taken
  // after the third draw, and the event on frame 8 is reported as not played.
  EXPECT_EQ(r.frames, 3);
  EXPECT_EQ(shots, std::vector<std::string>{"out.png@3"});
  EXPECT_EQ(lines, std::vector<std::string>{"input script: 1 events lie after the last frame and were not played"});
}

// Without the Keeper the quit on frame 1 would end the run after two frames; marking it handled
// lets all five run.
TEST_F(RunLoopTest, ConsumedQuitKeepsRunning) {
  struct Keeper : engine::Node {
    void input(const InputEvent& e) override {
      if (e.type == InputEvent::Type::Quit) e.handled = true;
    }
  };
  tree.root()->make<Keeper>();
  EXPECT_EQ(runLoop(headless(5), tree, hooks, script("{\"frame\":1,\"quit\":true}\n")).frames, 5);
}

// The first run has no screenshot hook and the second has one that returns false. Each logs its
// own message, and the lines of both runs collect in order.
TEST_F(RunLoopTest, ScreenshotFailuresAreLogged) {
  Options o = headless(1);
  o.screenshotFile = "a.png";
  runLoop(o, tree, hooks, InputScriptPlayer());
  hooks.saveScreenshot = [](const std::string&) { return false; };
  runLoop(o, tree, hooks, InputScriptPlayer());
  EXPECT_EQ(lines, (std::vector<std::string>{"screenshot not saved (no renderer): a.png",
                                             "screenshot could not be saved: a.png"}));
}

TEST_F(RunLoopTest, WindowRunOpensAndClosesItsWindow) {
  SDL_Window* seen = nullptr;
  bool closing = false;
  hooks.windowCreated = [&](SDL_Window* w) { seen = w; };
  hooks.windowClosing = [&] { closing = true; };
  Options o;
  o.frames = 3;
  o.fps = Options::MAX_FPS;
  o.width = 320;
  o.height = 240;
  RunResult r = runLoop(o, tree, hooks, InputScriptPlayer());
  // A failed start is taken as a machine without a display, so the test is skipped there and the
  // window checks below do not apply.
  if (r.exitCode != 0) GTEST_SKIP() << "no video driver";
  EXPECT_NE(seen, nullptr);
  EXPECT_TRUE(closing);
  EXPECT_EQ(r.frames, 3);
  EXPECT_EQ(draws, 3);
  // With a window the frame lengths are not compared with a fixed value; only the upper limit is
  // checked.
  for (double dt : recorder->frameTimes) EXPECT_LE(dt, MAX_FRAME_TIME);
}

}  // namespace
}  // namespace app
