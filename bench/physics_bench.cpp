// Headless frames per second of a truck-rig scene through the scene tree and physics layer,
// next to the same bodies stepped in a bare b2World, measured side by side in one run.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics_units.h"
#include "engine/physics_world.h"
#include "engine/pin_joint_2d.h"
#include "engine/rigid_body_2d.h"
#include "engine/scene_tree.h"
#include "engine/static_body_2d.h"

namespace {

using namespace engine;
using physics::toMetres;

constexpr double FRAME = 1.0 / 60.0;
// Frames between rebuilds, so the rig keeps driving among the boxes (rebuilds are not timed).
constexpr int FRAMES_PER_RUN = 1200;
constexpr int STATIC_COUNT = 200;
constexpr double GRID_SPACING = 200.0;
constexpr Vec2 GRID_ORIGIN{-1200, -1200};
constexpr int GRID_COLUMNS = 24;
constexpr double STATIC_SIZE = 30.0;
// The rig drives a circle of about 700 px radius round this point; the boxes stand inside
// and outside that road, near enough for the broad phase to work but off the road itself.
constexpr Vec2 ROAD_CENTRE{1340, 725};
constexpr double ROAD_INNER = 450.0;
constexpr double ROAD_OUTER = 950.0;
// Impulse on the motor each frame, px*kg/s (about 170 px/s at full speed), and the steering
// angle against the truck.
constexpr double THRUST = 12.0;
constexpr double STEER = 0.3;

std::vector<Vec2> staticPositions() {
  std::vector<Vec2> out;
  for (int i = 0; static_cast<int>(out.size()) < STATIC_COUNT; ++i) {
    Vec2 p = GRID_ORIGIN + Vec2{GRID_SPACING * (i % GRID_COLUMNS), GRID_SPACING * (i / GRID_COLUMNS)};
    double d = (p - ROAD_CENTRE).length();
    if (d < ROAD_INNER || d > ROAD_OUTER) out.push_back(p);
  }
  return out;
}

struct BodySpec {
  const char* name;
  Vec2 at;
  Vec2 size;
  double mass;
  // The axle bodies sit inside the others and collide with nothing.
  bool solid;
};
// Tractor, trailer and the three small bodies of the rig, in rig pixels.
constexpr BodySpec BODIES[] = {
    {"truck", {0, 0}, {120, 40}, 10, true},      {"motor", {50, 0}, {16, 16}, 1, false},
    {"truckBack", {-40, 0}, {16, 16}, 1, false}, {"trailer", {-230, 0}, {411, 66}, 30, true},
    {"trailerBack", {-380, 0}, {16, 16}, 1, false},
};
struct PinSpec {
  int a, b;
  Vec2 at;
};
constexpr PinSpec PINS[] = {{0, 1, {50, 0}}, {0, 2, {-40, 0}}, {0, 3, {-30, 0}}, {3, 4, {-380, 0}}};
constexpr Vec2 RIG_START{1600, 680};

// The rear-axle rule: the speed is kept and turned along the followed body's heading.
Vec2 alongHeading(Vec2 v, double heading) {
  Vec2 h = Vec2::fromAngle(heading) * v.length();
  return h.dot(v) > 0.0 ? h : -h;
}

class Motor : public Node {
 public:
  Motor(PhysicsBody2D* motor, PhysicsBody2D* truck) : Node("driver"), motor_(motor), truck_(truck) {}
  void physicsProcess(double) override {
    motor_->applyCentralImpulse(Vec2::fromAngle(truck_->rotation + STEER) * THRUST);
  }

 private:
  PhysicsBody2D* motor_;
  PhysicsBody2D* truck_;
};

// The rig and the boxes as the game builds them: `shapesPerBody` boxes on each static body
// (a wall or a building holds several, a lone kerb post one).
struct SceneRig {
  std::unique_ptr<SceneTree> tree = std::make_unique<SceneTree>();

  explicit SceneRig(int shapesPerBody) {
    std::vector<Vec2> boxes = staticPositions();
    for (size_t first = 0; first < boxes.size(); first += static_cast<size_t>(shapesPerBody)) {
      auto* holder = tree->root()->make<StaticBody2D>("scenery");
      holder->position = boxes[first];
      for (size_t i = first; i < std::min(boxes.size(), first + static_cast<size_t>(shapesPerBody)); ++i)
        holder->addShape(CollisionShape::box({STATIC_SIZE, STATIC_SIZE}, boxes[i] - boxes[first]));
    }
    auto* rig = tree->root()->make<Node2D>("rig");
    rig->position = RIG_START;
    std::vector<PhysicsBody2D*> bodies;
    for (const auto& s : BODIES) {
      auto* b = rig->make<RigidBody2D>(s.name);
      b->position = s.at;
      b->addShape(CollisionShape::box(s.size));
      b->setMass(s.mass);
      if (!s.solid) {
        b->setCollisionLayer(0);
        b->setCollisionMask(0);
      }
      bodies.push_back(b);
    }
    bodies[0]->setContactMonitor(true);
    bodies[3]->setContactMonitor(true);
    for (const auto& p : PINS) {
      auto* j = rig->make<PinJoint2D>("pin");
      j->position = p.at;
      j->setBodies(bodies[p.a], bodies[p.b]);
    }
    for (auto [back, followed] : {std::pair{bodies[2], bodies[0]}, std::pair{bodies[4], bodies[3]}})
      back->setPreStep([followed](BodyState& s) {
        s.linearVelocity = alongHeading(s.linearVelocity, followed->rotation);
      });
    tree->root()->make<Motor>(bodies[1], bodies[0]);
  }

