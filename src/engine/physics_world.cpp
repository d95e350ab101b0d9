#include "engine/physics_world.h"

#include <box2d/box2d.h>

#include <sys/time.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "engine/area_2d.h"
#include "engine/log.h"
#include "engine/physics_body_2d.h"
#include "engine/physics_units.h"
#include "engine/pin_joint_2d.h"

namespace engine {
namespace {
bool g_box2dTimers = false;

using physics::PIXELS_PER_METRE;
using physics::toMetres;
using physics::toPixels;

// Half the side of the box a point query searches, in metres.
constexpr float POINT_QUERY_HALF_SIZE = 0.001f;

CollisionObject2D::ShapeSlot* slotOf(b2Fixture* f) {
  return reinterpret_cast<CollisionObject2D::ShapeSlot*>(f->GetUserData().pointer);
}

// Removes nulls left by objects that went while a list was being walked.
template <class T>
void compact(std::vector<T*>& v) {
  std::erase(v, nullptr);
}

template <class T>
void removeFrom(std::vector<T*>& v, T* item, bool walking, bool& holes) {
  auto it = std::find(v.begin(), v.end(), item);
  if (it == v.end()) return;
  if (walking) {
    *it = nullptr;
    holes = true;
  } else {
    v.erase(it);
  }
}

}  // namespace

struct PhysicsWorld::Impl final : b2ContactListener, b2ContactFilter {
  // One begin or end of touching between two fixtures, as Box2D reported it.
  struct Event {
    bool begin = true;
    bool sensor = false;
    CollisionObject2D* a = nullptr;
    CollisionObject2D* b = nullptr;
    Vec2 point{};
    Vec2 normal{};
    Vec2 positionA{};
    Vec2 positionB{};
    double normalSpeed = 0.0;
    double relativeSpeed = 0.0;
    double impulse = 0.0;
  };

  Impl() : world(b2Vec2(0.0f, 0.0f)) {
    world.SetContactListener(this);
    world.SetContactFilter(this);
    // Forces last one step: applyForce means "during the next step".
    world.SetAutoClearForces(true);
    events.reserve(64);
    notices.reserve(64);
    began.reserve(16);
  }

  static bool interested(const CollisionObject2D* a, const CollisionObject2D* b) {
    if (a->isArea() || b->isArea()) return true;
    return static_cast<const PhysicsBody2D*>(a)->contactMonitor() ||
           static_cast<const PhysicsBody2D*>(b)->contactMonitor();
  }

  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    const auto* sa = slotOf(fa);
    const auto* sb = slotOf(fb);
    if (!layersMeet(sa->layer, sa->mask, sb->layer, sb->mask)) return false;
    const CollisionObject2D* a = sa->owner;
    const CollisionObject2D* b = sb->owner;
    bool monitorsA = a->isArea() && static_cast<const Area2D*>(a)->monitoring();
    bool monitorsB = b->isArea() && static_cast<const Area2D*>(b)->monitoring();
    if (a->isArea() && b->isArea()) return monitorsA || monitorsB;
    if (a->isArea()) return monitorsA;
    if (b->isArea()) return monitorsB;
    return true;
  }

