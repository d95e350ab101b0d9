// The parking bay: a painted rectangle with a centre line, a frame and a direction sensor. The
// level is won when the tractor stands still on the centre line with nothing on the frame.
#pragma once

#include <vector>

#include "engine/node2d.h"
#include "engine/signal.h"
#include "engine/weak.h"

namespace vehicle {
class Truck;
}

namespace world {

class Parking : public engine::Node2D {
 public:
  // px/s: the tractor must be slower than this to park.
  static constexpr double MIN_TRUCK_BODY_VEL_TO_PARK = 5.0;

  Parking();
  ~Parking() override;

  // The level may set `width` from the trailer size.
  bool autoWidth = true;
  // The tractor must also be inside the direction sensor.
  bool direct = false;
  // Half the bay's length and half its breadth, in the bay's own frame (px).
  double width = 350.0;
  double height = 90.0;

  // The bay has reported a park; the level's reset clears it.
  bool isParked = false;

  // The rig has just come fully into the bay.
  engine::Signal<> inside;
  // The level is won (once per arming).
  engine::Signal<> parked;

  // With autoWidth: width = value, then the geometry is rebuilt; otherwise nothing.
  void setWidth(int value);
  void updateWidth();
};

}  // namespace world
