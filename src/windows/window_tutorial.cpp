/*
 * Builds the help screen from a fixed table of tips, one card per tip, inside the panel that the
 * window base supplies. The constructor creates the controls and wires both buttons to one close
 * handler, which restarts the level clock and dismisses the window. Positions and font sizes are
 * set only in layoutFor, from the screen ratio, and each card then places its own two labels with
 * the same scale.
 */
#include "windows/window_tutorial.h"

#include "engine/canvas.h"
#include "game/game.h"
#include "state/global.h"
#include "windows/window_style.h"

namespace windows {

namespace {
constexpr engine::Color AMBER{1.0f, 0.78f, 0.25f, 1.0f};
constexpr engine::Color SECTION{0.08f, 0.09f, 0.11f, 0.9f};

struct Tip {
  const char* heading;
  const char* text;
};
// One entry per card, in reading order. The array is sized by SECTIONS, so a missing entry would
// compile but leave null text pointers for its card.
constexpr std::array<Tip, WindowTutorial::SECTIONS> TIPS{{
    {"THE GOAL", "Back the trailer into the marked bay and stop with the whole rig between the lines. "
                 "Faster runs with fewer impacts earn more stars."},
    {"KEYBOARD AND GAMEPAD", "Up / Down or the triggers: gas, brake and reverse.\nLeft / Right or the stick: steer.\n"
                             "Space or A: handbrake.   Escape or Start: pause."},
    {"TOUCH", "Drag anywhere to drive and steer; a double tap brakes. Pinch to zoom. "
              "The wheel and pedals can be chosen in the settings."},
    {"REVERSING", "Backing up, the trailer swings the other way from the wheel: steer small and early, "
                  "and pull forward to straighten up. Every impact costs a life."},
}};

// A dark rounded card with a heading and a wrapped text.
class Section : public engine::Control {
 public:
  Section(std::string name, const Tip& tip) : engine::Control(std::move(name)) {
    mouseFilter = engine::MouseFilter::Ignore;
    heading = make<engine::Label>("heading", tip.heading);
    heading->setFace(engine::FontFace::Bold);
    heading->color = AMBER;
    heading->setFitToRect(true);
    heading->vAlign = engine::VAlign::Center;
    text = make<engine::Label>("text", tip.text);
    text->setAutowrap(true);
    text->setFitToRect(true);
    text->color = {0.9f, 0.91f, 0.93f, 1};
  }
  // The heading has a fixed strip and the text takes the rest of the card. At scale 1 the heading
  // spans 14 to 54 px and the text starts at 66, so a change to one offset needs a look at the
  // other.
  void layout(double scale) {
    heading->setFontSize(30 * scale);
    heading->setAnchors(0, 0, 1, 0);
    heading->setOffsets(22, 14, -22, 14 + 40 * scale);
    text->setFontSize(24 * scale);
    text->setAnchors(0, 0, 1, 1);
    text->setOffsets(22, 22 + 44 * scale, -22, -16);
  }
  void draw(engine::Canvas& c) override { c.drawRoundedRect({{0, 0}, size()}, 18, SECTION * selfModulate); }
  engine::Label* heading = nullptr;
  engine::Label* text = nullptr;
};
}  // namespace

WindowTutorial::WindowTutorial() : WindowBase("windowTutorial") {
  title = windowPanel->make<engine::Label>("title", "HOW TO PLAY");
  title->setFace(engine::FontFace::Bold);
  title->color = AMBER;
  title->hAlign = engine::HAlign::Center;
  title->vAlign = engine::VAlign::Center;
  title->setFitToRect(true);
  for (int i = 0; i < SECTIONS; ++i)
    sections[i] = windowPanel->add(std::make_unique<Section>("section" + std::to_string(i), TIPS[i]));
  okBtn = windowPanel->make<engine::Button>("ok", "GOT IT");
  closeBtn = windowPanel->make<engine::Button>("close", "X");
  styleMenuButton(okBtn, true);
  styleMenuButton(closeBtn);
  okBtn->pressed.connect([this] { onClosePressed(); });
  closeBtn->pressed.connect([this] { onClosePressed(); });
  setEntries({okBtn, closeBtn});
}

void WindowTutorial::onClosePressed() {
  // Both pointers are checked, so the window also closes when no game is running.
  if (auto* g = state::Global::instance(); g && g->game) g->game->startTimer();
  dismiss();
}

void WindowTutorial::layoutFor(double ratio) {
  const bool portrait = ratio < 1.0;
  windowPanel->setAnchors(0, 0, 1, 1);
  windowPanel->setOffsets(28, 28, -28, -28);
  const double scale = portrait ? 1.5 : 1.0;
  title->setFontSize(46 * scale);
  title->setAnchors(0, 0, 1, 0);
  title->setOffsets(90, 20, -90, 20 + 64 * scale);
  closeBtn->setFontSize(28 * scale);
  closeBtn->setAnchors(1, 0, 1, 0);
  closeBtn->setOffsets(-16 - 56 * scale, 16, -16, 16 + 56 * scale);
  // Heights kept free for the title and the OK button. At scale 1 that is 104 px above the cards,
  // where the title ends at 84, and 120 px below, where the button reaches up 92.
  const double top = 40 + 64 * scale, bottom = 40 + 80 * scale;
  okBtn->setFontSize(28 * scale);
  okBtn->setAnchors(0.5, 1, 0.5, 1);
  okBtn->setOffsets(-150 * scale, -24 - 68 * scale, 150 * scale, -24);
  // Two by two on a wide screen, one above the other on an upright one.
  const int cols = portrait ? 1 : 2;
  // Whole-number division: SECTIONS must be a multiple of cols, or the last cards would land below
  // the final row.
  const int rows = SECTIONS / cols;
  const double gap = 20;
  for (int i = 0; i < SECTIONS; ++i) {
    // Both are computed as integers first, so with two columns card 3 gets column 1, row 1.
    const double c = i % cols, r = i / cols;
    // The cast holds because the constructor fills this array with Section objects and nothing
    // else.
    auto* s = static_cast<Section*>(sections[i]);
    s->setAnchors(c / cols, 0, (c + 1) / cols, 0);
    s->setAnchors(c / cols, r / rows, (c + 1) / cols, (r + 1) / rows);
    // Offsets leave the title above, the button below and a gap between the cards.
    const double t = top * (1 - r / rows) - bottom * (r / rows);
    // Sliding from +top to -bottom gives the rows equal heights. With two rows at scale 1 the
    // shared edge is 104 / 2 - 120 / 2 = -8, and half the gap on either side makes it -18 and 2.
    const double b = top * (1 - (r + 1) / rows) - bottom * ((r + 1) / rows);
    s->setOffsets(30 + (c > 0 ? gap / 2 : 0), t + (r > 0 ? gap / 2 : 0), -30 - (c < cols - 1 ? gap / 2 : 0),
                  b - (r < rows - 1 ? gap / 2 : 0));
    s->layout(scale);
  }
}

}  // namespace windows