  void BeginContact(b2Contact* c) override {
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    CollisionObject2D* a = slotOf(fa)->owner;
    CollisionObject2D* b = slotOf(fb)->owner;
    if (a->isLeaving() || b->isLeaving() || !interested(a, b)) return;
    Event e;
    e.begin = true;
    e.a = a;
    e.b = b;
    e.sensor = fa->IsSensor() || fb->IsSensor();
    b2Body* ba = fa->GetBody();
    b2Body* bb = fb->GetBody();
    e.positionA = toPixels(ba->GetPosition());
    e.positionB = toPixels(bb->GetPosition());
    b2Vec2 p = bb->GetPosition();
    b2Vec2 n(0.0f, 0.0f);
    if (!e.sensor && c->GetManifold()->pointCount > 0) {
      b2WorldManifold wm;
      c->GetWorldManifold(&wm);
      int count = c->GetManifold()->pointCount;
      p = count == 2 ? 0.5f * (wm.points[0] + wm.points[1]) : wm.points[0];
      n = wm.normal;
    }
    b2Vec2 dv = bb->GetLinearVelocityFromWorldPoint(p) - ba->GetLinearVelocityFromWorldPoint(p);
    e.point = toPixels(p);
    e.normal = {n.x, n.y};
    e.normalSpeed = -b2Dot(dv, n) * PIXELS_PER_METRE;
    e.relativeSpeed = dv.Length() * PIXELS_PER_METRE;
    events.push_back(e);
    if (!e.sensor) began.emplace_back(c, events.size() - 1);
  }

  void EndContact(b2Contact* c) override {
    CollisionObject2D* a = slotOf(c->GetFixtureA())->owner;
    CollisionObject2D* b = slotOf(c->GetFixtureB())->owner;
    if (a->isLeaving() || b->isLeaving() || !interested(a, b)) return;
    Event e;
    e.begin = false;
    e.a = a;
    e.b = b;
    events.push_back(e);
  }

  void PostSolve(b2Contact* c, const b2ContactImpulse* impulse) override {
    if (began.empty()) return;
    for (const auto& [contact, index] : began) {
      if (contact != c) continue;
      float sum = 0.0f;
      for (int i = 0; i < impulse->count; ++i) sum += impulse->normalImpulses[i];
      events[index].impulse += sum * PIXELS_PER_METRE;
      return;
    }
  }

  b2World world;
  std::vector<PhysicsBody2D*> bodies;
  // The kinematic and dynamic ones, in the same order: those whose nodes follow after a step.
  std::vector<PhysicsBody2D*> movers;
  // Those with a pre-step hook, in the same order.
  std::vector<PhysicsBody2D*> hooked;
  std::vector<Area2D*> areas;
  std::vector<PinJoint2D*> joints;
  std::unordered_map<const Node2D*, std::unique_ptr<ParentFrame>> frames;
  // Set while a list is walked: removals leave nulls, swept afterwards, and the derived
  // lists are rebuilt afterwards.
  int walking = 0;
  bool holes = false;
  bool listsStale = false;
  std::vector<Event> events;
  // One announcement due after the step.
  struct Notice {
    bool entered = true;
    CollisionObject2D* self = nullptr;
    CollisionObject2D* other = nullptr;
  };
  std::vector<Notice> notices;
  // Contacts that began in this step, to add the solver's impulse to their event.
  std::vector<std::pair<b2Contact*, size_t>> began;
  std::function<void(bool)> watcher;
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
  if (!impl_->bodies.empty() || !impl_->areas.empty())
    log::warning("Physics: world destroyed while objects were still in it");
}

b2World& PhysicsWorld::box2d() { return impl_->world; }

size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

size_t PhysicsWorld::areaCount() const { return impl_->areas.size(); }

void PhysicsWorld::setDefaultLinearDamping(double damping) {
  defaultLinearDamping_ = damping;
  for (auto* b : impl_->bodies)
    if (b) b->refreshDamping();
}

void PhysicsWorld::setDefaultAngularDamping(double damping) {
  defaultAngularDamping_ = damping;
  for (auto* b : impl_->bodies)
    if (b) b->refreshDamping();
}

void PhysicsWorld::addBody(PhysicsBody2D* body) {
  impl_->bodies.push_back(body);
  if (body->mode() != BodyMode::Static) impl_->movers.push_back(body);
  if (body->hasPreStep()) impl_->hooked.push_back(body);
}

void PhysicsWorld::removeBody(PhysicsBody2D* body) {
  bool walking = impl_->walking > 0;
  removeFrom(impl_->bodies, body, walking, impl_->holes);
  removeFrom(impl_->movers, body, walking, impl_->holes);
  removeFrom(impl_->hooked, body, walking, impl_->holes);
}

