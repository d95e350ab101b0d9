// Headless frames per second of the rig driving on flat ground, and of every shipped level driven
// along its solution script, against the same bodies, shapes and joints stepped in a bare Box2D
// world along the same path. Targets: on every shipped level at most 1.3 times the bare world's
// cost per frame, and at least 50,000 frames per second on the heaviest.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/input_script.h"
#include "app/main_scene.h"
#include "engine/collision_object_2d.h"
#include "engine/deferred.h"
#include "engine/log.h"
#include "engine/node2d.h"
#include "engine/physics_units.h"
#include "engine/physics_world.h"
#include "engine/scene_tree.h"
#include "game/game.h"
#include "hud/gui.h"
#include "level_run.h"
#include "state/global.h"
#include "state/level_catalogue.h"
#include "vehicle/motor.h"
#include "vehicle/rig_units.h"
#include "vehicle/truck.h"
#include "vehicle/truck_placeholder.h"
#include "vehicle/truck_trailer.h"
#include "vehicle/vehicle_back_axle.h"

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

// The game's pairing rule (its layers meet either way, areas pair only when they monitor) taken
// as a table of every pair of fixtures when the copy is made, so the bare world tests the same
// pairs at the cost of one look-up.
struct PairTable : b2ContactFilter {
  std::vector<std::vector<bool>> meets;
  static size_t indexOf(b2Fixture* f) { return static_cast<size_t>(f->GetUserData().pointer); }
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return meets[indexOf(a)][indexOf(b)]; }
};

// A copy of a level's physics world in a bare b2World: every body with its fixtures (shape,
// density, friction, sensor flag), mass and damping, and the revolute joints. Per frame it does by
// hand what the game does around its step: the rear axles keep their heading, the areas that ride
// on a moving body follow it, and the motor takes the impulse the game gave it.
struct BareLevel {
  b2World world{b2Vec2(0, 0)};
  PairTable pairs;
  struct Axle {
    b2Body* axle;
    b2Body* follow;
  };
  struct Rider {
    b2Body* area;
    b2Body* parent;
    b2Transform offset;
  };
  std::vector<Axle> axles;
  std::vector<Rider> riders;
  b2Body* motor = nullptr;
  b2Body* truck = nullptr;
  size_t bodies = 0;

