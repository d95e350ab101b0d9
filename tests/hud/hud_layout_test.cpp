// The layout rules of the HUD widgets at the screen shapes players have: a tall phone (0.46), an
// upright tablet (0.75), a square window (1.0), a 4:3 screen (1.33) and an ultra-wide one (2.2).
#include <gtest/gtest.h>

#include <cmath>

#include "hud/hud_layout.h"

namespace {

constexpr double RATIOS[] = {0.46, 0.75, 1.0, 1.33, 2.2};

TEST(HudLayout, EveryRuleAtEveryScreenShape) {
  struct Row {
    double ratio;
    hud::Offsets cluster;
    hud::Offsets stars;
    engine::Vec2 goal;
    double sideTopNoGoal;  // vShift and extraShift 0
    double sideTopGoal;    // go-out button shows, vShift 10, extraShift 65
    double side;
    double labelFont;
    double clockTop;
  };
  const Row rows[] = {
      {0.46, {-500, 0, -25, 100}, {-180, 0, -20, 65}, {370, 150}, 45, 45 + 10 + 220 + 65, 100, 80, -80},
      {0.75, {-500, 0, -25, 100}, {-180, 0, -20, 65}, {370, 150}, 45, 45 + 10 + 220 + 65, 100, 64, -80},
      {1.0, {-250, 0, -12.5, 50}, {-50, 0, 50, 45}, {170, 75}, 15, 15 + 10 + 110 + 65, 65, 40, -30},
      {1.33, {-250, 0, -12.5, 50}, {-50, 0, 50, 45}, {170, 75}, 15, 15 + 10 + 110 + 65, 65, 40, -30},
      {2.2, {-250, 0, -12.5, 50}, {-50, 0, 50, 45}, {170, 75}, 15, 15 + 10 + 110 + 65, 65, 40, -30},
  };
  ASSERT_EQ(std::size(rows), std::size(RATIOS));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.ratio);
    const hud::Offsets c = hud::clusterOffsets(r.ratio);
    EXPECT_DOUBLE_EQ(c.left, r.cluster.left);
    EXPECT_DOUBLE_EQ(c.right, r.cluster.right);
    EXPECT_DOUBLE_EQ(c.bottom - c.top, r.cluster.bottom);
    EXPECT_EQ(hud::starRowOffsets(r.ratio), r.stars);
    EXPECT_EQ(hud::goalSize(r.ratio), r.goal);
    const hud::SideButton plain = hud::sideButton(r.ratio, false, 0, 0);
    EXPECT_DOUBLE_EQ(plain.top, r.sideTopNoGoal);
    EXPECT_DOUBLE_EQ(plain.side, r.side);
    EXPECT_DOUBLE_EQ(hud::sideButton(r.ratio, true, 10, 65).top, r.sideTopGoal);
    EXPECT_DOUBLE_EQ(hud::fittedLabelFontSize(r.ratio), r.labelFont);
    EXPECT_DOUBLE_EQ(hud::clockTopMargin(r.ratio), r.clockTop);
  }
  // The bounds of the font rule: 0.61 is still a phone, just above it a tablet.
  EXPECT_DOUBLE_EQ(hud::fittedLabelFontSize(0.61), 80);
  EXPECT_DOUBLE_EQ(hud::fittedLabelFontSize(0.62), 64);
  EXPECT_DOUBLE_EQ(hud::fittedLabelFontSize(0.99, 50, 30), 40);
}

