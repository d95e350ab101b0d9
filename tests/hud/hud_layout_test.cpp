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
  h.loadLevel("CRAZY LEVELS", 1);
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
