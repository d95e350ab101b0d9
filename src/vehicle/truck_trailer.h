// The vehicle rig: tractor, trailer, motor and the two rear-axle bodies joined by pins, built
// from the level's placeholder. The level adds it, then calls setupByPlaceholder. Its scene is
// drawn at twice the level's scale, so the rig stands in the level at RIG_SCALE.
#pragma once

#include <memory>

#include "engine/node2d.h"
#include "engine/pin_joint_2d.h"
#include "engine/weak.h"
#include "vehicle/vehicle_scene.h"

namespace vehicle {

class TruckPlaceholder;
class Truck;
class Trailer;
class Motor;
class VehicleBackAxle;

class TruckTrailer : public engine::Node2D {
 public:
  // Seconds between attaching the scene joints and pinning the trailer's axle body.
  static constexpr double TRAILER_BACK_DELAY = 0.001;

  explicit TruckTrailer(RigScene scene);
  TruckTrailer();
  ~TruckTrailer() override;

  // A new rig from the scene assets/trucks/truckTrailer (under the resource root).
  static std::unique_ptr<TruckTrailer> instantiate();

  // Lives given to the truck; the level sets it before setup.
  int maxImpacts = 5;
  // The level offers go-outs (cab view, guide lines hidden); the level sets it before setup.
  bool goalsEnabled = false;

  // Builds the rig on the placeholder (once, right after the rig entered the level).
  void setupByPlaceholder(TruckPlaceholder* truckPH);
  // Attaches the scene joints (deferred by setup to the end of the frame).
  void connectJoints();
  // Removes the rig from its parent and frees it, at the end of the frame.
  void destroy();

  // The tractor and the trailer, once set up.
  engine::Weak<Truck> _truck;
  engine::Weak<Trailer> _trailer;

  // The scene's own children.
  Motor* motor() const { return motor_; }
  VehicleBackAxle* truckBack() const { return truckBack_; }
  VehicleBackAxle* trailerBack() const { return trailerBack_; }
  engine::PinJoint2D* motorJoint() const { return motorJoint_; }
  engine::PinJoint2D* truckBackJoint() const { return truckBackJoint_; }
  engine::PinJoint2D* trailerJoint() const { return trailerJoint_; }
  // Null until 0.001 s after the joints were attached.
  engine::PinJoint2D* trailerBackJoint() const { return trailerBackJoint_.get(); }
  const RigScene& scene() const { return scene_; }

 private:
  void build();
  void pinTrailerBack();

  RigScene scene_;
  Motor* motor_ = nullptr;
  VehicleBackAxle* truckBack_ = nullptr;
  VehicleBackAxle* trailerBack_ = nullptr;
  engine::PinJoint2D* motorJoint_ = nullptr;
  engine::PinJoint2D* truckBackJoint_ = nullptr;
  engine::PinJoint2D* trailerJoint_ = nullptr;
  engine::Weak<engine::PinJoint2D> trailerBackJoint_;
  bool setUp_ = false;
};

// Global transforms of a rig's parts from one walk up the tree: a part straight under the rig takes
// the rig's global transform times its own, the products Node2D::globalTransform forms, so the same
// numbers. `toLevel` takes global coordinates into the frame of the rig's parent, the level.
class RigTransforms {
 public:
  explicit RigTransforms(const TruckTrailer& rig);
  engine::Transform2D global(const engine::Node2D& part) const;
  const engine::Transform2D& toLevel() const { return toLevel_; }

 private:
  const TruckTrailer& rig_;
  engine::Transform2D toLevel_{};
  engine::Transform2D rigGlobal_{};
};

}  // namespace vehicle