TEST(ParkingArrow, PointsFromTheTruckTowardTheBayOnEachSide) {
  // The truck faces +x; the view turns its forward up the screen, its right to the screen's right.
  const engine::Vec2 screen{1280, 720};
  struct Case {
    const char* side;
    engine::Vec2 bay;
    double rigRotation;
    engine::Vec2 expected;  // where on the screen's edge the arrow stands
  };
  const double margin = (1280 + 720) / 5000.0 * 185;
  const Case cases[] = {
      {"ahead", {3000, 0}, 0, {640, margin}},
      {"behind", {-3000, 0}, 0, {640, 720 - margin}},
      {"right", {0, 3000}, 0, {1280 - margin, 360}},
      {"left", {0, -3000}, 0, {margin, 360}},
      // The rig turned a quarter clockwise: a bay at +y in the level is now straight ahead.
      {"ahead of a turned rig", {0, 3000}, M_PI / 2, {640, margin}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    const hud::ArrowPlacement a = hud::parkingArrow({0, 0}, c.bay, c.rigRotation, 0, screen);
    EXPECT_NEAR(a.position.x, c.expected.x, 1e-6);
    EXPECT_NEAR(a.position.y, c.expected.y, 1e-6);
    EXPECT_TRUE(a.on);
    // The picture points down at rotation 0: turned by the rotation it points from the centre to the arrow.
    const engine::Vec2 pointing{-std::sin(a.rotation), std::cos(a.rotation)};
    const engine::Vec2 toArrow = a.position - screen * 0.5;
    EXPECT_GT(pointing.x * toArrow.x + pointing.y * toArrow.y, 0.99 * std::hypot(toArrow.x, toArrow.y));
  }
  EXPECT_FALSE(hud::parkingArrow({0, 0}, {1000, 0}, 0, 0, screen).on) << "1000 units or less hides it";
  EXPECT_TRUE(hud::parkingArrow({0, 0}, {1000.5, 0}, 0, 0, screen).on);
}

}  // namespace

// The arrow and the coin counter on the HUD of shipped levels.
#include "game_harness.h"
#include "hud/gui.h"
#include "hud/hud_widgets.h"
#include "vehicle/truck.h"
#include "world/parking.h"

namespace {

TEST(HudWidgets, TheArrowShowsForAFarBayAndFades) {
  testing_support::GameHarness h;
  // The first campaign's dark coin slalom.
  h.loadLevel("CRAZY LEVELS", 17);
  hud::GUI& gui = h.gui();
  ASSERT_NE(gui.currentTruck(), nullptr);
  ASSERT_NE(gui.currentParking(), nullptr);
  const engine::Vec2 d = gui.currentTruck()->globalPosition() - gui.currentParking()->globalPosition();
  const bool far = std::hypot(d.x, d.y) > hud::ARROW_DISTANCE;
  h.seconds(0.5);
  EXPECT_EQ(gui.parkingDirection->on, far);
  EXPECT_NEAR(gui.parkingDirection->factor, far ? 0.5 : 0.0, 0.05) << "a second to fade in";
  // Coins are left in this level: the counter shows them.
  EXPECT_TRUE(gui.coinsLabel->visible);
  EXPECT_EQ(gui.coinsLabel->text().rfind("Coins: ", 0), 0u);
}

TEST(HudWidgets, NoCoinsNoCounter) {
  testing_support::GameHarness h;
  h.loadLevel("NORMAL CAMPAIGN DIFFICULTY", 0);
  h.step(2);
  EXPECT_FALSE(h.gui().coinsLabel->visible);
}

}  // namespace

namespace {

TEST(HudWidgets, ALostLifeFlashesAndARestartDoesNot) {
  testing_support::GameHarness h;
  h.loadLevel("CRAZY LEVELS", 1);
  hud::GUI& gui = h.gui();
  h.step(2);
  EXPECT_DOUBLE_EQ(gui.crashFlash->opacity(), 0.0) << "the start shows no flash";
  const int lives = gui.currentNumLifes();
  gui.updateNumLifes(lives - 1);
  h.step();
  EXPECT_GT(gui.crashFlash->opacity(), 0.5);
  int dots = 0;
  for (int i = 0; i < hud::LifeDots::DOTS; ++i) dots += gui.numLifesContainer->dotOpacity(i) > 0.5 ? 1 : 0;
  EXPECT_EQ(dots, std::min(lives - 1, hud::LifeDots::DOTS)) << "a dot went with the life";
  h.seconds(hud::GUI::CRASH_FLASH_TIME + 0.1);
  EXPECT_DOUBLE_EQ(gui.crashFlash->opacity(), 0.0) << "gone after a moment";
  h.game().restartLevel();
  h.step(2);
  EXPECT_DOUBLE_EQ(gui.crashFlash->opacity(), 0.0) << "the lives coming back flash nothing";
}

}  // namespace

// The same rules on the real widgets of the HUD, in a level with go-outs, coins and a video link,
// after the window changed to each screen shape.
#include "hud/fps_label.h"
#include "engine/interface_layer.h"
#include "game/level.h"

