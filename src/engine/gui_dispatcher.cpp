/*
 * Offers each pointer event to the touch buttons and, if none consumes it, to the controls. Both
 * stages collect their candidates afresh from the visible layers, so nothing about draw order is
 * cached between events. For controls, controlAt() finds the one hit and deliver() passes the
 * event up its parents. What lasts between events is the hovered control, the left button state
 * and captures_, which ties a pointer to the control that consumed its press.
 */
#include "engine/gui_dispatcher.h"

#include <algorithm>
#include <memory>

#include "engine/control.h"
#include "engine/interface_layer.h"
#include "engine/scene_tree.h"
#include "engine/touch_button.h"

namespace engine {
namespace {
constexpr int LEFT_BUTTON = 1;

// Holds weak pointers only: the handler given to the tree owns the dispatcher, so an entry expires
// once that handler is gone.
std::map<const SceneTree*, std::weak_ptr<GuiDispatcher>>& registry() {
  static std::map<const SceneTree*, std::weak_ptr<GuiDispatcher>> r;
  return r;
}

// Visible interface layers, topmost first.
std::vector<InterfaceLayer*> layersTopFirst(SceneTree* tree) {
  std::vector<InterfaceLayer*> out;
  for (Node* n : tree->nodesInGroup(InterfaceLayer::GROUP)) {
    auto* l = static_cast<InterfaceLayer*>(n);
    if (l->visible && !l->isQueuedForDeletion()) out.push_back(l);
  }
  // Sorting ascending and then reversing also flips ties: A and B, both on layer 1 and in that
  // order in the group, come out as B, A. The later one counts as on top.
  std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->layer < b->layer; });
  std::reverse(out.begin(), out.end());
  return out;
}

struct Entry {
  Control* control;
  int z;
};

// Controls of a layer that can take input, in draw order.
void collectControls(Node* n, int z, std::vector<Entry>& out) {
  for (const auto& ch : n->children()) {
    Node* c = ch.get();
    // A nested canvas layer is skipped with its whole subtree, since its contents don't belong to
    // this layer's coordinates.
    if (c->isQueuedForDeletion() || dynamic_cast<CanvasLayer*>(c)) continue;
    if (auto* n2 = dynamic_cast<Node2D*>(c)) {
      // Hiding a node removes its descendants too, because the walk doesn't go below it.
      if (!n2->visible) continue;
      // Under a parent at z 2, a child with zIndex 1 lands at 3 when relative and at 1 when not.
      // Nodes that aren't Node2D pass their parent's z on unchanged.
      int cz = n2->zAsRelative ? z + n2->zIndex : n2->zIndex;
      if (auto* ctl = dynamic_cast<Control*>(c)) out.push_back({ctl, cz});
      collectControls(c, cz, out);
    } else {
      collectControls(c, z, out);
    }
  }
}

// Undoes the layer's transform so that hit tests and delivered positions share the control's layer
// coordinates; without a layer, screen coordinates are used as they are.
Vec2 toLayer(const Control* c, Vec2 screen) {
  auto* layer = c->canvasLayer();
  return layer ? layer->layerTransform().inverse().apply(screen) : screen;
}

bool takesInput(const Control* c) {
  if (!c || c->isQueuedForDeletion() || !c->isInsideTree() || !c->canProcess() || !c->isVisibleInTree()) return false;
  const CanvasLayer* layer = c->canvasLayer();
  return !layer || layer->visible;
}
}  // namespace

void GuiDispatcher::install(SceneTree* tree) {
  if (!tree) return;
  auto& reg = registry();
  // An expired entry doesn't count as installed and is replaced below.
  if (auto it = reg.find(tree); it != reg.end() && !it->second.expired()) return;
  auto d = std::make_shared<GuiDispatcher>(tree);
  reg[tree] = d;
  // The captured shared pointer is what keeps the dispatcher alive.
  tree->setGuiInputHandler([d](const InputEvent& e) { d->dispatch(e); });
}

