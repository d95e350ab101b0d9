#include "controls/truck_camera.h"

#include <algorithm>

#include "engine/scene_tree.h"
#include "engine/timer.h"
#include "state/global.h"
#include "state/player_aids.h"

namespace controls {

TruckCamera::TruckCamera(double sceneScale) : engine::Camera2D("truckCamera"), sceneScale_(sceneScale) {
  // The truck's forward points up the screen.
  rotation = engine::PI / 2.0;
  rotating = true;
}
TruckCamera::~TruckCamera() = default;

void TruckCamera::applyZoom() {
  // z counts the scene's units per screen pixel; the level stands at the scene's scale.
  const double z = defaultZoom * animatedZoomFactor * sceneScale_;
  zoom = {z, z};
}

void TruckCamera::setZoomFactor(double value) {
  zoomFactor = value;
  if (zoomTween_) zoomTween_->kill();
  engine::SceneTree* t = tree();
  if (!t) {
    animatedZoomFactor = value;
    applyZoom();
    return;
  }
  zoomTween_ = t->createTween(this);
  zoomTween_->property(
      [this](double v) {
        animatedZoomFactor = v;
        applyZoom();
      },
      animatedZoomFactor, value, ZOOM_EASE_TIME);
}

void TruckCamera::setNorthUp(bool on) {
  if (on == northUp()) return;
  rotating = !on;
  // Going north up, the pan so far keeps its place on the screen; back again, it starts afresh
  // from the truck's offset in the truck's frame.
  if (on) {
    northPan_ = position.rotated(parentRotation());
    placeNorthUp();
  } else {
    position = northPan_.rotated(-parentRotation());
  }
  northShake_ = {};
}

double TruckCamera::parentRotation() const {
  const auto* p = dynamic_cast<const engine::Node2D*>(parent());
  return p ? p->globalTransform().rotation : 0.0;
}

double TruckCamera::viewRotation() const { return rotating ? globalTransform().rotation : 0.0; }

void TruckCamera::placeNorthUp() { position = (northPan_ + northShake_).rotated(-parentRotation()); }

void TruckCamera::onZooming(double deltaZoom, engine::Vec2 translation) {
  setZoomFactor(std::clamp(zoomFactor + deltaZoom, MIN_ZOOM, MAX_ZOOM));
  if (northUp()) {
    // The screen's axes are the level's: the pan moves the view the way the fingers went.
    northPan_ += translation * screenSize;
    northShake_ = {};
    placeNorthUp();
    screenShake = 0.0;
    shakeFinished = true;
    return;
  }
  position += engine::Vec2{-translation.y, translation.x} * screenSize;
  // A pinch ends a running shake where it stands.
  screenShake = 0.0;
  shakeFinished = true;
}

void TruckCamera::shake(double value) {
  if (!shakeFinished) return;
  positionBeforeShake = position;
  screenShake += value;
  shakeFinished = false;
}

void TruckCamera::onScreenResize(engine::Vec2 size) {
  if (size.x <= 0.0 || size.y <= 0.0) return;
  const double ratio = size.x / size.y;
  if (ratio < 1.0) {
    defaultZoom = 1.7 - (1.0 - ratio) * 0.7;
    MAX_ZOOM = 1.85;
    screenSize = std::max(size.x, size.y);
  } else {
    defaultZoom = (handheld ? 1.3 : 2.0) * ratio;
    MAX_ZOOM = 2.5;
    screenSize = std::min(size.x, size.y);
  }
  MIN_ZOOM = 0.1;
  applyZoom();
}

void TruckCamera::ready() {
  const std::string platform = state::Global::platformName();
  handheld = platform == "Android" || platform == "iOS";
  // The screen is known from the start, so the first frame is already laid out for it.
  rendererSize_ = tree()->screenSize();
  onScreenResize(rendererSize_);
}

void TruckCamera::process(double) {
  if (auto* g = state::Global::instance()) setNorthUp(state::northUp(cameraView_.get(g->savegame)));
  // A change of the screen size is a resize, whether or not a Resize event came.
  if (tree()->screenSize() != rendererSize_) {
    rendererSize_ = tree()->screenSize();
    onScreenResize(rendererSize_);
  }
  if (screenShake == 0.0) {
    // North up, the camera's place in the turning truck's frame changes as the truck turns.
    if (northUp()) placeNorthUp();
    return;
  }
  screenShake *= SHAKE_DECAY;
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double r1 = unit(random_), r2 = unit(random_);
  if (northUp()) {
    northShake_ = {screenShake * r1, screenShake * r2};
    placeNorthUp();
  } else {
    position = positionBeforeShake + engine::Vec2{screenShake * r1, screenShake * r2};
  }
  if (screenShake < SHAKE_END) {
    screenShake = 0.0;
    shakeFinished = true;
    northShake_ = {};
  }
}

void TruckCamera::unhandledInput(const engine::InputEvent& event) {
  using T = engine::InputEvent::Type;
  if (event.type == T::Resize) {
    onScreenResize(event.position);
  } else if (event.type == T::MouseWheel && event.wheel != 0.0) {
    if (event.wheel > 0.0)
      setZoomFactor(std::min(MAX_ZOOM, zoomFactor + WHEEL_ZOOM_STEP));
    else
      setZoomFactor(std::max(MIN_ZOOM, zoomFactor - WHEEL_ZOOM_STEP));
  }
}

}  // namespace controls