  void frame() { tree->frame(FRAME); }
};

// The same bodies, shapes, joints, impulse and axle rule, straight on Box2D.
struct BareRig {
  b2World world{b2Vec2(0.0f, 0.0f)};
  std::vector<b2Body*> bodies;

  explicit BareRig(int shapesPerBody) {
    std::vector<Vec2> boxes = staticPositions();
    for (size_t first = 0; first < boxes.size(); first += static_cast<size_t>(shapesPerBody)) {
      b2BodyDef def;
      def.position = toMetres(boxes[first]);
      b2Body* b = world.CreateBody(&def);
      for (size_t i = first; i < std::min(boxes.size(), first + static_cast<size_t>(shapesPerBody)); ++i) {
        b2PolygonShape box;
        box.SetAsBox(toMetres(STATIC_SIZE / 2), toMetres(STATIC_SIZE / 2), toMetres(boxes[i] - boxes[first]), 0.0f);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.friction = static_cast<float>(PhysicsBody2D::DEFAULT_FRICTION);
        b->CreateFixture(&fd);
      }
    }
    for (const auto& s : BODIES) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position = toMetres(RIG_START + s.at);
      def.linearDamping = static_cast<float>(PhysicsWorld::DEFAULT_LINEAR_DAMPING);
      def.angularDamping = static_cast<float>(PhysicsWorld::DEFAULT_ANGULAR_DAMPING);
      b2Body* b = world.CreateBody(&def);
      b2PolygonShape box;
      box.SetAsBox(toMetres(s.size.x / 2), toMetres(s.size.y / 2));
      b2FixtureDef fd;
      fd.shape = &box;
      fd.density = 1.0f;
      fd.friction = static_cast<float>(PhysicsBody2D::DEFAULT_FRICTION);
      if (!s.solid) fd.filter.maskBits = 0;
      b->CreateFixture(&fd);
      b2MassData md;
      b->GetMassData(&md);
      float k = static_cast<float>(s.mass) / md.mass;
      md.mass = static_cast<float>(s.mass);
      md.I *= k;
      b->SetMassData(&md);
      bodies.push_back(b);
    }
    for (const auto& p : PINS) {
      b2RevoluteJointDef def;
      def.Initialize(bodies[p.a], bodies[p.b], toMetres(RIG_START + p.at));
      world.CreateJoint(&def);
    }
  }

  void frame() {
    b2Body* truck = bodies[0];
    Vec2 thrust = Vec2::fromAngle(truck->GetAngle() + STEER) * THRUST;
    bodies[1]->ApplyLinearImpulseToCenter(toMetres(thrust), true);
    for (auto [back, followed] : {std::pair{bodies[2], bodies[0]}, std::pair{bodies[4], bodies[3]}}) {
      b2Vec2 v = back->GetLinearVelocity();
      Vec2 turned = alongHeading({v.x, v.y}, followed->GetAngle());
      back->SetLinearVelocity(b2Vec2(static_cast<float>(turned.x), static_cast<float>(turned.y)));
    }
    world.Step(static_cast<float>(FRAME), PhysicsWorld::VELOCITY_ITERATIONS, PhysicsWorld::POSITION_ITERATIONS);
  }
};

// Times one frame of each, alternately, and reports both rates and their ratio.
void BM_RigSceneVsBareWorld(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int shapesPerBody = static_cast<int>(state.range(0));
  auto scene = std::make_unique<SceneRig>(shapesPerBody);
  auto bare = std::make_unique<BareRig>(shapesPerBody);
  Clock::duration sceneTime{}, bareTime{};
  int64_t frames = 0;
  int sinceBuild = 0;
  for (auto _ : state) {
    if (sinceBuild == FRAMES_PER_RUN) {
      state.PauseTiming();
      scene = std::make_unique<SceneRig>(shapesPerBody);
      bare = std::make_unique<BareRig>(shapesPerBody);
      sinceBuild = 0;
      state.ResumeTiming();
    }
    auto t0 = Clock::now();
    scene->frame();
    auto t1 = Clock::now();
    bare->frame();
    auto t2 = Clock::now();
    sceneTime += t1 - t0;
    bareTime += t2 - t1;
    ++frames;
    ++sinceBuild;
  }
  double sceneSeconds = std::chrono::duration<double>(sceneTime).count();
  double bareSeconds = std::chrono::duration<double>(bareTime).count();
  state.counters["scene_fps"] = static_cast<double>(frames) / sceneSeconds;
  state.counters["bare_fps"] = static_cast<double>(frames) / bareSeconds;
  state.counters["ratio"] = sceneSeconds / bareSeconds;
}
// The level's case: 200 boxes on 20 static bodies. Then the worst case, one body per box,
// where the scene tree's own walk over 200 more nodes shows.
BENCHMARK(BM_RigSceneVsBareWorld)->ArgName("shapesPerBody")->Arg(10)->Arg(1)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
