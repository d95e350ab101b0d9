// A node with a 2D transform, visibility, modulate and z-index: the base of everything drawn
// or simulated in the world and of screen-space layers' content.
#pragma once

#include <optional>
#include <span>

#include "engine/math.h"
#include "engine/node.h"

namespace engine {

class Canvas;

class Node2D : public Node {
 public:
  explicit Node2D(std::string name = "Node2D") : Node(std::move(name)) { isNode2D_ = true; }

  // Local transform relative to the nearest Node2D ancestor (pixels, radians clockwise).
  Vec2 position{};
  double rotation = 0.0;
  Vec2 scale{1.0, 1.0};

  // Hidden nodes and their subtrees are not drawn.
  bool visible = true;
  // Multiplied into this node's and its children's colours.
  Color modulate{};
  // Multiplied into this node's colour only.
  Color selfModulate{};
  // Draw order: higher draws later; relative to the parent unless zAsRelative is false.
  int zIndex = 0;
  bool zAsRelative = true;

  Transform2D transform() const { return {position, rotation, scale}; }
  void setTransform(const Transform2D& t) {
    position = t.origin;
    rotation = t.rotation;
    scale = t.scale;
  }
  // Transform from local to world coordinates through every Node2D ancestor.
  Transform2D globalTransform() const;
  void setGlobalTransform(const Transform2D& t);
  Vec2 globalPosition() const { return globalTransform().origin; }
  void setGlobalPosition(Vec2 p);
  double globalRotation() const { return globalTransform().rotation; }
  Vec2 toLocal(Vec2 global) const { return globalTransform().applyInverse(global); }
  Vec2 toGlobal(Vec2 local) const { return globalTransform().apply(local); }

  // Visible here and in every Node2D ancestor.
  bool isVisibleInTree() const;
  // z-index after adding the relative ancestors'.
  int effectiveZ() const;

  // Draws this node in its local coordinates; the canvas holds the global transform.
  virtual void draw(Canvas& /*canvas*/) {}
  // A local rectangle holding everything draw() paints, so the drawer can skip the node when it
  // lies off screen; none (the default) means always drawn.
  virtual std::optional<Rect> drawBounds() const { return std::nullopt; }
  // A convex outline (local units) that draw() fills in full with opaque pixels, so what is
  // drawn there before this node may be skipped; false (the default) when there is none. The
  // canvas holds this node's transform and modulate.
  virtual bool opaqueCover(Canvas& /*canvas*/, std::vector<Vec2>& /*outline*/) { return false; }
  // The box around points, grown by `pad` on every side; none for no points.
  static std::optional<Rect> boundsOf(std::span<const Vec2> points, double pad);

  // The nearest Node2D ancestor, or null.
  Node2D* parent2D() const;
};

}  // namespace engine
