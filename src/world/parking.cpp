/*
 * Runs a parking bay on contact reports. The detector areas report bodies coming and going, the
 * handlers keep two weak lists, of rig bodies on the centre line and on the frame, and
 * physicsProcess tests those lists, the direction flag and the tractor's speed on each tick. The
 * constructor makes the children without geometry; ready connects the reports and has updateWidth
 * build lines and shapes. Once a park is announced, isParked holds the test off until it is
 * cleared from outside.
 */
#include "world/parking.h"

#include <algorithm>
#include <cmath>

#include "engine/area_2d.h"
#include "engine/canvas.h"
#include "engine/line2d.h"
#include "engine/physics_body_2d.h"
#include "engine/polygon2d.h"
#include "world/collision_layers.h"
#include "world/rig_hooks.h"
#include "world/world_label.h"

namespace world {
namespace {

const engine::Color PAINT = engine::Color::rgb(0xf4f4f0);
const engine::Color BAY_FILL{1.0f, 1.0f, 1.0f, 0.06f};
const engine::Color ARROW{1.0f, 1.0f, 1.0f, 0.55f};
const engine::Color LABEL_TEXT = engine::Color::rgb(0xffffff);
const engine::Color LABEL_BACK{0.75f, 0.1f, 0.08f, 0.9f};
constexpr double LABEL_FONT = 40.0;

using BodyList = std::vector<engine::Weak<engine::PhysicsBody2D>>;

bool contains(const BodyList& list, const engine::Node* node) {
  return std::any_of(list.begin(), list.end(), [&](const auto& w) { return w.get() == node; });
}

// Adds when absent; drops handles of freed bodies on the way.
void addBody(BodyList& list, engine::PhysicsBody2D* body) {
  std::erase_if(list, [](const auto& w) { return !w; });
  if (!contains(list, body)) list.emplace_back(body);
}

// True when the body was in the list.
bool removeBody(BodyList& list, const engine::Node* node) {
  const size_t before = list.size();
  std::erase_if(list, [&](const auto& w) { return !w || w.get() == node; });
  return list.size() != before;
}

// Counts live handles only, so a body freed while touching stops counting even if no exit was
// reported.
bool emptyList(const BodyList& list) {
  return std::none_of(list.begin(), list.end(), [](const auto& w) { return bool(w); });
}

nlohmann::json names(const BodyList& list) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& w : list)
    if (w) out.push_back(w->name());
  return out;
}

engine::Line2D* paintLine(engine::Node* parent, const char* name) {
  auto line = std::make_unique<engine::Line2D>(name);
  line->width = Parking::LINE_THICKNESS;
  line->color = PAINT;
  return parent->add(std::move(line));
}

// The mask does the finding: a tractor body on SOLID | VEHICLE (10) shares bit 8 with BAY_MASK,
// while its own mask (2) shares nothing with the bay's layer (64).
engine::Area2D* detector(engine::Node* parent, const char* name) {
  auto area = std::make_unique<engine::Area2D>(name);
  area->setCollisionLayer(layers::BAY_LAYER);
  area->setCollisionMask(layers::BAY_MASK);
  return parent->add(std::move(area));
}

}  // namespace

Parking::Parking() : engine::Node2D("parking") {
  scale = {BAY_SCALE, BAY_SCALE};
  line1 = paintLine(this, "line1");
  line2 = paintLine(this, "line2");
  line3 = paintLine(this, "line3");
  line4 = paintLine(this, "line4");
  container = detector(this, "container");
  borders = detector(this, "borders");
  direction = make<engine::Node2D>("direction");
  // The direction node's x runs across the bay, towards the bay's -y side.
  direction->rotation = -engine::PI / 2.0;
  directionSensor = detector(direction, "directionSensor");
  auto text = std::make_unique<WorldLabel>("label", WRONG_DIRECTION_TEXT);
  text->fontSize = LABEL_FONT;
  text->color = LABEL_TEXT;
  text->background = LABEL_BACK;
  // Reads along the bay's length whatever way the direction node is turned.
  text->rotation = engine::PI / 2.0;
  text->visible = false;
  label = direction->add(std::move(text));
  auto preview = std::make_unique<engine::Polygon2D>("sizePreview");
  preview->color = BAY_FILL;
  preview->visible = false;
  sizePreview = add(std::move(preview));
}

Parking::~Parking() = default;

bool Parking::isTractor(const engine::Node* node) {
  return node && node->isInGroup(TRUCK_GROUP);
}

bool Parking::isTrailer(const engine::Node* node) { return node && node->isInGroup(TRAILER_GROUP); }

// The value is half the length in bay units: 550 spans -550 to 550, which is 1100 units or 550 px
// at half scale.
void Parking::setWidth(int value) {
  if (!autoWidth) return;
  width = value;
  updateWidth();
}

// Reads x for both axes, so the shapes match the drawing only while the bay is scaled evenly.
double Parking::shapeScale() const { return globalTransform().scale.x; }

