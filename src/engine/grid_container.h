// Controls in a grid of a fixed number of columns, filled row by row.
#pragma once

#include "engine/container.h"

namespace engine {

class GridContainer : public Container {
 public:
  explicit GridContainer(std::string name = "Grid", int columns = 1) : Container(std::move(name)), columns_(columns) {}

  // At least 1.
  void setColumns(int columns);
  int columns() const { return columns_; }
  // Gaps between columns and between rows, in interface units.
  void setSeparation(double horizontal, double vertical);
  double hSeparation() const { return hSep_; }
  double vSeparation() const { return vSep_; }

  Vec2 contentMinSize() const override;

 protected:
  void layoutChildren() override;

 private:
  // Column widths and row heights from the children's minimum sizes.
  void measure(std::vector<double>& widths, std::vector<double>& heights) const;

  int columns_;
  double hSep_ = 4.0;
  double vSep_ = 4.0;
};

}  // namespace engine
