/*
 * Plays levels through the harness in fixed frames, 60 to a second, and checks what the HUD does
 * over time: the level clock, the delays before results and failure, pausing, the hint link and
 * counting go-outs. The tests call the HUD's handlers directly or push input events, then step the
 * game, since timers move only while it is stepped. Delays are checked from both sides, just
 * before and just after they are due.
 */
#include <gtest/gtest.h>

#include "game/level.h"
#include "game_harness.h"
#include "hud/hud_widgets.h"
#include "hud/url_opener.h"
#include "engine/interface_layer.h"
#include "windows/popup_window.h"
#include "windows/window_pause.h"

using testing_support::GameHarness;
using testing_support::LogCapture;

namespace {
// A level with no information, so its clock starts at once.
constexpr const char* STRAIGHT = "CDL LEVELS/STRAIGHT BACK/53 FOOT TRAILER";

// Leaves the level with its clock running from 0, whether or not an information popup came up: an
// open one is dismissed first, as it would hold the clock.
void startQuietLevel(GameHarness& h) {
  h.loadLevel(STRAIGHT, 0);
  if (h.gui().popup->shown()) h.gui().popup->okButton()->click();
  h.step();
  h.gui().startTimer();
}
}  // namespace

TEST(GuiClock, PausingAndResumingWithinASecondNeverAdvancesTheClock) {
  GameHarness h;
  startQuietLevel(h);
  // The rounds add up to 1000 running frames, over 16 seconds, yet none reaches a full second by
  // itself. Each resume starts the second anew and drops the fraction before it.
  for (int i = 0; i < 20; ++i) {
    h.step(50);  // 0.83 s
    h.gui().onPausePressed();
    h.step(5);
    h.gui().startTimer();
  }
  EXPECT_EQ(h.gui().currentLevelTime(), 0);
  // One whole second of 60 frames, plus a frame of margin.
  h.step(61);
  EXPECT_EQ(h.gui().currentLevelTime(), 1);
}

TEST(GuiClock, FastForwardHalvesTheClockAndRaisesTheTickRate) {
  GameHarness h;
  startQuietLevel(h);
  h.gui().toggleFastForward();
  EXPECT_DOUBLE_EQ(h.tree().timeScale(), 1.8);
  uint64_t ticks = h.tree().physicsTicks();
  // 18 clock ticks: 18 game seconds, 10 real seconds.
  h.step(600);
  // 600 frames are 10 real seconds, and 60 ticks times 1.8 make 108 a second.
  EXPECT_EQ(h.tree().physicsTicks() - ticks, 1080u) << "108 physics ticks per real second";
  // Each of the 18 ticks counts for half a second, hence 9.
  EXPECT_EQ(h.gui().currentLevelTime(), 9);
  h.gui().toggleFastForward();
  EXPECT_DOUBLE_EQ(h.tree().timeScale(), 1.0);
}

TEST(GuiClock, ParkingBeforeTheFirstTickKeepsTheWholeTimeShare) {
  GameHarness h;
  startQuietLevel(h);
  LogCapture log;
  h.gui().onParked();
  EXPECT_EQ(h.gui().currentScore(), h.gui().maxScore());
  EXPECT_EQ(h.gui().currentNumStars(), 3);
  EXPECT_DOUBLE_EQ(h.gui().star3->texScale, 1.0);
  int results = 0;
  // Connecting after the park is early enough, because the signal is sent only when the delay has
  // passed.
  h.gui().resultsReady.connect([&](int, int, int, int, int, std::string) { ++results; });
  h.seconds(1.4);
  EXPECT_EQ(results, 0);
  h.seconds(0.2);
  EXPECT_EQ(results, 1) << "1.5 s after parking";
  h.seconds(3);
  EXPECT_EQ(h.gui().currentLevelTime(), 0) << "the clock stopped at the park";
}

TEST(GuiClock, LifeDotsShowTheLastLives) {
  GameHarness h;
  h.gui().updateNumLifes(3);
  // One entry for each dot, so the array must be as long as DOTS. With three lives the first two
  // dots are dark.
  const double expected[] = {0, 0, 1, 1, 1};
  for (int i = 0; i < hud::LifeDots::DOTS; ++i) EXPECT_EQ(h.gui().numLifesContainer->dotOpacity(i), expected[i]) << i;
}

TEST(GuiClock, FailureOpensTheWindowAfterHalfASecond) {
  GameHarness h;
  startQuietLevel(h);
  int failed = 0;
  h.gui().failedWindowRequested.connect([&] { ++failed; });
  h.gui().levelFailed();
  h.seconds(0.45);
  EXPECT_EQ(failed, 0);
  h.seconds(0.1);
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(h.gui().timerRunning());
}