void Parking::updateWidth() {
  const double w = width, h = height;
  line1->points = {{w, h}, {-w, h}};
  line2->points = {{w, -h}, {-w, -h}};
  line3->position = {w + line3->width, 0.0};
  line3->points = {{0.0, h}, {0.0, -h}};
  line4->position = {-w, 0.0};
  line4->points = {{0.0, h}, {0.0, -h}};
  // The direction frame's negative x points to the bay's +y side, so a height of 90 gives -160
  // here and puts the label 70 units past that edge.
  label->position = {-h - LABEL_DISTANCE, 0.0};
  static_cast<engine::Polygon2D*>(sizePreview)->points = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};

  const double s = shapeScale();
  // Lines and label are laid out on every call, the shapes only after a change of size or scale.
  // The built values start at -1, which a bay of positive size never matches, so the first call
  // builds.
  if (w == builtWidth_ && h == builtHeight_ && s == builtScale_) return;
  builtWidth_ = w;
  builtHeight_ = h;
  builtScale_ = s;
  // Shapes are in the physics layer's px, which ignore the bay's scale.
  using engine::CollisionShape;
  container->clearShapes();
  container->addShape(CollisionShape::segment(engine::Vec2{-w, 0} * s, engine::Vec2{w, 0} * s));
  const double m = FRAME_MARGIN;
  borders->clearShapes();
  // With width 350, height 90 and scale 0.5 this box is 450 by 50 px centred at y -70, so its
  // inner edge lies at -45, exactly on the bay's side.
  borders->addShape(CollisionShape::box(engine::Vec2{w + 2 * m, m} * (2 * s), engine::Vec2{0, -(h + m)} * s));
  borders->addShape(CollisionShape::box(engine::Vec2{w + 2 * m, m} * (2 * s), engine::Vec2{0, h + m} * s));
  // The side boxes reach as far out as the top and bottom ones (190 px tall in the same example),
  // so the four overlap at the corners and leave no gap in the ring.
  borders->addShape(CollisionShape::box(engine::Vec2{m, h + 2 * m} * (2 * s), engine::Vec2{-(w + m), 0} * s));
  borders->addShape(CollisionShape::box(engine::Vec2{m, h + 2 * m} * (2 * s), engine::Vec2{w + m, 0} * s));
  // The sensor covers the bay's +x end; in the direction frame the bay's x is the frame's y.
  const double f = DIRECTION_SENSOR_FRACTION;
  directionSensor->clearShapes();
  // For width 350 at scale 0.5 the sensor runs from 87.5 to 175 px along the bay, the last quarter
  // of its 350 px.
  directionSensor->addShape(
      CollisionShape::box(engine::Vec2{2 * h, 2 * f * w} * s, engine::Vec2{0, (1 - f) * w} * s));
}

void Parking::ready() {
  sizePreview->visible = false;
  direction->visible = direct;
  // Guards against a second start, which would connect each handler twice.
  if (!connected_) {
    connected_ = true;
    // Every bay builds its own five shapes, so bays of one level never share one.
    container->bodyEntered.connect([this](engine::Node* n) { onContainerEntered(n); }, engine::CONNECT_DEFAULT, this);
    container->bodyExited.connect([this](engine::Node* n) { onContainerExited(n); }, engine::CONNECT_DEFAULT, this);
    borders->bodyEntered.connect([this](engine::Node* n) { onBorderEntered(n); }, engine::CONNECT_DEFAULT, this);
    borders->bodyExited.connect([this](engine::Node* n) { onBorderExited(n); }, engine::CONNECT_DEFAULT, this);
    // The sensor is connected only on the first start, so `direct` has to be set before it.
    if (direct) {
      directionSensor->bodyEntered.connect([this](engine::Node* n) { onSensor(n, true); }, engine::CONNECT_DEFAULT,
                                           this);
      directionSensor->bodyExited.connect([this](engine::Node* n) { onSensor(n, false); }, engine::CONNECT_DEFAULT,
                                          this);
    }
  }
  // Run at start because the shapes need the global scale, which depends on the bay's parents.
  updateWidth();
}

void Parking::onContainerEntered(engine::Node* node) {
  const bool tractor = isTractor(node);
  if (!tractor && !isTrailer(node)) return;
  auto* body = dynamic_cast<engine::PhysicsBody2D*>(node);
  if (!body) return;
  addBody(containerBodies, body);
  // Not cleared on exit, so physicsProcess checks that this body is still on the centre line.
  if (tractor) truckBody = body;
}

void Parking::onContainerExited(engine::Node* node) {
  if (!isTractor(node) && !isTrailer(node)) return;
  removeBody(containerBodies, node);
  // Hidden here because physicsProcess returns before its label step once the centre line is
  // empty.
  if (direct && emptyList(containerBodies)) label->visible = false;
}

