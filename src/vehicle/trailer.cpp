/*
 * Builds the trailer's body and pictures, and keeps its axles and side highlights up to date.
 * build() runs in the constructor and makes the children, so the later methods use the stored
 * pointers without checking them. setAxles() changes the pictures, the average axle position and
 * the damping together. The truck is held weakly: contacts and kerb hits are passed on to it, and
 * physicsProcess() compares its rotation with the trailer's to fade the highlights. Without a
 * truck these steps do nothing.
 */
#include "vehicle/trailer.h"

#include <algorithm>
#include <cmath>

#include "engine/area_2d.h"
#include "engine/line2d.h"
#include "engine/log.h"
#include "engine/polygon2d.h"
#include "vehicle/marker.h"
#include "vehicle/rig_units.h"
#include "vehicle/trailer_picture.h"
#include "vehicle/truck.h"
#include "vehicle/tyre_picture.h"
#include "world/parking.h"

namespace vehicle {

namespace {
// Scene px: how far the guide lines reach behind the trailer.
constexpr double REDLINE_LENGTH = 420.0;
// Scene px from the box's side to the middle of the axle's outer tyres.
constexpr double AXLE_INSET = 8.0;
// Scene px: depth of the side highlights.
constexpr double HIGHLIGHT_DEPTH = 26.0;

// A strip along one side of the box, reaching inward from its edge; side is -1 for negative y and
// 1 for positive. It starts both hidden and fully transparent, and physicsProcess() changes only
// the alpha, so visible must be switched on as well before it shows.
engine::Polygon2D* highlight(engine::Node& parent, const char* name, const TrailerScene& s, double side) {
  auto* p = parent.make<engine::Polygon2D>(name);
  const double y0 = side * s.halfWidth, y1 = side * (s.halfWidth - HIGHLIGHT_DEPTH);
  p->points = {{s.rear, y0}, {s.front, y0}, {s.front, y1}, {s.rear, y1}};
  p->color = engine::Color::rgb(0xffe27a, 0.55f);
  p->visible = false;
  p->modulate = engine::Color(1, 1, 1, 0);
  return p;
}
}  // namespace

Trailer::Trailer(TrailerScene scene) : engine::RigidBody2D("trailer"), scene_(std::move(scene)) { build(); }
Trailer::~Trailer() = default;

std::unique_ptr<Trailer> Trailer::instantiate(int feet) { return std::make_unique<Trailer>(loadTrailerScene(feet)); }

void Trailer::build() {
  const TrailerScene& s = scene_;
  applyBodySettings(*this, s.body);
  setCollisionLayer(LAYER_VEHICLE);
  setCollisionMask(MASK_VEHICLE);
  setContactMonitor(true);
  addToGroup(world::Parking::TRAILER_GROUP);
  const engine::Vec2 size{s.front - s.rear, 2.0 * s.halfWidth};
  // The body's origin need not be the middle of the box: a rear of -300 and a front of 100 give a
  // length of 400 centred at -100.
  const engine::Vec2 centre{(s.front + s.rear) / 2.0, 0.0};
  addShape(engine::CollisionShape::box(toLevel(size), toLevel(centre)));

  // Drawn in this order: body, axles over it at its sides, highlights, guide lines, marker.
  picture_ = make<TrailerPicture>("trailer");
  picture_->scene = s;
  const double halfTrack = s.halfWidth - AXLE_INSET;
  for (int i = 0; i < MAX_AXLE_PREVIEWS; ++i) {
    auto* p = make<TyrePicture>("axle_preview" + std::to_string(i + 1), halfTrack);
    p->position = {s.previews[i].x, 0.0};
    p->visible = s.previews[i].visible;
    previews_[i] = p;
  }
  left_ = highlight(*this, "leftSideModulator", s, -1.0);
  right_ = highlight(*this, "rightSideModulator", s, 1.0);
  redlines_ = make<engine::Node2D>("redlines");
  for (double side : {-1.0, 1.0}) {
    auto* l = redlines_->make<engine::Line2D>(side < 0 ? "left" : "right");
    l->points = {{s.rear, side * s.halfWidth}, {s.rear - REDLINE_LENGTH, side * s.halfWidth}};
    l->width = 3.0;
    l->color = engine::Color::rgb(0xff3030, 0.7f);
  }
  cross_ = make<Marker>("CROSS3", true, engine::Color::rgb(0xff3030, 0.9f));

  // Kerbs find the trailer through this area (they monitor; it reports nothing itself).
  curbArea_ = make<engine::Area2D>("curbArea");
  curbArea_->setMonitoring(false);
  curbArea_->setCollisionLayer(LAYER_KERB_DETECTOR);
  curbArea_->setCollisionMask(MASK_KERB_DETECTOR);
  curbArea_->addShape(engine::CollisionShape::box(toLevel(size), toLevel(centre)));

  // Holds the first axle's place until setAxles() works out the mean.
  averageAxlePosition = previews_[0]->position;
}

// Counts from 1, as the pictures' names do; a number out of range gives null.
TyrePicture* Trailer::axlePreview(int i) const { return i >= 1 && i <= MAX_AXLE_PREVIEWS ? previews_[i - 1] : nullptr; }

void Trailer::setAxles(const std::string& type) {
  ANGULAR_RESISTANCE = 0.0;
  // The pictures are this body's own children, made with it; no lookup by path is needed.
  trailerSize = scene_.sizeName;
  axlesScheme = type;
  engine::log::line("axles scheme: " + type + ", trailer Size: " + trailerSize);

  int feet = 0;
  // The feet follow the seven letters of "trailer", so "trailer53" gives 53. A name that starts
  // otherwise leaves 0 for the lookup.
  if (trailerSize.rfind("trailer", 0) == 0) feet = std::atoi(trailerSize.c_str() + 7);
  if (const AxleScheme* s = findAxleScheme(feet, type)) {
    for (int i = 0; i < MAX_AXLE_PREVIEWS; ++i) {
      // Shown and placed are separate counts: a picture past the placed ones keeps its earlier
      // position, even when it is shown.
      previews_[i]->visible = i < s->shown;
      if (i < s->placed) previews_[i]->position = {s->x[i], 0.0};
    }
    ANGULAR_RESISTANCE = s->angularResistance;
  } else {
    engine::log::error("ERROR:UNKNOWN AXLES SCHEME: " + type);
  }

  // The mean of the leading run of visible pictures (every scheme shows a leading run).
  engine::Vec2 sum = previews_[0]->position;
  // The first picture counts whether visible or not, so n is at least 1 and the division holds.
  int n = 1;
  for (int i = 1; i < MAX_AXLE_PREVIEWS && previews_[i]->visible; ++i) {
    sum += previews_[i]->position;
    ++n;
  }
  averageAxlePosition = sum / n;
  cross_->position = averageAxlePosition;
  // Zero means no resistance was given and leaves the damping alone; otherwise 3.0, say, sets a
  // damping of 2.0.
  if (ANGULAR_RESISTANCE != 0.0) setAngularDamping(ANGULAR_RESISTANCE - 1.0);
}

// Trailer angle minus truck angle, brought back by at most one turn: 170 and -170 degrees differ
// by 340, which becomes -20. That is enough while the raw difference stays within 540 degrees
// either way.
double Trailer::articulationDegrees(double trailerRadians, double truckRadians) {
  double d = trailerRadians * 180.0 / engine::PI - truckRadians * 180.0 / engine::PI;
  if (d > 180.0) d -= 360.0;
  if (d < -180.0) d += 360.0;
  return d;
}

// side flips the sign of the angle, so the two highlights answer to opposite folds. The offset is
// taken off before the clamp.
double Trailer::highlightOpacity(double degrees, int side) {
  return std::clamp(side * HIGHLIGHT_PER_DEGREE * degrees - HIGHLIGHT_OFFSET, 0.0, 1.0);
}

void Trailer::ready() {
  redlines_->visible = !goalsEnabled;
  cross_->visible = !goalsEnabled;
  // The truck must be set before this runs, or contacts are not passed on. The callback holds its
  // own weak handle, so a contact after the truck is freed is dropped.
  if (Truck* t = _truck.get())
    bodyEntered.connect([w = engine::Weak<Truck>(t)](engine::Node* body) {
      if (Truck* tr = w.get()) tr->_on_truck_body_entered(body);
    }, engine::CONNECT_DEFAULT, this);
}

void Trailer::hit_curb(engine::Node* area) {
  if (Truck* t = _truck.get()) t->hit_curb(area);
}

void Trailer::physicsProcess(double) {
  const Truck* t = _truck.get();
  if (!t) return;
  const double d = articulationDegrees(rotation, t->rotation);
  left_->modulate.a = static_cast<float>(highlightOpacity(d, 1));
  right_->modulate.a = static_cast<float>(highlightOpacity(d, -1));
}

}  // namespace vehicle