TEST(GuiClock, FailureInAGoOutLevelRevealsTheSceneFirstAndWaitsFourSeconds) {
  GameHarness h;
  h.loadLevel("HARD CAMPAIGN DIFFICULTY", 1);  // a level with go-outs
  h.seconds(1);
  if (h.gui().popup->shown()) h.gui().popup->okButton()->click();
  h.step(2);
  // Without go-outs in the level the button is hidden and the short failure delay would apply.
  ASSERT_TRUE(h.gui().goalBtn->isVisibleInTree());
  std::vector<bool> goalEvents;
  // A goal event with pressed false means the driver gets out, and one with true that he gets back
  // in.
  h.gui().buttonSignal.connect([&](const std::string& name, const engine::InputEvent& e) {
    if (name == "goal") goalEvents.push_back(e.pressed);
  });
  int failed = 0;
  h.gui().failedWindowRequested.connect([&] { ++failed; });
  h.gui().levelFailed();
  EXPECT_EQ(goalEvents, std::vector<bool>{false}) << "the driver leaves the cab: the scene is revealed";
  h.seconds(3.9);
  EXPECT_EQ(failed, 0);
  h.seconds(0.2);
  EXPECT_EQ(failed, 1);
}

TEST(GuiClock, TheBackRequestPausesAndASecondOneResumes) {
  GameHarness h;
  startQuietLevel(h);
  engine::InputEvent back;
  back.type = engine::InputEvent::Type::Back;
  h.push(back);
  h.step();
  EXPECT_TRUE(h.tree().paused());
  EXPECT_TRUE(h.gui().windowPause->isOpen());
  EXPECT_FALSE(h.gui().timerRunning());
  h.seconds(1);
  h.push(back);
  h.step();
  EXPECT_FALSE(h.tree().paused());
  EXPECT_TRUE(h.gui().timerRunning());
  h.seconds(1);
  // The game and its clock run again at once; the window is given a second to close.
  EXPECT_FALSE(h.gui().windowPause->isOpen());
}

TEST(GuiHint, OnlyAConfirmedPromptOpensTheLevelsWebLink) {
  GameHarness h;
  startQuietLevel(h);
  std::vector<std::string> opened;
  hud::setUrlHandler([&](const std::string& url) { opened.push_back(url); });
  game::Level* level = h.game().currentLevel.get();
  ASSERT_NE(level, nullptr);

  level->youtubeURL = "https://video.example/level";
  h.gui().hintBtn->click();
  EXPECT_EQ(h.gui().popup->title(), "HINTS");
  h.seconds(1);
  // Answering no must also drop the link that was waiting for the answer.
  h.gui().popup->noButton()->click();
  h.seconds(1);
  // A later, unrelated question: its confirmation must not open the video.
  h.gui().popup->showMessage("Something else?", "Q", true);
  h.seconds(1);
  h.gui().popup->yesButton()->click();
  EXPECT_TRUE(opened.empty());

  h.gui().hintBtn->click();
  h.seconds(1);
  h.gui().popup->yesButton()->click();
  EXPECT_EQ(opened, std::vector<std::string>{"https://video.example/level"});

  // Anything but a web link is refused.
  LogCapture log;
  level->youtubeURL = "file:///etc/passwd";
  h.seconds(1);
  h.gui().hintBtn->click();
  h.seconds(1);
  h.gui().popup->yesButton()->click();
  // Still only the link from the first confirmation.
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_TRUE(log.contains("not a web link, not opened"));
  // The handler is shared by the whole program and refers to the local list, so it has to be gone
  // before the list is.
  hud::setUrlHandler(nullptr);

  // Without a handler and without a window, the system's link handler is never started.
  level->youtubeURL = "https://video.example/level";
  h.seconds(1);
  h.gui().hintBtn->click();
  h.seconds(1);
  h.gui().popup->yesButton()->click();
  EXPECT_TRUE(log.contains("link not opened (no window to open it from): https://video.example/level"));
}

TEST(GuiGoOut, AGoOutCountsWhenTheDriverGetsBackIn) {
  GameHarness h;
  h.loadLevel("HARD CAMPAIGN DIFFICULTY", 1);  // a level with go-outs
  h.seconds(1);
  if (h.gui().popup->shown()) h.gui().popup->okButton()->click();
  h.seconds(1);
  engine::Button* goal = h.gui().goalBtn;
  ASSERT_TRUE(goal->isVisibleInTree());
  auto* layer = dynamic_cast<engine::InterfaceLayer*>(goal->canvasLayer());
  ASSERT_NE(layer, nullptr);
  // Input events carry screen positions, while the button's rectangle is in the units of its
  // interface layer.
  engine::Vec2 at = layer->unitsToScreen(goal->globalRect().center());
  std::vector<bool> goalEvents;
  h.gui().buttonSignal.connect([&](const std::string& name, const engine::InputEvent& e) {
    if (name == "goal") goalEvents.push_back(e.pressed);
  });
  // Press and release come in separate frames, as with a real click, and together they switch the
  // button once.
  auto tap = [&] {
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::MouseButton;
    e.button = 1;
    e.position = at;
    e.pressed = true;
    h.push(e);
    h.step();
    e.pressed = false;
    h.push(e);
    h.step();
  };
  tap();  // out of the cab
  EXPECT_EQ(goalEvents, std::vector<bool>{false});
  EXPECT_EQ(h.gui().currentNumGoals(), 0) << "not counted on the way out";
  // The button stays on for as long as the driver is outside.
  EXPECT_TRUE(goal->isOn());
  h.seconds(0.5);
  tap();  // back in
  EXPECT_EQ(goalEvents, (std::vector<bool>{false, true}));
  EXPECT_EQ(h.gui().currentNumGoals(), 1);
  EXPECT_EQ(goal->text(), "1");
  EXPECT_DOUBLE_EQ(goal->opacity(), 1.0) << "no blink once back in";
}