void Parking::onBorderEntered(engine::Node* node) {
  if (!isTractor(node) && !isTrailer(node)) return;
  if (auto* body = dynamic_cast<engine::PhysicsBody2D*>(node)) addBody(borderBodies, body);
}

void Parking::onBorderExited(engine::Node* node) {
  if (!isTractor(node) && !isTrailer(node)) return;
  if (!removeBody(borderBodies, node)) return;
  // The centre line tells a rig that has come in from one that has driven off: leaving the frame
  // with nothing on the line announces nothing.
  if (!emptyList(containerBodies) && emptyList(borderBodies)) inside.emit();
}

void Parking::onSensor(engine::Node* node, bool entered) {
  // Only the tractor in play turns the sensor; while none is set any tractor does.
  const bool counts = currentTractor ? currentTractor.get() == node : isTractor(node);
  // The latest report wins. A freed currentTractor reads as unset, which lets any tractor count
  // again.
  if (counts) correctDirection = entered;
}

// PAINT is defined earlier in this file, so it is initialised before this copy is made.
const engine::Color Parking::LINE_PAINT = PAINT;
const engine::Color Parking::LIT_PAINT = engine::Color::rgb(0x7cf08a);

void Parking::physicsProcess(double) {
  // The lines light up while the rig stands parked, so the player sees the park before the results.
  const engine::Color paint = isParked ? LIT_PAINT : PAINT;
  for (engine::Line2D* l : {line1, line2, line3, line4})
    if (l) l->color = paint;
  if (isParked) return;
  if (emptyList(containerBodies) || !emptyList(borderBodies)) return;
  engine::PhysicsBody2D* truck = truckBody.get();
  // A trailer alone on the centre line cannot win the level; the last tractor that touched it must
  // still be there.
  if (!truck || !contains(containerBodies, truck)) return;
  // Set before the speed test, so the warning shows while the rig is still moving.
  if (direct) label->visible = !correctDirection;
  // The effective limit is 4.9999 px/s: a reading of 4.99995 counts as 5 and does not park, 4.9
  // does.
  if (truck->linearVelocity().length() >= MIN_TRUCK_BODY_VEL_TO_PARK - SPEED_READ_TOLERANCE) return;
  if (direct && !correctDirection) return;
  parked.emit();
  isParked = true;
  // This tick's colour was picked before the park was found, so the lines are lit again here.
  for (engine::Line2D* l : {line1, line2, line3, line4})
    if (l) l->color = LIT_PAINT;
  // Comes after parked.emit(), so the announcement goes out before the tractor is told. A tractor
  // without RigHooks still parks.
  if (auto* hooks = dynamic_cast<RigHooks*>(truck)) hooks->parkedInBay();
}

nlohmann::json Parking::trace() const {
  return {{"containerBodies", names(containerBodies)}, {"borderBodies", names(borderBodies)}, {"isParked", isParked}};
}

std::optional<engine::Rect> Parking::drawBounds() const {
  // The fill, the painted corners past the ends, and the arrow inside.
  const double t = LINE_THICKNESS;
  // For width 350 the box runs from -360 to 370; the extra thickness on the +x side holds line3,
  // which is centred at 360.
  return engine::Rect{{-width - t, -height - t}, {2 * width + 3 * t, 2 * height + 2 * t}};
}

void Parking::draw(engine::Canvas& canvas) {
  canvas.drawRect({{-width, -height}, {2 * width, 2 * height}}, BAY_FILL * selfModulate);
  // The end lines sit off the side lines' ends (the +x one by a whole thickness), so the
  // corners are painted in to keep the frame closed.
  const double t = LINE_THICKNESS;
  for (double y : {-height, height}) {
    const engine::Color paint = isParked ? LIT_PAINT : PAINT;
    // For width 350 this patch covers 350 to 365: the 5 unit gap before line3 and the line's own
    // thickness.
    canvas.drawRect({{width, y - t / 2}, {t * 1.5, t}}, paint * selfModulate);
    canvas.drawRect({{-width - t / 2, y - t / 2}, {t / 2, t}}, paint * selfModulate);
  }
  if (!direct) return;
  // A painted arrow towards the end the tractor must stop at.
  const double len = std::min(width * 0.5, height * 1.6);
  const double tip = width * 0.8;
  const double back = tip - len;
  const double wing = height * 0.55;
  const double shaft = height * 0.18;
  // With width 350 and height 90 the length is min(175, 144) = 144, so the arrow runs from x 136
  // to its tip at 280 and the head starts at 215.2.
  const std::vector<engine::Vec2> arrow = {{back, -shaft}, {tip - len * 0.45, -shaft}, {tip - len * 0.45, -wing},
                                           {tip, 0},       {tip - len * 0.45, wing},   {tip - len * 0.45, shaft},
                                           {back, shaft}};
  canvas.drawPolygon(arrow, ARROW * selfModulate);
}

}  // namespace world
