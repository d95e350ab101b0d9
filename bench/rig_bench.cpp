// Headless frames per second of the rig driving on flat ground, and of every shipped level driven
// along its solution script, against the same bodies, shapes and joints stepped in a bare Box2D
// world along the same path. Targets: on every shipped level at most 1.3 times the bare world's
// cost per frame, and at least 50,000 frames per second on the heaviest.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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
#include "engine/area_2d.h"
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

// Box2D keeps a body's time at rest private, yet the game resets it (a prop's hook wakes its body
// every step) and the bare world must do the same to fall asleep on the same step. An explicit
// instantiation may name a private member; this one hands out a pointer to it.
float b2Body::*sleepTimeMember();
template <float b2Body::*M>
struct SleepTimeAccess {
  friend float b2Body::*sleepTimeMember() { return M; }
};
template struct SleepTimeAccess<&b2Body::m_sleepTime>;

// The game's pairing rule for one fixture: its shape's layer and mask, and whether its owner is
// a body, an area that monitors or one that does not.
struct FixtureRule {
  enum Kind : uint8_t { BODY, MONITORING, QUIET };
  uint32_t layer = 0;
  uint32_t mask = 0;
  Kind kind = BODY;
  bool operator==(const FixtureRule&) const = default;
};

// A body's state as the game may change it between two steps.
struct BodyShot {
  b2Vec2 position{};
  float angle = 0;
  b2Vec2 velocity{};
  float spin = 0;
  float sleepTime = 0;
  bool awake = false;
  float linearDamping = 0;
  float angularDamping = 0;
  b2BodyType type = b2_staticBody;
  float mass = 0;
};

bool same(b2Vec2 a, b2Vec2 b) { return a.x == b.x && a.y == b.y; }

BodyShot shoot(const b2Body* b) {
  BodyShot s;
  s.position = b->GetPosition();
  s.angle = b->GetAngle();
  s.velocity = b->GetLinearVelocity();
  s.spin = b->GetAngularVelocity();
  s.sleepTime = b->*sleepTimeMember();
  s.awake = b->IsAwake();
  s.linearDamping = b->GetLinearDamping();
  s.angularDamping = b->GetAngularDamping();
  s.type = b->GetType();
  s.mass = b->GetMass();
  return s;
}

std::vector<FixtureRule> rulesOf(b2Body* b) {
  std::vector<FixtureRule> out;
  for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
    const auto* slot = reinterpret_cast<const engine::CollisionObject2D::ShapeSlot*>(f->GetUserData().pointer);
    FixtureRule r;
    r.layer = slot->layer;
    r.mask = slot->mask;
    if (slot->owner->isArea())
      r.kind = static_cast<const engine::Area2D*>(slot->owner)->monitoring() ? FixtureRule::MONITORING : FixtureRule::QUIET;
    out.push_back(r);
  }
  return out;
}

// Every Box2D body of the level's objects, bodies then areas in the order they entered: the order
// the game moves them in before a step.
std::vector<b2Body*> objectsOf(engine::PhysicsWorld& world) {
  std::vector<b2Body*> out;
  world.forEachObject([&](engine::CollisionObject2D* o) {
    if (o->b2body()) out.push_back(o->b2body());
  });
  return out;
}

// What the game changed in one body since the last step, found right before the next one.
struct Edit {
  uint32_t object = 0;
  bool moved = false;
  bool sped = false;
  bool damped = false;
  bool refiltered = false;
  BodyShot to;
  std::vector<FixtureRule> rules;
};

// A pin the game made between two steps (a joint waits for both its bodies to be in the world).
struct NewJoint {
  uint32_t a = 0;
  uint32_t b = 0;
  b2RevoluteJointDef def;
};

// Everything the game did to the world before one step: joints first (the world makes waiting
// joints before anything else), then the bodies' edits.
struct StepEdits {
  std::vector<NewJoint> joints;
  std::vector<Edit> edits;
};

