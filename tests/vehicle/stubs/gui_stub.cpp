// Link stand-ins for the three interface calls the truck makes, built only while the
// interface's own source is not in the tree. The vehicle tests run without an interface, so
// these are never called; they exist so the truck links.
#include "hud/gui.h"
#include "vehicle/truck.h"

namespace hud {

void GUI::updateNumLifes(int num) { currentNumLifes = num; }
void GUI::setCurrentTruck(vehicle::Truck* truck) { currentTruck = truck; }
void GUI::levelFailed() {}

}  // namespace hud