namespace {

TEST(HudLayout, TheWidgetsStandWhereTheRulesSayAfterEveryResize) {
  testing_support::GameHarness h;
  h.loadLevel("HARD CAMPAIGN DIFFICULTY", 1);  // go-outs
  h.game().currentLevel->youtubeURL = "https://video.example/level";
  h.game().restartLevel();
  hud::GUI& gui = h.gui();
  h.step(2);
  ASSERT_TRUE(gui.goalBtn->visible);
  ASSERT_TRUE(gui.hintBtn->visible);
  ASSERT_TRUE(gui.fastBtn->visible);

  // Rectangles in interface units; x of the cluster and the star row from the screen's right edge.
  struct Row {
    engine::Vec2 pixels;
    double clusterFromRight, clusterW, clusterH;
    double starsFromRight, starsW, starsBottom;
    double clockTop, labelFont;
    engine::Vec2 goal;
    double fastTop, hintTop, helpTop, side, sideFont;
  };
  const Row rows[] = {
      {{460, 1000}, 500, 475, 100, 323.75, 160, 65, 20, 80, {370, 150}, 265, 381, 497, 100, 56},
      {{750, 1000}, 500, 475, 100, 323.75, 160, 65, 20, 64, {370, 150}, 265, 381, 497, 100, 56},
      {{1000, 1000}, 250, 237.5, 50, 121.875, 100, 45, 20, 40, {170, 75}, 125, 200, 275, 65, 30},
      {{1330, 1000}, 250, 237.5, 50, 121.875, 100, 45, 20, 40, {170, 75}, 125, 200, 275, 65, 30},
      {{2200, 1000}, 250, 237.5, 50, 121.875, 100, 45, 20, 40, {170, 75}, 125, 200, 275, 65, 30},
  };
  ASSERT_EQ(std::size(rows), std::size(RATIOS));
  auto* layer = dynamic_cast<engine::InterfaceLayer*>(gui.canvasLayer());
  ASSERT_NE(layer, nullptr);
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(RATIOS[i]);
    h.resize(r.pixels);
    h.step(2);
    ASSERT_NEAR(layer->ratio(), RATIOS[i], 1e-9);
    const double w = layer->size().x;
    auto expectRect = [](const engine::Control* c, double x, double y, double width, double height) {
      SCOPED_TRACE(c->name());
      const engine::Rect got = c->globalRect();
      EXPECT_NEAR(got.position.x, x, 1e-6);
      EXPECT_NEAR(got.position.y, y, 1e-6);
      EXPECT_NEAR(got.size.x, width, 1e-6);
      EXPECT_NEAR(got.size.y, height, 1e-6);
    };
    expectRect(gui.topright, w - r.clusterFromRight, 0, r.clusterW, r.clusterH);
    expectRect(gui.starRow, w - r.starsFromRight, gui.starRow->globalRect().position.y, r.starsW,
               gui.starRow->size().y);
    EXPECT_NEAR(gui.starRow->globalRect().end().y, r.starsBottom, 1e-6);
    EXPECT_NEAR(gui.numLifesContainer->globalRect().position.y, 0, 1e-6) << "the life dots at the top";
    EXPECT_NEAR(gui.timerTF->globalRect().position.y, r.clockTop, 1e-6);
    EXPECT_DOUBLE_EQ(gui.timerTF->fontSize(), r.labelFont);
    EXPECT_DOUBLE_EQ(gui.levelID->fontSize(), r.labelFont);
    EXPECT_DOUBLE_EQ(gui.coinsLabel->fontSize(), r.labelFont);
    expectRect(gui.goalBtn, 16, hud::GOAL_TOP, r.goal.x, r.goal.y);
    expectRect(gui.goalCaption, 16, hud::GOAL_TOP, r.goal.x, r.goal.y);
    expectRect(gui.fastBtn, 16, r.fastTop, r.side, r.side);
    expectRect(gui.hintBtn, 16, r.hintTop, r.side, r.side);
    expectRect(gui.helpBtn, 16, r.helpTop, r.side, r.side);
    for (const engine::Button* b : {gui.fastBtn, gui.hintBtn, gui.helpBtn, gui.pauseBtn})
      EXPECT_DOUBLE_EQ(b->fontSize(), r.sideFont) << b->name();
    EXPECT_DOUBLE_EQ(gui.fpsLabel->fontSize(), RATIOS[i] < 1 ? 50 : 25);

    // Nothing of the HUD covers another part of it, and all of it lies on the screen.
    const engine::Control* parts[] = {gui.topright, gui.pauseBtn, gui.levelID, gui.coinsLabel,
                                      gui.goalBtn,  gui.fastBtn,  gui.hintBtn, gui.helpBtn};
    for (const engine::Control* a : parts) {
      const engine::Rect ra = a->globalRect();
      EXPECT_GE(ra.position.x, 0) << a->name();
      EXPECT_LE(ra.end().x, w + 1e-9) << a->name();
      for (const engine::Control* b : parts) {
        if (a >= b) continue;
        const engine::Rect rb = b->globalRect();
        const bool apart = ra.end().x <= rb.position.x || rb.end().x <= ra.position.x || ra.end().y <= rb.position.y ||
                           rb.end().y <= ra.position.y;
        EXPECT_TRUE(apart) << a->name() << " covers " << b->name();
      }
    }
  }
}