  BareLevel(b2World& game, const vehicle::TruckTrailer& rig) {
    std::vector<b2Body*> order;
    for (b2Body* b = game.GetBodyList(); b; b = b->GetNext()) order.push_back(b);
    // Box2D lists the newest first: make them in the order the game did.
    std::reverse(order.begin(), order.end());
    std::unordered_map<const b2Body*, b2Body*> copy;
    std::vector<b2Fixture*> gameFixtures;
    for (b2Body* g : order) {
      b2BodyDef d;
      d.type = g->GetType();
      d.position = g->GetPosition();
      d.angle = g->GetAngle();
      d.linearVelocity = g->GetLinearVelocity();
      d.angularVelocity = g->GetAngularVelocity();
      d.linearDamping = g->GetLinearDamping();
      d.angularDamping = g->GetAngularDamping();
      d.allowSleep = g->IsSleepingAllowed();
      d.awake = g->IsAwake();
      d.fixedRotation = g->IsFixedRotation();
      d.bullet = g->IsBullet();
      d.enabled = g->IsEnabled();
      d.gravityScale = g->GetGravityScale();
      b2Body* b = world.CreateBody(&d);
      std::vector<b2Fixture*> fixtures;
      for (b2Fixture* f = g->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
      std::reverse(fixtures.begin(), fixtures.end());
      for (b2Fixture* f : fixtures) {
        b2FixtureDef fd;
        fd.shape = f->GetShape();
        fd.density = f->GetDensity();
        fd.friction = f->GetFriction();
        fd.restitution = f->GetRestitution();
        fd.isSensor = f->IsSensor();
        fd.filter = f->GetFilterData();
        fd.userData.pointer = gameFixtures.size();
        gameFixtures.push_back(f);
        b->CreateFixture(&fd);
      }
      if (d.type == b2_dynamicBody) {
        b2MassData mass;
        g->GetMassData(&mass);
        b->SetMassData(&mass);
      }
      copy[g] = b;
    }
    bodies = order.size();
    b2ContactFilter* rule = game.GetContactManager().m_contactFilter;
    pairs.meets.assign(gameFixtures.size(), std::vector<bool>(gameFixtures.size(), false));
    for (size_t i = 0; i < gameFixtures.size(); ++i)
      for (size_t j = 0; j < gameFixtures.size(); ++j)
        pairs.meets[i][j] = rule->ShouldCollide(gameFixtures[i], gameFixtures[j]);
    world.SetContactFilter(&pairs);
    std::vector<b2Joint*> joints;
    for (b2Joint* j = game.GetJointList(); j; j = j->GetNext()) joints.push_back(j);
    std::reverse(joints.begin(), joints.end());
    for (b2Joint* j : joints) {
      if (j->GetType() != e_revoluteJoint) continue;
      auto* r = static_cast<b2RevoluteJoint*>(j);
      b2RevoluteJointDef d;
      d.bodyA = copy[r->GetBodyA()];
      d.bodyB = copy[r->GetBodyB()];
      d.localAnchorA = r->GetLocalAnchorA();
      d.localAnchorB = r->GetLocalAnchorB();
      d.referenceAngle = r->GetReferenceAngle();
      d.collideConnected = r->GetCollideConnected();
      d.enableLimit = r->IsLimitEnabled();
      d.lowerAngle = r->GetLowerLimit();
      d.upperAngle = r->GetUpperLimit();
      d.enableMotor = r->IsMotorEnabled();
      d.motorSpeed = r->GetMotorSpeed();
      d.maxMotorTorque = r->GetMaxMotorTorque();
      world.CreateJoint(&d);
    }
    for (const vehicle::VehicleBackAxle* a : {rig.truckBack(), rig.trailerBack()})
      if (a && a->b2body() && a->followNode.get() && a->followNode.get()->b2body())
        axles.push_back({copy[a->b2body()], copy[a->followNode.get()->b2body()]});
    if (rig.motor()) motor = copy[rig.motor()->b2body()];
    if (rig._truck.get()) truck = copy[rig._truck.get()->b2body()];
    // Areas under a body that moves ride on it, as the game's areas follow their nodes.
    for (b2Body* g : order) {
      auto* object = reinterpret_cast<engine::CollisionObject2D*>(g->GetUserData().pointer);
      if (!object || object->isBody()) continue;
      for (engine::Node* n = object->parent(); n; n = n->parent()) {
        auto* carrier = dynamic_cast<engine::CollisionObject2D*>(n);
        if (!carrier || !carrier->isBody() || !carrier->b2body()) continue;
        if (carrier->b2body()->GetType() == b2_staticBody) break;
        riders.push_back({copy[g], copy[carrier->b2body()], b2MulT(carrier->b2body()->GetTransform(), g->GetTransform())});
        break;
      }
    }
  }

  // One frame: the game's order is the tick (axles, riders, step) and then the frame's impulse.
  void frame(b2Vec2 impulse) {
    for (const Axle& a : axles) {
      b2Vec2 v = a.axle->GetLinearVelocity();
      const float s = v.Length();
      const float heading = a.follow->GetAngle();
      b2Vec2 h(std::cos(heading) * s, std::sin(heading) * s);
      a.axle->SetLinearVelocity(b2Dot(h, v) > 0 ? h : -h);
    }
    for (const Rider& r : riders) {
      const b2Transform at = b2Mul(r.parent->GetTransform(), r.offset);
      r.area->SetTransform(at.p, at.q.GetAngle());
    }
    world.Step(static_cast<float>(FRAME), engine::PhysicsWorld::VELOCITY_ITERATIONS,
               engine::PhysicsWorld::POSITION_ITERATIONS);
    if (motor) motor->ApplyLinearImpulseToCenter(impulse, true);
  }
};

struct ShippedLevel {
  std::string pack;
  int index = 0;
};

// One round on a level: the game plays the solution script from the frame the level's popup is
// gone until a second after the park, then two copies of the world taken at that start step the
// same number of frames with the impulses the game's motor gave: one with Box2D's step timers off,
// as the game runs it, and one with them on, as stock Box2D runs.
struct Round {
  double gameSeconds = 0;
  double bareSeconds = 0;
  double stockSeconds = 0;
  long frames = 0;
  size_t bodies = 0;
  bool parked = false;
  // Contacts per frame in each world, and how far apart the two tractors ended, in px: the
  // bare copy must do the same work along the same path.
  double gameContacts = 0;
  double bareContacts = 0;
  double pathGap = 0;
};

Round playRound(const ShippedLevel& level, const app::InputScript& script) {
  Round out;
  testing_support::LevelRun run(level.pack, level.index);
  app::InputScriptPlayer player(script.events);
  constexpr long MAX_FRAMES = 60L * 700;
  // Up to the first frame the game runs unpaused with a rig: the level's popup is gone.
  while (run.frame() < MAX_FRAMES && !(run.truck() && !run.harness().tree().paused()))
    run.step(player.eventsFor(static_cast<uint64_t>(run.frame())));
  vehicle::Truck* truck = run.truck();
  auto* rig = truck ? dynamic_cast<vehicle::TruckTrailer*>(truck->parent()) : nullptr;
  if (!rig || !rig->motor()) return out;
  BareLevel bare(run.harness().tree().physics().box2d(), *rig);
  BareLevel stock(run.harness().tree().physics().box2d(), *rig);
  out.bodies = bare.bodies;
  std::vector<b2Vec2> impulses;
  impulses.reserve(20000);
  const vehicle::Motor* motor = rig->motor();
  std::vector<std::vector<engine::InputEvent>> events;
  // The script's events are read before the clock starts.
  const long start = run.frame();
  for (long f = start; f < MAX_FRAMES; ++f) events.push_back(player.eventsFor(static_cast<uint64_t>(f)));
  const auto t0 = std::chrono::steady_clock::now();
  long k = 0;
  for (; start + k < MAX_FRAMES; ++k) {
    if (run.parkFrame() >= 0 && run.frame() > run.parkFrame() + testing_support::LevelRun::FRAMES_AFTER_PARK) break;
    run.step(events[static_cast<size_t>(k)]);
    out.gameContacts += run.harness().tree().physics().box2d().GetContactCount();
    impulses.push_back(engine::physics::toMetres(
        vehicle::Motor::frameImpulse(motor->targetAngle, motor->targetThrust, rig->rotation, FRAME)));
  }
  out.gameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  out.frames = k;
  out.parked = run.parkFrame() >= 0;
  const auto b0 = std::chrono::steady_clock::now();
  for (const b2Vec2& i : impulses) {
    bare.frame(i);
    out.bareContacts += bare.world.GetContactCount();
  }
  out.bareSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - b0).count();
  // Stock Box2D, with its step timers reading the clock.
  engine::PhysicsWorld::setBox2dTimers(true);
  const auto s0 = std::chrono::steady_clock::now();
  for (const b2Vec2& i : impulses) stock.frame(i);
  out.stockSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - s0).count();
  engine::PhysicsWorld::setBox2dTimers(false);
  out.gameContacts /= static_cast<double>(std::max<long>(k, 1));
  out.bareContacts /= static_cast<double>(std::max<long>(k, 1));
  vehicle::Truck* now = run.truck();
  if (bare.truck && now && now->b2body())
    out.pathGap = engine::physics::toPixels((bare.truck->GetPosition() - now->b2body()->GetPosition()).Length());
  return out;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// Every shipped level, five rounds each; the figures are the rounds' medians. ratio is the game's
