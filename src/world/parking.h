// The parking bay: a painted rectangle with a centre line, a frame and a direction sensor. The
// level is won when the tractor stands still on the centre line with nothing on the frame.
//
// The bay scene is drawn at half scale (BAY_SCALE): in the bay's own frame `width` and `height`
// are half its length and breadth, so a `width` of 550 is a 550 px long bay in the level.
#pragma once

#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/node2d.h"
#include "engine/signal.h"
#include "engine/weak.h"

namespace engine {
class Area2D;
class Line2D;
class PhysicsBody2D;
}  // namespace engine

namespace world {

class WorldLabel;

class Parking : public engine::Node2D {
 public:
  // px/s: the tractor must be slower than this to park.
  static constexpr double MIN_TRUCK_BODY_VEL_TO_PARK = 5.0;
  // Speeds pass through the physics layer's single precision, so a speed set to exactly the
  // limit reads back a hair below it; readings this close to the limit count as the limit.
  static constexpr double SPEED_READ_TOLERANCE = 1e-4;
  // The bay node's scale: the bay frame's units are half the level's px.
  static constexpr double BAY_SCALE = 0.5;
  // Width of the frame band on each side of the bay rectangle, bay units (twice this wide).
  static constexpr double FRAME_MARGIN = 50.0;
  // Painted line thickness, bay units.
  static constexpr double LINE_THICKNESS = 10.0;
  // The wrong-direction label lies this far beyond the bay's side, bay units.
  static constexpr double LABEL_DISTANCE = 70.0;
  // The direction sensor covers this fraction of the bay's length at its +x end.
  static constexpr double DIRECTION_SENSOR_FRACTION = 0.25;
  // Groups that mark tractor and trailer bodies for every bay and kerb.
  static constexpr const char* TRUCK_GROUP = "truck";
  static constexpr const char* TRAILER_GROUP = "trailer";
  // The label's text.
  static constexpr const char* WRONG_DIRECTION_TEXT = "WRONG DIRECTION";

  // The paint of the lines, and their colour while the rig stands parked in the bay (until the
  // results come or the level resets).
  static const engine::Color LINE_PAINT;
  static const engine::Color LIT_PAINT;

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
  // The last tractor that touched the centre line.
  engine::Weak<engine::PhysicsBody2D> truckBody;
  // Tractor and trailer bodies now touching the centre line / the frame.
  std::vector<engine::Weak<engine::PhysicsBody2D>> containerBodies;
  std::vector<engine::Weak<engine::PhysicsBody2D>> borderBodies;
  // The current truck is inside the direction sensor (direct bays).
  bool correctDirection = false;
  // The tractor in play, the only one that turns the direction sensor; while none is set (tools,
  // tests) any tractor does. The level sets it when it spawns a rig.
  engine::Weak<engine::PhysicsBody2D> currentTractor;

  // The rig has just come fully into the bay.
  engine::Signal<> inside;
  // The level is won (once per arming); the tractor is locked right after.
  engine::Signal<> parked;

  // With autoWidth: width = value, then the geometry is rebuilt; otherwise nothing.
  void setWidth(int value);
  // Rebuilds lines, label and the five shapes from width and height.
  void updateWidth();

  // {"containerBodies": [names], "borderBodies": [names], "isParked": bool} for traces.
  nlohmann::json trace() const;

  // Whether a body counts as a tractor / a trailer for the bay and the kerbs.
  static bool isTractor(const engine::Node* node);
  static bool isTrailer(const engine::Node* node);

  // The bay scene's children.
  engine::Line2D* line1 = nullptr;
  engine::Line2D* line2 = nullptr;
  engine::Line2D* line3 = nullptr;
  engine::Line2D* line4 = nullptr;
  // The centre line: one segment shape, `rect`.
  engine::Area2D* container = nullptr;
  // The frame: shapes `top`, `bottom`, `left`, `right` at these indices.
  engine::Area2D* borders = nullptr;
  static constexpr size_t TOP = 0, BOTTOM = 1, LEFT = 2, RIGHT = 3;
  // Turned so its x runs across the bay; holds the sensor and the label.
  engine::Node2D* direction = nullptr;
  engine::Area2D* directionSensor = nullptr;
  WorldLabel* label = nullptr;
  // An authoring aid, hidden in play.
  engine::Node2D* sizePreview = nullptr;

  // Start in play: preview hidden, direction shown for direct bays, the reports connected, the
  // geometry built.
  void ready() override;
  // The park test, once per physics tick before the step (contacts and speeds change only
  // there), while the game runs and the bay is armed.
  void physicsProcess(double dt) override;
  void draw(engine::Canvas& canvas) override;
  std::optional<engine::Rect> drawBounds() const override;

 private:
  void onContainerEntered(engine::Node* node);
  void onContainerExited(engine::Node* node);
  void onBorderEntered(engine::Node* node);
  void onBorderExited(engine::Node* node);
  void onSensor(engine::Node* node, bool entered);
  // Local bay units to the physics layer's px (which ignore node scale).
  double shapeScale() const;

  bool connected_ = false;
  // The geometry the shapes were last built for.
  double builtWidth_ = -1.0, builtHeight_ = -1.0, builtScale_ = -1.0;
};

}  // namespace world
