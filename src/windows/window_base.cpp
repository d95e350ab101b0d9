/*
 * Provides the shared life cycle and button focus of the windows built on it. open() lays out the
 * content, shows it, focuses the first usable entry and starts the fade; close() and dismiss()
 * both end in fadeOut(), which hides the window when its fade finishes. closing_ separates a
 * window that is leaving from one that is merely visible, and the calls here test it before
 * starting a delayed fade. Focus is held as a weak pointer plus a flag on the button, and
 * focusButton() is the one place that changes both.
 */
#include "windows/window_base.h"

#include <cmath>
#include <limits>

#include "engine/canvas.h"
#include "engine/color_rect.h"
#include "engine/deferred.h"
#include "engine/interface_layer.h"

namespace windows {

namespace {
constexpr engine::Color BACKDROP{0.0f, 0.0f, 0.0f, 0.5f};
constexpr engine::Color PANEL{0.13f, 0.15f, 0.18f, 0.97f};
constexpr engine::Color PANEL_EDGE{1.0f, 0.78f, 0.25f, 1.0f};

class Card : public engine::Control {
 public:
  Card() : engine::Control("windowPanel") { mouseFilter = engine::MouseFilter::Stop; }
  bool drawn = true;
  void draw(engine::Canvas& canvas) override {
    if (!drawn) return;
    engine::Vec2 s = size();
    // The edge is drawn first and 3 units larger on each side, so the panel painted over it leaves
    // a border of that width.
    canvas.drawRoundedRect({{-3, -3}, s + engine::Vec2{6, 6}}, 28, PANEL_EDGE);
    canvas.drawRoundedRect({{0, 0}, s}, 26, PANEL);
  }
};
}  // namespace

WindowBase::WindowBase(std::string name) : engine::Control(std::move(name)) {
  setAnchors(0, 0, 1, 1);
  pauseMode = engine::PauseMode::Always;
  mouseFilter = engine::MouseFilter::Stop;
  backdrop_ = make<engine::ColorRect>("backdrop", BACKDROP);
  backdrop_->setAnchors(0, 0, 1, 1);
  backdrop_->mouseFilter = engine::MouseFilter::Ignore;
  windowPanel = add(std::make_unique<Card>());
  setOpacity(0.0);
  setVisible(false);
  // The content is laid out and its text measured when the window first opens.
  setLayoutDeferred(true);
}

void WindowBase::plainPanel(engine::Color backdrop) {
  // The cast relies on windowPanel still being the Card made in the constructor.
  static_cast<Card*>(windowPanel)->drawn = false;
  windowPanel->mouseFilter = engine::MouseFilter::Ignore;
  backdrop_->color = backdrop;
}

double WindowBase::screenRatio() const {
  auto* layer = dynamic_cast<engine::InterfaceLayer*>(canvasLayer());
  // Outside an interface layer the layout falls back to a landscape ratio.
  return layer ? layer->ratio() : 4.0 / 3.0;
}

void WindowBase::enterTree() {
  engine::Control::enterTree();
  // A resize runs layoutFor() again on the same controls, so an override must set positions afresh
  // rather than add to them.
  if (auto* layer = dynamic_cast<engine::InterfaceLayer*>(canvasLayer()))
    layer->screenResized.connect([this] { layoutFor(screenRatio()); }, engine::CONNECT_DEFAULT, this);
}

// Visibility comes before focusFirst(), because focusable() rejects a button that is not visible
// in the tree. Clearing closing_ lets a window reopened during its fade-out count as up again.
void WindowBase::open() {
  setLayoutDeferred(false);
  layoutFor(screenRatio());
  closing_ = false;
  setVisible(true);
  focusFirst();
  setOpacity(0.0);
  fade(1.0, FADE_IN, engine::Ease::SineInOut);
}

void WindowBase::fadeInFromNextFrame() {
  if (!visible || closing_) return;
  fade(0.0, 0.0);
  setOpacity(0.0);
  engine::Weak<WindowBase> self(this);
  engine::callDeferred([self] {
    WindowBase* w = self.get();
    // Unless something closed it meanwhile.
    if (w && w->visible && !w->closing_ && w->opacity() <= 0.0) w->fade(1.0, FADE_IN, engine::Ease::SineInOut);
  });
}

void WindowBase::close() {
  if (opacity() < 1.0) return;
  fadeOut();
}

void WindowBase::dismiss() {
  if (!visible) return;
  fadeOut();
}

void WindowBase::hideNow() {
  if (!visible) return;
  fade(0.0, 0.0);
  setOpacity(0.0);
  setVisible(false);
  closing_ = false;
}

// closing_ is set at once, so isUp() turns false while the window is still fading on screen. It
// stays set after hiding, until open() or hideNow() clears it.
void WindowBase::fadeOut() {
  closing_ = true;
  auto tween = fade(0.0, FADE_OUT, engine::Ease::SineInOut);
  if (!tween) {
    setVisible(false);
    return;
  }
  engine::Weak<WindowBase> self(this);
  tween->finished.connect([self] {
    if (auto* w = self.get()) w->setVisible(false);
  });
}

}  // namespace windows

