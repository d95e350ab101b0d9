#include "vehicle/truck_trailer.h"

#include "engine/deferred.h"
#include "engine/log.h"
#include "engine/pin_joint_2d.h"
#include "engine/scene_tree.h"
#include "engine/timer.h"
#include "vehicle/motor.h"
#include "vehicle/rig_units.h"
#include "vehicle/trailer.h"
#include "vehicle/trailer_picture.h"
#include "vehicle/truck.h"
#include "vehicle/truck_picture.h"
#include "vehicle/truck_placeholder.h"
#include "vehicle/vehicle_back_axle.h"

namespace vehicle {

namespace {
// Scene px: the pins' base positions, which the truck's SHIFT and TRUCK_BACK move.
constexpr double FRONT_PIN_X = 76.0;
constexpr double REAR_PIN_X = -180.0;
// The trailer used when the placeholder names a size that has no scene.
constexpr int FALLBACK_TRAILER_SIZE = 53;

// The small bodies only carry mass and joints: they collide with nothing.
template <class T>
T* looseBody(engine::Node& rig, std::unique_ptr<T> body, engine::Vec2 at, const BodySettings& b, double radius) {
  body->position = at;
  applyBodySettings(*body, b);
  body->setCollisionLayer(0);
  body->setCollisionMask(0);
  body->setCanSleep(true);
  body->addShape(engine::CollisionShape::circle(toLevel(radius)));
  return rig.add(std::move(body));
}

// Moves a body of the rig to a point of the rig's frame at once, unturned and at rest. The
// transform carries the rig's scale so that the body node's own scale stays 1.
void place(const engine::Node2D& rig, engine::PhysicsBody2D* body, engine::Vec2 local) {
  const engine::Transform2D g = rig.globalTransform();
  body->teleport(engine::Transform2D{g.apply(local), g.rotation, g.scale});
  body->setLinearVelocity({});
  body->setAngularVelocity(0.0);
}
}  // namespace

TruckTrailer::TruckTrailer(RigScene scene) : engine::Node2D("truckTrailer"), scene_(std::move(scene)) { build(); }
TruckTrailer::TruckTrailer() : TruckTrailer(loadRigScene()) {}
TruckTrailer::~TruckTrailer() = default;

std::unique_ptr<TruckTrailer> TruckTrailer::instantiate() { return std::make_unique<TruckTrailer>(loadRigScene()); }

void TruckTrailer::build() {
  scale = {RIG_SCALE, RIG_SCALE};
  const RigScene& s = scene_;
  motor_ = looseBody(*this, std::make_unique<Motor>(), s.motorPosition, s.motor, s.axleRadius);
  truckBack_ = looseBody(*this, std::make_unique<VehicleBackAxle>("truckBack"), s.truckBackPosition, s.truckBack,
                         s.axleRadius);
  trailerBack_ = looseBody(*this, std::make_unique<VehicleBackAxle>("trailerBack"), s.trailerBackPosition,
                           s.trailerBack, s.axleRadius);
  motorJoint_ = make<engine::PinJoint2D>("motorJoint");
  motorJoint_->position = s.motorPosition;
  truckBackJoint_ = make<engine::PinJoint2D>("truckBackJoint");
  truckBackJoint_->position = s.truckBackPosition;
  trailerJoint_ = make<engine::PinJoint2D>("trailerJoint");
  trailerJoint_->position = s.trailerJointPosition;
  // The cab may run into its own trailer; the thrust rules expect to see that contact.
  trailerJoint_->setCollideConnected(true);
}

void TruckTrailer::setupByPlaceholder(TruckPlaceholder* truckPH) {
  if (setUp_) {
    engine::log::warning("truckTrailer: already set up, ignored");
    return;
  }
  setUp_ = true;
  TruckPlaceholder fallback;
  const TruckPlaceholder& ph = truckPH ? *truckPH : fallback;
  if (!truckPH) engine::log::warning("truckTrailer: no placeholder, default rig");
  // The scene is authored at twice the level's scale; whatever transform the level copied from
  // the placeholder, the rig keeps its own scale, and the bodies already in the world follow.
  scale = {RIG_SCALE, RIG_SCALE};

  // 1. The truck.
  int type = ph.truckType;
  if (type < TRUCK_1 || type > TRUCK_6) {
    engine::log::warning("truckTrailer: unknown truck type " + std::to_string(type) + ", using 1");
    type = TRUCK_1;
  }
  std::unique_ptr<Truck> truck = Truck::instantiate(type);
  truck->motor = motor_;
  truckBack_->setfollowNode(truck.get());
  truck->numLifes = maxImpacts;
  truck->goalsEnabled = goalsEnabled;
  // 2. Size and letter.
  int size = ph.trailerSize_20_28_35_40_45_48_53_100_13_7_1;
  if (!isTrailerSize(size)) {
    engine::log::warning("truckTrailer: unsupported trailer size " + std::to_string(size) + ", using 53");
    size = FALLBACK_TRAILER_SIZE;
  }
  const std::string letter = ph.trailerAxlesType;
  // 3. Free the bodies.
  motorJoint_->clearBodies();
  truckBackJoint_->clearBodies();
  trailerJoint_->clearBodies();
  // 4. The trailer with its scheme, before it is in the scene.
  std::unique_ptr<Trailer> trailer = Trailer::instantiate(size);
  trailer->setAxles(letter);
  trailer->goalsEnabled = goalsEnabled;
  trailer->position = scene_.trailerPosition;
  // 5. Cross-links.
  truck->_trailer = trailer.get();
  trailer->_truck = truck.get();
  // 6. The pins where this truck wants them.
  motor_->position = {FRONT_PIN_X + truck->SHIFT, scene_.motorPosition.y};
  motorJoint_->position = motor_->position;
  truckBack_->position = {REAR_PIN_X + truck->TRUCK_BACK, scene_.truckBackPosition.y};
  truckBackJoint_->position = truckBack_->position;
  for (engine::PhysicsBody2D* b : std::initializer_list<engine::PhysicsBody2D*>{motor_, truckBack_, trailerBack_})
    place(*this, b, b->position);
  // 7. Joints at the end of the frame, when the trailer is in the scene.
  engine::callDeferred([w = engine::Weak<TruckTrailer>(this)] {
    if (TruckTrailer* r = w.get()) r->connectJoints();
  });
  // 8. Into the scene: each starts up now.
  Truck* t = add(std::move(truck));
  Trailer* tr = add(std::move(trailer));
  _truck = t;
  _trailer = tr;
  // 9. Tints.
  t->picture()->tint = {ph.truck_hue, ph.truck_sat, ph.truck_bri};
  tr->picture()->tint = {ph.trailer_hue, ph.trailer_sat, ph.trailer_bri};
}

void TruckTrailer::connectJoints() {
  Truck* truck = _truck.get();
  Trailer* trailer = _trailer.get();
  if (!truck || !trailer || isQueuedForDeletion()) return;
  // 1. The trailer's pivot, while the trailer has not turned yet.
  place(*this, trailerBack_, trailer->position + trailer->averageAxlePosition);
  // 2. The scene joints, pinned where the bodies stand now.
  motorJoint_->setBodies(truck, motor_);
  truckBackJoint_->setBodies(truck, truckBack_);
  trailerJoint_->setBodies(truck, trailer);
  // 3. The trailer's axle a moment later.
  if (engine::SceneTree* t = tree()) {
    auto timer = t->createTimer(TRAILER_BACK_DELAY, false, false, this);
    timer->timeout.connect([this] { pinTrailerBack(); }, engine::CONNECT_ONESHOT, this);
  }
}

void TruckTrailer::pinTrailerBack() {
  Trailer* trailer = _trailer.get();
  if (!trailer || trailerBackJoint_) return;
  // 4. The pin at the axle body's position, without collision between the two.
  auto joint = std::make_unique<engine::PinJoint2D>("trailerBackJoint");
  joint->position = trailerBack_->position;
  engine::PinJoint2D* j = add(std::move(joint));
  j->setBodies(trailer, trailerBack_);
  trailerBackJoint_ = j;
  // 5. From now on the axle keeps the trailer's heading.
  trailerBack_->setfollowNode(trailer);
}

void TruckTrailer::destroy() { queueFree(); }

RigTransforms::RigTransforms(const TruckTrailer& rig) : rig_(rig) {
  const engine::Node2D* p = rig.parent2D();
  const engine::Transform2D parentGlobal = p ? p->globalTransform() : engine::Transform2D{};
  if (p) toLevel_ = parentGlobal.inverse();
  rigGlobal_ = p ? parentGlobal * rig.transform() : rig.transform();
}

engine::Transform2D RigTransforms::global(const engine::Node2D& part) const {
  return part.parent2D() == &rig_ ? rigGlobal_ * part.transform() : part.globalTransform();
}

}  // namespace vehicle
