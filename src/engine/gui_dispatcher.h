// Routes pointer input to the interface, after the nodes' raw-input hook: first touch buttons
// (any finger; the left mouse button acts as finger 0), then the topmost visible control under
// the pointer (reverse draw order) by the mouse-filter rules. Finger 0 also acts as the left
// mouse button for controls. Events marked `emulated` are skipped: the dispatcher derives its
// own from the original, so nothing fires twice. One dispatcher per tree, installed by the
// first interface layer that enters it.
#pragma once

#include <map>

#include "engine/input_event.h"
#include "engine/weak.h"

namespace engine {

class Control;
class InterfaceLayer;
class SceneTree;
class TouchButton;

class GuiDispatcher {
 public:
  // Pointer id of the mouse in captures; fingers use their own index.
  static constexpr int MOUSE_POINTER = -1;

  // Installs the dispatcher as the tree's interface input handler (once per tree).
  static void install(SceneTree* tree);
  static void uninstall(SceneTree* tree);
  // The tree's dispatcher, or null.
  static GuiDispatcher* of(const SceneTree* tree);

  explicit GuiDispatcher(SceneTree* tree) : tree_(tree) {}
  // Runs both stages for one event; sets event.handled when something consumed it.
  void dispatch(const InputEvent& event);
  // The control under the mouse, if any.
  Control* hovered() const { return hovered_.get(); }

 private:
  bool touchButtonStage(const InputEvent& e);
  bool controlStage(const InputEvent& e);
  // Topmost control that takes the pointer at this screen position; null when none.
  Control* controlAt(Vec2 screen) const;
  // Delivers up the parent chain from `target` by the mouse-filter rules; returns the control
  // that consumed the event, or null.
  Control* deliver(Control* target, const InputEvent& e) const;
  void setHovered(Control* c);

  SceneTree* tree_;
  std::map<int, Weak<Control>> captures_;
  Weak<Control> hovered_;
  bool mouseLeftDown_ = false;
};

}  // namespace engine
