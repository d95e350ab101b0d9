// The base of interface widgets: a rectangle placed by anchors (fractions of the parent's
// rectangle) plus offsets in interface units, with a minimum size, a mouse filter and fades.
// Layout runs when the control enters the tree, when its geometry changes and when the screen
// is resized; containers place their children themselves.
#pragma once

#include <memory>

#include "engine/affine.h"
#include "engine/node2d.h"
#include "engine/signal.h"
#include "engine/timer.h"

namespace engine {

class CanvasLayer;

// Who hears pointer events over a control.
enum class MouseFilter {
  Stop,    // receives them and consumes them, handled or not
  Pass,    // receives them; unhandled ones go on to the parent control
  Ignore,  // never receives them; the control is transparent to the pointer
};

// How a container sizes a child along one axis (flags combine).
enum SizeFlags : unsigned {
  SIZE_SHRINK_BEGIN = 0,   // minimum size at the start of the space
  SIZE_FILL = 1,           // fills the space given
  SIZE_EXPAND = 2,         // takes a share of the spare space
  SIZE_SHRINK_CENTER = 4,  // minimum size, centred in the space
  SIZE_SHRINK_END = 8,     // minimum size, at the end of the space
};

enum class AnchorPreset {
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
  CenterLeft,
  CenterTop,
  CenterRight,
  CenterBottom,
  Center,
  LeftWide,
  TopWide,
  RightWide,
  BottomWide,
  FullRect,
};

class Control : public Node2D {
 public:
  explicit Control(std::string name = "Control");

  // Announced after the size changed in a layout.
  Signal<> resized;

  // Anchors: fractions 0..1 of the parent's rectangle where each edge is pinned.
  void setAnchors(double left, double top, double right, double bottom);
  // Offsets from the anchors to the edges, in interface units.
  void setOffsets(double left, double top, double right, double bottom);
  // Sets anchors for the preset and offsets that keep the current size (FullRect and the
  // wide presets stretch, with zero offsets on the stretched axis).
  void setAnchorsPreset(AnchorPreset preset);
  double anchorLeft() const { return anchor_[0]; }
  double anchorTop() const { return anchor_[1]; }
  double anchorRight() const { return anchor_[2]; }
  double anchorBottom() const { return anchor_[3]; }
  double offsetLeft() const { return offset_[0]; }
  double offsetTop() const { return offset_[1]; }
  double offsetRight() const { return offset_[2]; }
  double offsetBottom() const { return offset_[3]; }
  // Moves the control within its parent keeping anchors and size (interface units).
  void setPosition(Vec2 position);
  // Resizes keeping anchors and the top-left corner.
  void setSize(Vec2 size);
  // Anchors all at the top-left and this rectangle in the parent's frame.
  void setRect(const Rect& rect);

  // Size after layout, in interface units (never below the minimum size).
  Vec2 size() const { return size_; }
  // Rectangle in the parent control's frame.
  Rect rect() const { return {position, size_}; }
  // Rectangle in the layer's frame (interface units), ignoring rotation.
  Rect globalRect() const;
  // Local-to-layer transform (stops at the enclosing canvas layer).
  Affine layerTransform() const;
  // Whether a point in the layer's frame lies on the control.
  bool hasPoint(Vec2 layerPoint) const;

  // The smallest size the control may take; the larger of customMinSize and the content's.
  void setCustomMinSize(Vec2 size);
  Vec2 customMinSize() const { return customMin_; }
  Vec2 combinedMinSize() const;
  // What the content needs (text, children of a container); zero by default.
  virtual Vec2 contentMinSize() const { return {}; }

  // How containers size this control; SizeFlags combined.
  void setSizeFlags(unsigned horizontal, unsigned vertical);
  unsigned sizeFlagsH() const { return flagsH_; }
  unsigned sizeFlagsV() const { return flagsV_; }
  // Share of spare space among expanding siblings.
  double stretchRatio = 1.0;

  MouseFilter mouseFilter = MouseFilter::Stop;

  // Hidden controls draw nothing, take no input and no space in containers.
  void setVisible(bool on);
  void show() { setVisible(true); }
  void hide() { setVisible(false); }
  // The alpha of modulate (applies to the whole subtree).
  double opacity() const { return modulate.a; }
  void setOpacity(double alpha) { modulate.a = static_cast<float>(alpha); }
  // Animates the opacity from its current value to `to` over game seconds; runs while the tree
  // is paused. A running fade stops. Outside the tree the value is set at once (null result).
  std::shared_ptr<Tween> fade(double to, double seconds, Ease ease = Ease::SineInOut);

  // Pointer events over the control; positions are in the layer's frame (interface units).
  // Set event.handled to consume it.
  virtual void guiInput(const InputEvent& /*event*/) {}
  // The pointer came onto / left the control (desktop hover).
  virtual void mouseEntered() {}
  virtual void mouseExited() {}
  bool isHovered() const { return hovered_; }

  // The nearest Control ancestor below the enclosing layer, or null.
  Control* parentControl() const;
  // The canvas layer this control draws in, or null.
  CanvasLayer* canvasLayer() const;

  // Recomputes this control's rectangle (or its container's) and lays out its children.
  void relayout();

  // While deferred, nothing in this control's subtree is laid out and no text in it is measured:
  // a window that may never open costs nothing at start. Ending the deferral lays it out once.
  void setLayoutDeferred(bool deferred);
  // True while this control or one of its ancestors defers its layout.
  bool layoutDeferred() const;

  void enterTree() override;

 protected:
  // Places the children; containers override. The default lays out each child control from
  // its anchors within this control's rectangle.
  virtual void layoutChildren();
  // Gives the control its rectangle in the parent's frame and lays out its children.
  void applyRect(const Rect& rect);
  // The rectangle the anchors and offsets give inside a parent of this size.
  Rect anchoredRect(Vec2 parentSize) const;
  // The child controls this control lays out (through plain nodes in between).
  std::vector<Control*> childControls() const;

 private:
  friend class GuiDispatcher;
  friend class Container;
  Vec2 parentSize() const;

  double anchor_[4] = {0, 0, 0, 0};
  double offset_[4] = {0, 0, 0, 0};
  Vec2 size_{};
  Vec2 customMin_{};
  unsigned flagsH_ = SIZE_FILL;
  unsigned flagsV_ = SIZE_FILL;
  bool hovered_ = false;
  bool deferLayout_ = false;
  std::shared_ptr<Tween> fade_;
};

}  // namespace engine
