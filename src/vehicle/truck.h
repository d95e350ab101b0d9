// The tractor unit: reads the controls, computes wheel angle and thrust for the motor, judges
// crashes, and locks while the driver is out of the cab or once parked.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "controls/truck_camera.h"
#include "controls/truck_controls.h"
#include "engine/area_2d.h"
#include "engine/input_event.h"
#include "engine/light2d.h"
#include "engine/line2d.h"
#include "engine/rigid_body_2d.h"
#include "state/save_record.h"
#include "vehicle/rig_handle.h"
#include "engine/signal.h"
#include "engine/weak.h"
#include "vehicle/marker.h"
#include "vehicle/truck_picture.h"
#include "vehicle/tyre_picture.h"
#include "vehicle/vehicle_scene.h"
#include "world/impact_penalty.h"
#include "world/rig_hooks.h"

namespace vehicle {

class TruckTrailer;
class Trailer;
class Motor;

// Which on-screen control a finger holds (the slots of buttonsTouchIndexes).
enum buttons { BTN_NONE = 0, BTN_UP = 1, BTN_DOWN = 2, BTN_LEFT = 3, BTN_RIGHT = 4, BTN_HANDBRAKE = 5 };

// Nodes in this group (or carrying the scenery's flag) exempt what lies under them from costing a life.
inline constexpr const char* NO_IMPACT_PENALTY_GROUP = world::NO_IMPACT_PENALTY_GROUP;

class Truck : public engine::RigidBody2D, public world::RigHooks {
 public:
  // Thrust limits: full forward and the magnitude of full reverse.
  static constexpr double MAX_THRUST_FORWARD = 200.0;
  static constexpr double MAX_THRUST_BACKWARD = 150.0;
  // Largest change of wheelsDir per frame when the wheels follow a target, radians.
  static constexpr double WHEEL_ROTATION_SPEED = 0.035;
  // Thrust step per frame.
  static constexpr double THRUST_SPEED = 3.0;
  // Seconds during which the same obstacle cannot crash again.
  static constexpr double MIN_CRUSH_IGNORANCE_TIME = 2.5;
  // Self-centring rate per second.
  static constexpr double STEERING_RETURN_SPEED = 1.6;
  // Touch indices that have a slot in buttonsTouchIndexes.
  static constexpr int TOUCH_SLOTS = 12;
  // The frame length the factor counts in, seconds.
  static constexpr double FRAME_UNIT = 0.0166666;

  explicit Truck(TruckScene scene = {});
  ~Truck() override;

  // A tractor from the scene assets/trucks/Truck_<type> (defaults, logged, when it cannot be read).
  static std::unique_ptr<Truck> instantiate(int truckType);

  // Full lock of the steered wheels, radians.
  double MAX_WHEEL_ROTATION = 0.58;
  // Offsets of the front pin (motor at x = 76 + SHIFT) and of the rear pin (truckBack at
  // x = -180 + TRUCK_BACK), scene px; the setters move the authoring markers.
  int SHIFT = 0;
  int TRUCK_BACK = 0;
  void setSHIFT(int value);
  void setTRUCK_BACK(int value);

  // The controls resolved for the current frame.
  bool up = false, down = false, left = false, right = false, handbrake = false;
  // Latches of the on-screen controls.
  bool _up = false, _down = false, _left = false, _right = false, _handbrake = false;
  // Set by the parking bay when the rig has parked; locks the vehicle for good.
  bool parked = false;
  // The level offers go-outs: the cab view and the go-out lock apply. The rig sets it before the
  // truck starts.
  bool goalsEnabled = false;
  // True while the driver is out of the cab.
  bool goalLocked = false;
  // For touch indices 0..11, the on-screen control that finger holds.
  std::array<int, TOUCH_SLOTS> buttonsTouchIndexes{};
  // Steered-wheel angle within +-MAX_WHEEL_ROTATION, radians; positive turns right.
  double wheelsDir = 0.0;
  // Signed thrust within [-150, 200] at the end of every frame.
  double thrust = 0.0;
  // Signed speed measure, px/s (forward plus rightward component of the velocity).
  double speed = 0.0;
  // Smoothed frame factor: how many 1/60 s the recent frames lasted.
  double deltaFactor = 1.0;
  // Obstacles that crashed recently, with the seconds left during which they are ignored.
  struct CrashMemory {
    engine::Weak<engine::Node> node;
    double timeLeft = 0.0;
  };
  std::vector<CrashMemory> ignoreCrushForSomeTime;
  // Lives left; the rig sets it to the level's maxImpacts before the truck starts.
  int numLifes = 5;
  // The control scheme: "gestures", "buttons", "steer_buttons" or "gamepad".
  std::string controlsMode = "gestures";
  // Analogue controls, each in -1..1: x steering (+1 right); y +1 full forward in the gesture
  // sense, moved towards -1 while gas is held on the keyboard or pedals (the gas slider's sense).
  engine::Vec2 currentDrag{};
  // The last gesture direction received.
  controls::draggingMode currentDraggingDirection = controls::NONE;
  // What the player asks of the truck; the interface adds to it before each frame update and
  // the truck takes it all at the start of its frame.
  controls::TruckControls controls;
  void feedControls(const controls::TruckControls& newer) { controls.merge(newer); }
  // The length of the velocity at the start of the last frame update, px/s.
  double rollingSpeed = 0.0;
  // The on-screen steering wheel's picture angle the last frame asked for, radians.
  double wheelPictureAngle = 0.0;

