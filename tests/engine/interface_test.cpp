#include <gtest/gtest.h>

#include <cmath>

#include "engine/box_container.h"
#include "engine/button.h"
#include "engine/color_rect.h"
#include "engine/grid_container.h"
#include "engine/gui_dispatcher.h"
#include "engine/interface_layer.h"
#include "engine/label.h"
#include "engine/renderer.h"
#include "engine/scene_tree.h"
#include "engine/text_fit.h"
#include "engine/touch_button.h"

using namespace engine;

namespace {

constexpr double FRAME = 1.0 / 60.0;

InputEvent mouse(Vec2 pos, bool pressed, bool emulated = false) {
  InputEvent e;
  e.type = InputEvent::Type::MouseButton;
  e.button = 1;
  e.pressed = pressed;
  e.position = pos;
  e.emulated = emulated;
  return e;
}

InputEvent touch(int finger, Vec2 pos, bool pressed) {
  InputEvent e;
  e.type = InputEvent::Type::TouchPress;
  e.index = finger;
  e.pressed = pressed;
  e.position = pos;
  return e;
}

InputEvent motion(Vec2 pos) {
  InputEvent e;
  e.type = InputEvent::Type::MouseMotion;
  e.position = pos;
  return e;
}

InputEvent resize(Vec2 size) {
  InputEvent e;
  e.type = InputEvent::Type::Resize;
  e.position = size;
  return e;
}

// Sees raw input first and whatever nobody took last.
struct Hook : Node {
  Hook() : Node("hook") {}
  bool consume = false;
  int raw = 0;
  int unhandled = 0;
  void input(const InputEvent& e) override {
    if (e.type == InputEvent::Type::Resize) return;
    ++raw;
    if (consume) e.handled = true;
  }
  void unhandledInput(const InputEvent& e) override {
    if (e.type != InputEvent::Type::Resize) ++unhandled;
  }
};

void expectRect(const Rect& got, Rect want) {
  EXPECT_NEAR(got.position.x, want.position.x, 1e-6);
  EXPECT_NEAR(got.position.y, want.position.y, 1e-6);
  EXPECT_NEAR(got.size.x, want.size.x, 1e-6);
  EXPECT_NEAR(got.size.y, want.size.y, 1e-6);
}

// A landscape 1280 x 720 interface; one interface unit is 0.9375 px.
struct Ui : ::testing::Test {
  SceneTree tree;
  Hook* hook = tree.root()->make<Hook>();
  InterfaceLayer* ui = tree.root()->make<InterfaceLayer>("ui");
  Ui() { ui->setScreenSize({1280, 720}); }

  // Screen pixels of a point given in interface units.
  Vec2 px(Vec2 units) const { return ui->unitsToScreen(units); }
  void send(const InputEvent& e) { tree.dispatchInput(e); }
  void clickAt(Vec2 units) {
    send(mouse(px(units), true));
    send(mouse(px(units), false));
  }
  Button* button(Node* parent, Rect r) {
    auto* b = parent->make<Button>("b", "OK");
    b->setRect(r);
    return b;
  }
};

}  // namespace

TEST(InterfaceUnits, BaseSizeWidensToTheWindowShape) {
  struct Case {
    Vec2 screen, units;
  } cases[] = {
      {{1024, 768}, {1024, 768}},
      {{1280, 720}, {1280.0 * 768 / 720, 768}},
      {{720, 1280}, {1024, 1280.0 * 1024 / 720}},
      {{2048, 1536}, {1024, 768}},
  };
  for (const auto& c : cases) {
    Vec2 u = interfaceSize(c.screen);
    EXPECT_NEAR(u.x, c.units.x, 1e-9) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(u.y, c.units.y, 1e-9) << c.screen.x << "x" << c.screen.y;
  }
  EXPECT_LT(screenRatio({720, 1280}), 1.0);
}