void PhysicsWorld::bodyListsChanged() {
  // Rebuilt from the full list, to keep the order bodies entered in (parents before
  // children). A list being walked keeps its length; its new members wait a step.
  Impl& im = *impl_;
  if (im.walking > 0) {
    im.listsStale = true;
    return;
  }
  im.movers.clear();
  im.hooked.clear();
  for (PhysicsBody2D* b : im.bodies) {
    if (!b) continue;
    if (b->mode() != BodyMode::Static) im.movers.push_back(b);
    if (b->hasPreStep()) im.hooked.push_back(b);
  }
}

void PhysicsWorld::addArea(Area2D* area) { impl_->areas.push_back(area); }

void PhysicsWorld::removeArea(Area2D* area) { removeFrom(impl_->areas, area, impl_->walking > 0, impl_->holes); }

void PhysicsWorld::addJoint(PinJoint2D* joint) { impl_->joints.push_back(joint); }

void PhysicsWorld::removeJoint(PinJoint2D* joint) {
  removeFrom(impl_->joints, joint, impl_->walking > 0, impl_->holes);
}

std::vector<CollisionObject2D*> PhysicsWorld::objectLeaving(CollisionObject2D* object) {
  for (auto& e : impl_->events)
    if (e.a == object || e.b == object) e.a = e.b = nullptr;
  std::vector<CollisionObject2D*> unannounced;
  for (auto& n : impl_->notices) {
    if (n.self != object && n.other != object) continue;
    if (n.entered && n.other == object) unannounced.push_back(n.self);
    n.self = n.other = nullptr;
  }
  if (object->isBody()) {
    auto* body = static_cast<PhysicsBody2D*>(object);
    for (size_t i = 0; i < impl_->joints.size(); ++i)
      if (PinJoint2D* j = impl_->joints[i]) j->unjoin(body);
  }
  return unannounced;
}

ParentFrame* PhysicsWorld::acquireFrame(Node2D* node) {
  std::unique_ptr<ParentFrame>& slot = impl_->frames[node];
  if (!slot) {
    slot = std::make_unique<ParentFrame>();
    slot->node = node;
    if (Node2D* up = node->parent2D()) slot->parent = acquireFrame(up);
    if (auto* object = dynamic_cast<CollisionObject2D*>(node)) object->setFramesOthers(true);
  }
  ++slot->users;
  return slot.get();
}

void PhysicsWorld::releaseFrame(ParentFrame* frame) {
  while (frame && --frame->users == 0) {
    ParentFrame* up = frame->parent;
    // Its users are the objects below it, which leave before the node does.
    if (auto* object = dynamic_cast<CollisionObject2D*>(frame->node)) object->setFramesOthers(false);
    impl_->frames.erase(frame->node);
    frame = up;
  }
}

void PhysicsWorld::forEachObject(const std::function<void(CollisionObject2D*)>& fn) {
  ++impl_->walking;
  for (size_t i = 0; i < impl_->bodies.size(); ++i)
    if (auto* b = impl_->bodies[i]) fn(b);
  for (size_t i = 0; i < impl_->areas.size(); ++i)
    if (auto* a = impl_->areas[i]) fn(a);
  --impl_->walking;
}

void PhysicsWorld::createPendingJoints() {
  jointsPending_ = false;
  for (size_t i = 0; i < impl_->joints.size(); ++i)
    if (PinJoint2D* j = impl_->joints[i]; j && j->isWaiting()) j->tryJoin();
  // tryJoin raises the flag again for joints that still wait.
}

