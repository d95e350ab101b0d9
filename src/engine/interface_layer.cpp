/*
 * Keeps the layer's pixel size and its controls in step with the window. Entering the tree takes
 * the tree's screen size; Resize events then go through setScreenSize, which stores the size, lays
 * out and signals in that order.
 */
#include "engine/interface_layer.h"

#include "engine/control.h"
#include "engine/gui_dispatcher.h"
#include "engine/scene_tree.h"

namespace engine {

void InterfaceLayer::setScreenSize(Vec2 pixels) {
  if (pixels.x <= 0 || pixels.y <= 0) return;
  if (pixels == screen_) return;
  screen_ = pixels;
  relayoutAll();
  screenResized.emit();
}

Affine InterfaceLayer::layerTransform() const {
  double s = unitScale();
  return Affine::translation(offset) * Affine::scaling({scale.x * s, scale.y * s});
}

void InterfaceLayer::relayoutAll() {
  auto walk = [](Node* n, auto& self) -> void {
    for (const auto& ch : n->children()) {
      // Stops at the first Control on each branch and skips nested layers.
      if (auto* c = dynamic_cast<Control*>(ch.get())) c->relayout();
      else if (!dynamic_cast<CanvasLayer*>(ch.get())) self(ch.get(), self);
    }
  };
  walk(this, walk);
}

void InterfaceLayer::enterTree() {
  SceneTree* t = tree();
  screen_ = t->screenSize();
  addToGroup(GROUP);
  GuiDispatcher::install(t);
}

void InterfaceLayer::exitTree() {
  SceneTree* t = tree();
  removeFromGroup(GROUP);
  // Checked after leaving the group, so the last layer out uninstalls the dispatcher.
  if (t && t->nodesInGroup(GROUP).empty()) GuiDispatcher::uninstall(t);
}

void InterfaceLayer::input(const InputEvent& event) {
  if (event.type == InputEvent::Type::Resize) setScreenSize(event.position);
}

}  // namespace engine