TEST_F(Ui, AnchorsFollowPortraitLandscapeAndResize) {
  auto* cluster = ui->make<Control>("topright");
  cluster->setAnchors(1, 0, 1, 0);
  cluster->setOffsets(-250, 0, -12.5, 50);
  auto* window = ui->make<Control>("window");
  window->setAnchors(0, 0, 1, 1);
  window->setOffsets(20, 20, -20, -20);
  auto* centred = window->make<Control>("box");
  centred->setSize({200, 100});
  centred->setAnchorsPreset(AnchorPreset::Center);
  int resizes = 0;
  window->resized.connect([&] { ++resizes; });

  double w = 1280.0 * 768 / 720;
  expectRect(cluster->rect(), {{w - 250, 0}, {237.5, 50}});
  expectRect(window->rect(), {{20, 20}, {w - 40, 728}});
  expectRect(centred->globalRect(), {{w / 2 - 100, 334}, {200, 100}});

  // The window turns upright: a Resize event reaches the tree.
  send(resize({720, 1280}));
  double h = 1280.0 * 1024 / 720;
  EXPECT_EQ(resizes, 1);
  expectRect(cluster->rect(), {{1024 - 250, 0}, {237.5, 50}});
  expectRect(window->rect(), {{20, 20}, {984, h - 40}});
  expectRect(centred->globalRect(), {{412, h / 2 - 50}, {200, 100}});

  // The minimum size wins over anchors that would make the control smaller.
  window->setCustomMinSize({2000, 0});
  EXPECT_NEAR(window->size().x, 2000, 1e-9);

  // A second layer starts with the screen size the first one knows.
  auto* popup = tree.root()->make<InterfaceLayer>("popup", 5);
  EXPECT_EQ(popup->screenSize(), Vec2(720, 1280));
}

TEST_F(Ui, RowsColumnsAndGridsPlaceTheirChildren) {
  auto* col = ui->make<VBoxContainer>("col");
  col->setRect({{0, 0}, {300, 400}});
  col->setSeparation(10);
  col->setAlignment(BoxAlignment::Center);
  std::vector<Control*> kids;
  for (int i = 0; i < 3; ++i) {
    auto* k = col->make<Control>("k");
    k->setCustomMinSize({40, 50});
    kids.push_back(k);
  }
  kids[1]->setSizeFlags(SIZE_SHRINK_END, SIZE_FILL);
  expectRect(kids[0]->rect(), {{0, 115}, {300, 50}});
  expectRect(kids[1]->rect(), {{260, 175}, {40, 50}});
  expectRect(kids[2]->rect(), {{0, 235}, {300, 50}});
  // A hidden child takes no space.
  kids[1]->hide();
  expectRect(kids[0]->rect(), {{0, 145}, {300, 50}});
  expectRect(kids[2]->rect(), {{0, 205}, {300, 50}});
  kids[1]->show();

  auto* row = ui->make<HBoxContainer>("row");
  row->setRect({{0, 500}, {400, 60}});
  row->setSeparation(0);
  auto* a = row->make<Control>("a");
  auto* b = row->make<Control>("b");
  auto* c = row->make<Control>("c");
  a->setCustomMinSize({100, 10});
  b->setSizeFlags(SIZE_FILL | SIZE_EXPAND, SIZE_SHRINK_CENTER);
  b->setCustomMinSize({0, 20});
  c->setSizeFlags(SIZE_FILL | SIZE_EXPAND, SIZE_FILL);
  c->stretchRatio = 3;
  c->setCustomMinSize({20, 0});
  expectRect(a->rect(), {{0, 0}, {100, 60}});
  expectRect(b->rect(), {{100, 20}, {70, 20}});
  expectRect(c->rect(), {{170, 0}, {230, 60}});
  EXPECT_NEAR(row->combinedMinSize().x, 120, 1e-9);

  auto* grid = ui->make<GridContainer>("grid", 2);
  grid->setSeparation(5, 5);
  grid->setRect({{0, 0}, {0, 0}});
  std::vector<Control*> cells;
  double widths[] = {30, 50, 40, 20, 10};
  for (double wd : widths) {
    auto* k = grid->make<Control>("cell");
    k->setCustomMinSize({wd, wd});
    cells.push_back(k);
  }
  // Columns 40 and 50 wide; rows 50, 40 and 10 tall; the grid grows to its content.
  EXPECT_NEAR(grid->size().x, 95, 1e-9);
  EXPECT_NEAR(grid->size().y, 110, 1e-9);
  expectRect(cells[3]->rect(), {{45, 55}, {50, 40}});
  expectRect(cells[4]->rect(), {{0, 100}, {40, 10}});
}

