// The rig's start stand in a level: position, heading, truck type, trailer size, axle scheme
// and tints. Hidden in play; the level spawns the rig from it.
#pragma once

#include <string>

#include "engine/node2d.h"

namespace vehicle {

enum truckTypes { TRUCK_1 = 1, TRUCK_2, TRUCK_3, TRUCK_4, TRUCK_5, TRUCK_6 };

class TruckPlaceholder : public engine::Node2D {
 public:
  TruckPlaceholder();

  // Feet: 1, 7, 13, 20, 28, 35, 40, 45, 48, 53 or 100.
  int trailerSize_20_28_35_40_45_48_53_100_13_7_1 = 53;
  // The axle-scheme letter.
  std::string trailerAxlesType = "c";
  // TRUCK_1 .. TRUCK_6.
  int truckType = TRUCK_1;
  // Tints: hue 0..1, sat and bri -1..1.
  double truck_hue = 0.0;
  double truck_bri = 0.0;
  double truck_sat = 0.0;
  double trailer_hue = 0.0;
  double trailer_bri = 0.0;
  double trailer_sat = 0.0;

  void ready() override;
};

}  // namespace vehicle
