/*
 * Arranges visible children in a row or column, with vertical_ choosing which coordinate runs
 * along the box. contentMinSize() sums the children's minimum lengths and gaps, and
 * layoutChildren() starts from the same sum and hands out what the real size has beyond it.
 */
#include "engine/box_container.h"

#include <algorithm>

namespace engine {

void BoxContainer::setSeparation(double units) {
  separation_ = units;
  relayout();
}

void BoxContainer::setAlignment(BoxAlignment alignment) {
  alignment_ = alignment;
  relayout();
}

Vec2 BoxContainer::contentMinSize() const {
  double along = 0, across = 0;
  auto kids = visibleChildren();
  for (Control* c : kids) {
    Vec2 m = c->combinedMinSize();
    along += vertical_ ? m.y : m.x;
    across = std::max(across, vertical_ ? m.x : m.y);
  }
  if (!kids.empty()) along += separation_ * double(kids.size() - 1);
  return vertical_ ? Vec2{across, along} : Vec2{along, across};
}

void BoxContainer::layoutChildren() {
  auto kids = visibleChildren();
  // Also keeps size() - 1 below from wrapping round on an unsigned zero.
  if (kids.empty()) return;
  Vec2 s = size();
  double extent = vertical_ ? s.y : s.x;
  double across = vertical_ ? s.x : s.y;
  std::vector<double> lengths(kids.size());
  double used = separation_ * double(kids.size() - 1), ratioSum = 0;
  for (size_t i = 0; i < kids.size(); ++i) {
    Vec2 m = kids[i]->combinedMinSize();
    lengths[i] = vertical_ ? m.y : m.x;
    used += lengths[i];
    unsigned flags = vertical_ ? kids[i]->sizeFlagsV() : kids[i]->sizeFlagsH();
    if (flags & SIZE_EXPAND) ratioSum += std::max(0.0, kids[i]->stretchRatio);
  }
  // Never negative: in a box that is too small, children keep their minimum lengths and run past
  // its end.
  double spare = std::max(0.0, extent - used);
  double cursor = 0;
  // Example: extent 200, gap 4 and minimums 50 and 30 leave 116 spare; stretch ratios 1 and 3 add
  // 29 and 87, giving 79 and 117. If every expanding child has ratio 0, the alignment applies
  // instead.
  if (ratioSum > 0) {
    for (size_t i = 0; i < kids.size(); ++i) {
      unsigned flags = vertical_ ? kids[i]->sizeFlagsV() : kids[i]->sizeFlagsH();
      if (flags & SIZE_EXPAND) lengths[i] += spare * std::max(0.0, kids[i]->stretchRatio) / ratioSum;
    }
  } else if (alignment_ == BoxAlignment::Center) {
    cursor = spare / 2;
  } else if (alignment_ == BoxAlignment::End) {
    cursor = spare;
  }
  for (size_t i = 0; i < kids.size(); ++i) {
    Control* c = kids[i];
    Vec2 min = c->combinedMinSize();
    // Along the axis the child gets its whole slot; across it, its flags decide.
    double crossStart = 0, crossExtent = 0;
    placeAxis(vertical_ ? c->sizeFlagsH() : c->sizeFlagsV(), 0, across, vertical_ ? min.x : min.y, crossStart,
              crossExtent);
    place(c, vertical_ ? Rect{{crossStart, cursor}, {crossExtent, lengths[i]}}
                        : Rect{{cursor, crossStart}, {lengths[i], crossExtent}});
    cursor += lengths[i] + separation_;
  }
}

}  // namespace engine
