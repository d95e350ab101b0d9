/*
 * Group membership is the coin's real state: being in the group means it can still be collected,
 * and the gates look at that same group. A body entering removes the coin, a level reset adds it
 * back, and both then start a scale animation and refresh the gates. Drawing reads the animated
 * scale and does not affect collection.
 */
#include "world/coin.h"

#include <cmath>

#include "engine/canvas.h"
#include "engine/scene_tree.h"
#include "engine/timer.h"
#include "state/global.h"
#include "world/coin_gate.h"
#include "world/collision_layers.h"
#include "world/level_reset_source.h"

namespace world {
namespace {

const engine::Color GOLD = engine::Color::rgb(0xf2c23a);
const engine::Color GOLD_DARK = engine::Color::rgb(0xa87a12);
const engine::Color GOLD_LIGHT = engine::Color::rgb(0xffe79a);
// The coin's face turns slowly so it catches the eye: radians per game second.
constexpr double SPIN_SPEED = 2.4;

bool muted() {
  const state::Global* g = state::Global::instance();
  return g && g->muted();
}

}  // namespace

Coin::Coin(std::string name) : engine::Area2D(std::move(name)), pickup_(PICKUP_SOUND) {
  setCollisionLayer(layers::COIN_LAYER);
  setCollisionMask(layers::COIN_MASK);
  addShape(engine::CollisionShape::circle(RADIUS));
  addToGroup(GROUP);
}

void Coin::ready() {
  // A repeated ready must not connect again, or one level reset would run reset twice.
  if (connected_) return;
  connected_ = true;
  bodyEntered.connect([this](engine::Node*) { collect(); }, engine::CONNECT_DEFAULT, this);
  // The level two steps up announces its resets; coins elsewhere simply stay collected.
  engine::Node* grand = parent() ? parent()->parent() : nullptr;
  if (auto* level = dynamic_cast<LevelResetSource*>(grand))
    level->level_reset.connect([this] { reset(); }, engine::CONNECT_DEFAULT, this);
}

void Coin::play(const std::string& animation) {
  if (animation != "shrink" && animation != "reset") return;
  animation_ = animation;
  if (tween_) tween_->kill();
  tween_.reset();
  // Starts from the present size, so a reset that interrupts a shrink at 0.4 grows from 0.4
  // without a jump.
  const double from = drawScale_;
  const double to = animation == "shrink" ? 0.0 : 1.0;
  const double time = animation == "shrink" ? SHRINK_TIME : RESET_TIME;
  // Without a tree there is nothing to run a tween, so the final size is set at once.
  if (!tree()) {
    drawScale_ = to;
    return;
  }
  tween_ = tree()->createTween(this);
  tween_->property(&drawScale_, from, to, time, engine::Ease::SineInOut);
}

void Coin::collect() {
  // Further bodies of the same rig may enter while the coin shrinks; they find it already
  // collected.
  if (!available()) return;
  // Must come before updateCoinGates, which would otherwise still count this coin and keep the
  // gates shut.
  removeFromGroup(GROUP);
  play("shrink");
  if (tree()) updateCoinGates(*tree());
  if (!muted()) pickup_.play();
}

void Coin::reset() {
  addToGroup(GROUP);
  play("reset");
  if (tree()) updateCoinGates(*tree());
}

void Coin::draw(engine::Canvas& canvas) {
  if (drawScale_ <= 0.0) return;
  if (tree()) spin_ = tree()->gameTime() * SPIN_SPEED;
  const double r = RADIUS * drawScale_;
  // A coin seen turning: its width follows the cosine of the spin, never quite edge-on.
  const double squeeze = 0.35 + 0.65 * std::abs(std::cos(spin_));
  // Drawn before the squeeze is pushed, so the shadow stays round while the face narrows to
  // between 0.35 and 1 of its width.
  canvas.drawCircle({2, 3}, r, engine::Color{0, 0, 0, 0.3f} * selfModulate);
  canvas.pushTransform(engine::Affine::scaling({squeeze, 1.0}));
  canvas.drawCircle({0, 0}, r, GOLD_DARK * selfModulate);
  canvas.drawCircle({0, 0}, r * 0.82, GOLD * selfModulate);
  canvas.drawCircle({0, 0}, r * 0.5, GOLD_DARK * selfModulate, false, 2.0);
  canvas.drawCircle({-r * 0.3, -r * 0.35}, r * 0.18, GOLD_LIGHT * selfModulate);
  canvas.popTransform();
}

}  // namespace world