  // Lives left after every life lost (the rig's levels listen, and the interface through them).
  engine::Signal<int> livesChanged;
  // The last life is lost.
  engine::Signal<> outOfLives;
  // The cab view went on or off (toggleLights); the game scene's glow and colour filter and the
  // gesture area follow it. The second value is toggleLights' ignoreGoalLocked.
  engine::Signal<bool, bool> lightsToggled;
  // After every frame update, for the pictures that follow the truck (HUD wheels, sliders).
  engine::Signal<> frameDone;

  // The rig's motor and trailer, set by the rig.
  engine::Weak<Motor> motor;
  engine::Weak<Trailer> _trailer;
  // The camera child `truckCamera` (gone if a caller removed it).
  engine::Weak<controls::TruckCamera> camera;

  // One control event of the on-screen controls (latches, finger slots, the go-out toggle).
  void onButton(const controls::ButtonEvent& event);
  // A gesture value (value in the sliders' sense, negative y forward).
  void on_dragging_input(controls::draggingMode direction, engine::Vec2 value);
  // Handbrake with brake sound.
  void on_double_tap();
  // The cab view on or off, and the go-out lock unless ignoreGoalLocked.
  void toggleLights(bool on, bool ignoreGoalLocked = false);
  // A kerb touched by the truck or the trailer: halves the velocity, then the crash rule.
  void hit_curb(engine::Node* area) override;
  // The bay's lock: sets `parked`.
  void parkedInBay() override { parked = true; }
  // The crash rule for a new contact with `body`.
  void _on_truck_body_entered(engine::Node* body);
  // Removes the whole rig at the end of the frame.
  void destroy();
  // The speed measure of a velocity (px/s) for a truck heading that way (radians, global): the
  // forward plus the rightward component.
  static double speedMeasure(engine::Vec2 velocity, double heading);
  // The rig this truck belongs to.
  TruckTrailer* rig() const;
  // The pedal schemes ("buttons", "steer_buttons") steer with the on-screen wheel only.
  bool pedalScheme() const { return controlsMode == "buttons" || controlsMode == "steer_buttons"; }

  // The scene it was built from.
  const TruckScene& scene() const { return scene_; }
  TruckPicture* picture() const { return picture_.get(); }
  TyrePicture* wheel1() const { return wheel1_.get(); }
  TyrePicture* wheel2() const { return wheel2_.get(); }
  engine::Area2D* rearWheels() const { return rearWheels_.get(); }
  engine::Area2D* curbArea() const { return curbArea_.get(); }
  engine::Light2D* mirrorLight() const { return mirrorLight_.get(); }
  engine::Light2D* driverLight() const { return driverLight_.get(); }
  engine::Light2D* ambientLight() const { return ambientLight_.get(); }
  engine::Line2D* greenline() const { return greenline_.get(); }
  engine::Line2D* greenline2() const { return greenline2_.get(); }

  void ready() override;
  void process(double dt) override;

 private:
  void build();
  // Takes the controls given since the last frame: events in order, then the held states.
  void takeControls();
  // Frame steps grouped as the algorithm reads them.
  void steerAndThrust(double dt, double f, double v);
  RigHandle rig_;
  // The save record's steeringReturn, read every frame.
  bool steeringReturns() const;
  state::SavedFlag steeringReturn_{"steeringReturn", false};
  void onRearWheelsEntered(engine::Node* body);
  void placeMarkers();

  TruckScene scene_;
  // The steering wheel's turn and hold as this frame's controls gave them.
  double wheelTurn_ = 0.0;
  bool wheelHeld_ = false;
  // Children made with the truck; a caller may remove them, so they are held weakly.
  engine::Weak<TruckPicture> picture_;
  engine::Weak<TyrePicture> wheel1_;
  engine::Weak<TyrePicture> wheel2_;
  engine::Weak<engine::Area2D> rearWheels_;
  engine::Weak<engine::Area2D> curbArea_;
  engine::Weak<engine::Light2D> mirrorLight_;
  engine::Weak<engine::Light2D> driverLight_;
  engine::Weak<engine::Light2D> ambientLight_;
  engine::Weak<engine::Line2D> greenline_;
  engine::Weak<engine::Line2D> greenline2_;
  engine::Weak<Marker> shiftIndicator_;
  engine::Weak<Marker> truckBackIndicator_;
};

}  // namespace vehicle
