/*
 * Builds a small physics playground under the tree's root: a floor grid, a walled arena with
 * obstacles, a steerable puck and a pad that lights up. buildSandbox only creates and places the
 * nodes; from then on the puck's process turns held input into impulses and the draw overrides
 * paint the scene. The pad finds the puck through its own overlap query, so neither holds a
 * reference to the other.
 */
#include "app/sandbox.h"

#include "engine/area_2d.h"
#include "engine/camera2d.h"
#include "engine/canvas.h"
#include "engine/input.h"
#include "engine/interface_layer.h"
#include "engine/label.h"
#include "engine/polygon2d.h"
#include "engine/rigid_body_2d.h"
#include "engine/static_body_2d.h"

namespace app {
namespace {

constexpr double PUSH = 900.0;         // px*kg/s per second of key hold
constexpr double PUCK_RADIUS = 28.0;   // px
constexpr engine::Vec2 PAD_SIZE{220, 160};

class Puck : public engine::RigidBody2D {
 public:
  Puck() : engine::RigidBody2D("puck") {
    addShape(engine::CollisionShape::circle(PUCK_RADIUS));
    setMass(2.0);
    setLinearDamping(1.5);
    setCanSleep(false);
  }
  void process(double dt) override {
    auto& in = engine::Input::get();
    engine::Vec2 dir{in.getActionStrength("ui_right") - in.getActionStrength("ui_left"),
                     in.getActionStrength("ui_down") - in.getActionStrength("ui_up")};
    // The length test keeps a zero vector out of normalized(). Normalizing makes a diagonal push
    // no stronger than a straight one: (1, 1) becomes about (0.71, 0.71). Scaled by dt, a 1/60 s
    // frame adds 15 px*kg/s, or 7.5 px/s at mass 2.
    if (dir.lengthSquared() > 0) applyCentralImpulse(dir.normalized() * PUSH * dt);
  }
  void draw(engine::Canvas& c) override {
    c.drawCircle({0, 0}, PUCK_RADIUS, {1.0f, 0.78f, 0.25f, 1});
    // A spoke from centre to rim makes the puck's rotation visible.
    c.drawLine({0, 0}, {PUCK_RADIUS, 0}, {0.2f, 0.15f, 0.05f, 1}, 4);
  }
};

class Block : public engine::StaticBody2D {
 public:
  Block(engine::Vec2 at, engine::Vec2 size) : engine::StaticBody2D("block"), size_(size) {
    position = at;
    addShape(engine::CollisionShape::box(size));
  }
  void draw(engine::Canvas& c) override {
    c.drawRect({size_ * -0.5, size_}, {0.36f, 0.38f, 0.42f, 1});
    c.drawRect({size_ * -0.5, size_}, {0.15f, 0.16f, 0.18f, 1}, false, 4);
  }

 private:
  engine::Vec2 size_;
};

class Pad : public engine::Area2D {
 public:
  Pad() : engine::Area2D("pad") {
    position = {760, 300};
    addShape(engine::CollisionShape::box(PAD_SIZE));
  }
  void draw(engine::Canvas& c) override {
    // Asked afresh at every draw, so no enter or exit state can go stale. The blocks lie clear of
    // the pad (x 650 to 870, y 220 to 380) and do not light it.
    bool lit = !overlappingBodies().empty();
    c.drawRect({PAD_SIZE * -0.5, PAD_SIZE}, lit ? engine::Color{0.3f, 0.9f, 0.4f, 0.8f} : engine::Color{0.3f, 0.9f, 0.4f, 0.2f});
    c.drawRect({PAD_SIZE * -0.5, PAD_SIZE}, {0.3f, 0.9f, 0.4f, 1}, false, 4);
  }
};

class Ground : public engine::Node2D {
 public:
  Ground() : engine::Node2D("ground") { zIndex = -10; }
  void draw(engine::Canvas& c) override {
    c.drawRect({{-800, -600}, {2700, 1800}}, {0.23f, 0.24f, 0.26f, 1});
    for (int x = -200; x <= 1300; x += 100) c.drawLine({double(x), -200}, {double(x), 800}, {1, 1, 1, 0.05f}, 2);
    for (int y = -200; y <= 800; y += 100) c.drawLine({-200, double(y)}, {1300, double(y)}, {1, 1, 1, 0.05f}, 2);
  }
};

}  // namespace

void buildSandbox(engine::SceneTree& tree) {
  auto* world = tree.root()->make<engine::Node2D>("sandbox");
  world->make<Ground>();
  auto* camera = world->make<engine::Camera2D>("camera");
  camera->position = {550, 300};
  camera->rotating = false;
  camera->zoom = {1.25, 1.25};
  camera->makeCurrent();
  // Centres and full sizes: the first four are walls enclosing x -110 to 1210 and y -100 to 700,
  // the last two obstacles inside.
  const struct {
    engine::Vec2 at, size;
  } blocks[] = {{{550, -120}, {1400, 40}}, {{550, 720}, {1400, 40}}, {{-130, 300}, {40, 880}},
                {{1230, 300}, {40, 880}}, {{320, 260}, {60, 260}}, {{520, 480}, {240, 50}}};
  for (const auto& b : blocks) world->add(std::make_unique<Block>(b.at, b.size));
  world->add(std::make_unique<Pad>());
  auto* puck = world->add(std::make_unique<Puck>());
  puck->position = {120, 620};

  auto* layer = tree.root()->make<engine::InterfaceLayer>("ui");
  auto* label = layer->make<engine::Label>("hint", "Varnock engine sandbox - arrow keys or WASD push the puck onto the green pad");
  label->setAnchors(0, 0, 1, 0);
  label->setOffsets(24, 20, -24, 70);
  label->setFontSize(28);
  label->setFitToRect(true);
}

}  // namespace app
