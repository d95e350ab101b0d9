/*
 * Builds the tractor's shapes, sensors, lights and guide lines from its scene, then turns the
 * player's controls into a wheel angle and a thrust once per frame. Input collects in controls
 * until process() drains it through takeControls(), which settles the latches and held states that
 * steerAndThrust() reads. process() then limits the results, damps the thrust for contacts and
 * hands both to the motor before frameDone tells the followers. Contacts of the body, the rear
 * wheels and the kerbs all end in _on_truck_body_entered(), and process() ages the crash memory
 * that it fills.
 */
#include "vehicle/truck.h"

#include <algorithm>
#include <cmath>

#include "controls/truck_camera.h"
#include "engine/area_2d.h"
#include "engine/deferred.h"
#include "engine/light2d.h"
#include "engine/line2d.h"
#include "engine/log.h"
#include "sound/sfx.h"
#include "state/global.h"
#include "vehicle/marker.h"
#include "vehicle/motor.h"
#include "vehicle/rig_units.h"
#include "vehicle/trailer.h"
#include "vehicle/truck_picture.h"
#include "vehicle/truck_trailer.h"
#include "vehicle/tyre_picture.h"
#include "world/impact_penalty.h"
#include "world/parking.h"

namespace vehicle {

using engine::Vec2;

namespace {
// Scene px: the pins' base positions, which SHIFT and TRUCK_BACK move.
constexpr double FRONT_PIN_X = 76.0;
constexpr double REAR_PIN_X = -180.0;
// Scene px: the front tyres' distance from the centre line, and the guide lines' reach.
constexpr double FRONT_TYRE_Y = 58.0;
constexpr double GREENLINE_LENGTH = 360.0;
// The rear-wheel sensor reaches this far past the frame, scene px, so it touches first.
constexpr double REAR_SENSOR_MARGIN = 4.0;
// Speeds (px/s) below which coasting loses thrust faster.
constexpr double COAST_SLOW = 150.0;
constexpr double COAST_CRAWL = 50.0;
// Crash volume: |velocity| / this, kept within [0.2, 1].
constexpr double CRASH_VOLUME_SPEED = 160.0;
// The pedal schemes' wheels return at STEERING_RETURN_SPEED times this lock per second.
constexpr double STEERING_RETURN_LOCK = 0.58;

// Lands exactly on the target instead of overshooting: from 0.98 towards 1 with step 0.05 gives 1,
// while from 0.5 it gives 0.55. The step must not be negative.
double moveToward(double from, double to, double step) {
  if (std::fabs(to - from) <= step) return to;
  return from + (to > from ? step : -step);
}

using controls::Button;
using controls::draggingMode;
using controls::Press;
using state::InputSource;

state::Global* global() { return state::Global::instance(); }
sound::Sfx* sfx() {
  auto* g = global();
  return g ? g->sfx.get() : nullptr;
}
}  // namespace

Truck::Truck(TruckScene scene) : engine::RigidBody2D("truck"), scene_(std::move(scene)) { build(); }
Truck::~Truck() = default;

std::unique_ptr<Truck> Truck::instantiate(int truckType) { return std::make_unique<Truck>(loadTruckScene(truckType)); }

void Truck::build() {
  const TruckScene& s = scene_;
  // Assigned directly because the markers do not exist yet; ready() passes the same values through
  // the setters to place them.
  MAX_WHEEL_ROTATION = s.MAX_WHEEL_ROTATION;
  SHIFT = s.SHIFT;
  TRUCK_BACK = s.TRUCK_BACK;
  applyBodySettings(*this, s.body);
  setCollisionLayer(LAYER_VEHICLE);
  setCollisionMask(MASK_VEHICLE);
  setContactMonitor(true);
  addToGroup(world::Parking::TRUCK_GROUP);
  // The cab meets everything; the frame behind it meets the world but not the trailer over it.
  addShape(engine::CollisionShape::box(toLevel(Vec2{s.cabFront - s.cabRear, 2.0 * s.cabHalfWidth}),
                                       toLevel(Vec2{(s.cabFront + s.cabRear) / 2.0, 0.0})));
  auto chassis = engine::CollisionShape::box(toLevel(Vec2{s.cabRear - s.chassisRear, 2.0 * s.chassisHalfWidth}),
                                             toLevel(Vec2{(s.cabRear + s.chassisRear) / 2.0, 0.0}));
  chassis.layer = LAYER_CHASSIS;
  chassis.mask = MASK_CHASSIS;
  addShape(chassis);

  const double frontX = FRONT_PIN_X + SHIFT;
  wheel1_ = make<TyrePicture>("wheel1", 0.0);
  wheel2_ = make<TyrePicture>("wheel2", 0.0);
  wheel1_->position = {frontX, -FRONT_TYRE_Y};
  wheel2_->position = {frontX, FRONT_TYRE_Y};
  // process() adds the same quarter turn whenever it sets the wheel pictures' angle, so both
  // places must change together.
  wheel1_->rotation = wheel2_->rotation = engine::PI / 2.0;
  picture_ = make<TruckPicture>("truck");
  picture_->scene = s;
  picture_->rearAxleX = REAR_PIN_X + TRUCK_BACK;

  auto* cam = make<controls::TruckCamera>(RIG_SCALE);
  cam->position = s.cameraOffset;
  camera = cam;

  // The rear wheels' sensor: reports the world it touches, never the rig itself.
  rearWheels_ = make<engine::Area2D>("truckBack");
  rearWheels_->setCollisionLayer(0);
  rearWheels_->setCollisionMask(MASK_CHASSIS);
  const double rearAxle = REAR_PIN_X + TRUCK_BACK;
  // The sensor must not reach under the cab. With TRUCK_BACK 0 the axle is at -180 and the sensor
  // would start at -120, but a cab that ends at -130 moves the start back to -130.
  const double sensorFront = std::min(s.cabRear, rearAxle + 60.0);
  // The margin widens the box at the rear and on both sides only. Its length grows by 4 and its
  // centre shifts back by 2, so the front edge stays exactly at sensorFront.
  rearWheels_->addShape(engine::CollisionShape::box(
      toLevel(Vec2{sensorFront - s.chassisRear + REAR_SENSOR_MARGIN, 2.0 * (s.chassisHalfWidth + REAR_SENSOR_MARGIN)}),
      toLevel(Vec2{(sensorFront + s.chassisRear - REAR_SENSOR_MARGIN) / 2.0, 0.0})));

  curbArea_ = make<engine::Area2D>("curbArea");
  // This area does not look for overlaps itself; it is there on its layer for others to detect.
  curbArea_->setMonitoring(false);
  curbArea_->setCollisionLayer(LAYER_KERB_DETECTOR);
  curbArea_->setCollisionMask(MASK_KERB_DETECTOR);
  curbArea_->addShape(engine::CollisionShape::box(toLevel(Vec2{s.cabFront - s.chassisRear, 2.0 * s.cabHalfWidth}),
                                                  toLevel(Vec2{(s.cabFront + s.chassisRear) / 2.0, 0.0})));

  auto* lights = make<engine::Node2D>("truckLights");
  ambientLight_ = lights->make<engine::Light2D>("ambientLight");
  ambientLight_->textureScale = 9.0;
  ambientLight_->energy = 0.35;
  ambientLight_->position = {-120.0, 0.0};
  mirrorLight_ = lights->make<engine::Light2D>("mirrorLight");
  mirrorLight_->textureScale = 5.0;
  mirrorLight_->energy = 0.6;
  mirrorLight_->color = engine::Color::rgb(0xffe9c0);
  mirrorLight_->position = {s.cabRear, 0.0};
  driverLight_ = lights->make<engine::Light2D>("driverLight");
  driverLight_->textureScale = 7.0;
  driverLight_->energy = 1.1;
  driverLight_->color = engine::Color::rgb(0xfff6d8);
  driverLight_->position = {s.cabFront + 300.0, 0.0};
  driverLight_->shadowEnabled = true;
  driverLight_->shadowMask = 4;
  ambientLight_->enabled = mirrorLight_->enabled = driverLight_->enabled = false;

  greenline_ = make<engine::Line2D>("greenline");
  greenline2_ = make<engine::Line2D>("greenline2");
  for (auto [line, side] : {std::pair{greenline_, -1.0}, std::pair{greenline2_, 1.0}}) {
    line->points = {{s.cabFront, side * s.cabHalfWidth}, {s.cabFront + GREENLINE_LENGTH, side * s.cabHalfWidth}};
    line->width = 3.0;
    line->color = engine::Color::rgb(0x40e060, 0.7f);
  }
  shiftIndicator_ = make<Marker>("ShiftIndicator", false, engine::Color::rgb(0x30a0ff, 0.8f));
  truckBackIndicator_ = make<Marker>("TruckBackIndicator", false, engine::Color::rgb(0x30a0ff, 0.8f));
  shiftIndicator_->size = truckBackIndicator_->size = 6.0;
  shiftIndicator_->visible = truckBackIndicator_->visible = false;
}

// Moves only the marker. The tyre pictures and shapes keep the positions build() gave them, so a
// later change does not shift them.
void Truck::setSHIFT(int value) {
  SHIFT = value;
  if (isInsideTree()) placeMarkers();
}

void Truck::setTRUCK_BACK(int value) {
  TRUCK_BACK = value;
  if (isInsideTree()) placeMarkers();
}

void Truck::placeMarkers() {
  if (Marker* m = shiftIndicator_.get()) m->position = {FRONT_PIN_X + SHIFT, 0.0};
  if (Marker* m = truckBackIndicator_.get()) m->position = {REAR_PIN_X + TRUCK_BACK, 0.0};
}

TruckTrailer* Truck::rig() const { return rig_.get(*this); }

// Inside a rig the whole rig has to go, since the trailer and motor belong to it; a truck on its
// own removes just itself.
void Truck::destroy() {
  if (auto* r = rig())
    r->destroy();
  else
    queueFree();
}

// Worked for heading 0: (100, 0) gives 100 and (-100, 0) gives -100, but (100, -100) gives 0,
// because forward and leftward motion cancel. It is therefore not the length of the velocity,
// which process() keeps in rollingSpeed.
double Truck::speedMeasure(Vec2 velocity, double heading) { return velocity.dot(Vec2{1.0, 1.0}.rotated(heading)); }

bool Truck::steeringReturns() const {
  auto* g = global();
  return g && steeringReturn_.get(g->savegame);
}

void Truck::ready() {
  setSHIFT(SHIFT);
  setTRUCK_BACK(TRUCK_BACK);
  for (engine::Line2D* line : {greenline_.get(), greenline2_.get()})
    if (line) line->visible = !goalsEnabled;
  // A truck already on its way out connects no signals and does not take over the camera.
  if (isQueuedForDeletion()) return;

  bodyEntered.connect([this](engine::Node* body) { _on_truck_body_entered(body); }, engine::CONNECT_DEFAULT, this);
  if (engine::Area2D* rear = rearWheels_.get())
    rear->bodyEntered.connect([this](engine::Node* body) { onRearWheelsEntered(body); }, engine::CONNECT_DEFAULT, this);
  if (controls::TruckCamera* cam = camera.get()) cam->makeCurrent();
  if (auto* g = global()) {
    // A saved value that is not a string is ignored and the scheme keeps its default.
    state::SaveValue mode = g->get_save_var("controlsMode", "gestures");
    if (mode.is_string()) controlsMode = mode.get<std::string>();
  }
  for (engine::Light2D* light : {mirrorLight_.get(), driverLight_.get()})
    if (light) light->enabled = true;
  // A frame later, once the trailer is in place: the cab view of a go-out level, else the open view.
  engine::callDeferred([w = engine::Weak<Truck>(this)] {
    // The weak handle covers a truck freed before the deferred call runs. Passing true leaves
    // goalLocked as it was, so choosing the first view does not lock the controls.
    if (Truck* t = w.get()) t->toggleLights(t->goalsEnabled, true);
  });
}

void Truck::onButton(const controls::ButtonEvent& event) {
  if (event.press == Press::Mouse) return;
  // A touch only sets a latch here. Its release arrives as GuiInput, whichever control the finger
  // is over by then, whereas a Value event carries both the press and the release.
  const bool touch = event.press == Press::Touch && event.pressed;
  const bool value = event.press == Press::Value;
  const int slot = event.finger;
  // Remembers which latch this finger must clear later. Indices outside 0 to 11 are dropped to
  // keep the write inside the array.
  auto hold = [&](int button) {
    if (slot >= 0 && slot < TOUCH_SLOTS) buttonsTouchIndexes[slot] = button;
  };
  auto brakeSound = [&] {
    // The cast drops the fraction: 151 px/s gives 2, and anything from 15 up to just under 83
    // gives 0.
    if (auto* s = sfx()) s->brake(static_cast<int>((speed - 15.0) / 68.0));
  };
  switch (event.button) {
    case Button::Gas:
      if (value) _up = event.pressed;
      // The comma joins both actions into the one statement that the if governs; a semicolon there
      // would make hold() run for other events too.
      if (touch) _up = true, hold(BTN_UP);
      break;
    case Button::Brake:
      if (value) _down = event.pressed;
      if (touch) _down = true, hold(BTN_DOWN);
      break;
    case Button::Ccw:
      if (touch) _left = true, hold(BTN_LEFT);
      break;
    case Button::Cw:
      if (touch) _right = true, hold(BTN_RIGHT);
      break;
    case Button::Handbrake:
      if (value) {
        _handbrake = event.pressed;
        if (event.pressed) brakeSound();
      } else if (touch) {
        _handbrake = true;
        brakeSound();
        hold(BTN_HANDBRAKE);
      }
      break;
    case Button::GuiInput:
      if (event.press == Press::Touch && !event.pressed && slot >= 0 && slot < TOUCH_SLOTS) {
        // The slot, not the position of the release, names the latch to clear, so a finger that
        // slid off its button still lets go of it.
        switch (buttonsTouchIndexes[slot]) {
          case BTN_UP: _up = false; break;
          case BTN_DOWN: _down = false; break;
          case BTN_LEFT: _left = false; break;
          case BTN_RIGHT: _right = false; break;
          case BTN_HANDBRAKE: _handbrake = false; break;
          default: break;
        }
        buttonsTouchIndexes[slot] = BTN_NONE;
      }
      break;
    case Button::Goal:
      // Pressed means the cab view, which also clears goalLocked; not pressed means the driver is
      // out and the controls lock.
      if (event.press == Press::Touch) toggleLights(event.pressed);
      break;
  }
}

void Truck::on_dragging_input(controls::draggingMode direction, Vec2 value) {
  // Keyboard steps leave the stored direction alone because self-centring in step 13 runs only
  // while it is NONE.
  if (direction != controls::KEYBOARD_STEP) currentDraggingDirection = direction;
  switch (direction) {
    case controls::KEYBOARD_STEP:
    case controls::VER:
      // The sign flips from the sliders' sense to the gesture sense: an input of -0.8 becomes 0.8,
      // which is forward.
      currentDrag.y = -value.y;
      break;
    case controls::HOR:
      currentDrag.x = value.x;
      break;
    case controls::BOTH:
      currentDrag.x = value.x;
      currentDrag.y = -value.y;
      break;
    default:
      break;
  }
}

void Truck::takeControls() {
  controls::TruckControls c;
  // The swap leaves an empty set behind, so anything fed in while the events are handled waits for
  // the next frame.
  std::swap(c, controls);
  // Events go first because they change the latches that are combined with the held states further
  // down; a press then acts in this same frame.
  for (const auto& e : c.buttons) onButton(e);
  for (const auto& d : c.drags) on_dragging_input(d.direction, d.value);
  for (int i = 0; i < c.doubleTaps; ++i) on_double_tap();
  // The held states stay for the frames that bring no new value.
  controls.up = c.up;
  controls.down = c.down;
  controls.left = c.left;
  controls.right = c.right;
  controls.handbrake = c.handbrake;
  controls.wheelHeld = c.wheelHeld;
  up = c.up || _up;
  down = c.down || _down;
  left = c.left || _left;
  right = c.right || _right;
  handbrake = c.handbrake || _handbrake;
  // The turn is an amount, not a state, so it is not put back into controls like the held flags;
  // repeating it would keep turning the wheel.
  wheelTurn_ = c.wheelTurn;
  wheelHeld_ = c.wheelHeld;
}

void Truck::on_double_tap() {
  _handbrake = true;
  if (std::fabs(speed) > 1.0)
    if (auto* s = sfx()) s->brake(static_cast<int>((speed - 15.0) / 78.0));
  // A leftover vertical drag would release the handbrake latch again in step 11 when the last
  // vertical input was not the keyboard.
  currentDrag.y = 0.0;
}

void Truck::toggleLights(bool on, bool ignoreGoalLocked) {
  for (engine::Light2D* light : {mirrorLight_.get(), driverLight_.get(), ambientLight_.get()})
    if (light) light->enabled = on;
  if (Trailer* t = _trailer.get()) t->leftSideModulator()->visible = t->rightSideModulator()->visible = on;
  if (!ignoreGoalLocked) goalLocked = !on;
  // Emitted on every call, even when nothing changed. process() calls this in each parked frame,
  // so listeners must cope with repeats.
  lightsToggled.emit(on, ignoreGoalLocked);
}

void Truck::hit_curb(engine::Node* area) {
  // Halving comes before the crash rule, so the volume follows the reduced speed: 200 px/s becomes
  // 100 and plays at 0.625. It also applies when the crash itself is ignored as a repeat.
  setLinearVelocity(linearVelocity() * 0.5);
  _on_truck_body_entered(area);
}

void Truck::onRearWheelsEntered(engine::Node* body) {
  setLinearVelocity(linearVelocity() * 0.5);
  _on_truck_body_entered(body);
}

void Truck::_on_truck_body_entered(engine::Node* body) {
  if (!body || body == this) return;
  // Handles of freed obstacles answer null, so a new node at a freed one's address is new.
  const bool known = std::any_of(ignoreCrushForSomeTime.begin(), ignoreCrushForSomeTime.end(),
                                 [&](const CrashMemory& m) { return m.node.get() == body; });
  if (known) {
    engine::log::line("Double crash, ignoring");
  } else {
    const double volume = std::max(0.2, std::min(1.0, linearVelocity().length() / CRASH_VOLUME_SPEED));
    if (auto* s = sfx()) s->playSFX("sfx_crash", volume);
    if (controls::TruckCamera* cam = camera.get()) cam->shake(10.0);
    // Remembered even if the obstacle is exempt, so its sound and shake do not repeat either. A
    // repeated contact does not renew the time.
    ignoreCrushForSomeTime.push_back({engine::Weak<engine::Node>(body), MIN_CRUSH_IGNORANCE_TIME});
    const bool exempt = world::hasNoImpactPenalty(body->parent());
    // With no lives left a crash still sounds and shakes, but neither signal is sent again.
    if (!exempt && numLifes != 0) {
      numLifes -= 1;
      // Listeners hear the new count before outOfLives, so the last life reports 0 first.
      livesChanged.emit(numLifes);
      if (numLifes <= 0) {
        numLifes = 0;
        currentDrag = {};
        thrust = 0.0;
        outOfLives.emit();
      }
    }
  }
  // Phones vibrate here for 50 ms when `haptic` is on; the desktop has no vibration.
}

void Truck::process(double dt) {
  // 1. Frame factor.
  deltaFactor += (dt / FRAME_UNIT - deltaFactor) * 0.1;
  // The factor moves a tenth of the way to each new frame length: one frame of double length lifts
  // it from 1 to about 1.1, which keeps a single hitch from jerking the thrust.
  const double f = deltaFactor;
  // 2. Speed now, for coasting and the HUD wheels.
  const double v = linearVelocity().length();
  rollingSpeed = v;
  // 3. Controls.
  takeControls();
  // 4. Lock.
  if (parked || goalLocked) {
    // This overrides the resolved controls but not the latches, so a control still held acts again
    // once the go-out lock ends. It must follow takeControls(), which would otherwise overwrite
    // it.
    currentDrag.y = 0.0;
    left = right = up = down = false;
    handbrake = true;
    if (parked) toggleLights(false, true);
  }
  steerAndThrust(dt, f, v);
  // 15. Thrust limits.
  thrust = thrust > 0.0 ? std::min(thrust, MAX_THRUST_FORWARD) : std::max(thrust, -MAX_THRUST_BACKWARD);
  // 16. Wheel limits.
  wheelsDir = std::clamp(wheelsDir, -MAX_WHEEL_ROTATION, MAX_WHEEL_ROTATION);
  // 17. Front-wheel pictures (18, the HUD's steering wheel, follows frameDone).
  const double n = (wheelsDir / MAX_WHEEL_ROTATION) * engine::PI / 4.0;
  // Full lock is drawn as 45 degrees whatever its real angle; a lock of 0.58 radians is only about
  // 33.
  for (TyrePicture* wheel : {wheel1_.get(), wheel2_.get()})
    if (wheel) wheel->rotation = n + engine::PI / 2.0;
  // 19. Contacts.
  Trailer* trailer = _trailer.get();
  // Contact damping comes after the limits and can only shrink the thrust, so the range holds.
  // With truck and trailer both touching something, 100 becomes 90 and then 72. It repeats every
  // frame, so holding gas against a wall with the truck alone settles near 12.
  const bool touching = collidingCount() > 0;
  const bool trailerTouched = trailer && trailer->collidingCount() > 0;
  // 20. Touching the own trailer while reversing nearly stops the push; a trailer contact damps it.
  if (touching && trailer && isTouching(trailer) && thrust < 0.0)
    thrust *= 0.1;
  else if (trailerTouched)
    thrust *= 0.9;
  Motor* m = motor.get();
  // 21. Motor direction.
  if (m) m->targetAngle = wheelsDir + rotation;
  // 22. Pushing forward against something.
  if (touching && thrust >= 0.0) thrust *= 0.8;
  // 23. Motor thrust, applied in the next frame.
  if (m) m->targetThrust = thrust;
  // 24. Speed measure.
  const TruckTrailer* rigNode = rig();
  // The truck's rotation is relative to the rig, while the velocity is measured in the world, so
  // the rig's own rotation is added.
  const double heading = rotation + (rigNode ? rigNode->rotation : 0.0);
  speed = speedMeasure(linearVelocity(), heading);
  // 25. Engine sound.
  if (auto* s = sfx()) {
    s->setEngineSpeed(static_cast<int>((speed - 5.0) / 45.0));
    s->setEngineBacking(speed < -10.0);
  }
  // 26. The HUD wheels follow frameDone.
  // 27. Crash memory.
  for (CrashMemory& m : ignoreCrushForSomeTime) m.timeLeft -= dt;
  std::erase_if(ignoreCrushForSomeTime, [](const CrashMemory& m) { return m.timeLeft < 0.0; });
  // Sent last so that followers read the finished values of this frame.
  frameDone.emit();
}

// Steps 5 to 14 of the frame update.
void Truck::steerAndThrust(double dt, double f, double v) {
  auto* g = global();
  InputSource vertical = g ? g->last_vertical_action_type : InputSource::Keyboard;
  // 5. Steering-wheel ratio: one turn of the wheel per full lock.
  const double r = 2.0 * engine::PI / MAX_WHEEL_ROTATION;
  // 6. The on-screen steering wheel.
  wheelPictureAngle = wheelsDir * r;
  // With a lock of 0.58 the ratio is about 10.8, so half a turn of the on-screen wheel moves the
  // road wheels by 0.29 radians. process() limits the sum afterwards.
  wheelsDir += wheelTurn_ / r;
  wheelTurn_ = 0.0;
  // 7. Steering keys and buttons.
  if (left) {
    // A full swing from the centre takes a third of a second. Holding both keys cancels out,
    // because the other branch moves the value back by the same step.
    currentDrag.x = moveToward(currentDrag.x, -1.0, 3.0 * dt);
    if (g) g->last_horizontal_action_type = InputSource::Keyboard;
  }
  if (right) {
    currentDrag.x = moveToward(currentDrag.x, 1.0, 3.0 * dt);
    if (g) g->last_horizontal_action_type = InputSource::Keyboard;
  }
  // 8. Gas and brake keys and pedals; against the running direction they count double.
  if (up) {
    // While rolling thrust is reversed both lines apply: at factor 1, -60 becomes -54 in one frame
    // instead of -57.
    if (thrust < 0.0) thrust += THRUST_SPEED * f;
    thrust += THRUST_SPEED * f;
    // Gas moves this towards -1, the opposite of a forward gesture. Marking the source as Keyboard
    // keeps step 11 from reading it as a request to reverse.
    currentDrag.y = moveToward(currentDrag.y, -1.0, 3.0 * dt);
    vertical = InputSource::Keyboard;
  }
  if (down) {
    if (thrust > 0.0) thrust -= THRUST_SPEED * f;
    thrust -= THRUST_SPEED * f;
    currentDrag.y = moveToward(currentDrag.y, 1.0, 3.0 * dt);
    vertical = InputSource::Keyboard;
  }
  if (g) g->last_vertical_action_type = vertical;
  // 9. Keys released.
  if (!up && !down && vertical == InputSource::Keyboard) {
    thrust = moveToward(thrust, 0.0, THRUST_SPEED * f);
    // Returns the value to 0 after the keys are let go, so a later gesture or gamepad input does
    // not start from a stale one.
    currentDrag.y = moveToward(currentDrag.y, 0.0, 3.0 * dt);
  }
  // 10. Pedal schemes: a pedal frees the handbrake; otherwise the thrust coasts away.
  const bool pedals = pedalScheme();
  if (pedals) {
    if (up || down) {
      // takeControls() has already copied the latch, so the handbrake still brakes in this frame
      // and is free from the next.
      _handbrake = false;
    } else {
      // The losses stack: at factor 1 the thrust keeps 0.996 of itself per frame at speed, about
      // 0.986 below 150 px/s and about 0.976 below 50.
      thrust *= (1.0 - 0.004 / f);
      if (v < COAST_SLOW) thrust *= 0.99;
      if (v < COAST_CRAWL) thrust *= 0.99;
    }
  }
  // 11. Gesture or gamepad thrust.
  if (vertical != InputSource::Keyboard) {
    if (currentDrag != Vec2{} || up || down) _handbrake = false;
    const double y = currentDrag.y;
    // The two limits differ, so half a drag asks for 100 forward but -75 in reverse.
    const double target = y > 0.0 ? MAX_THRUST_FORWARD * y : (y < 0.0 ? MAX_THRUST_BACKWARD * y : 0.0);
    thrust = moveToward(thrust, target, THRUST_SPEED);
    // Dragging against the present thrust brakes as well: 100 with a full reverse drag steps to
    // 97, and step 12 cuts it to about 93. Only this frame's flag is set, not the latch, so
    // braking ends once the signs agree.
    if ((thrust > 0.0 && y < 0.0) || (thrust < 0.0 && y > 0.0)) handbrake = true;
  }
  // 12. Handbrake.
  if (handbrake) thrust *= (1.0 - 0.04 * f);
  // 13. Self-centring.
  if (steeringReturns()) {
    // Here the wheels themselves return, from a full lock of 0.58 in about 0.6 s, but not while
    // the on-screen wheel is held, or it would fight the hand.
    if (pedals) {
      if (!wheelHeld_)
        wheelsDir = moveToward(wheelsDir, 0.0, dt * STEERING_RETURN_SPEED * STEERING_RETURN_LOCK);
    } else if (currentDraggingDirection == controls::NONE) {
      // In the other schemes the wheels follow currentDrag.x, so that is what must return; moving
      // wheelsDir would be undone in step 14.
      currentDrag.x = moveToward(currentDrag.x, 0.0, dt * STEERING_RETURN_SPEED);
    }
  }
  // 14. Analogue steering (the slider pictures follow frameDone).
  if (!pedals) {
    const double target = currentDrag.x * MAX_WHEEL_ROTATION;
    // The limit counts per frame, not per second: from straight ahead to a lock of 0.58 takes 17
    // frames.
    wheelsDir = moveToward(wheelsDir, target, WHEEL_ROTATION_SPEED);
    thrust += currentDrag.y * 0.075;
  }
}

}  // namespace vehicle