// frame over the bare world's (both without Box2D's step timers), ratio_stock over stock Box2D's;
// contacts_* and gap_px show that the copy did the same work along the same path.
void BM_ShippedLevel(benchmark::State& state, ShippedLevel level) {
  engine::log::setQuiet(true);
  const std::string file =
      std::string(VARNOCK_SOLUTIONS_DIR) + "/" + level.pack + "/level" + std::to_string(level.index) + ".jsonl";
  const app::InputScript script = app::loadInputScript(file);
  if (!script.ok()) {
    state.SkipWithError(("no solution script: " + file).c_str());
    return;
  }
  std::vector<double> ratios, stockRatios, gameFps, bareFps, gameContacts, bareContacts, gaps;
  Round last;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      last = playRound(level, script);
      if (last.frames == 0 || last.bareSeconds <= 0) {
        state.SkipWithError("the level did not start");
        return;
      }
      ratios.push_back(last.gameSeconds / last.bareSeconds);
      stockRatios.push_back(last.gameSeconds / last.stockSeconds);
      gameFps.push_back(last.frames / last.gameSeconds);
      bareFps.push_back(last.frames / last.bareSeconds);
      gameContacts.push_back(last.gameContacts);
      bareContacts.push_back(last.bareContacts);
      gaps.push_back(last.pathGap);
    }
    state.SetIterationTime(last.gameSeconds);
  }
  state.counters["ratio"] = median(ratios);
  state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
  state.counters["ratio_stock"] = median(stockRatios);
  state.counters["game_fps"] = median(gameFps);
  state.counters["bare_fps"] = median(bareFps);
  state.counters["frames"] = static_cast<double>(last.frames);
  state.counters["contacts_game"] = median(gameContacts);
  state.counters["contacts_bare"] = median(bareContacts);
  state.counters["gap_px"] = median(gaps);
  state.counters["bodies"] = static_cast<double>(last.bodies);
  state.counters["parked"] = last.parked ? 1 : 0;
}

void registerShippedLevels() {
  const state::LevelCatalogue catalogue = state::loadLevelsList(
      std::filesystem::path(testing_support::shippedResources()) / "Resources" / "levels");
  for (const auto& [pack, files] : catalogue)
    for (size_t i = 0; i < files.size(); ++i) {
      ShippedLevel level{pack, static_cast<int>(i)};
      benchmark::RegisterBenchmark(("BM_ShippedLevel/" + pack + "/level" + std::to_string(i)).c_str(),
                                   BM_ShippedLevel, level)
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
  registerShippedLevels();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
