// Headless frames per second of the rig driving on flat ground (and of a shipped level when one
// loads), against the same bodies, shapes and joints stepped in a bare Box2D world. Targets: at
// least 20,000 frames per second, and at most 1.5 times the bare world's cost per frame.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/deferred.h"
#include "engine/log.h"
#include "engine/node2d.h"
#include "engine/physics_units.h"
#include "app/main_scene.h"
#include "engine/scene_tree.h"
#include "game/game.h"
#include "hud/gui.h"
#include "state/global.h"
#include "vehicle/rig_units.h"
#include "vehicle/truck.h"
#include "vehicle/truck_placeholder.h"
#include "vehicle/truck_trailer.h"

namespace {

constexpr double FRAME = 1.0 / 60.0;

// The rig in a bare Box2D world, built from the same scene numbers: five bodies, the truck's two
// boxes, the trailer's box, three discs, the three sensors, four revolute joints, and per step
// the motor's impulse and the two axle rules done by hand.
struct BareRig {
  b2World world{b2Vec2(0, 0)};
  b2Body* truck = nullptr;
  b2Body* trailer = nullptr;
  b2Body* motor = nullptr;
  b2Body* truckBack = nullptr;
  b2Body* trailerBack = nullptr;
  std::vector<std::pair<b2Body*, b2Body*>> areas;

  static b2Vec2 m(double scenePx) { return b2Vec2(engine::physics::toMetres(scenePx * 0.5), 0); }
  static float len(double scenePx) { return engine::physics::toMetres(scenePx * 0.5); }

  b2Body* body(b2Vec2 at, float damping, float angular) {
    b2BodyDef d;
    d.type = b2_dynamicBody;
    d.position = at;
    d.linearDamping = damping;
    d.angularDamping = angular;
    return world.CreateBody(&d);
  }
  // Filter bits as the rig's layers: vehicle, chassis (meets the world only), sensors (meet nothing here).
  static constexpr uint16_t VEHICLE = 0x0002, CHASSIS = 0x0004, SENSOR = 0x0008, WORLD = 0x0001;
  static void box(b2Body* b, double x0, double x1, double hw, uint16_t category, uint16_t mask, bool sensor = false) {
    b2PolygonShape s;
    s.SetAsBox(len((x1 - x0) / 2), len(hw), b2Vec2(len((x0 + x1) / 2), 0), 0);
    b2FixtureDef f;
    f.shape = &s;
    f.density = 1;
    f.isSensor = sensor;
    f.filter.categoryBits = category;
    f.filter.maskBits = mask;
    b->CreateFixture(&f);
  }
  static void disc(b2Body* b) {
    b2CircleShape c;
    c.m_radius = len(10);
    b2FixtureDef f;
    f.shape = &c;
    f.density = 1;
    f.filter.maskBits = 0;
    b->CreateFixture(&f);
  }
  void pin(b2Body* a, b2Body* b, double x, bool collide) {
    b2RevoluteJointDef j;
    j.Initialize(a, b, b2Vec2(len(x), 0));
    j.collideConnected = collide;
    world.CreateJoint(&j);
  }

  BareRig() {
    truck = body({0, 0}, 0.12f, 4.0f);
    box(truck, -16, 131, 63, VEHICLE, WORLD | VEHICLE);
    box(truck, -225, -16, 52, CHASSIS, WORLD);
    trailer = body({0, 0}, 0.12f, 2.0f);
    box(trailer, -874, -40, 66, VEHICLE, WORLD | VEHICLE);
    // The rig's three trigger areas are sensor bodies of their own that ride on their parents.
    for (auto [parent, x0, x1, hw, mask] : {std::tuple{truck, -225.0, -16.0, 56.0, WORLD},
                                             std::tuple{truck, -225.0, 131.0, 63.0, uint16_t(0)},
                                             std::tuple{trailer, -874.0, -40.0, 66.0, uint16_t(0)}}) {
      b2BodyDef d;
      d.type = b2_dynamicBody;
      d.allowSleep = false;
      d.fixedRotation = true;
      b2Body* area = world.CreateBody(&d);
      box(area, x0, x1, hw, SENSOR, mask, true);
      areas.push_back({area, parent});
    }
    motor = body(m(76), 11.0f, 1.0f);
    truckBack = body(m(-180), 0.12f, 1.0f);
    trailerBack = body(m(-674.5), 0.12f, 1.0f);
    for (b2Body* b : {motor, truckBack, trailerBack}) disc(b);
    pin(truck, motor, 76, false);
    pin(truck, truckBack, -180, false);
    pin(truck, trailer, -150, true);
    pin(trailer, trailerBack, -674.5, false);
  }