void PhysicsWorld::step(double dt) {
  Impl& im = *impl_;
  if (!(dt > 0.0)) return;
  if (jointsPending_) createPendingJoints();

  ++im.walking;
  // Within these loops only the world moves nodes, so each ancestor is looked at once a loop.
  clock_.sweeping = true;
  ++clock_.stamp;
  // Most bodies only check that their node stayed put, so that loop is kept tight.
  for (size_t i = 0; i < im.bodies.size(); ++i)
    if (PhysicsBody2D* b = im.bodies[i]) b->pushTransformIfEdited();
  // Hooks are game code, which may move any node.
  clock_.sweeping = false;
  for (size_t i = 0; i < im.hooked.size(); ++i)
    if (PhysicsBody2D* b = im.hooked[i]) b->runPreStep(dt);
  clock_.sweeping = true;
  ++clock_.stamp;
  for (size_t i = 0; i < im.areas.size(); ++i)
    if (Area2D* a = im.areas[i]) a->follow();
  clock_.sweeping = false;

  if (im.watcher) im.watcher(true);
  im.world.Step(static_cast<float>(dt), VELOCITY_ITERATIONS, POSITION_ITERATIONS);
  ++steps_;
  if (im.watcher) im.watcher(false);

  clock_.sweeping = true;
  ++clock_.stamp;
  // Sleeping bodies keep their transform, so most of them stop at the first comparison.
  for (size_t i = 0; i < im.movers.size(); ++i) {
    PhysicsBody2D* b = im.movers[i];
    if (!b) continue;
    const b2Body* bb = b->b2body();
    if (b->nodeBehind(bb->GetPosition().x, bb->GetPosition().y, bb->GetAngle())) b->afterStep();
  }
  clock_.sweeping = false;
  deliverEvents();
  --im.walking;

  if (im.walking == 0 && im.holes) {
    compact(im.bodies);
    compact(im.movers);
    compact(im.hooked);
    compact(im.areas);
    compact(im.joints);
    im.holes = false;
  }
  if (im.walking == 0 && im.listsStale) {
    im.listsStale = false;
    bodyListsChanged();
  }
}

void PhysicsWorld::deliverEvents() {
  Impl& im = *impl_;
  // First every list takes the step's changes, so that each listener sees all of them.
  for (const Impl::Event& e : im.events) {
    if (!e.a || !e.b) continue;
    for (int side = 0; side < 2; ++side) {
      CollisionObject2D* self = side == 0 ? e.a : e.b;
      CollisionObject2D* other = side == 0 ? e.b : e.a;
      if (!e.begin) {
        if (self->touchEnded(other)) im.notices.push_back({false, self, other});
        continue;
      }
      if (!self->tracks(*other)) continue;
      ContactInfo info;
      info.body = other->isBody() ? static_cast<PhysicsBody2D*>(other) : nullptr;
      info.point = e.sensor ? (side == 0 ? e.positionB : e.positionA) : e.point;
      info.normal = side == 0 ? e.normal : -e.normal;
      info.normalSpeed = e.normalSpeed;
      info.relativeSpeed = e.relativeSpeed;
      info.impulse = e.impulse;
      if (self->touchBegan(other, info)) im.notices.push_back({true, self, other});
    }
  }
  im.events.clear();
  im.began.clear();

  // Then the announcements. Index loop and a fresh read each time: listeners may take
  // objects out of the world, which blanks the notices about them.
  for (size_t i = 0; i < im.notices.size(); ++i) {
    Impl::Notice n = im.notices[i];
    if (!n.self || !n.other) continue;
    // Spent before it runs: the object leaving during its own announcement was announced.
    im.notices[i].self = im.notices[i].other = nullptr;
    if (n.entered)
      n.self->emitEntered(n.other);
    else
      n.self->emitExited(n.other);
  }
  im.notices.clear();
}

