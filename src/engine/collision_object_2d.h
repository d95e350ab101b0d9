// The base of everything that has collision shapes in the physics world, bodies and
// trigger areas: collision layer and mask, shapes, the Box2D body it owns while it is in
// the tree, and the objects it touches now.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/collision_shape.h"
#include "engine/contact_info.h"
#include "engine/node2d.h"
#include "engine/parent_frame.h"

class b2Body;
class b2Fixture;
struct b2BodyDef;

namespace engine {

class PhysicsWorld;

// Every layer bit set.
constexpr uint32_t ALL_LAYERS = 0xffffffffu;
// Layer and mask of a new object: the first layer only.
constexpr uint32_t DEFAULT_LAYER = 1u;

// Two objects (or two shapes, when a shape overrides its owner) meet when either one's
// layer shares a bit with the other's mask. Symmetric, so one side alone can ask for it.
constexpr bool layersMeet(uint32_t layerA, uint32_t maskA, uint32_t layerB, uint32_t maskB) {
  return (layerA & maskB) != 0 || (layerB & maskA) != 0;
}

class CollisionObject2D : public Node2D {
 public:
  enum class Kind { Body, Area };

  ~CollisionObject2D() override;

  // Body or area, for code that must tell them apart without a cast.
  Kind kind() const { return kind_; }
  bool isBody() const { return kind_ == Kind::Body; }
  bool isArea() const { return kind_ == Kind::Area; }

  // What this object is, one bit per layer (default DEFAULT_LAYER).
  uint32_t collisionLayer() const { return layer_; }
  void setCollisionLayer(uint32_t layer);
  // What this object meets, one bit per layer (default DEFAULT_LAYER).
  uint32_t collisionMask() const { return mask_; }
  void setCollisionMask(uint32_t mask);

  // Adds a shape in local px. Returns its index, or -1 when the shape is unusable (logged).
  // Works in and out of the tree; in the tree the fixtures are made at once.
  int addShape(const CollisionShape& shape);
  // Removes one shape; later shapes move down by one index. Touches end at the next step.
  void removeShape(size_t index);
  // Removes every shape.
  void clearShapes();
  // Shapes added and not removed (refused ones do not count).
  size_t shapeCount() const { return shapes_.size(); }
  // The shape as added (index below shapeCount()).
  const CollisionShape& shape(size_t index) const { return shapes_[index]->def; }

  // True while the object has its Box2D body (from entering the tree until leaving it).
  bool isInWorld() const { return body_ != nullptr; }
  // The world the object is in, or null outside the tree.
  PhysicsWorld* world() const { return world_; }

  // When the game moved the node (or, for areas, static and kinematic bodies, an ancestor)
  // since the world last looked, moves the Box2D body there now. The world calls it before
  // every step; joints call it before pinning bodies.
  void pushTransformIfEdited() {
    if (body_ && nodeMoved()) moveBodyToNode();
  }

  // Physics-layer interface below; game code has no use for it.

  // One object touched now, with the number of fixture pairs that touch and what the first
  // touch looked like.
  struct Touch {
    CollisionObject2D* other = nullptr;
    int count = 0;
    ContactInfo info;
  };
  // Per-shape data the Box2D fixtures point at.
  struct ShapeSlot {
    CollisionObject2D* owner = nullptr;
    CollisionShape def;
    uint32_t layer = DEFAULT_LAYER;
    uint32_t mask = DEFAULT_LAYER;
    std::vector<b2Fixture*> fixtures;
  };

  b2Body* b2body() const { return body_; }
  // Whether the world keeps a frame for this node, for collision objects below it: writing the
  // node from the body then tells the world that the frames must be looked at again.
  void setFramesOthers(bool on) { framesOthers_ = on; }
  // True from the moment the object starts leaving the world; no new events concern it.
  bool isLeaving() const { return leaving_; }
  const std::vector<Touch>& touches() const { return touches_; }
  // Whether this object keeps a list of its touches with `other` (and reports them).
  virtual bool tracks(const CollisionObject2D& other) const = 0;
  // Counts one more touching fixture pair; true when it is the first with `other`.
  bool touchBegan(CollisionObject2D* other, const ContactInfo& info);
  // Counts one touching pair less; true when it was the last with `other`.
  bool touchEnded(CollisionObject2D* other);
  // Forgets `other` whatever the count, silently; true when it was there.
  bool dropTouch(CollisionObject2D* other);
  // Announces the first / last touch with `other` through the object's signals.
  virtual void emitEntered(CollisionObject2D* other) = 0;
  virtual void emitExited(CollisionObject2D* other) = 0;