TEST_F(Ui, LabelTextSizesAndFitting) {
  auto* col = ui->make<VBoxContainer>("col");
  auto* label = col->make<Label>("l", "Coins: 3");
  label->setFontSize(20);
  double small = col->size().x;
  EXPECT_GT(small, 0);
  label->setFontSize(40);
  EXPECT_GT(col->size().x, small * 1.7);  // the container follows its label

  std::string text = "YOU MUST CONFIGURE YOUR GAMEPAD FIRST! And then some more words to wrap.";
  auto* box = ui->make<Label>("msg", text);
  box->setRect({{0, 0}, {300, 120}});
  box->setFontSize(70);
  box->setAutowrap(true);
  box->setFitToRect(true);
  double fitted = box->effectiveFontSize();
  EXPECT_LT(fitted, 70);
  EXPECT_GE(fitted, box->minFontSize);
  Vec2 used = measureLines(box->lines(), fitted);
  EXPECT_LE(used.x, 300);
  EXPECT_LE(used.y, 120);
  // One size more would not fit.
  Vec2 bigger = measureLines(wrapText(text, fitted + 1, 300), fitted + 1);
  EXPECT_TRUE(bigger.x > 300 || bigger.y > 120);
  // Room enough: the asked size stays, fractions included.
  box->setRect({{0, 0}, {4000, 2000}});
  box->setFontSize(69.9);
  EXPECT_DOUBLE_EQ(box->effectiveFontSize(), 69.9);

  EXPECT_EQ(wrapText("a\nb c", 20, 0).size(), 2u);
  for (const auto& line : wrapText("Supercalifragilistic", 20, 40)) EXPECT_LE(Canvas::measureText(line, 20).x, 40);
}

// The fitted size is the largest whole size below maxSize that fits, found by scanning down,
// whatever sizes the search tries first: texts that wrap to fewer lines when smaller, boxes
// that nothing fits, a fractional maxSize and a one-size range.
TEST_F(Ui, FittedFontSizeIsTheLargestThatFits) {
  struct Case {
    const char* text;
    bool wrap;
    FontFace face;
  };
  const Case cases[] = {
      {"NORMAL CAMPAIGN DIFFICULTY", true, FontFace::Bold},
      {"CRAZY LEVELS", false, FontFace::Bold},
      {"YOU MUST CONFIGURE YOUR GAMEPAD FIRST! And then some more words.", true, FontFace::Regular},
      {"Supercalifragilistic", true, FontFace::Regular},
      {"?!", false, FontFace::Bold},
  };
  const Vec2 boxes[] = {{30, 12}, {45, 17}, {70, 23}, {90, 40}, {120, 33}, {150, 120}, {200, 13}, {260, 110}, {300, 60}, {600, 30}};
  const std::pair<double, double> ranges[] = {{30, 6}, {74, 18}, {29.6, 6}, {40, 39}};
  auto fits = [](const Case& c, Vec2 box, double size) {
    const Vec2 m = measureLines(wrapText(c.text, size, c.wrap ? box.x : 0.0, c.face), size, c.face);
    return m.x <= box.x && m.y <= box.y;
  };
  for (const Case& c : cases) {
    for (Vec2 box : boxes) {
      for (auto [maxSize, minSize] : ranges) {
        double expected = maxSize;
        if (!fits(c, box, maxSize)) {
          const double lo = std::ceil(minSize);
          expected = lo;
          for (double s = std::floor(maxSize) - 1; s > lo; --s)
            if (fits(c, box, s)) {
              expected = s;
              break;
            }
        }
        EXPECT_DOUBLE_EQ(fitFontSize(c.text, box, maxSize, minSize, c.wrap, c.face), expected)
            << c.text << " in " << box.x << "x" << box.y << ", sizes " << minSize << " to " << maxSize;
      }
    }
  }
}

