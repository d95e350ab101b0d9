#include "controls/tap_area.h"

namespace controls {

TapArea::TapArea() : engine::Control("tapArea") {
  // Under every other control; presses that no button takes reach it, and it passes them on.
  mouseFilter = engine::MouseFilter::Pass;
  setAnchors(0, 0, 1, 1);
}

void TapArea::reset() {
  value_ = {};
  direction_ = NONE;
  dragging.emit(NONE, value_);
}

void TapArea::toggle(bool dragDisabled, bool zoomDisabled) {
  dragDisabled_ = dragDisabled;
  zoomDisabled_ = zoomDisabled;
}

}  // namespace controls
