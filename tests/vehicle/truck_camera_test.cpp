// The truck camera: zoom for the screen's shape, wheel limits, pinch, and shakes.
#include <gtest/gtest.h>

#include "controls/truck_camera.h"
#include "engine/scene_tree.h"
#include "vehicle/rig_units.h"

namespace controls {
namespace {

class CameraTest : public ::testing::Test {
 protected:
  engine::SceneTree tree;
  TruckCamera* cam = nullptr;

  void SetUp() override { cam = tree.root()->make<TruckCamera>(vehicle::RIG_SCALE); }

  // Feeds wheel events straight to the camera, without the tree's input path. No frame passes
  // between notches, so getZoomFactor() is read before the eased zoom has moved.
  void wheel(double notch, int times) {
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::MouseWheel;
    e.wheel = notch;
    for (int i = 0; i < times; ++i) cam->unhandledInput(e);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) tree.frame(1.0 / 60.0);
  }
};

TEST_F(CameraTest, ZoomForTheScreensShape) {
  struct Case {
    engine::Vec2 size;
    bool handheld;
    double zoom, maxZoom, screenSize;
  };
  // screenSize equals the height in each case, in portrait as in landscape. The last two rows
  // differ in handheld alone: it changes the default zoom and leaves the limit at 2.5.
  const Case cases[] = {{{720, 1280}, true, 1.39375, 1.85, 1280},
                        {{1280, 720}, true, 2.3111, 2.5, 720},
                        {{1280, 720}, false, 3.5556, 2.5, 720}};
  for (const Case& c : cases) {
    cam->handheld = c.handheld;
    cam->onScreenResize(c.size);
    EXPECT_NEAR(cam->defaultZoom, c.zoom, 1e-3);
    EXPECT_NEAR(cam->zoom.x, c.zoom * vehicle::RIG_SCALE, 1e-3) << "the level stands at the rig's scale";
    EXPECT_EQ(cam->MAX_ZOOM, c.maxZoom);
    EXPECT_EQ(cam->MIN_ZOOM, 0.1);
    EXPECT_EQ(cam->screenSize, c.screenSize);
  }
}

TEST_F(CameraTest, WheelStopsAtTheZoomLimits) {
  for (auto [size, maxZoom] : {std::pair{engine::Vec2{768, 1024}, 1.85}, std::pair{engine::Vec2{1024, 768}, 2.5}}) {
    cam->onScreenResize(size);
    // Forty notches are meant to overrun the limit, and the second forty must cross the whole
    // range from the maximum down to 0.1.
    wheel(1.0, 40);
    EXPECT_NEAR(cam->getZoomFactor(), maxZoom, 1e-9);
    wheel(-1.0, 40);
    EXPECT_NEAR(cam->getZoomFactor(), 0.1, 1e-9);
  }
  // The zoom eases to the factor over 0.1 s.
  cam->onScreenResize({1000, 1000});
  cam->setZoomFactor(2.0);
  // Eight frames are about 0.133 s, past the 0.1 s of easing, so the zoom has arrived and can be
  // compared tightly.
  frames(8);
  EXPECT_NEAR(cam->animatedZoomFactor, 2.0, 1e-9);
  EXPECT_NEAR(cam->zoom.x, 4.0 * vehicle::RIG_SCALE, 1e-9);
}

TEST_F(CameraTest, ShakeOfTenLastsOneHundredEightyFrames) {
  cam->position = {5, -3};
  cam->shake(10);
  int n = 0;
  // The cap of 1000 ends the loop if the shake never finishes. Each pass asks for another shake,
  // so a restart would push the count past 180. The offsets may push the camera towards positive x
  // and y but not below its starting point.
  while (!cam->shakeFinished && n < 1000) {
    frames(1);
    ++n;
    EXPECT_GE(cam->position.x, 5.0);
    EXPECT_GE(cam->position.y, -3.0);
    // A second impact during the shake is ignored.
    if (!cam->shakeFinished) cam->shake(10);
  }
  EXPECT_EQ(n, 180);
  EXPECT_NEAR(cam->position.x, 5.0, 0.001);
  EXPECT_NEAR(cam->position.y, -3.0, 0.001);
  cam->shake(10);
  EXPECT_FALSE(cam->shakeFinished);
}

TEST_F(CameraTest, PinchPansAndEndsAShake) {
  cam->onScreenResize({1920, 1080});
  cam->shake(10);
  frames(3);
  const engine::Vec2 p = cam->position;
  // The zoom delta adds to the factor: 1 - 0.3 = 0.7. The pan swaps its components and scales them
  // by the screen height, so {0.1, 0.2} moves x by -216 and y by +108.
  cam->onZooming(-0.3, {0.1, 0.2});
  EXPECT_TRUE(cam->shakeFinished);
  EXPECT_EQ(cam->screenShake, 0.0);
  EXPECT_NEAR(cam->position.x, p.x - 0.2 * 1080, 1e-9);
  EXPECT_NEAR(cam->position.y, p.y + 0.1 * 1080, 1e-9);
  EXPECT_NEAR(cam->getZoomFactor(), 0.7, 1e-12);
}

}  // namespace
}  // namespace controls
