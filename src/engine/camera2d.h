// The 2D camera: the view of the world centres on it. It follows its parent like any node
// and, with `rotating`, turns the view with its global rotation.
#pragma once

#include "engine/affine.h"
#include "engine/node2d.h"

namespace engine {

class Camera2D : public Node2D {
 public:
  explicit Camera2D(std::string name = "Camera2D") : Node2D(std::move(name)) {}

  // World pixels shown per screen pixel: 2 shows twice as much of the world (things look half
  // as big). Values <= 0 count as 1.
  Vec2 zoom{1.0, 1.0};
  // Shift of the view centre in the camera's own frame, in world pixels.
  Vec2 offset{};
  // The view turns with the camera's global rotation (the world turns the other way on screen).
  bool rotating = true;

  // Makes this the camera the world is drawn with (the previous one stops being current).
  void makeCurrent();
  bool isCurrent() const { return current_; }
  // The current camera of a tree, or null (the world is then drawn with screen = world).
  static Camera2D* currentOf(const SceneTree* tree);

  // Screen size in pixels the view centres in; the renderer sets it every frame it draws.
  Vec2 screenSize{1024.0, 768.0};

  // World-to-screen-pixel transform of the view.
  Affine viewTransform() const;
  Vec2 worldToScreen(Vec2 world) const { return viewTransform().apply(world); }
  Vec2 screenToWorld(Vec2 screen) const { return viewTransform().inverse().apply(screen); }
  // The world point shown at the screen's centre.
  Vec2 viewCenter() const;

  void enterTree() override;
  void exitTree() override;

  // Group of every camera in the tree.
  static constexpr const char* GROUP = "__cameras";

 private:
  bool current_ = false;
};

}  // namespace engine
