#include "windows/window_base.h"

#include <cmath>
#include <limits>

#include "engine/canvas.h"
#include "engine/color_rect.h"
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
}

void WindowBase::plainPanel(engine::Color backdrop) {
  static_cast<Card*>(windowPanel)->drawn = false;
  windowPanel->mouseFilter = engine::MouseFilter::Ignore;
  backdrop_->color = backdrop;
}

double WindowBase::screenRatio() const {
  auto* layer = dynamic_cast<engine::InterfaceLayer*>(canvasLayer());
  return layer ? layer->ratio() : 4.0 / 3.0;
}

void WindowBase::enterTree() {
  engine::Control::enterTree();
  if (auto* layer = dynamic_cast<engine::InterfaceLayer*>(canvasLayer()))
    layer->screenResized.connect([this] { layoutFor(screenRatio()); }, engine::CONNECT_DEFAULT, this);
}

void WindowBase::open() {
  layoutFor(screenRatio());
  closing_ = false;
  setVisible(true);
  focusFirst();
  setOpacity(0.0);
  fade(1.0, FADE_IN, engine::Ease::SineInOut);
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
  focusButton(nullptr);
  entries_ = std::move(entries);
}

bool WindowBase::focusable(const engine::Button* b) const { return b && b->isVisibleInTree() && !b->disabled; }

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

void WindowBase::moveFocus(NavMove move) {
  engine::Button* cur = focused_.get();
  if (!cur || !focusable(cur)) {
    focusFirst();
    return;
  }
  const engine::Rect from = cur->globalRect();
  const engine::Vec2 c0 = from.position + from.size * 0.5;
  engine::Button* best = nullptr;
  double bestScore = std::numeric_limits<double>::max();
  for (auto* b : entries_) {
    if (b == cur || !focusable(b)) continue;
    const engine::Rect r = b->globalRect();
    const engine::Vec2 d = r.position + r.size * 0.5 - c0;
    double along = 0, across = 0;
    switch (move) {
      case NavMove::Up: along = -d.y, across = std::abs(d.x); break;
      case NavMove::Down: along = d.y, across = std::abs(d.x); break;
      case NavMove::Left: along = -d.x, across = std::abs(d.y); break;
      case NavMove::Right: along = d.x, across = std::abs(d.y); break;
    }
    if (along < 1.0) continue;
    // Straight ahead wins over a nearer entry off to the side, so grids move by rows and columns.
    const double score = along + across * 2.5;
    if (score < bestScore) {
      bestScore = score;
      best = b;
    }
  }
  if (best) focusButton(best);
}

void WindowBase::pressFocused() {
  engine::Button* cur = focused_.get();
  if (!cur || !focusable(cur)) {
    focusFirst();
    return;
  }
  cur->click();
}

}  // namespace windows