void GuiDispatcher::uninstall(SceneTree* tree) {
  if (!tree) return;
  registry().erase(tree);
  tree->setGuiInputHandler(nullptr);
}

// The shared pointer taken here ends with the call, so the result is valid only as long as the
// tree keeps its handler.
GuiDispatcher* GuiDispatcher::of(const SceneTree* tree) {
  auto& reg = registry();
  auto it = reg.find(tree);
  if (it == reg.end()) return nullptr;
  auto d = it->second.lock();
  return d.get();
}

void GuiDispatcher::dispatch(const InputEvent& e) {
  if (!e.isPointer()) return;
  // Must be set before the stages run, because touchButtonStage() reads it to tell a drag from
  // plain mouse movement.
  if (e.type == InputEvent::Type::MouseButton && e.button == LEFT_BUTTON && !e.emulated) mouseLeftDown_ = e.pressed;
  // A consumed touch button event stops here, so hover and captures stay as they were.
  if (touchButtonStage(e) || controlStage(e)) e.handled = true;
}

bool GuiDispatcher::touchButtonStage(const InputEvent& e) {
  if (e.emulated) return false;
  InputEvent t = e;
  if (e.type == InputEvent::Type::MouseButton) {
    if (e.button != LEFT_BUTTON) return false;
    t.type = InputEvent::Type::TouchPress;
    t.index = 0;
  } else if (e.type == InputEvent::Type::MouseMotion) {
    if (!mouseLeftDown_) return false;
    t.type = InputEvent::Type::TouchDrag;
    t.index = 0;
  } else if (e.type != InputEvent::Type::TouchPress && e.type != InputEvent::Type::TouchDrag) {
    return false;
  }
  std::vector<TouchButton*> buttons;
  for (InterfaceLayer* layer : layersTopFirst(tree_)) {
    std::vector<Entry> entries;
    collectControls(layer, 0, entries);
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.z < b.z; });
    // Walking the ascending order backwards puts the highest z first and, at equal z, the control
    // drawn last.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
      if (auto* tb = dynamic_cast<TouchButton*>(it->control); tb && takesInput(tb)) buttons.push_back(tb);
  }
  // Buttons held by a finger that has gone hidden or away still hear its release.
  for (Node* n : tree_->nodesInGroup(TouchButton::GROUP)) {
    auto* tb = static_cast<TouchButton*>(n);
    if (tb->isPressed() && std::find(buttons.begin(), buttons.end(), tb) == buttons.end()) buttons.push_back(tb);
  }
  bool consumed = false;
  if (t.type == InputEvent::Type::TouchPress && t.pressed) {
    for (TouchButton* tb : buttons) {
      // A button already held is passed over, so a second finger can press a free button lying
      // beneath it.
      if (tb->isPressed() || !takesInput(tb) || !tb->hasPoint(toLayer(tb, t.position))) continue;
      tb->fingerDown(t.index);
      return true;  // the press goes to nothing else
    }
    return false;
  }
  // No early return here: one finger can hold several buttons. If it slides from a button without
  // passbyPress onto one with it, both are held, and the release has to lift both.
  for (TouchButton* tb : buttons) {
    if (t.type == InputEvent::Type::TouchPress) {
      if (tb->finger() == t.index && tb->isPressed()) {
        tb->fingerUp();
        consumed = true;
      }
    } else if (tb->isPressed() && tb->finger() == t.index) {
      // Without passbyPress a button stays down until the finger lifts, however far it strays; the
      // drag is consumed in both cases.
      if (tb->passbyPress && !tb->hasPoint(toLayer(tb, t.position))) tb->fingerUp();
      consumed = true;
    } else if (!tb->isPressed() && tb->passbyPress && takesInput(tb) && tb->hasPoint(toLayer(tb, t.position))) {
      tb->fingerDown(t.index);
      consumed = true;
    }
  }
  return consumed;
}