TEST_F(Ui, DeferredLayoutWaitsAndThenMatchesAnEagerTwin) {
  // Two cards with a column of labels; one defers its layout, as a window never opened does.
  auto card = [&](const char* name) {
    auto* panel = ui->make<Control>(name);
    panel->setAnchors(0.25, 0.25, 0.75, 0.75);
    auto* col = panel->make<VBoxContainer>("col");
    col->setAnchors(0, 0, 1, 0);
    return panel;
  };
  Control* eager = card("eager");
  Control* lazy = card("lazy");
  lazy->setLayoutDeferred(true);
  auto fill = [](Control* panel) {
    auto* col = static_cast<Control*>(panel->getNode("col"));
    auto* title = col->make<Label>("title", "LEVEL FAILED");
    title->setFontSize(40);
    col->make<Label>("score", "0")->setFontSize(30);
    // Changed after it was first made, as the results windows do before they open.
    title->setText("LEVEL COMPLETE!");
  };
  fill(eager);
  fill(lazy);
  // The screen turns while the deferred card waits.
  ui->setScreenSize({720, 1280});

  auto* lazyTitle = static_cast<Control*>(lazy->getNode("col/title"));
  EXPECT_TRUE(lazyTitle->layoutDeferred());
  EXPECT_EQ(lazyTitle->size().x, 0) << "nothing in a deferred card is measured";

  lazy->setLayoutDeferred(false);
  EXPECT_FALSE(lazyTitle->layoutDeferred());
  for (const char* path : {"", "col", "col/title", "col/score"}) {
    SCOPED_TRACE(path);
    auto* e = static_cast<Control*>(*path ? eager->getNode(path) : eager);
    auto* l = static_cast<Control*>(*path ? lazy->getNode(path) : lazy);
    expectRect(l->rect(), e->rect());
  }
  EXPECT_GT(lazyTitle->size().x, 0);
}