// Watches a game run step by step: before each Box2D step it notes what changed in each body since
// the last step (the game's hooks, impulses, riding areas, layer changes), after each the contacts.
// What the game did between steps it did through these calls, so the bare world can repeat them.
struct Recording {
  std::vector<StepEdits> steps;
  std::vector<int> contacts;
  std::vector<BodyShot> final;
  // With VARNOCK_BENCH_CHECK set: every body after every step, to find where the bare world parts.
  std::vector<std::vector<BodyShot>> trail;
  // The game made or destroyed a body, changed one's type or mass: the bare world cannot follow.
  bool reshaped = false;
};

struct Recorder {
  b2World& world;
  std::vector<b2Body*> objects;
  std::vector<BodyShot> last;
  std::vector<std::vector<FixtureRule>> lastRules;
  std::unordered_map<const b2Body*, uint32_t> index;
  int joints = 0;
  Recording out;

  explicit Recorder(engine::PhysicsWorld& w)
      : world(w.box2d()), objects(objectsOf(w)), joints(world.GetJointCount()) {
    for (b2Body* b : objects) {
      index[b] = static_cast<uint32_t>(index.size());
      last.push_back(shoot(b));
      lastRules.push_back(rulesOf(b));
    }
    if (objects.size() != static_cast<size_t>(world.GetBodyCount())) out.reshaped = true;
  }

  void before() {
    if (out.reshaped || objects.size() != static_cast<size_t>(world.GetBodyCount())) {
      out.reshaped = true;
      return;
    }
    StepEdits step;
    // New joints are at the head of Box2D's list, newest first.
    const int made = world.GetJointCount() - joints;
    if (made < 0) out.reshaped = true;
    b2Joint* j = world.GetJointList();
    for (int k = 0; k < made && j; ++k, j = j->GetNext()) {
      if (j->GetType() != e_revoluteJoint) {
        out.reshaped = true;
        break;
      }
      auto* r = static_cast<b2RevoluteJoint*>(j);
      NewJoint n;
      n.a = index.at(r->GetBodyA());
      n.b = index.at(r->GetBodyB());
      n.def.localAnchorA = r->GetLocalAnchorA();
      n.def.localAnchorB = r->GetLocalAnchorB();
      n.def.referenceAngle = r->GetReferenceAngle();
      n.def.collideConnected = r->GetCollideConnected();
      n.def.enableLimit = r->IsLimitEnabled();
      n.def.lowerAngle = r->GetLowerLimit();
      n.def.upperAngle = r->GetUpperLimit();
      n.def.enableMotor = r->IsMotorEnabled();
      n.def.motorSpeed = r->GetMotorSpeed();
      n.def.maxMotorTorque = r->GetMaxMotorTorque();
      step.joints.insert(step.joints.begin(), n);
    }
    joints = world.GetJointCount();
    std::vector<Edit>& edits = step.edits;
    for (uint32_t i = 0; i < objects.size(); ++i) {
      const BodyShot now = shoot(objects[i]);
      const BodyShot& was = last[i];
      Edit e;
      e.object = i;
      e.to = now;
      e.moved = !same(now.position, was.position) || now.angle != was.angle;
      e.sped = !same(now.velocity, was.velocity) || now.spin != was.spin || now.sleepTime != was.sleepTime ||
               now.awake != was.awake;
      e.damped = now.linearDamping != was.linearDamping || now.angularDamping != was.angularDamping;
      if (now.type != was.type || now.mass != was.mass) out.reshaped = true;
      std::vector<FixtureRule> rules = rulesOf(objects[i]);
      if (rules != lastRules[i]) {
        e.refiltered = true;
        e.rules = rules;
        lastRules[i] = std::move(rules);
      }
      if (e.moved || e.sped || e.damped || e.refiltered) edits.push_back(std::move(e));
    }
    out.steps.push_back(std::move(step));
  }