  static void axle(b2Body* axle, float heading) {
    b2Vec2 v = axle->GetLinearVelocity();
    float s = v.Length();
    b2Vec2 h(std::cos(heading) * s, std::sin(heading) * s);
    axle->SetLinearVelocity(b2Dot(h, v) > 0 ? h : -h);
  }

  void frame(float thrust, float wheels) {
    float a = truck->GetAngle() + wheels;
    const float k = engine::physics::toMetres(thrust * 10.0);
    motor->ApplyLinearImpulseToCenter(b2Vec2(std::cos(a) * k, std::sin(a) * k), true);
    axle(truckBack, truck->GetAngle());
    axle(trailerBack, trailer->GetAngle());
    for (auto [area, parent] : areas) area->SetTransform(parent->GetPosition(), parent->GetAngle());
    world.Step(static_cast<float>(FRAME), 8, 3);
  }
};

// The rig on an empty ground, driving a wide circle at full thrust.
struct Ground {
  engine::SceneTree tree;
  vehicle::TruckTrailer* rig = nullptr;

  Ground() {
    engine::clearDeferred();
    auto* level = tree.root()->make<engine::Node2D>("level");
    vehicle::TruckPlaceholder ph;
    auto r = vehicle::TruckTrailer::instantiate();
    r->position = {1000, 1000};
    rig = level->add(std::move(r));
    rig->setupByPlaceholder(&ph);
    for (int i = 0; i < 3; ++i) tree.frame(FRAME);
    vehicle::Truck* t = rig->_truck.get();
    t->_up = true;
    t->currentDrag.x = 0.3;
  }
};

void BM_RigDrivingFlat(benchmark::State& state) {
  engine::log::setQuiet(true);
  Ground g;
  int64_t frames = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    g.tree.frame(FRAME);
    ++frames;
  }
  const double rigSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  state.SetItemsProcessed(frames);
  // The same number of frames of the bare world, for the overhead ratio.
  BareRig bare;
  const auto b0 = std::chrono::steady_clock::now();
  for (int64_t i = 0; i < frames; ++i) bare.frame(200.0f, 0.17f);
  const double bareSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - b0).count();
  state.counters["rig_fps"] = frames / rigSeconds;
  state.counters["bare_fps"] = frames / bareSeconds;
  state.counters["ratio"] = rigSeconds / bareSeconds;
}
BENCHMARK(BM_RigDrivingFlat)->MinTime(1.0);

void BM_BareBox2DRig(benchmark::State& state) {
  BareRig bare;
  for (auto _ : state) bare.frame(200.0f, 0.17f);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareBox2DRig)->MinTime(1.0);

// A shipped level in the whole game scene (interface, sound node, level world), reversing.
void BM_RigShippedLevel(benchmark::State& state) {
  engine::log::setQuiet(true);
  engine::clearDeferred();
  engine::SceneTree tree;
  game::Game* g = app::buildMainScene(tree);
  for (int i = 0; i < 3; ++i) tree.frame(FRAME);
  g->loadLevel("NORMAL CAMPAIGN DIFFICULTY", 0);
  for (int i = 0; i < 3; ++i) tree.frame(FRAME);
  tree.setPaused(false);
  auto* global = state::Global::instance();
  vehicle::Truck* truck = global && global->gui ? global->gui->currentTruck() : nullptr;
  if (!truck) {
    state.SkipWithError("the level did not load");
    return;
  }
  truck->_down = true;
  for (auto _ : state) tree.frame(FRAME);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RigShippedLevel)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
