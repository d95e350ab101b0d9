/*
 * Keeps a node and its Box2D body in step: it checks shapes, turns them into fixtures, converts
 * transforms both ways and counts touches per object. Shapes live in shapes_ whether or not there
 * is a body; enterTree() makes the body and its fixtures from them, and leave() tears them down.
 * The node's transform is in pixels relative to its parent, the body's in metres in world space,
 * so the two conversions go through parentGlobal(). seenPosition_ and seenRotation_ record the
 * last agreed node transform, which is how a later edit by the game is noticed.
 */
#include "engine/collision_object_2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/physics_body_2d.h"
#include "engine/physics_units.h"
#include "engine/physics_world.h"
#include "engine/scene_tree.h"

namespace engine {
namespace {

using physics::PIXELS_PER_METRE;
using physics::toMetres;
using physics::toPixels;

// Box2D welds points closer than its linear slop; shorter edges make no usable polygon.
const double MIN_EDGE_PX = b2_linearSlop * PIXELS_PER_METRE;
// Polygons thinner than this have no stable hull.
const double MIN_AREA_PX2 = 4.0 * MIN_EDGE_PX * MIN_EDGE_PX;

// NaN fails ordinary "too small" comparisons, so shapeProblem() runs this check before it compares
// sizes.
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Twice the signed area (positive when the points turn clockwise on screen).
double doubleArea(const std::vector<Vec2>& p) {
  // Shoelace sum: for (0,0), (1,0), (1,1) the cross products are 0, 1 and 0, so the result is 1
  // for an area of 0.5. With y pointing down, that order is clockwise.
  double a = 0.0;
  for (size_t i = 0; i < p.size(); ++i) a += p[i].cross(p[(i + 1) % p.size()]);
  return a;
}

// Empty when the shape can be made, else why not.
std::string shapeProblem(const CollisionShape& s) {
  switch (s.type) {
    case CollisionShape::Type::Box:
      if (!finite(s.size) || !finite(s.offset) || !std::isfinite(s.angle)) return "box with a non-finite value";
      if (s.size.x < MIN_EDGE_PX || s.size.y < MIN_EDGE_PX) return "box too small";
      return {};
    case CollisionShape::Type::Circle:
      if (!std::isfinite(s.radius) || !finite(s.offset)) return "circle with a non-finite value";
      if (s.radius < MIN_EDGE_PX) return "circle too small";
      return {};
    case CollisionShape::Type::Segment:
      if (!finite(s.a) || !finite(s.b)) return "segment with a non-finite value";
      if ((s.b - s.a).length() < MIN_EDGE_PX) return "segment too short";
      return {};
    case CollisionShape::Type::Polygon: {
      const auto& p = s.points;
      if (p.size() < 3) return "polygon with fewer than 3 points";
      for (auto v : p)
        if (!finite(v)) return "polygon with a non-finite point";
      double area = doubleArea(p);
      if (std::abs(area) * 0.5 < MIN_AREA_PX2) return "polygon without area";
      // The winding sign lets both point orders pass: each turn times sign must not be negative.
      // Collinear points give 0 and are accepted.
      double sign = area > 0.0 ? 1.0 : -1.0;
      for (size_t i = 0; i < p.size(); ++i) {
        Vec2 e0 = p[(i + 1) % p.size()] - p[i];
        Vec2 e1 = p[(i + 2) % p.size()] - p[(i + 1) % p.size()];
        if (e0.length() < MIN_EDGE_PX) return "polygon with coincident points";
        if (e0.cross(e1) * sign < 0.0) return "polygon not convex";
      }
      return {};
    }
  }
  return "unknown shape type";
}

// Convex polygons of any size as pieces Box2D takes (at most b2_maxPolygonVertices each):
// a fan from the first point, consecutive pieces sharing an edge.
std::vector<std::vector<Vec2>> polygonPieces(const std::vector<Vec2>& p) {
  // With 12 points and a limit of 8, step is 6: the first piece is p0 and p1..p7 (8 points), the
  // second p0 and p7..p11 (6 points). Both contain p7, so no gap opens between them.
  std::vector<std::vector<Vec2>> pieces;
  if (p.size() <= static_cast<size_t>(b2_maxPolygonVertices)) {
    pieces.push_back(p);
    return pieces;
  }
  const size_t step = b2_maxPolygonVertices - 2;
  for (size_t start = 1; start + 1 < p.size();) {
    size_t end = std::min(start + step, p.size() - 1);
    std::vector<Vec2> piece{p[0]};
    for (size_t i = start; i <= end; ++i) piece.push_back(p[i]);
    // A sliver, as collinear points next to p0 can give, is dropped; the next piece still starts
    // at its last point.
    if (std::abs(doubleArea(piece)) * 0.5 >= MIN_AREA_PX2) pieces.push_back(std::move(piece));
    start = end;
  }
  return pieces;
}

// Valid for fixtures made by createFixtures(), which stores the slot's address there. Slots are
// held by unique_ptr, so that address survives growth and erasure in shapes_.
CollisionObject2D::ShapeSlot* slotOf(b2Fixture* f) {
  return reinterpret_cast<CollisionObject2D::ShapeSlot*>(f->GetUserData().pointer);
}

}  // namespace

CollisionObject2D::CollisionObject2D(std::string name, Kind kind) : Node2D(std::move(name)), kind_(kind) {}

CollisionObject2D::~CollisionObject2D() {
  // Nodes leave the tree before they die, so the body is normally gone already.
  if (body_ && world_) {
    world_->box2d().DestroyBody(body_);
    world_->releaseFrame(frame_);
  }
}

// Shapes with their own layer keep it through value_or. The slots are updated before refilter(),
// so they already hold the new bits when pairs are looked at again.
void CollisionObject2D::setCollisionLayer(uint32_t layer) {
  layer_ = layer;
  for (auto& s : shapes_) s->layer = s->def.layer.value_or(layer_);
  refilter();
}

void CollisionObject2D::setCollisionMask(uint32_t mask) {
  mask_ = mask;
  for (auto& s : shapes_) s->mask = s->def.mask.value_or(mask_);
  refilter();
}

// A refused shape takes no index, so the indices of accepted shapes stay contiguous. Out of the
// tree the slot is just stored, and enterTree() makes its fixtures later.
int CollisionObject2D::addShape(const CollisionShape& shape) {
  std::string problem = shapeProblem(shape);
  if (!problem.empty()) {
    log::warning("Physics: " + name() + ": " + problem + ", shape skipped");
    return -1;
  }
  auto slot = std::make_unique<ShapeSlot>();
  slot->owner = this;
  slot->def = shape;
  slot->layer = shape.layer.value_or(layer_);
  slot->mask = shape.mask.value_or(mask_);
  shapes_.push_back(std::move(slot));
  if (body_) {
    createFixtures(*shapes_.back());
    fixturesChanged();
  }
  return static_cast<int>(shapes_.size() - 1);
}

// An index past the end is ignored. The fixtures go before the slot is erased, because their user
// data points into it.
void CollisionObject2D::removeShape(size_t index) {
  if (index >= shapes_.size()) return;
  destroyFixtures(*shapes_[index]);
  shapes_.erase(shapes_.begin() + static_cast<std::ptrdiff_t>(index));
  if (body_) fixturesChanged();
}

void CollisionObject2D::clearShapes() {
  for (auto& s : shapes_) destroyFixtures(*s);
  shapes_.clear();
  if (body_) fixturesChanged();
}

void CollisionObject2D::createFixtures(ShapeSlot& slot) {
  const CollisionShape& s = slot.def;
  b2FixtureDef fd;
  bool sensor = s.sensor || !shapesAreSolid();
  fd.isSensor = sensor;
  // Unit density: the body rescales to its total mass, so only the shapes' areas matter.
  fd.density = sensor ? 0.0f : 1.0f;
  fd.friction = static_cast<float>(shapeFriction());
  fd.restitution = static_cast<float>(shapeBounce());
  fd.userData.pointer = reinterpret_cast<uintptr_t>(&slot);
  // CreateFixture() clones the shape, so the local shape objects below may go out of scope. One
  // slot can collect several fixtures, as a split polygon does.
  auto make = [&](const b2Shape& shape) {
    fd.shape = &shape;
    slot.fixtures.push_back(body_->CreateFixture(&fd));
  };
  switch (s.type) {
    case CollisionShape::Type::Box: {
      b2PolygonShape box;
      // SetAsBox() takes half extents: a box 40 px wide passes 20 px, converted to metres.
      box.SetAsBox(toMetres(s.size.x * 0.5), toMetres(s.size.y * 0.5), toMetres(s.offset),
                   static_cast<float>(s.angle));
      make(box);
      break;
    }
    case CollisionShape::Type::Circle: {
      b2CircleShape circle;
      circle.m_radius = toMetres(s.radius);
      circle.m_p = toMetres(s.offset);
      make(circle);
      break;
    }
    case CollisionShape::Type::Segment: {
      b2EdgeShape edge;
      edge.SetTwoSided(toMetres(s.a), toMetres(s.b));
      make(edge);
      break;
    }
    case CollisionShape::Type::Polygon: {
      for (const auto& piece : polygonPieces(s.points)) {
        b2Vec2 v[b2_maxPolygonVertices];
        for (size_t i = 0; i < piece.size(); ++i) v[i] = toMetres(piece[i]);
        b2PolygonShape poly;
        poly.Set(v, static_cast<int32>(piece.size()));
        make(poly);
      }
      break;
    }
  }
}

// Without a body there is nothing to destroy in Box2D, and the list is simply cleared.
void CollisionObject2D::destroyFixtures(ShapeSlot& slot) {
  if (body_)
    for (b2Fixture* f : slot.fixtures) body_->DestroyFixture(f);
  slot.fixtures.clear();
}

// Refilter() marks existing contacts for a new filter check and touches the broad-phase proxies,
// so newly allowed pairs can appear as well. The effect comes with a later world step, not inside
// this call.
void CollisionObject2D::refilter() {
  if (!body_) return;
  for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

void CollisionObject2D::refreshSurface() {
  if (!body_) return;
  auto friction = static_cast<float>(shapeFriction());
  auto bounce = static_cast<float>(shapeBounce());
  for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
    f->SetFriction(friction);
    f->SetRestitution(bounce);
  }
  // A contact keeps the friction and restitution mixed when it was created, so objects already
  // touching would go on with the old surface without this reset.
  for (b2ContactEdge* ce = body_->GetContactList(); ce; ce = ce->next) {
    ce->contact->ResetFriction();
    ce->contact->ResetRestitution();
  }
}

// Asking also records the frame's version and transform, so ancestorsMoved() reports nothing until
// the parent changes again. The reference points into the frame, so it must not outlive the hold
// on frame_.
const Transform2D& CollisionObject2D::parentGlobal() {
  static const Transform2D IDENTITY{};
  if (!frame_) return IDENTITY;
  frame_->refresh(clock_->now());
  frameVersion_ = frame_->version;
  usedParent_ = frame_->global;
  return frame_->global;
}

// Applies the parent's scale, then rotation, then origin. With scale 2, a quarter turn and origin
// (100,0), position (10,0) becomes (20,0), then (0,20), then (100,20). The seen values are updated
// last, so the same edit is not pushed twice. Needs a body.
void CollisionObject2D::moveBodyToNode() {
  Vec2 p = position;
  double angle = rotation;
  if (frame_) {
    const Transform2D& pg = parentGlobal();
    const double c = frame_->cos, s = frame_->sin;
    Vec2 q{p.x * pg.scale.x, p.y * pg.scale.y};
    p = Vec2{q.x * c - q.y * s, q.x * s + q.y * c} + pg.origin;
    angle += pg.rotation;
  }
  body_->SetTransform(toMetres(p), static_cast<float>(angle));
  seenPosition_ = position;
  seenRotation_ = rotation;
}

// Undoes moveBodyToNode() in reverse order: (100,20) less the origin (100,0) is (0,20), turned
// back (20,0), divided by scale 2 gives (10,0). An axis with zero scale cannot be inverted and
// gets 0.
void CollisionObject2D::writeNodeFromBody() {
  Vec2 p = toPixels(body_->GetPosition());
  double angle = body_->GetAngle();
  if (!frame_) {
    position = p;
    rotation = angle;
  } else {
    const Transform2D& pg = parentGlobal();
    const double c = frame_->cos, s = frame_->sin;
    Vec2 d = p - pg.origin;
    Vec2 q{d.x * c + d.y * s, -d.x * s + d.y * c};
    position = {pg.scale.x != 0.0 ? q.x / pg.scale.x : 0.0, pg.scale.y != 0.0 ? q.y / pg.scale.y : 0.0};
    rotation = angle - pg.rotation;
  }
  // Recording what was just written keeps nodeMoved() from taking the simulation's own movement
  // for an edit by the game.
  seenPosition_ = position;
  seenRotation_ = rotation;
  if (framesOthers_) clock_->nodeMoved();
}

// Two objects can touch through several fixture pairs, so only the first pair returns true and its
// info is kept. With two pairs the count goes to 2, and touchEnded() returns true at the second
// end.
bool CollisionObject2D::touchBegan(CollisionObject2D* other, const ContactInfo& info) {
  for (auto& t : touches_)
    if (t.other == other) {
      ++t.count;
      return false;
    }
  touches_.push_back({other, 1, info});
  return true;
}

// An object not in the list, for instance after dropTouch(), gives false, so a late end is not
// reported.
bool CollisionObject2D::touchEnded(CollisionObject2D* other) {
  for (size_t i = 0; i < touches_.size(); ++i)
    if (touches_[i].other == other) {
      if (--touches_[i].count > 0) return false;
      touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  return false;
}

bool CollisionObject2D::dropTouch(CollisionObject2D* other) {
  for (size_t i = 0; i < touches_.size(); ++i)
    if (touches_[i].other == other) {
      touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  return false;
}

// Expects an empty list, since pairs already counted would be counted again. Signals wait until
// the contact walk is over, because a handler may change the world or delete nodes; the weak
// references skip those that are gone.
void CollisionObject2D::seedTouches() {
  if (!body_) return;
  std::vector<Weak<Node>> added;
  for (b2ContactEdge* ce = body_->GetContactList(); ce; ce = ce->next) {
    b2Contact* c = ce->contact;
    // Box2D also lists contacts whose bounding boxes overlap while the shapes themselves do not
    // touch.
    if (!c->IsTouching()) continue;
    b2Fixture* mine = c->GetFixtureA()->GetBody() == body_ ? c->GetFixtureA() : c->GetFixtureB();
    b2Fixture* theirs = mine == c->GetFixtureA() ? c->GetFixtureB() : c->GetFixtureA();
    CollisionObject2D* other = slotOf(theirs)->owner;
    if (other->isLeaving() || !tracks(*other)) continue;
    ContactInfo info;
    info.point = toPixels(other->body_->GetPosition());
    if (other->isBody()) info.body = static_cast<PhysicsBody2D*>(other);
    if (touchBegan(other, info)) added.emplace_back(other);
  }
  for (auto& w : added)
    if (auto* n = w.get()) emitEntered(static_cast<CollisionObject2D*>(n));
}

// The list is emptied before the first signal, so handlers already see no touches.
void CollisionObject2D::forgetTouches() {
  std::vector<Weak<Node>> gone;
  for (auto& t : touches_) gone.emplace_back(t.other);
  touches_.clear();
  for (auto& w : gone)
    if (auto* n = w.get()) emitExited(static_cast<CollisionObject2D*>(n));
}

void CollisionObject2D::enterTree() {
  PhysicsWorld& world = tree()->physics();
  // Box2D cannot create bodies while it is stepping. body_ and world_ stay null here, so
  // exitTree() later skips leave(), though the enteredTree() and exitingTree() hooks still run.
  if (world.box2d().IsLocked()) {
    log::warning("Physics: " + name() + " entered the tree during a physics step; it has no body");
    enteredTree();
    return;
  }
  world_ = &world;
  clock_ = &world.frameClock();
  Node2D* up = parent2D();
  frame_ = up ? world.acquireFrame(up) : nullptr;
  frameVersion_ = 0;

  b2BodyDef def;
  fillBodyDef(def);
  // parentGlobal() also replaces the zero version set above, so the ancestors do not count as
  // moved right after entry.
  Transform2D g = frame_ ? parentGlobal() * transform() : transform();
  def.position = toMetres(g.origin);
  def.angle = static_cast<float>(g.rotation);
  seenPosition_ = position;
  seenRotation_ = rotation;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  body_ = world.box2d().CreateBody(&def);
  for (auto& s : shapes_) createFixtures(*s);
  fixturesChanged();
  // The object joins the world's lists once its body and fixtures exist, and the subclass hook
  // runs last, when all of that is usable.
  joinWorld();
  enteredTree();
}

void CollisionObject2D::exitTree() {
  exitingTree();
  if (body_) leave();
  world_ = nullptr;
}

// Needs body_ and world_. leaving_ is set first so that seedTouches() on other objects passes this
// one over, and it stays set through DestroyBody(), which can report ended contacts to the world's
// listener.
void CollisionObject2D::leave() {
  leaving_ = true;
  leaveWorld();
  std::vector<CollisionObject2D*> unannounced = world_->objectLeaving(this);

  // Whoever keeps this object in its touch list hears that it left, once it is gone from
  // the world; the objects are still alive while we announce. Those that were never told
  // it entered are not told it left.
  std::vector<std::pair<CollisionObject2D*, Weak<Node>>> watchers;
  // dropTouch() runs for every other object, even those that will not be told, so no touch list
  // keeps a pointer to this one.
  world_->forEachObject([&](CollisionObject2D* o) {
    if (o == this || !o->dropTouch(this)) return;
    if (std::find(unannounced.begin(), unannounced.end(), o) == unannounced.end())
      watchers.emplace_back(o, Weak<Node>(o));
  });
  touches_.clear();

  // DestroyBody() frees the fixtures too, so the lists are only emptied; the slots stay, ready for
  // the next enterTree().
  for (auto& s : shapes_) s->fixtures.clear();
  world_->box2d().DestroyBody(body_);
  body_ = nullptr;
  world_->releaseFrame(frame_);
  frame_ = nullptr;
  leaving_ = false;

  if (world_->isShutDown()) return;
  // An earlier handler may have deleted a watcher or taken it out of the world, so each is checked
  // again just before its signal. The weak reference is tested before o is used.
  for (auto& [o, w] : watchers)
    if (w.get() && o->isInWorld()) o->emitExited(this);
}

}  // namespace engine