  void after() {
    if (out.reshaped) return;
    for (size_t i = 0; i < objects.size(); ++i) last[i] = shoot(objects[i]);
    out.contacts.push_back(world.GetContactCount());
    if (std::getenv("VARNOCK_BENCH_CHECK")) out.trail.push_back(last);
  }
};

// The level's own b2World, taken from a second run of the game at the same start, stepped bare: the
// game's contact filter gives way to a table of the same rule, its listener to Box2D's empty one,
// and before each step the recorded edits are made with the plain Box2D calls. Same bodies,
// fixtures, joints, broad-phase tree and contacts as the game's world, so it walks the same path.
struct BareWorld final : b2ContactFilter {
  b2World& world;
  std::vector<b2Body*> objects;
  std::vector<FixtureRule> table;
  std::vector<size_t> firstFixture;
  b2ContactListener quiet;
  // What the game's world had, given back before the game tears it down.
  b2ContactFilter* gameFilter;
  b2ContactListener* gameListener;
  std::vector<std::pair<b2Fixture*, uintptr_t>> gameUserData;

  explicit BareWorld(engine::PhysicsWorld& w)
      : world(w.box2d()),
        objects(objectsOf(w)),
        gameFilter(world.GetContactManager().m_contactFilter),
        gameListener(world.GetContactManager().m_contactListener) {
    for (b2Body* b : objects) {
      firstFixture.push_back(table.size());
      for (const FixtureRule& r : rulesOf(b)) table.push_back(r);
      size_t i = firstFixture.back();
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext(), ++i) {
        gameUserData.emplace_back(f, f->GetUserData().pointer);
        f->GetUserData().pointer = i;
      }
    }
    world.SetContactFilter(this);
    world.SetContactListener(&quiet);
  }
  ~BareWorld() override {
    for (auto [f, data] : gameUserData) f->GetUserData().pointer = data;
    world.SetContactFilter(gameFilter);
    world.SetContactListener(gameListener);
  }
  BareWorld(const BareWorld&) = delete;
  BareWorld& operator=(const BareWorld&) = delete;

  // A pair meets when the layers meet, unless one side is an area that does not monitor and the
  // other is not an area that does.
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    const FixtureRule& a = table[fa->GetUserData().pointer];
    const FixtureRule& b = table[fb->GetUserData().pointer];
    if (!engine::layersMeet(a.layer, a.mask, b.layer, b.mask)) return false;
    return (a.kind != FixtureRule::QUIET || b.kind == FixtureRule::MONITORING) &&
           (b.kind != FixtureRule::QUIET || a.kind == FixtureRule::MONITORING);
  }

  // One step: the game's layer changes first (they come from its signals and frame updates), then
  // the moves, in its order, the velocities, then the Box2D step.
  void step(const StepEdits& step) {
    for (const NewJoint& n : step.joints) {
      b2RevoluteJointDef d = n.def;
      d.bodyA = objects[n.a];
      d.bodyB = objects[n.b];
      world.CreateJoint(&d);
    }
    const std::vector<Edit>& edits = step.edits;
    for (const Edit& e : edits) {
      if (!e.refiltered) continue;
      std::copy(e.rules.begin(), e.rules.end(), table.begin() + static_cast<std::ptrdiff_t>(firstFixture[e.object]));
      for (b2Fixture* f = objects[e.object]->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    }
    for (const Edit& e : edits) {
      b2Body* b = objects[e.object];
      if (e.moved) b->SetTransform(e.to.position, e.to.angle);
      if (e.damped) {
        b->SetLinearDamping(e.to.linearDamping);
        b->SetAngularDamping(e.to.angularDamping);
      }
      if (e.sped) {
        if (b->IsAwake() != e.to.awake) b->SetAwake(e.to.awake);
        b->SetLinearVelocity(e.to.velocity);
        b->SetAngularVelocity(e.to.spin);
        b->*sleepTimeMember() = e.to.sleepTime;
      }
    }
    world.Step(static_cast<float>(FRAME), engine::PhysicsWorld::VELOCITY_ITERATIONS,
               engine::PhysicsWorld::POSITION_ITERATIONS);
  }
};

