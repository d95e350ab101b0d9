// The semi-trailer's body. Its axle scheme decides where its axle pictures sit and so where the
// rig pins its rear-axle body (the trailer's pivot), and a few schemes change its angular
// damping. It reports its contacts to the truck's crash rule and lights its side highlights
// from the angle to the tractor.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/rigid_body_2d.h"
#include "engine/weak.h"
#include "engine/polygon2d.h"
#include "vehicle/vehicle_scene.h"
#include "world/rig_hooks.h"

namespace engine {
class Area2D;
}

namespace vehicle {

class Truck;
class TrailerPicture;
class TyrePicture;

class Trailer : public engine::RigidBody2D, public world::RigHooks {
 public:
  // Highlight opacity per degree of articulation, and the opacity offset (2.5 degrees shows nothing).
  static constexpr double HIGHLIGHT_PER_DEGREE = 0.2;
  static constexpr double HIGHLIGHT_OFFSET = 0.5;

  explicit Trailer(TrailerScene scene);
  ~Trailer() override;

  // A trailer from the scene Resources/trailer<feet> (defaults, logged, when it cannot be read).
  static std::unique_ptr<Trailer> instantiate(int feet);

  // The scheme letter; set it through setAxles.
  std::string axlesScheme = "a";
  // "trailer53" and so on, from the scene's file name; set when a scheme is applied.
  std::string trailerSize;
  // The tractor, set by the rig.
  engine::Weak<Truck> _truck;
  // The level offers go-outs: the guide lines stay hidden. The rig sets it before the start.
  bool goalsEnabled = false;
  // A kerb touched the trailer: its tractor hears it.
  void hit_curb(engine::Node* area) override;
  // Mean position of the visible axle pictures, scene px in the trailer's frame.
  engine::Vec2 averageAxlePosition{};
  // Set by some schemes; when not 0 the angular damping becomes this minus 1.
  double ANGULAR_RESISTANCE = 0.0;

  // Applies a scheme at once (also before the trailer is in the tree).
  void setAxles(const std::string& type);

  // Opacity of the left (+1) or right (-1) highlight for an articulation of `degrees`.
  static double highlightOpacity(double degrees, int side);
  // Trailer minus tractor rotation in degrees, wrapped into [-180, 180].
  static double articulationDegrees(double trailerRadians, double truckRadians);

  // The scene it was built from.
  const TrailerScene& scene() const { return scene_; }
  // The axle picture 1..4, the body picture.
  TyrePicture* axlePreview(int i) const;
  TrailerPicture* picture() const { return picture_; }
  engine::Node2D* leftSideModulator() const { return left_; }
  engine::Node2D* rightSideModulator() const { return right_; }
  engine::Node2D* redlines() const { return redlines_; }
  engine::Node2D* cross3() const { return cross_; }
  engine::Area2D* curbArea() const { return curbArea_; }

  void ready() override;
  void physicsProcess(double dt) override;

 private:
  void build();

  TrailerScene scene_;
  std::array<TyrePicture*, MAX_AXLE_PREVIEWS> previews_{};
  TrailerPicture* picture_ = nullptr;
  engine::Polygon2D* left_ = nullptr;
  engine::Polygon2D* right_ = nullptr;
  engine::Node2D* redlines_ = nullptr;
  engine::Node2D* cross_ = nullptr;
  engine::Area2D* curbArea_ = nullptr;
};

}  // namespace vehicle
