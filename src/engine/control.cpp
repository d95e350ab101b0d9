/*
 * Works out each control's rectangle from anchors, which are fractions of the parent's size, plus
 * pixel offsets. Setters change these values and call relayout(), which climbs while the parent
 * control is a Container and then calls applyRect() on the control it reached. applyRect() stores
 * position and size, and layoutChildren() passes the new size down, so one change settles the
 * subtree. A deferred control holds this back until the deferral ends.
 */
#include "engine/control.h"

#include <algorithm>

#include "engine/canvas_layer.h"
#include "engine/container.h"
#include "engine/interface_layer.h"
#include "engine/interface_units.h"
#include "engine/scene_tree.h"

namespace engine {

Control::Control(std::string name) : Node2D(std::move(name)) {}

void Control::setAnchors(double left, double top, double right, double bottom) {
  anchor_[0] = left;
  anchor_[1] = top;
  anchor_[2] = right;
  anchor_[3] = bottom;
  relayout();
}

void Control::setOffsets(double left, double top, double right, double bottom) {
  offset_[0] = left;
  offset_[1] = top;
  offset_[2] = right;
  offset_[3] = bottom;
  relayout();
}

void Control::setAnchorsPreset(AnchorPreset preset) {
  Vec2 s = size_;
  double l = 0, t = 0, r = 0, b = 0;
  switch (preset) {
    case AnchorPreset::TopLeft: l = t = r = b = 0; break;
    case AnchorPreset::TopRight: l = r = 1; t = b = 0; break;
    case AnchorPreset::BottomLeft: l = r = 0; t = b = 1; break;
    case AnchorPreset::BottomRight: l = r = t = b = 1; break;
    case AnchorPreset::CenterLeft: l = r = 0; t = b = 0.5; break;
    case AnchorPreset::CenterTop: l = r = 0.5; t = b = 0; break;
    case AnchorPreset::CenterRight: l = r = 1; t = b = 0.5; break;
    case AnchorPreset::CenterBottom: l = r = 0.5; t = b = 1; break;
    case AnchorPreset::Center: l = r = t = b = 0.5; break;
    case AnchorPreset::LeftWide: l = r = 0; t = 0; b = 1; break;
    case AnchorPreset::TopWide: l = 0; r = 1; t = b = 0; break;
    case AnchorPreset::RightWide: l = r = 1; t = 0; b = 1; break;
    case AnchorPreset::BottomWide: l = 0; r = 1; t = b = 1; break;
    case AnchorPreset::FullRect: l = t = 0; r = b = 1; break;
  }
  // On an axis pinned at one point, the offsets place the control around that point keeping
  // its size; on a stretched axis the edges sit on the anchors.
  auto axis = [](double a0, double a1, double extent, double& o0, double& o1) {
    // A control 200 px wide pinned at 0.5 gets offsets -100 and 100, so it is centred on the
    // anchor; pinned at 1 it gets -200 and 0, ending at the parent's edge.
    if (a0 != a1) {
      o0 = o1 = 0;
    } else {
      o0 = -extent * a0;
      o1 = o0 + extent;
    }
  };
  anchor_[0] = l;
  anchor_[1] = t;
  anchor_[2] = r;
  anchor_[3] = b;
  axis(l, r, s.x, offset_[0], offset_[2]);
  axis(t, b, s.y, offset_[1], offset_[3]);
  relayout();
}

// Moves all four offsets and leaves the anchors alone. In a parent 800 wide with anchors 0 and 1
// and offsets 10 and -10, the width is 780; moving to x = 50 gives offsets 50 and 30, so the width
// is still 780.
void Control::setPosition(Vec2 p) {
  Vec2 ps = parentSize();
  double w = offset_[2] - offset_[0] + (anchor_[2] - anchor_[0]) * ps.x;
  double h = offset_[3] - offset_[1] + (anchor_[3] - anchor_[1]) * ps.y;
  offset_[0] = p.x - anchor_[0] * ps.x;
  offset_[1] = p.y - anchor_[1] * ps.y;
  offset_[2] = offset_[0] + anchor_[0] * ps.x + w - anchor_[2] * ps.x;
  offset_[3] = offset_[1] + anchor_[1] * ps.y + h - anchor_[3] * ps.y;
  relayout();
}

// Keeps the left and top edges and moves the other two. anchoredRect() still raises a size below
// the minimum.
void Control::setSize(Vec2 s) {
  Vec2 ps = parentSize();
  double left = anchor_[0] * ps.x + offset_[0], top = anchor_[1] * ps.y + offset_[1];
  offset_[2] = left + s.x - anchor_[2] * ps.x;
  offset_[3] = top + s.y - anchor_[3] * ps.y;
  relayout();
}

// With all anchors at 0 the offsets are plain parent coordinates, so later changes of the parent's
// size no longer affect this rectangle.
void Control::setRect(const Rect& r) {
  for (double& a : anchor_) a = 0;
  offset_[0] = r.position.x;
  offset_[1] = r.position.y;
  offset_[2] = r.position.x + r.size.x;
  offset_[3] = r.position.y + r.size.y;
  relayout();
}

// Each ancestor's transform is multiplied on the left, so the nearest applies first. The walk
// stops at the layer, whose own offset and scale are therefore not included.
Affine Control::layerTransform() const {
  Affine a = Affine::from(transform());
  for (Node* p = parent(); p; p = p->parent()) {
    if (dynamic_cast<CanvasLayer*>(p)) break;
    if (auto* n2 = dynamic_cast<Node2D*>(p)) a = Affine::from(n2->transform()) * a;
  }
  return a;
}

Rect Control::globalRect() const {
  Affine a = layerTransform();
  Vec2 p0 = a.apply({0, 0}), p1 = a.apply(size_);
  return {{std::min(p0.x, p1.x), std::min(p0.y, p1.y)}, {std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)}};
}