TEST(HudLayout, TheHelpButtonMovesUpWhenTheOthersGo) {
  testing_support::GameHarness h;
  h.loadLevel("NORMAL CAMPAIGN DIFFICULTY", 0);  // no go-outs, no video link
  h.step(2);
  hud::GUI& gui = h.gui();
  ASSERT_FALSE(gui.goalBtn->visible);
  ASSERT_FALSE(gui.hintBtn->visible);
  EXPECT_NEAR(gui.fastBtn->globalRect().position.y, 15, 1e-6);
  EXPECT_NEAR(gui.helpBtn->globalRect().position.y, 15 + 20 + 65, 1e-6) << "below the fast-forward button alone";
}

}  // namespace

namespace {

TEST(FpsLabel, StepsDownOnlyAfterAnUnbrokenSlowSpell) {
  // Frames at a steady rate before the first step down, from an average of 70.
  struct Case {
    double fps;
    int framesToStep;
  };
  for (const Case c : {Case{0, 139}, Case{20, 241}, Case{30, 415}}) {
    SCOPED_TRACE(c.fps);
    hud::FpsLabel label;
    for (int i = 1; i < c.framesToStep; ++i) ASSERT_FALSE(label.frame(c.fps)) << "frame " << i;
    EXPECT_TRUE(label.frame(c.fps));
    EXPECT_EQ(label.currentTier, 1);
    EXPECT_DOUBLE_EQ(label.currentResolutionMul, 0.9);
    EXPECT_DOUBLE_EQ(label.averageFPS, 70) << "the average starts over";
  }
  hud::FpsLabel steady;
  for (int i = 0; i < 5000; ++i) ASSERT_FALSE(steady.frame(35)) << "35 is fast enough";

  // A resize restarts the average, so a spell broken by one never steps.
  hud::FpsLabel broken;
  broken.startRenderSize = broken.renderSize = {1280, 720};
  for (int i = 0; i < 1000; ++i) {
    if (i % 100 == 0) broken.onResize({1280, 720});
    ASSERT_FALSE(broken.frame(0));
  }
  // Upright, the sizes turn to match; every further slow spell takes a step, never below half.
  broken.onResize({720, 1280});
  EXPECT_EQ(broken.startRenderSize, (engine::Vec2{720, 1280}));
  for (int i = 0; i < 139 * 12; ++i) broken.frame(0);
  EXPECT_EQ(broken.currentTier, 8);
  EXPECT_DOUBLE_EQ(broken.currentResolutionMul, 0.5);
  EXPECT_EQ(broken.renderSize, (engine::Vec2{360, 640}));

  hud::FpsLabel off;
  off.autoAdjustResolution = false;
  for (int i = 0; i < 1000; ++i) ASSERT_FALSE(off.frame(0));
  EXPECT_EQ(off.currentTier, 0);
  EXPECT_EQ(hud::fpsText(59.6, 3), "FPS: 60 R3");
}

TEST(FpsLabel, ASlowMachineDrawsTheLightsSmaller) {
  testing_support::GameHarness h;
  EXPECT_DOUBLE_EQ(h.tree().renderScale(), 1.0);
  h.step(60);
  EXPECT_DOUBLE_EQ(h.tree().renderScale(), 1.0) << "60 frames a second is fast enough";
  // Ten frames a second: from an average between 67 and 70 it falls below 35 within 166 to 175
  // frames, and the next step would need 175 more.
  h.step(150, 0.1);
  EXPECT_DOUBLE_EQ(h.tree().renderScale(), 1.0);
  h.step(30, 0.1);
  EXPECT_DOUBLE_EQ(h.tree().renderScale(), 0.9);
  EXPECT_EQ(h.gui().fpsLabel->renderSize, (engine::Vec2{1152, 648}));
}

}  // namespace
