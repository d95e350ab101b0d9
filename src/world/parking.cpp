#include "world/parking.h"

namespace world {

Parking::Parking() : engine::Node2D("parking") {}
Parking::~Parking() = default;

void Parking::setWidth(int value) {
  if (!autoWidth) return;
  width = value;
  updateWidth();
}

void Parking::updateWidth() {}

}  // namespace world