struct ShippedLevel {
  std::string pack;
  int index = 0;
};

constexpr long MAX_FRAMES = 60L * 700;

// A run of the level up to its start: the first frame the game runs unpaused with a rig (the
// level's popup is gone).
struct StartedRun {
  testing_support::LevelRun run;
  app::InputScriptPlayer player;
  vehicle::TruckTrailer* rig = nullptr;

  StartedRun(const ShippedLevel& level, const app::InputScript& script)
      : run(level.pack, level.index), player(script.events) {
    while (run.frame() < MAX_FRAMES && !(run.truck() && !run.harness().tree().paused()))
      run.step(player.eventsFor(static_cast<uint64_t>(run.frame())));
    vehicle::Truck* truck = run.truck();
    rig = truck ? dynamic_cast<vehicle::TruckTrailer*>(truck->parent()) : nullptr;
  }
  engine::PhysicsWorld& physics() { return run.harness().tree().physics(); }
  bool finished() {
    return run.frame() >= MAX_FRAMES ||
           (run.parkFrame() >= 0 && run.frame() > run.parkFrame() + testing_support::LevelRun::FRAMES_AFTER_PARK);
  }
};

// The game's run with the recorder watching, untimed: from the start until a second after the park.
Recording record(const ShippedLevel& level, const app::InputScript& script, long& frames, bool& parked) {
  StartedRun s(level, script);
  frames = 0;
  parked = false;
  if (!s.rig) return {};
  Recorder rec(s.physics());
  s.physics().setStepWatcher([&rec](bool before) { before ? rec.before() : rec.after(); });
  while (!s.finished()) {
    s.run.step(s.player.eventsFor(static_cast<uint64_t>(s.run.frame())));
    ++frames;
  }
  s.physics().setStepWatcher({});
  parked = s.run.parkFrame() >= 0;
  if (!rec.out.reshaped)
    for (b2Body* b : rec.objects) rec.out.final.push_back(shoot(b));
  return std::move(rec.out);
}

// CPU time of this thread, in seconds: on a machine shared with other work a preempted frame
// would otherwise count the others' time (a scheduler tick, 4 ms, in a 10 µs frame). The game's
// replay writer thread is not counted; it does its work off the frame.
double threadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The game's frames themselves, apart, so that a profiler can count them alone
// (valgrind --tool=callgrind --toggle-collect='*playFrames*'). No clock is read inside: the
// thread's CPU clock is a system call (about a microsecond here, a fifth of a game frame), which
// the bare world's loop does not pay either.
[[gnu::noinline]] void playFrames(StartedRun& s, const std::vector<std::vector<engine::InputEvent>>& events) {
  for (const auto& e : events) s.run.step(e);
}

// The same frames with the clock read after each, for the longest one, in seconds; a run of its
// own, so that the clock reads stay out of the timed runs.
[[gnu::noinline]] double timeEachFrame(StartedRun& s, const std::vector<std::vector<engine::InputEvent>>& events) {
  double longest = 0;
  const bool name = std::getenv("VARNOCK_BENCH_CHECK") != nullptr;
  double last = threadSeconds();
  for (const auto& e : events) {
    s.run.step(e);
    const double now = threadSeconds();
    const double took = now - last;
    if (name && took > 0.0005)
      std::fprintf(stderr, "frame %ld took %.2f ms\n", s.run.frame() - 1, took * 1000.0);
    longest = std::max(longest, took);
    last = now;
  }
  return longest;
}

// The script's events from the start on, read before any clock starts.
std::vector<std::vector<engine::InputEvent>> eventsFromStart(StartedRun& s, long frames) {
  std::vector<std::vector<engine::InputEvent>> events;
  const long start = s.run.frame();
  for (long k = 0; k < frames; ++k) events.push_back(s.player.eventsFor(static_cast<uint64_t>(start + k)));
  return events;
}