namespace windows {

void WindowBase::setEntries(std::vector<engine::Button*> entries) {
  // Focus is dropped before the list is replaced, so no button from the old list keeps its focused
  // flag.
  focusButton(nullptr);
  entries_ = std::move(entries);
}

bool WindowBase::focusable(const engine::Button* b) const { return b && b->isVisibleInTree() && !b->disabled; }

// The old button's flag is cleared first, so at most one button is marked through here; null
// simply clears the focus.
void WindowBase::focusButton(engine::Button* b) {
  if (auto* old = focused_.get()) old->focused = false;
  focused_.reset();
  if (!b) return;
  b->focused = true;
  focused_ = b;
}

void WindowBase::focusFirst() {
  for (auto* b : entries_)
    if (focusable(b)) {
      focusButton(b);
      return;
    }
  focusButton(nullptr);
}

// If the focused button is gone, hidden or disabled, the move only puts focus on the first usable
// entry.
void WindowBase::moveFocus(NavMove move) {
  engine::Button* cur = focused_.get();
  if (!cur || !focusable(cur)) {
    focusFirst();
    return;
  }
  const bool vertical = move == NavMove::Up || move == NavMove::Down;
  const double sign = move == NavMove::Up || move == NavMove::Left ? -1.0 : 1.0;
  const engine::Rect from = cur->globalRect();
  // Position along the move and the span across it.
  auto along = [vertical](const engine::Rect& r) { return vertical ? r.position.y + r.size.y / 2 : r.position.x + r.size.x / 2; };
  auto spanLo = [vertical](const engine::Rect& r) { return vertical ? r.position.x : r.position.y; };
  auto spanHi = [vertical](const engine::Rect& r) { return vertical ? r.position.x + r.size.x : r.position.y + r.size.y; };
  auto mid = [&](const engine::Rect& r) { return (spanLo(r) + spanHi(r)) / 2; };
  // Entries in line (their span overlaps the focused one's) come first: a row or a column moves
  // along itself, passing over locked entries and stopping at its end. Only where nothing is in
  // line does focus step aside to the nearest entry within 45 degrees of the move.
  engine::Button* inLine = nullptr;
  engine::Button* aside = nullptr;
  bool lineExists = false;
  double bestLine = std::numeric_limits<double>::max(), bestAside = bestLine;
  for (auto* b : entries_) {
    if (b == cur || !b->isVisibleInTree()) continue;
    const engine::Rect r = b->globalRect();
    // The distance between centres along the move, positive when the entry lies in the wanted
    // direction; anything nearer than one unit counts as level and is skipped.
    const double ahead = (along(r) - along(from)) * sign;
    if (ahead < 1.0) continue;
    const bool overlaps = spanLo(r) < spanHi(from) && spanHi(r) > spanLo(from);
    // Noted before the focusable test, so a locked entry in line still prevents a step aside: if
    // it is the only one ahead, focus stays put.
    if (overlaps) lineExists = true;
    if (!focusable(b)) continue;
    // Sideways distance rules out and weighs the entries not in line. Moving down, one 80 ahead
    // and 40 across scores 80 + 40 * 2.5 = 180 and beats one 150 ahead and 60 across, at 300; one
    // 80 ahead and 90 across is beyond 45 degrees and is dropped.
    const double across = std::abs(mid(r) - mid(from));
    if (overlaps && ahead < bestLine) {
      bestLine = ahead;
      inLine = b;
    } else if (!overlaps && across <= ahead && ahead + across * 2.5 < bestAside) {
      bestAside = ahead + across * 2.5;
      aside = b;
    }
  }
  if (inLine)
    focusButton(inLine);
  else if (!lineExists && aside)
    focusButton(aside);
}

void WindowBase::followHover() {
  engine::Button* now = nullptr;
  for (auto* b : entries_)
    if (b->isHovered() && focusable(b)) now = b;
  // Focus changes only when the hovered entry changes, so a pointer at rest does not pull focus
  // back after a keyboard move. Leaving all entries clears hovered_ but keeps the focus.
  if (now == hovered_.get()) return;
  hovered_ = now;
  if (now) focusButton(now);
}

// Without a usable focus the press only places it, so nothing is clicked that was not marked
// beforehand.
void WindowBase::pressFocused() {
  engine::Button* cur = focused_.get();
  if (!cur || !focusable(cur)) {
    focusFirst();
    return;
  }
  cur->click();
}

}  // namespace windows