std::vector<PhysicsBody2D*> PhysicsWorld::queryPoint(Vec2 point, uint32_t mask) const {
  struct Query final : b2QueryCallback {
    b2Vec2 p;
    uint32_t mask;
    std::vector<PhysicsBody2D*> found;
    bool ReportFixture(b2Fixture* f) override {
      const auto* slot = slotOf(f);
      if (!slot->owner->isBody() || (slot->layer & mask) == 0 || !f->TestPoint(p)) return true;
      auto* body = static_cast<PhysicsBody2D*>(slot->owner);
      if (std::find(found.begin(), found.end(), body) == found.end()) found.push_back(body);
      return true;
    }
  } q;
  q.p = toMetres(point);
  q.mask = mask;
  b2AABB box;
  box.lowerBound = q.p - b2Vec2(POINT_QUERY_HALF_SIZE, POINT_QUERY_HALF_SIZE);
  box.upperBound = q.p + b2Vec2(POINT_QUERY_HALF_SIZE, POINT_QUERY_HALF_SIZE);
  impl_->world.QueryAABB(&q, box);
  return q.found;
}

std::optional<RayHit> PhysicsWorld::raycast(Vec2 from, Vec2 to, uint32_t mask) const {
  struct Ray final : b2RayCastCallback {
    uint32_t mask;
    std::optional<RayHit> best;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
      const auto* slot = slotOf(f);
      // -1 skips the fixture and keeps the ray as it is.
      if (f->IsSensor() || !slot->owner->isBody() || (slot->layer & mask) == 0) return -1.0f;
      RayHit hit;
      hit.body = static_cast<PhysicsBody2D*>(slot->owner);
      hit.point = toPixels(point);
      hit.normal = {normal.x, normal.y};
      hit.fraction = fraction;
      best = hit;
      // Clip the ray here, so only nearer fixtures are reported from now on.
      return fraction;
    }
  } r;
  r.mask = mask;
  if ((to - from).lengthSquared() <= 0.0) return std::nullopt;
  impl_->world.RayCast(&r, toMetres(from), toMetres(to));
  return r.best;
}

uint64_t PhysicsWorld::stateHash() const {
  // FNV-1a over the bits of every body's state, in the order the bodies entered.
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i) {
      h ^= (bits >> (8 * i)) & 0xffu;
      h *= 1099511628211ull;
    }
  };
  for (const PhysicsBody2D* body : impl_->bodies) {
    if (!body) continue;
    const b2Body* b = body->b2body();
    mix(b->GetPosition().x);
    mix(b->GetPosition().y);
    mix(b->GetAngle());
    mix(b->GetLinearVelocity().x);
    mix(b->GetLinearVelocity().y);
    mix(b->GetAngularVelocity());
  }
  return h;
}

void PhysicsWorld::setStepWatcher(std::function<void(bool before)> watcher) { impl_->watcher = std::move(watcher); }

void PhysicsWorld::setBox2dTimers(bool on) { g_box2dTimers = on; }
bool PhysicsWorld::box2dTimers() { return g_box2dTimers; }

}  // namespace engine

// Box2D 2.4 has no switch for its step timers, so the engine defines the timer class itself.
// libbox2d reaches these members through its PLT, so the program's definitions are the ones it
// calls; with the timers on they read the clock as Box2D's own do (tests pin that the profile
// stays zero with them off).
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) { Reset(); }

void b2Timer::Reset() {
  if (!engine::g_box2dTimers) return;
  timeval t;
  gettimeofday(&t, nullptr);
  m_start_sec = static_cast<unsigned long long>(t.tv_sec);
  m_start_usec = static_cast<unsigned long long>(t.tv_usec);
}

float b2Timer::GetMilliseconds() const {
  if (!engine::g_box2dTimers) return 0.0f;
  timeval t;
  gettimeofday(&t, nullptr);
  const auto sec = static_cast<unsigned long long>(t.tv_sec);
  const auto usec = static_cast<unsigned long long>(t.tv_usec);
  return 1000.0f * static_cast<float>(sec - m_start_sec) + 0.001f * (static_cast<float>(usec) - static_cast<float>(m_start_usec));
}
