// The camera that rides on the truck: turned a quarter turn so the truck's forward points up the
// screen (or, north up, not turned at all: the level stays still and the rig turns), zoomed for the screen's shape, zoomed by pinch and mouse wheel, panned by pinch, and
// shaken by impacts. Its zoom is world px per screen px (a larger value shows more).
#pragma once

#include <memory>
#include <random>

#include "engine/camera2d.h"
#include "state/player_aids.h"

namespace engine {
class Tween;
}

namespace controls {

class TruckCamera : public engine::Camera2D {
 public:
  // Per-frame decay of a shake, and the strength below which it ends.
  static constexpr double SHAKE_DECAY = 0.95;
  static constexpr double SHAKE_END = 0.001;
  // Seconds the zoom eases to a new factor; the factor's step per mouse-wheel notch.
  static constexpr double ZOOM_EASE_TIME = 0.1;
  static constexpr double WHEEL_ZOOM_STEP = 0.1;

  // sceneScale: level px per unit of the scene the camera rides in (the rig's scale), since the
  // zoom counts the scene's units.
  explicit TruckCamera(double sceneScale = 1.0);
  ~TruckCamera() override;

  // The player's zoom multiplier.
  double zoomFactor = 1.0;
  // The multiplier in effect, easing toward zoomFactor.
  double animatedZoomFactor = 1.0;
  // The zoom for the screen's shape and the bounds of zoomFactor.
  double defaultZoom = 1.0;
  double MAX_ZOOM = 2.5;
  double MIN_ZOOM = 0.1;
  // Screen length (px) that turns normalised pan movement into world units.
  double screenSize = 1900.0;
  // Current shake strength; no shake runs while shakeFinished.
  double screenShake = 0.0;
  bool shakeFinished = true;
  // Where the camera stood when the running shake began (in the truck's frame).
  engine::Vec2 positionBeforeShake{};

  // Sets the factor and eases the zoom there over 0.1 s.
  void setZoomFactor(double value);
  double getZoomFactor() const { return zoomFactor; }
  // A pinch from the gesture area: zoom change and pan in normalised screen units.
  void onZooming(double deltaZoom, engine::Vec2 translation);
  // Starts a shake of this strength unless one is running.
  void shake(double value);
  // Lays out the zoom for a screen of this size in px (also on every resize).
  void onScreenResize(engine::Vec2 size);
  // Whether the platform is a phone (the landscape zoom differs); tests may set it.
  bool handheld = false;
  // North up: the view keeps the level's axes (north, -y, up the screen) instead of turning with
  // the truck. Follows the save key state::CAMERA_KEY every frame; tests may call setNorthUp.
  bool northUp() const { return !rotating; }
  void setNorthUp(bool on);
  // The screen's turn against the level, radians: the camera's turn, or 0 north up.
  double viewRotation() const;

  void ready() override;
  void process(double dt) override;
  void unhandledInput(const engine::InputEvent& event) override;

 private:
  void applyZoom();

  double sceneScale_ = 1.0;
  std::shared_ptr<engine::Tween> zoomTween_;
  std::mt19937 random_{20240601u};
  // The save record's camera view, read every frame.
  state::SavedKey cameraView_{state::CAMERA_KEY};
  // The tree's screen size when last looked at.
  engine::Vec2 rendererSize_{};
  // North up, the pinch's pan in level axes (the camera's position follows it round the truck).
  engine::Vec2 northPan_{};
  engine::Vec2 northShake_{};
  void placeNorthUp();
  // The truck's turn in the level (the camera's parent), radians.
  double parentRotation() const;
};

}  // namespace controls