Control* GuiDispatcher::controlAt(Vec2 screen) const {
  for (InterfaceLayer* layer : layersTopFirst(tree_)) {
    std::vector<Entry> entries;
    collectControls(layer, 0, entries);
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.z < b.z; });
    Vec2 p = layer->layerTransform().inverse().apply(screen);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      Control* c = it->control;
      // An ignoring control is transparent to the search, which goes on to whatever lies beneath
      // it.
      if (c->mouseFilter == MouseFilter::Ignore || !c->canProcess()) continue;
      if (c->hasPoint(p)) return c;
    }
  }
  return nullptr;
}

Control* GuiDispatcher::deliver(Control* target, const InputEvent& e) const {
  for (Control* c = target; c; c = c->parentControl()) {
    if (c->mouseFilter == MouseFilter::Ignore || !takesInput(c)) continue;
    // Each receiver gets its own copy with its own position and a cleared flag, so handled tells
    // what this control did.
    InputEvent local = e;
    local.handled = false;
    local.position = toLayer(c, e.position);
    c->guiInput(local);
    // A Stop control ends the climb even if it left the event unhandled, and still counts as the
    // consumer. Otherwise the event goes on to the parent until some control handles it.
    if (local.handled || c->mouseFilter == MouseFilter::Stop) return c;
  }
  return nullptr;
}

void GuiDispatcher::setHovered(Control* c) {
  Control* old = hovered_.get();
  if (old == c) return;
  // Stored before the callbacks, so hovered() already names the new control while the old one
  // hears its exit.
  hovered_ = Weak<Control>(c);
  if (old) {
    old->hovered_ = false;
    old->mouseExited();
  }
  if (c) {
    c->hovered_ = true;
    c->mouseEntered();
  }
}

bool GuiDispatcher::controlStage(const InputEvent& e) {
  if (e.emulated) return false;
  InputEvent m = e;
  // Finger 0 keeps this id as well, sharing one capture with the mouse; other fingers capture
  // under their own index.
  int pointer = MOUSE_POINTER;
  bool fromTouch = false;
  if (e.type == InputEvent::Type::TouchPress || e.type == InputEvent::Type::TouchDrag) {
    if (e.index == 0) {
      // Finger 0 is the mouse for controls.
      m.type = e.type == InputEvent::Type::TouchPress ? InputEvent::Type::MouseButton : InputEvent::Type::MouseMotion;
      m.button = LEFT_BUTTON;
      m.emulated = true;
      fromTouch = true;
    } else {
      pointer = e.index;
    }
  }
  bool isPress = (m.type == InputEvent::Type::MouseButton || m.type == InputEvent::Type::TouchPress) && m.pressed;
  bool isRelease = (m.type == InputEvent::Type::MouseButton || m.type == InputEvent::Type::TouchPress) && !m.pressed;
  bool isMotion = m.type == InputEvent::Type::MouseMotion || m.type == InputEvent::Type::TouchDrag;

  Control* under = controlAt(e.position);
  // Other fingers never move the hover, as their drags keep the type TouchDrag.
  if (m.type == InputEvent::Type::MouseMotion) setHovered(under);

  Control* target = under;
  auto cap = captures_.find(pointer);
  if ((isRelease || isMotion) && cap != captures_.end()) {
    // The captured control keeps getting the event after the pointer has left it. If it can no
    // longer take input, the control under the pointer is used instead.
    if (Control* held = cap->second.get(); held && takesInput(held)) target = held;
    if (isRelease) captures_.erase(pointer);
  }
  Control* consumer = target ? deliver(target, m) : nullptr;
  // Captures the consumer, which may be a parent of the control that was hit, so later motion
  // starts from there.
  if (isPress && consumer) captures_[pointer] = Weak<Control>(consumer);
  // A lifted finger leaves nothing hovered.
  if (fromTouch && isRelease) setHovered(nullptr);
  return consumer != nullptr;
}

}  // namespace engine
