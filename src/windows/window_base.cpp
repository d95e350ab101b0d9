#include "windows/window_base.h"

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
  void draw(engine::Canvas& canvas) override {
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
  auto* backdrop = make<engine::ColorRect>("backdrop", BACKDROP);
  backdrop->setAnchors(0, 0, 1, 1);
  backdrop->mouseFilter = engine::MouseFilter::Ignore;
  windowPanel = add(std::make_unique<Card>());
  setOpacity(0.0);
  setVisible(false);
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
  setVisible(true);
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

void WindowBase::fadeOut() {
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
