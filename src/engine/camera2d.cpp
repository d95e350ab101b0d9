/*
 * Keeps track of the current camera of a tree and builds its world-to-screen transform. Cameras
 * find one another through a group they join on entering the tree.
 */
#include "engine/camera2d.h"

#include "engine/scene_tree.h"

namespace engine {

void Camera2D::enterTree() { addToGroup(GROUP); }

// A camera that comes back must be made current again.
void Camera2D::exitTree() { current_ = false; }

void Camera2D::makeCurrent() {
  if (SceneTree* t = tree()) {
    for (Node* n : t->nodesInGroup(GROUP))
      if (auto* cam = static_cast<Camera2D*>(n); cam != this) cam->current_ = false;
  }
  current_ = true;
}

Camera2D* Camera2D::currentOf(const SceneTree* tree) {
  if (!tree) return nullptr;
  for (Node* n : tree->nodesInGroup(GROUP)) {
    auto* cam = static_cast<Camera2D*>(n);
    if (cam->current_ && !cam->isQueuedForDeletion()) return cam;
  }
  return nullptr;
}

Vec2 Camera2D::viewCenter() const {
  Transform2D g = globalTransform();
  return g.origin + (rotating ? offset.rotated(g.rotation) : offset);
}

Affine Camera2D::viewTransform() const {
  Transform2D g = globalTransform();
  double zx = zoom.x > 0 ? zoom.x : 1.0, zy = zoom.y > 0 ? zoom.y : 1.0;
  // The rightmost factor applies first: centre to origin, turn back, zoom, then move to
  // mid-screen. Unrotated at zoom 2, a point 100 right of the centre lands 50 right of mid-screen.
  Affine view = Affine::translation(screenSize * 0.5) * Affine::scaling({1.0 / zx, 1.0 / zy});
  if (rotating) view = view * Affine::rotationBy(-g.rotation);
  return view * Affine::translation(-viewCenter());
}

}  // namespace engine