bool Control::hasPoint(Vec2 layerPoint) const {
  Vec2 local = layerTransform().inverse().apply(layerPoint);
  // The right and bottom edges are outside, so two controls side by side do not both claim the
  // shared edge.
  return local.x >= 0 && local.y >= 0 && local.x < size_.x && local.y < size_.y;
}

void Control::setCustomMinSize(Vec2 s) {
  customMin_ = s;
  relayout();
}

Vec2 Control::combinedMinSize() const {
  Vec2 c = contentMinSize();
  return {std::max(c.x, customMin_.x), std::max(c.y, customMin_.y)};
}

void Control::setSizeFlags(unsigned horizontal, unsigned vertical) {
  flagsH_ = horizontal;
  flagsV_ = vertical;
  relayout();
}

void Control::setVisible(bool on) {
  if (visible == on) return;
  visible = on;
  // A container gives a hidden child no space.
  if (auto* c = dynamic_cast<Container*>(parentControl())) c->relayout();
  else if (on) relayout();
}

// A new fade ends the previous one, so two tweens never drive modulate.a together. Outside the
// tree there is no tween: the opacity is set at once and null is returned, which callers must
// expect.
std::shared_ptr<Tween> Control::fade(double to, double seconds, Ease ease) {
  if (fade_) fade_->kill();
  fade_.reset();
  SceneTree* t = tree();
  if (!t) {
    setOpacity(to);
    return nullptr;
  }
  fade_ = t->createTween(this, true);
  fade_->property(&modulate.a, opacity(), to, seconds, ease);
  return fade_;
}

Control* Control::parentControl() const {
  for (Node* p = parent(); p; p = p->parent()) {
    if (dynamic_cast<CanvasLayer*>(p)) return nullptr;
    if (auto* c = dynamic_cast<Control*>(p)) return c;
  }
  return nullptr;
}

CanvasLayer* Control::canvasLayer() const {
  for (Node* p = parent(); p; p = p->parent())
    if (auto* l = dynamic_cast<CanvasLayer*>(p)) return l;
  return nullptr;
}

Vec2 Control::parentSize() const {
  for (Node* p = parent(); p; p = p->parent()) {
    if (auto* c = dynamic_cast<Control*>(p)) return c->size_;
    if (auto* il = dynamic_cast<InterfaceLayer*>(p)) return il->size();
    if (dynamic_cast<CanvasLayer*>(p)) break;
  }
  // Without a sized ancestor below the nearest layer, the base interface size stands in for the
  // parent's.
  return INTERFACE_BASE_SIZE;
}

Rect Control::anchoredRect(Vec2 ps) const {
  double l = anchor_[0] * ps.x + offset_[0], t = anchor_[1] * ps.y + offset_[1];
  double r = anchor_[2] * ps.x + offset_[2], b = anchor_[3] * ps.y + offset_[3];
  Vec2 min = combinedMinSize();
  // A minimum larger than the anchored size extends the control right and down; its left and top
  // edges stay put.
  return {{l, t}, {std::max(r - l, min.x), std::max(b - t, min.y)}};
}

void Control::setLayoutDeferred(bool deferred) {
  if (deferLayout_ == deferred) return;
  deferLayout_ = deferred;
  if (!deferred) relayout();
}

// Deferring one control also holds back relayout() for the controls beneath it in the same layer.
bool Control::layoutDeferred() const {
  for (const Control* c = this; c; c = c->parentControl())
    if (c->deferLayout_) return true;
  return false;
}

void Control::relayout() {
  if (layoutDeferred()) return;
  // A container's children share its space and can affect its minimum size, so the container is
  // laid out again instead of this control alone.
  if (auto* c = dynamic_cast<Container*>(parentControl())) {
    c->relayout();
    return;
  }
  applyRect(anchoredRect(parentSize()));
}

void Control::applyRect(const Rect& r) {
  // Its own relayout places it once the deferral ends.
  if (deferLayout_) return;
  position = r.position;
  bool changed = r.size != size_;
  // size_ is stored before layoutChildren(), which reads it, and resized fires last, so handlers
  // see children already placed.
  size_ = r.size;
  layoutChildren();
  if (changed) resized.emit();
}

std::vector<Control*> Control::childControls() const {
  std::vector<Control*> out;
  // Plain nodes in between pass their controls through; a layer starts its own frame.
  auto walk = [&out](const Node* n, auto& self) -> void {
    for (const auto& ch : n->children()) {
      if (auto* c = dynamic_cast<Control*>(ch.get())) out.push_back(c);
      else if (!dynamic_cast<CanvasLayer*>(ch.get())) self(ch.get(), self);
    }
  };
  walk(this, walk);
  return out;
}

void Control::layoutChildren() {
  for (Control* c : childControls()) c->applyRect(c->anchoredRect(size_));
}

void Control::enterTree() { relayout(); }

}  // namespace engine
