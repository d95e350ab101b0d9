// Stand-in for the truck's kerb rule until the driving model takes it over: it only notes the
// report, so kerbs can report to a truck before the crash rule exists.
#include "engine/node.h"
#include "engine/log.h"
#include "vehicle/truck.h"

namespace vehicle {

void Truck::hit_curb(engine::Node* area) {
  engine::log::line("truck " + name() + " hit kerb " + (area && area->parent() ? area->parent()->name() : "?"));
}

}  // namespace vehicle
