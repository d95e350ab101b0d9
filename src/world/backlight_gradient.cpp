#include "world/backlight_gradient.h"

#include "engine/canvas.h"
#include "game/game.h"
#include "hud/gui.h"
#include "state/global.h"
#include "vehicle/truck.h"

namespace world {

namespace {
constexpr double GLOW_RADIUS = 260.0;
constexpr int GLOW_RINGS = 8;
}  // namespace

BacklightGradient::BacklightGradient() : engine::Node2D("backlight_gradient") { visible = false; }

void BacklightGradient::updateTruck() {
  auto* g = state::Global::instance();
  currentTruck = g && g->gui ? g->gui->currentTruck : engine::Weak<vehicle::Truck>();
  visible = g && g->game && g->game->GOALsEnabled;
  if (auto* p = parent()) p->moveChild(this, p->childCount());
}

void BacklightGradient::process(double) {
  if (auto* t = currentTruck.get()) setGlobalTransform(t->globalTransform());
}

void BacklightGradient::draw(engine::Canvas& canvas) {
  // Soft rings fading outwards.
  for (int i = GLOW_RINGS; i >= 1; --i) {
    double r = GLOW_RADIUS * i / GLOW_RINGS;
    float a = 0.05f * static_cast<float>(GLOW_RINGS - i + 1) / GLOW_RINGS;
    canvas.drawCircle({0, 0}, r, {1.0f, 0.9f, 0.6f, a});
  }
}

}  // namespace world
