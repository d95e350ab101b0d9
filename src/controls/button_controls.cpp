#include "controls/button_controls.h"

#include <algorithm>

#include "engine/canvas.h"

namespace controls {

namespace {
constexpr engine::Color PLATE{0.08f, 0.09f, 0.11f, 0.62f};
constexpr engine::Color EDGE{1.0f, 1.0f, 1.0f, 0.35f};
constexpr engine::Color RIDGE{1.0f, 1.0f, 1.0f, 0.18f};
constexpr engine::Color TEXT{1.0f, 1.0f, 1.0f, 0.9f};
// Pedal plates in interface units, at scale 1: gas tall, brake and handbrake shorter.
constexpr double PEDAL_W = 150.0;
constexpr double GAS_H = 230.0;
constexpr double BRAKE_H = 180.0;
constexpr double GAP = 22.0;
constexpr double MARGIN = 24.0;
}  // namespace

Pedal::Pedal(std::string name, std::string text, engine::Color colour)
    : engine::TouchButton(std::move(name)), label(std::move(text)), tint(colour) {}

void Pedal::draw(engine::Canvas& canvas) {
  const engine::Vec2 s = size();
  const bool down = isPressed();
  const double r = std::min(s.x, s.y) * 0.16;
  canvas.drawRoundedRect({{-2, -2}, s + engine::Vec2{4, 4}}, r + 2, down ? tint : EDGE);
  canvas.drawRoundedRect({{0, 0}, s}, r, down ? tint * engine::Color{0.55f, 0.55f, 0.55f, 1.0f} : PLATE);
  // Grip ridges across the plate.
  const int ridges = 5;
  for (int i = 1; i <= ridges; ++i) {
    const double y = s.y * (0.18 + 0.5 * i / (ridges + 1));
    canvas.drawLine({s.x * 0.2, y}, {s.x * 0.8, y}, RIDGE, 4.0);
  }
  const engine::Vec2 t = engine::Canvas::measureText(label, fontSize, engine::FontFace::Bold);
  canvas.drawText(label, {(s.x - t.x) * 0.5, s.y * 0.84 - t.y * 0.5}, fontSize, down ? engine::Color{1, 1, 1, 1} : TEXT,
                  engine::FontFace::Bold);
}

ButtonControls::ButtonControls() : engine::Control("ButtonControls") {
  // The cluster itself lets presses through; only its pedals take them.
  mouseFilter = engine::MouseFilter::Ignore;
  setAnchors(0, 0, 1, 1);
  gasButton = add(std::make_unique<Pedal>("gas", "GAS", engine::Color{0.3f, 0.78f, 0.38f, 0.95f}));
  brakeButton = add(std::make_unique<Pedal>("brake", "BRAKE", engine::Color{0.92f, 0.36f, 0.3f, 0.95f}));
  handbrakeButton = add(std::make_unique<Pedal>("handbrake", "STOP", engine::Color{1.0f, 0.78f, 0.25f, 0.95f}));
  for (Pedal* p : {gasButton, brakeButton, handbrakeButton}) {
    p->passbyPress = false;
    p->pressed.connect([this, p] { report.emit(p->name(), true, p->finger()); });
    p->released.connect([this, p] { report.emit(p->name(), false, -1); });
  }
}

void ButtonControls::layoutFor(double ratio, bool flipped) {
  const bool portrait = ratio < 1.0;
  // The row keeps about the same size on the screen whatever its shape (interface units grow
  // with the long side), so a thumb still spans it.
  const double scale = portrait ? 0.49 / ratio : 1.42 / ratio;
  const double w = PEDAL_W * scale, gasH = GAS_H * scale, brakeH = BRAKE_H * scale, gap = GAP * scale;
  const double bottom = portrait ? MARGIN + 40.0 : MARGIN;
  // The longest label, BRAKE, fits the plate.
  for (Pedal* p : {gasButton, brakeButton, handbrakeButton}) p->fontSize = w * 0.2;
  // Left to right the row reads handbrake, brake, gas on the right; flipped it mirrors, so the
  // gas stays under the outer thumb.
  Pedal* order[3] = {handbrakeButton, brakeButton, gasButton};
  if (flipped) std::swap(order[0], order[2]);
  const double rowW = 3 * w + 2 * gap;
  reachFromSide_ = MARGIN + rowW;
  reachFromBottom_ = bottom + gasH;
  for (int i = 0; i < 3; ++i) {
    Pedal* p = order[i];
    const double h = p == gasButton ? gasH : brakeH;
    const double x = i * (w + gap);
    if (flipped) {
      p->setAnchors(0, 1, 0, 1);
      p->setOffsets(MARGIN + x, -bottom - h, MARGIN + x + w, -bottom);
    } else {
      p->setAnchors(1, 1, 1, 1);
      p->setOffsets(-MARGIN - rowW + x, -bottom - h, -MARGIN - rowW + x + w, -bottom);
    }
  }
}

}  // namespace controls