TEST_F(Ui, LongGermanAndRussianLabelsFitByCharacters) {
  struct Case {
    const char* name;
    std::string text;
    size_t characters;
  };
  const Case cases[] = {
      {"german", "STRASSENFAHRZEUGKOMBINATION R\u00dcCKW\u00c4RTS EINPARKEN \u00fcber die gr\u00fcne Fl\u00e4che", 69},
      {"russian", "\u041f\u0420\u0418\u041f\u0410\u0420\u041a\u0423\u0419\u0422\u0415 "
                  "\u041f\u0420\u0418\u0426\u0415\u041f \u0417\u0410\u0414\u041d\u0418\u041c "
                  "\u0425\u041e\u0414\u041e\u041c", 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(characterCount(c.text), c.characters);
    EXPECT_GT(c.text.size(), c.characters) << "more bytes than characters";
    auto* box = ui->make<Label>(std::string("fit_") + c.name, c.text);
    box->setRect({{0, 0}, {320, 140}});
    box->setFontSize(60);
    box->setAutowrap(true);
    box->setFitToRect(true);
    const double fitted = box->effectiveFontSize();
    EXPECT_LT(fitted, 60);
    const Vec2 used = measureLines(box->lines(), fitted);
    EXPECT_LE(used.x, 320);
    EXPECT_LE(used.y, 140);
    // No line is broken inside a character: every line is valid UTF-8 on its own.
    std::string joined;
    for (const auto& line : box->lines()) {
      EXPECT_EQ(characterCount(line) > 0, !line.empty());
      if (!line.empty()) {
        EXPECT_NE(static_cast<unsigned char>(line[0]) & 0xC0, 0x80) << line;
      }
      joined += line;
    }
    // Nothing but spaces is lost to the breaks, also where a long word is broken.
    auto noSpaces = [](std::string t) {
      std::erase(t, ' ');
      return t;
    };
    EXPECT_EQ(noSpaces(joined), noSpaces(c.text));
  }
  EXPECT_EQ(tabsAsSpaces("Park\tthe\ttruck"), "Park the truck");
}

TEST_F(Ui, DispatchOrderHookTouchButtonsTopmostControlUnhandled) {
  auto* below = button(ui, {{100, 100}, {200, 100}});
  auto* above = button(ui, {{150, 100}, {200, 100}});
  auto* pedal = ui->make<TouchButton>("pedal");
  pedal->setRect({{120, 100}, {50, 50}});
  int belowClicks = 0, aboveClicks = 0, pedalPresses = 0;
  below->pressed.connect([&] { ++belowClicks; });
  above->pressed.connect([&] { ++aboveClicks; });
  pedal->pressed.connect([&] { ++pedalPresses; });

  // The raw hook takes everything when it wants to.
  hook->consume = true;
  clickAt({160, 120});
  EXPECT_EQ(hook->raw, 2);
  EXPECT_EQ(pedalPresses + belowClicks + aboveClicks, 0);
  hook->consume = false;

  // Where touch button and buttons overlap, the touch button takes the press.
  send(touch(3, px({160, 120}), true));
  EXPECT_EQ(pedalPresses, 1);
  send(touch(3, px({160, 120}), false));
  EXPECT_FALSE(pedal->isPressed());

  // Overlapping buttons: the one drawn last is on top.
  clickAt({170, 180});
  EXPECT_EQ(aboveClicks, 1);
  EXPECT_EQ(belowClicks, 0);
  clickAt({120, 180});
  EXPECT_EQ(belowClicks, 1);

  // Ignore lets the pointer through to what is below; Stop on a plain control eats it.
  above->mouseFilter = MouseFilter::Ignore;
  clickAt({170, 180});
  EXPECT_EQ(belowClicks, 2);
  int unhandledBefore = hook->unhandled;
  clickAt({600, 600});
  EXPECT_EQ(hook->unhandled, unhandledBefore + 2);
  auto* backdrop = ui->make<Control>("modal");
  backdrop->setAnchorsPreset(AnchorPreset::FullRect);
  clickAt({600, 600});
  clickAt({120, 180});
  EXPECT_EQ(hook->unhandled, unhandledBefore + 2);
  EXPECT_EQ(belowClicks, 2);
}

TEST_F(Ui, PassBubblesToTheParentControl) {
  struct Panel : Control {
    int heard = 0;
    Panel() : Control("panel") {}
    void guiInput(const InputEvent& e) override {
      ++heard;
      e.handled = true;
    }
  };
  auto* panel = ui->add(std::make_unique<Panel>());
  panel->setRect({{0, 0}, {400, 400}});
  auto* inner = panel->make<Label>("caption", "hi");  // labels ignore the pointer
  inner->setRect({{10, 10}, {100, 100}});
  auto* pass = panel->make<Control>("pass");
  pass->setRect({{200, 200}, {100, 100}});
  pass->mouseFilter = MouseFilter::Pass;
  clickAt({50, 50});
  clickAt({250, 250});
  EXPECT_EQ(panel->heard, 4);
  EXPECT_EQ(hook->unhandled, 0);
}

TEST_F(Ui, ButtonClickToggleDisabledAndIgnoreTime) {
  auto* b = button(ui, {{0, 0}, {100, 50}});
  int clicks = 0;
  std::vector<bool> toggles;
  b->pressed.connect([&] { ++clicks; });
  b->toggled.connect([&](bool on) { toggles.push_back(on); });

  clickAt({50, 25});
  EXPECT_EQ(clicks, 1);
  // Pressed inside, released outside: no click, and the release still reaches the button.
  send(mouse(px({50, 25}), true));
  EXPECT_EQ(b->state(), ButtonState::Pressed);
  send(mouse(px({500, 500}), false));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b->isHeldDown());
  // Pressed outside, released inside: no click either.
  send(mouse(px({500, 500}), true));
  send(mouse(px({50, 25}), false));
  EXPECT_EQ(clicks, 1);

  b->toggleMode = true;
  clickAt({50, 25});
  clickAt({50, 25});
  EXPECT_EQ(toggles, (std::vector<bool>{true, false}));
  b->toggleMode = false;

  b->disabled = true;
  clickAt({50, 25});
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(b->state(), ButtonState::Disabled);
  b->disabled = false;

  // A menu button ignores input for 0.25 game seconds after a press, also while paused.
  b->cooldownAfterPress = 0.25;
  tree.setPaused(true);
  clickAt({50, 25});
  EXPECT_EQ(clicks, 4);
  for (int i = 0; i < 14; ++i) tree.frame(FRAME);
  clickAt({50, 25});
  EXPECT_EQ(clicks, 4);
  tree.frame(FRAME);
  clickAt({50, 25});
  EXPECT_EQ(clicks, 5);
}

TEST_F(Ui, TouchActsAsTheMouseForButtonsWithoutFiringTwice) {
  auto* b = button(ui, {{0, 0}, {100, 50}});
  int clicks = 0;
  b->pressed.connect([&] { ++clicks; });
  // The platform may send the touch and a mouse event made from it; one click results.
  send(touch(0, px({50, 25}), true));
  send(mouse(px({50, 25}), true, true));
  send(touch(0, px({50, 25}), false));
  send(mouse(px({50, 25}), false, true));
  EXPECT_EQ(clicks, 1);
  // Another finger is not the mouse.
  send(touch(1, px({50, 25}), true));
  send(touch(1, px({50, 25}), false));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b->isHovered());
  send(motion(px({50, 25})));
  EXPECT_TRUE(b->isHovered());
  EXPECT_EQ(b->state(), ButtonState::Hover);
}

