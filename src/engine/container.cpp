/*
 * Places children inside cells according to their size flags, one axis at a time.
 */
#include "engine/container.h"

#include <algorithm>

namespace engine {

// With start 10, extent 100 and minimum 40, fill gives 10 and 100, centre 40 and 40, end 70 and
// 40. Fill wins over the shrink flags, and a minimum larger than the cell overflows it.
void Container::placeAxis(unsigned flags, double start, double extent, double minExtent, double& outStart,
                          double& outExtent) {
  if (flags & SIZE_FILL) {
    outStart = start;
    outExtent = std::max(extent, minExtent);
    return;
  }
  outExtent = minExtent;
  if (flags & SIZE_SHRINK_CENTER) outStart = start + (extent - minExtent) / 2;
  else if (flags & SIZE_SHRINK_END) outStart = start + extent - minExtent;
  else outStart = start;
}

void Container::fitChild(Control* child, const Rect& cell) {
  Vec2 min = child->combinedMinSize();
  Rect r;
  placeAxis(child->sizeFlagsH(), cell.position.x, cell.size.x, min.x, r.position.x, r.size.x);
  placeAxis(child->sizeFlagsV(), cell.position.y, cell.size.y, min.y, r.position.y, r.size.y);
  child->applyRect(r);
}

std::vector<Control*> Container::visibleChildren() const {
  std::vector<Control*> out;
  for (Control* c : childControls())
    if (c->visible) out.push_back(c);
  return out;
}

}  // namespace engine