 protected:
  CollisionObject2D(std::string name, Kind kind);

  // The Box2D body is made here and destroyed here; game subclasses use enteredTree /
  // exitingTree instead, which run after the body exists and before it goes.
  void enterTree() final;
  void exitTree() final;
  virtual void enteredTree() {}
  virtual void exitingTree() {}

  // Fills type, damping and flags of the body about to be made.
  virtual void fillBodyDef(b2BodyDef& def) const = 0;
  // Runs after the body and its fixtures exist, and again whenever fixtures change.
  virtual void fixturesChanged() {}
  // Surface of the shapes' fixtures.
  virtual double shapeFriction() const { return 0.0; }
  virtual double shapeBounce() const { return 0.0; }
  // Whether fixtures have mass (bodies) or only detect (areas).
  virtual bool shapesAreSolid() const = 0;
  // Registration in the world's per-kind lists.
  virtual void joinWorld() = 0;
  virtual void leaveWorld() = 0;

  // Parent's global transform, through the Node2D ancestors (the identity at the top). Also
  // what ancestorsMoved() compares with from now on.
  const Transform2D& parentGlobal();
  // Moves the Box2D body to the node's current global transform.
  void moveBodyToNode();
  // Writes the Box2D body's transform into the node (local to its parent).
  void writeNodeFromBody();
  // Whether the node moved since the world last wrote or read it, or, when the object
  // follows its ancestors, one of them did.
  bool nodeMoved() {
    if (position != seenPosition_ || rotation != seenRotation_) return true;
    return followsAncestors_ && ancestorsMoved();
  }
  // Whether the parent's global transform changed since parentGlobal() was last asked.
  bool ancestorsMoved() {
    if (!frame_) return false;
    frame_->refresh(clock_->now());
    if (frame_->version == frameVersion_) return false;
    // Moved and moved back since: nothing to do.
    if (ParentFrame::sameBits(frame_->global, usedParent_)) {
      frameVersion_ = frame_->version;
      return false;
    }
    return true;
  }
  // Applies the current friction and bounce to every fixture (and their contacts).
  void refreshSurface();
  // Re-runs the contact filter for every fixture (after layer, mask or monitoring changes).
  void refilter();
  // Takes the touches Box2D has now into the list and announces the new ones.
  void seedTouches();
  // Empties the list, announcing each as ended.
  void forgetTouches();

  // Read before every step for every object, so kept next to the node's own transform.
 private:
  b2Body* body_ = nullptr;

 protected:
  // The node's transform as the world last wrote or read it.
  Vec2 seenPosition_{};
  double seenRotation_ = 0.0;
  // Whether ancestors' moves move the body (areas, static and kinematic bodies) or only
  // edits of its own node do (dynamic bodies, which keep their world place).
  bool followsAncestors_ = true;
  // The frame of the nearest Node2D ancestor, held while in the world (moving a node out of its
  // parent takes it out of the tree first); null at the top.
  ParentFrame* frame_ = nullptr;
  FrameClock* clock_ = nullptr;
  // The frame's version and global transform as parentGlobal() last gave them.
  uint64_t frameVersion_ = 0;
  Transform2D usedParent_{};
  bool framesOthers_ = false;

  std::vector<Touch> touches_;

 private:
  void createFixtures(ShapeSlot& slot);
  void destroyFixtures(ShapeSlot& slot);
  void leave();

  Kind kind_;
  uint32_t layer_ = DEFAULT_LAYER;
  uint32_t mask_ = DEFAULT_LAYER;
  std::vector<std::unique_ptr<ShapeSlot>> shapes_;
  PhysicsWorld* world_ = nullptr;
  bool leaving_ = false;
};

}  // namespace engine
