/*
 * Works out a node's global transform, visibility and z-index by walking up its ancestors on each
 * call; no result is stored, so there is no cache to refresh after a field is written.
 */
#include "engine/node2d.h"

#include <algorithm>

namespace engine {

// Points (0, 0) and (4, 2) with pad 1 give the corner (-1, -1) and the size (6, 4).
std::optional<Rect> Node2D::boundsOf(std::span<const Vec2> points, double pad) {
  if (points.empty()) return std::nullopt;
  Vec2 lo = points[0], hi = points[0];
  for (Vec2 p : points) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return Rect{lo - Vec2{pad, pad}, hi - lo + Vec2{2 * pad, 2 * pad}};
}

Node2D* Node2D::parent2D() const {
  for (Node* p = parent(); p; p = p->parent())
    if (p->isNode2D()) return static_cast<Node2D*>(p);
  return nullptr;
}

Transform2D Node2D::globalTransform() const {
  Node2D* p = parent2D();
  return p ? p->globalTransform() * transform() : transform();
}

void Node2D::setGlobalTransform(const Transform2D& t) {
  Node2D* p = parent2D();
  if (!p) {
    setTransform(t);
    return;
  }
  Transform2D pg = p->globalTransform();
  // Solves parent * local = t for the local transform.
  Transform2D local = pg.inverse() * t;
  setTransform(local);
}

void Node2D::setGlobalPosition(Vec2 g) {
  Node2D* p = parent2D();
  position = p ? p->globalTransform().applyInverse(g) : g;
}

bool Node2D::isVisibleInTree() const {
  for (const Node* n = this; n; n = n->parent())
    if (n->isNode2D() && !static_cast<const Node2D*>(n)->visible) return false;
  return true;
}

// Own z 1 under an absolute parent of 2 gives 3, whatever lies above: the absolute ancestor is
// added, then the walk ends.
int Node2D::effectiveZ() const {
  int z = zIndex;
  if (!zAsRelative) return z;
  for (Node2D* p = parent2D(); p; p = p->parent2D()) {
    z += p->zIndex;
    if (!p->zAsRelative) break;
  }
  return z;
}

}  // namespace engine