// The game's frames from the start until a second after the park, timed.
double timeGame(const ShippedLevel& level, const app::InputScript& script, long frames) {
  StartedRun s(level, script);
  const auto events = eventsFromStart(s, frames);
  const double t0 = threadSeconds();
  playFrames(s, events);
  return threadSeconds() - t0;
}

// The longest of the same frames, in seconds, in a run of its own.
double longestGameFrame(const ShippedLevel& level, const app::InputScript& script, long frames) {
  StartedRun s(level, script);
  const auto events = eventsFromStart(s, frames);
  return timeEachFrame(s, events);
}

// The bare world from the same start along the recorded steps, timed; with `contacts`, the
// contacts after each step are added up (untimed runs only) and the largest distance of a body
// from where the game left it, in px, is returned in `gap`.
double timeBare(const ShippedLevel& level, const app::InputScript& script, const Recording& rec, bool stock,
                double* contacts = nullptr, double* gap = nullptr) {
  StartedRun s(level, script);
  BareWorld bare(s.physics());
  engine::PhysicsWorld::setBox2dTimers(stock);
  double seconds = 0;
  if (contacts) {
    bool parted = false;
    for (size_t k = 0; k < rec.steps.size(); ++k) {
      bare.step(rec.steps[k]);
      *contacts += bare.world.GetContactCount();
      if (parted || k >= rec.trail.size()) continue;
      for (size_t i = 0; i < bare.objects.size(); ++i) {
        const BodyShot now = shoot(bare.objects[i]);
        const BodyShot& want = rec.trail[k][i];
        if (same(now.position, want.position) && now.angle == want.angle && same(now.velocity, want.velocity) &&
            now.awake == want.awake && bare.world.GetContactCount() == rec.contacts[k])
          continue;
        std::fprintf(stderr, "parted at step %zu, object %zu: pos %.9g,%.9g want %.9g,%.9g; v %.9g,%.9g want %.9g,%.9g; angle %.9g want %.9g spin %.9g want %.9g; awake %d want %d; contacts %d want %d; edits %zu\n", k, i,
                     now.position.x, now.position.y, want.position.x, want.position.y, now.velocity.x, now.velocity.y, want.velocity.x, want.velocity.y, now.angle, want.angle, now.spin, want.spin, now.awake, want.awake, bare.world.GetContactCount(),
                     rec.contacts[k], rec.steps[k].edits.size());
        for (const Edit& e : rec.steps[k].edits) std::fprintf(stderr, "  edit %u moved %d sped %d damped %d refiltered %d\n", e.object, e.moved, e.sped, e.damped, e.refiltered);
        parted = true;
        break;
      }
    }
  } else {
    const double t0 = threadSeconds();
    for (const auto& edits : rec.steps) bare.step(edits);
    seconds = threadSeconds() - t0;
  }
  engine::PhysicsWorld::setBox2dTimers(false);
  if (gap) {
    *gap = 0;
    for (size_t i = 0; i < bare.objects.size() && i < rec.final.size(); ++i)
      *gap = std::max<double>(*gap, engine::physics::toPixels((bare.objects[i]->GetPosition() - rec.final[i].position).Length()));
  }
  return seconds;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// Each level's median ratio and frames per second, for the summary after the last level.
struct LevelFigures {
  std::string name;
  double ratio = 0;
  double gameFps = 0;
  size_t bodies = 0;
};
std::vector<LevelFigures>& allFigures() {
  static std::vector<LevelFigures> figures;
  return figures;
}

// Rounds a level, five unless VARNOCK_BENCH_ROUNDS says otherwise (one, under a profiler).
int rounds() {
  const char* v = std::getenv("VARNOCK_BENCH_ROUNDS");
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : 5;
}

// Every shipped level: one recorded run, then five rounds of the game, the bare world, stock
// Box2D and the game again with a clock read per frame (for the longest frame) in turn; the
// figures are the rounds' medians. ratio is the game's frame over the bare world's (both without
// Box2D's step timers), ratio_stock over stock Box2D's; contacts_* per step
// and gap_px (how far any body of the bare world ended from the game's) show that both did the same
// work along the same path.
void BM_ShippedLevel(benchmark::State& state, ShippedLevel level) {
  engine::log::setQuiet(true);
  const std::string file =
      std::string(VARNOCK_SOLUTIONS_DIR) + "/" + level.pack + "/level" + std::to_string(level.index) + ".jsonl";
  const app::InputScript script = app::loadInputScript(file);
  if (!script.ok()) {
    state.SkipWithError(("no solution script: " + file).c_str());
    return;
  }
  long frames = 0;
  bool parked = false;
  const Recording rec = record(level, script, frames, parked);
  if (frames == 0 || rec.steps.empty()) {
    state.SkipWithError("the level did not start");
    return;
  }
  if (rec.reshaped) {
    state.SkipWithError("the game made or removed a body during the run; the bare world cannot follow");
    return;
  }
  double bareContacts = 0, gap = 0;
  timeBare(level, script, rec, false, &bareContacts, &gap);
  double gameContacts = 0;
  for (int c : rec.contacts) gameContacts += c;
  const double steps = static_cast<double>(rec.steps.size());
  std::vector<double> ratios, stockRatios, gameFps, bareFps, longestFrames;
  double lastGame = 0;
  for (auto _ : state) {
    for (int round = 0; round < rounds(); ++round) {
      const double game = timeGame(level, script, frames);
      const double bare = timeBare(level, script, rec, false);
      const double stock = timeBare(level, script, rec, true);
      longestFrames.push_back(longestGameFrame(level, script, frames));
      ratios.push_back(game / bare);
      stockRatios.push_back(game / stock);
      gameFps.push_back(frames / game);
      bareFps.push_back(frames / bare);
      lastGame = game;
    }
    state.SetIterationTime(lastGame);
  }
  state.counters["ratio"] = median(ratios);
  state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
  state.counters["ratio_stock"] = median(stockRatios);
  state.counters["game_fps"] = median(gameFps);
  state.counters["bare_fps"] = median(bareFps);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["longest_frame_ms"] = median(longestFrames) * 1000.0;
  state.counters["steps"] = steps;
  state.counters["contacts_game"] = gameContacts / steps;
  state.counters["contacts_bare"] = bareContacts / steps;
  state.counters["gap_px"] = gap;
  state.counters["bodies"] = static_cast<double>(rec.final.size());
  state.counters["parked"] = parked ? 1 : 0;
  allFigures().push_back({level.pack + "/level" + std::to_string(level.index), median(ratios), median(gameFps),
                          rec.final.size()});
}

// One line after the levels: the median and the worst ratio, the slowest level and the heaviest.
void printSummary() {
  const auto& f = allFigures();
  if (f.empty()) return;
  std::vector<double> ratios;
  for (const auto& l : f) ratios.push_back(l.ratio);
  const auto worst = std::max_element(f.begin(), f.end(), [](auto& a, auto& b) { return a.ratio < b.ratio; });
  const auto slowest = std::min_element(f.begin(), f.end(), [](auto& a, auto& b) { return a.gameFps < b.gameFps; });
  const auto heaviest = std::max_element(f.begin(), f.end(), [](auto& a, auto& b) { return a.bodies < b.bodies; });
  const size_t over = static_cast<size_t>(std::count_if(f.begin(), f.end(), [](auto& l) { return l.ratio > 1.3; }));
  std::printf(
      "Summary of %zu levels: ratio median %.2f, worst %.2f (%s), %zu over 1.3; slowest %.0f frames/s (%s); "
      "heaviest %s (%zu bodies) %.0f frames/s\n",
      f.size(), median(ratios), worst->ratio, worst->name.c_str(), over, slowest->gameFps, slowest->name.c_str(),
      heaviest->name.c_str(), heaviest->bodies, heaviest->gameFps);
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
  printSummary();
  benchmark::Shutdown();
  return 0;
}
