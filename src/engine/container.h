// The base of controls that place their children themselves (rows, columns, grids).
// Children's anchors and offsets are ignored inside a container; their size flags count.
#pragma once

#include "engine/control.h"

namespace engine {

class Container : public Control {
 public:
  explicit Container(std::string name = "Container") : Control(std::move(name)) { mouseFilter = MouseFilter::Pass; }

 protected:
  // Puts a child into a cell (layer-independent, in this container's frame), honouring its
  // size flags: fill takes the cell, otherwise the minimum size at begin, centre or end.
  static void fitChild(Control* child, const Rect& cell);
  // One axis of fitChild: where a child with these flags and minimum extent sits in a span.
  static void placeAxis(unsigned flags, double start, double extent, double minExtent, double& outStart,
                        double& outExtent);
  // Gives a child exactly this rectangle.
  static void place(Control* child, const Rect& rect) { child->applyRect(rect); }
  // Visible child controls, in order.
  std::vector<Control*> visibleChildren() const;
};

}  // namespace engine
