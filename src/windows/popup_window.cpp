#include "windows/popup_window.h"

#include <algorithm>

#include "engine/color_rect.h"
#include "engine/interface_layer.h"
#include "game/game.h"
#include "game/level.h"
#include "state/global.h"

namespace windows {

namespace {
// The message is drawn at this fraction of its nominal size: the nominal sizes were made for a
// label shown at half scale.
constexpr double MESSAGE_TEXT_SCALE = 0.5;
constexpr double TITLE_SIZE = 44.0;
constexpr double BUTTON_FONT = 30.0;
constexpr engine::Color BACKDROP{0.0f, 0.0f, 0.0f, 0.55f};
constexpr engine::Color PANEL{0.13f, 0.15f, 0.18f, 0.97f};
constexpr engine::Color PANEL_EDGE{1.0f, 0.78f, 0.25f, 1.0f};
constexpr engine::Color TITLE_COLOUR{1.0f, 0.78f, 0.25f, 1.0f};
constexpr engine::Color WHITE{1, 1, 1, 1};
constexpr engine::Color GREEN{0.35f, 0.85f, 0.4f, 1};
constexpr engine::Color RED{0.95f, 0.3f, 0.28f, 1};

// The panel: a rounded card with a thin coloured rim.
class Panel : public engine::Control {
 public:
  Panel() : engine::Control("panel") { mouseFilter = engine::MouseFilter::Stop; }
  void draw(engine::Canvas& canvas) override {
    engine::Vec2 s = size();
    canvas.drawRoundedRect({{-3, -3}, s + engine::Vec2{6, 6}}, 26, PANEL_EDGE);
    canvas.drawRoundedRect({{0, 0}, s}, 24, PANEL);
  }
};

void styleButton(engine::Button* b) {
  b->setFontSize(BUTTON_FONT);
  b->cooldownAfterPress = 0.25;
  b->normalLook.fill = {0.92f, 0.92f, 0.92f, 1};
  b->normalLook.text = {0.1f, 0.1f, 0.12f, 1};
  b->normalLook.cornerRadius = 18;
  b->hoverLook = b->normalLook;
  b->hoverLook.fill = {1, 1, 1, 1};
  b->pressedLook = b->normalLook;
  b->pressedLook.fill = {0.7f, 0.7f, 0.72f, 1};
}
}  // namespace

PopupWindow::PopupWindow() : engine::Control("popup") {
  setAnchors(0, 0, 1, 1);
  pauseMode = engine::PauseMode::Always;
  // Modal: nothing under it hears the pointer while it shows.
  mouseFilter = engine::MouseFilter::Stop;

  auto* backdrop = make<engine::ColorRect>("backdrop", BACKDROP);
  backdrop->setAnchors(0, 0, 1, 1);
  backdrop->mouseFilter = engine::MouseFilter::Ignore;

  panel_ = add(std::make_unique<Panel>());

  titleLabel_ = panel_->make<engine::Label>("title");
  titleLabel_->setFontSize(TITLE_SIZE);
  titleLabel_->setFace(engine::FontFace::Bold);
  titleLabel_->color = TITLE_COLOUR;
  titleLabel_->hAlign = engine::HAlign::Center;
  titleLabel_->vAlign = engine::VAlign::Center;
  titleLabel_->setFitToRect(true);

  messageLabel_ = panel_->make<engine::Label>("message");
  messageLabel_->setAutowrap(true);
  messageLabel_->setFitToRect(true);
  messageLabel_->minFontSize = 6;
  messageLabel_->hAlign = engine::HAlign::Center;
  messageLabel_->vAlign = engine::VAlign::Center;

  ok_ = panel_->make<engine::Button>("ok", "OK");
  yesBtn_ = panel_->make<engine::Button>("yes", "OK");
  noBtn_ = panel_->make<engine::Button>("no", "CANCEL");
  for (auto* b : {ok_, yesBtn_, noBtn_}) styleButton(b);

  ok_->pressed.connect([this] {
    yes.emit();
    close();
  });
  yesBtn_->pressed.connect([this] {
    yes.emit();
    close();
  });
  noBtn_->pressed.connect([this] { close(); });

  // Hidden and fully transparent until the first message.
  setOpacity(0.0);
  setVisible(false);
}

double PopupWindow::messageFontSize(size_t length) {
  if (length <= 100) return DEFAULT_TEXT_SIZE;
  return std::max(6.0, DEFAULT_TEXT_SIZE - (static_cast<double>(length) - 100.0) * 0.1);
}

void PopupWindow::showMessage(const std::string& message, const std::string& title, bool yesNo, bool danger) {
  yes.disconnectAll();
  closed.disconnectAll();
  messageLabel_->setFontSize(messageFontSize(message.size()) * MESSAGE_TEXT_SCALE);
  messageLabel_->setText(message);
  titleLabel_->setText(title);
  ok_->setVisible(!yesNo);
  yesBtn_->setVisible(yesNo);
  noBtn_->setVisible(yesNo);
  yesBtn_->modulate = yesNo ? (danger ? RED : GREEN) : WHITE;
  layout();
  open();
}

void PopupWindow::showLevelInfo() {
  auto* global = state::Global::instance();
  game::Game* g = global ? global->game.get() : nullptr;
  game::Level* level = g ? g->currentLevel.get() : nullptr;
  showMessage(level ? level->info : std::string(), "");
}

void PopupWindow::setOkLabelText(const std::string& text) { yesBtn_->setText(text); }

void PopupWindow::open() {
  setOkLabelText("OK");
  setVisible(true);
  setOpacity(0.0);
  fade(1.0, FADE_IN, engine::Ease::SineInOut);
}

void PopupWindow::close() {
  closed.emit();
  if (opacity() < 1.0) return;
  auto tween = fade(0.0, FADE_OUT, engine::Ease::SineInOut);
  if (!tween) {
    setVisible(false);
    return;
  }
  engine::Weak<PopupWindow> self(this);
  tween->finished.connect([self] {
    if (auto* p = self.get()) p->setVisible(false);
  });
}

void PopupWindow::enterTree() {
  engine::Control::enterTree();
  if (auto* layer = dynamic_cast<engine::InterfaceLayer*>(canvasLayer()))
    layer->screenResized.connect([this] { layout(); }, engine::CONNECT_DEFAULT, this);
  layout();
}

void PopupWindow::layout() {
  // Portrait screens get a taller, nearly full-width card.
  auto* layer = dynamic_cast<engine::InterfaceLayer*>(canvasLayer());
  double ratio = layer ? layer->ratio() : 1.0;
  if (ratio < 1.0)
    panel_->setAnchors(0.06, 0.28, 0.94, 0.72);
  else
    panel_->setAnchors(0.2, 0.2, 0.8, 0.8);
  panel_->setOffsets(0, 0, 0, 0);

  bool hasTitle = !titleLabel_->text().empty();
  titleLabel_->setVisible(hasTitle);
  titleLabel_->setAnchors(0, 0, 1, 0);
  titleLabel_->setOffsets(24, 18, -24, 78);
  messageLabel_->setAnchors(0, 0, 1, 1);
  messageLabel_->setOffsets(36, hasTitle ? 86 : 32, -36, -110);

  ok_->setAnchors(0.5, 1, 0.5, 1);
  ok_->setOffsets(-110, -92, 110, -28);
  yesBtn_->setAnchors(0.5, 1, 0.5, 1);
  yesBtn_->setOffsets(-240, -92, -20, -28);
  noBtn_->setAnchors(0.5, 1, 0.5, 1);
  noBtn_->setOffsets(20, -92, 240, -28);
}

}  // namespace windows