TEST_F(Ui, TouchButtonsTakeAnyFingerAndTheMouse) {
  auto* gas = ui->make<TouchButton>("gas");
  gas->setRect({{0, 0}, {100, 100}});
  auto* brake = ui->make<TouchButton>("brake");
  brake->setRect({{200, 0}, {100, 100}});
  int presses = 0, releases = 0;
  gas->pressed.connect([&] { ++presses; });
  gas->released.connect([&] { ++releases; });

  send(touch(2, px({50, 50}), true));
  send(touch(4, px({250, 50}), true));
  EXPECT_EQ(gas->finger(), 2);
  EXPECT_EQ(brake->finger(), 4);
  // A second finger on a held button is not taken by it and goes on.
  send(touch(5, px({50, 50}), true));
  EXPECT_EQ(hook->unhandled, 1);
  // The holding finger may wander off; it keeps the button until it lifts.
  InputEvent drag;
  drag.type = InputEvent::Type::TouchDrag;
  drag.index = 2;
  drag.position = px({600, 600});
  send(drag);
  EXPECT_TRUE(gas->isPressed());
  send(touch(2, px({600, 600}), false));
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(releases, 1);
  EXPECT_TRUE(brake->isPressed());

  // The left mouse button is finger 0; an emulated touch made from it adds nothing.
  send(mouse(px({50, 50}), true));
  InputEvent fake = touch(0, px({50, 50}), true);
  fake.emulated = true;
  send(fake);
  EXPECT_EQ(gas->finger(), 0);
  EXPECT_EQ(presses, 2);
  send(mouse(px({50, 50}), false));
  EXPECT_EQ(releases, 2);

  // Hidden buttons take nothing.
  gas->hide();
  send(touch(1, px({50, 50}), true));
  EXPECT_FALSE(gas->isPressed());
}

TEST_F(Ui, FadesRunInGameTimeWhilePaused) {
  auto* win = ui->make<Control>("win");
  win->setOpacity(0);
  tree.setPaused(true);
  auto tween = win->fade(1.0, 0.5);
  ASSERT_TRUE(tween);
  bool done = false;
  tween->finished.connect([&] { done = true; });
  for (int i = 0; i < 15; ++i) tree.frame(FRAME);
  EXPECT_NEAR(win->opacity(), 0.5, 1e-6);  // sine in and out is half way at half time
  for (int i = 0; i < 15; ++i) tree.frame(FRAME);
  EXPECT_NEAR(win->opacity(), 1.0, 1e-6);
  tree.frame(FRAME);
  EXPECT_TRUE(done);
  // A new fade replaces a running one.
  win->fade(0.0, 0.3);
  tree.frame(FRAME);
  win->fade(1.0, 0.3);
  for (int i = 0; i < 30; ++i) tree.frame(FRAME);
  EXPECT_NEAR(win->opacity(), 1.0, 1e-6);
}

TEST(InterfaceDrawing, ControlsDrawInInterfaceUnitsScaledToTheScreen) {
  SceneTree tree;
  auto renderer = Renderer::headless(200, 150);
  auto* ui = tree.root()->make<InterfaceLayer>("ui");
  ui->setScreenSize(renderer->outputSize());
  auto* quarter = ui->make<ColorRect>("q", Color{0, 0, 1});
  quarter->setAnchors(0.5, 0.5, 1, 1);
  auto* label = ui->make<Label>("l", "HELLO");
  label->setRect({{20, 20}, {400, 200}});
  label->setFontSize(150);
  label->color = Color{1, 1, 0};
  renderer->drawScene(tree);
  EXPECT_NEAR(renderer->pixel(150, 110).b, 1.0, 0.01);
  EXPECT_NEAR(renderer->pixel(90, 110).b, 0.0, 0.01);
  // The label covers 4..82 x 4..43 pixels at 200 / 1024 pixels per unit.
  int lit = 0;
  for (int y = 4; y < 43; ++y)
    for (int x = 4; x < 82; ++x) lit += renderer->pixel(x, y).r > 0.5f;
  EXPECT_GT(lit, 50);
  EXPECT_LT(renderer->pixel(120, 20).r, 0.5f);
}
