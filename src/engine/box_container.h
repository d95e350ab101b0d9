// A row (HBox) or column (VBox) of controls with a gap between them.
#pragma once

#include "engine/container.h"

namespace engine {

enum class BoxAlignment {
  Begin,
  Center,
  End,
};

class BoxContainer : public Container {
 public:
  BoxContainer(std::string name, bool vertical) : Container(std::move(name)), vertical_(vertical) {}

  // Gap between neighbours in interface units.
  void setSeparation(double units);
  double separation() const { return separation_; }
  // Where the children sit when none expands and there is room to spare.
  void setAlignment(BoxAlignment alignment);
  BoxAlignment alignment() const { return alignment_; }
  bool isVertical() const { return vertical_; }

  Vec2 contentMinSize() const override;

 protected:
  void layoutChildren() override;

 private:
  bool vertical_;
  double separation_ = 4.0;
  BoxAlignment alignment_ = BoxAlignment::Begin;
};

// Children side by side, left to right.
class HBoxContainer : public BoxContainer {
 public:
  explicit HBoxContainer(std::string name = "HBox") : BoxContainer(std::move(name), false) {}
};

// Children stacked, top to bottom.
class VBoxContainer : public BoxContainer {
 public:
  explicit VBoxContainer(std::string name = "VBox") : BoxContainer(std::move(name), true) {}
};

}  // namespace engine
