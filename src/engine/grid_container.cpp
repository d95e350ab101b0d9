/*
 * Places children row by row in cells sized by the largest minimum in their column and row.
 * measure() supplies those sizes both to contentMinSize(), which adds the gaps, and to
 * layoutChildren(), which first hands spare space to expanding columns and rows.
 */
#include "engine/grid_container.h"

#include <algorithm>
#include <numeric>

namespace engine {

void GridContainer::setColumns(int columns) {
  columns_ = std::max(1, columns);
  relayout();
}

void GridContainer::setSeparation(double horizontal, double vertical) {
  hSep_ = horizontal;
  vSep_ = vertical;
  relayout();
}

void GridContainer::measure(std::vector<double>& widths, std::vector<double>& heights) const {
  auto kids = visibleChildren();
  int cols = std::max(1, columns_);
  // Rounds up so that a part-filled last row counts: 5 children in 3 columns give (5 + 2) / 3 = 2
  // rows.
  size_t rows = (kids.size() + size_t(cols) - 1) / size_t(cols);
  // With fewer children than columns only the used columns get a width, so empty ones add no gap.
  widths.assign(size_t(std::min<size_t>(size_t(cols), kids.size())), 0.0);
  heights.assign(rows, 0.0);
  for (size_t i = 0; i < kids.size(); ++i) {
    Vec2 m = kids[i]->combinedMinSize();
    widths[i % size_t(cols)] = std::max(widths[i % size_t(cols)], m.x);
    heights[i / size_t(cols)] = std::max(heights[i / size_t(cols)], m.y);
  }
}

Vec2 GridContainer::contentMinSize() const {
  std::vector<double> w, h;
  measure(w, h);
  // The empty test matters because size() - 1 would wrap around on an unsigned zero.
  double width = std::accumulate(w.begin(), w.end(), 0.0) + (w.empty() ? 0 : hSep_ * double(w.size() - 1));
  double height = std::accumulate(h.begin(), h.end(), 0.0) + (h.empty() ? 0 : vSep_ * double(h.size() - 1));
  return {width, height};
}

void GridContainer::layoutChildren() {
  auto kids = visibleChildren();
  // Without children cols would be 0, and the modulo below would divide by it.
  if (kids.empty()) return;
  std::vector<double> w, h;
  measure(w, h);
  size_t cols = w.size();
  // Columns with an expanding child, and rows likewise, share the spare space equally.
  std::vector<bool> expandCol(cols, false), expandRow(h.size(), false);
  for (size_t i = 0; i < kids.size(); ++i) {
    if (kids[i]->sizeFlagsH() & SIZE_EXPAND) expandCol[i % cols] = true;
    if (kids[i]->sizeFlagsV() & SIZE_EXPAND) expandRow[i / cols] = true;
  }
  // Minimum widths 40 and 60 in a total of 160, both expanding, become 70 and 90. When the total
  // is too small the minimums stand and the grid overflows.
  auto share = [](std::vector<double>& lengths, const std::vector<bool>& expand, double total) {
    double used = std::accumulate(lengths.begin(), lengths.end(), 0.0);
    long n = std::count(expand.begin(), expand.end(), true);
    if (n == 0 || total <= used) return;
    for (size_t i = 0; i < lengths.size(); ++i)
      if (expand[i]) lengths[i] += (total - used) / double(n);
  };
  Vec2 s = size();
  share(w, expandCol, s.x - hSep_ * double(cols - 1));
  share(h, expandRow, s.y - vSep_ * double(h.size() - 1));
  std::vector<double> x(cols, 0.0), y(h.size(), 0.0);
  for (size_t c = 1; c < cols; ++c) x[c] = x[c - 1] + w[c - 1] + hSep_;
  for (size_t r = 1; r < h.size(); ++r) y[r] = y[r - 1] + h[r - 1] + vSep_;
  for (size_t i = 0; i < kids.size(); ++i) {
    size_t c = i % cols, r = i / cols;
    fitChild(kids[i], Rect{{x[c], y[r]}, {w[c], h[r]}});
  }
}

}  // namespace engine
