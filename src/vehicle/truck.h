// The tractor unit: reads the controls, computes wheel angle and thrust for the motor, judges
// crashes, and locks while the driver is out of the cab or once parked.
#pragma once

#include "engine/rigid_body_2d.h"
#include "engine/weak.h"

namespace engine {
class Node;
}

namespace vehicle {

class TruckTrailer;

class Truck : public engine::RigidBody2D {
 public:
  Truck();
  ~Truck() override;

  // Lives left; the rig sets it to the level's maxImpacts before the truck starts.
  int numLifes = 5;
  // Set by the parking bay when the rig has parked.
  bool parked = false;
  // True while the driver is out of the cab.
  bool goalLocked = false;

  // Removes the whole rig at the end of the frame.
  void destroy();
  // The rig this truck belongs to.
  TruckTrailer* rig() const;
  // A kerb's area met one of the rig's trigger areas: the kerb reports itself here.
  void hit_curb(engine::Node* area);
};

}  // namespace vehicle
