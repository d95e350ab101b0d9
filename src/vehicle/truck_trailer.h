// The vehicle rig: tractor, trailer, motor and the two rear-axle bodies joined by pins, built
// from the level's placeholder. The level adds it, then calls setupByPlaceholder.
#pragma once

#include <memory>

#include "engine/node2d.h"
#include "engine/weak.h"

namespace vehicle {

class TruckPlaceholder;
class Truck;

class TruckTrailer : public engine::Node2D {
 public:
  TruckTrailer();
  ~TruckTrailer() override;

  // A new rig from the scene assets/trucks/truckTrailer (under the resource root).
  static std::unique_ptr<TruckTrailer> instantiate();

  // Lives given to the truck; the level sets it before setup.
  int maxImpacts = 5;

  // Builds the rig on the placeholder (once, right after the rig entered the level).
  void setupByPlaceholder(TruckPlaceholder* truckPH);
  // Removes the rig from its parent and frees it, at the end of the frame.
  void destroy();

  // The tractor, once set up.
  engine::Weak<Truck> _truck;
};

}  // namespace vehicle
