/*
 * Draws a building's roof with its shadow and rooftop boxes, and gives the building one static
 * collision box. ready() settles the texture, margins and tint, then builds the body. draw() packs
 * the values that shape the picture into a cache key and hands paint() to the canvas as the way to
 * make it. paint() reads the same fields, so the key and paint() must change together, or an old
 * picture could be copied.
 */
#include "world/scalable_building.h"

#include "engine/static_body_2d.h"
#include "engine/texture_cache.h"
#include "world/building_art.h"
#include "world/collision_layers.h"
#include "world/wall_geometry.h"

namespace world {
namespace {
// The building's drop shadow on the ground, px.
const engine::Vec2 SHADOW_OFFSET{10.0, 12.0};
const engine::Color SHADOW{0.0f, 0.0f, 0.0f, 0.3f};
// Rooftop boxes (vents, plant) on roofs at least this large, px.
constexpr double MIN_ROOF_FOR_PLANT = 120.0;
const engine::Color PLANT{0.36f, 0.38f, 0.42f, 1.0f};
const engine::Color PLANT_TOP{0.55f, 0.57f, 0.61f, 1.0f};
constexpr double PLANT_SIZE = 26.0;

// Names this node's pictures in the canvas's cache.
constexpr int64_t SCALABLE_BUILDING_KEY = 0x5b;

static_assert(layers::SCENERY_LAYER == 6 && layers::SCENERY_MASK == 2, "buildings sit on layer 6 with mask 2");
}  // namespace

ScalableBuilding::ScalableBuilding(std::string name) : engine::Node2D(std::move(name)) {}

void ScalableBuilding::ready() {
  // A second call would add a second body.
  if (body_) return;
  applyImpactPenaltyGroup(*this);
  const engine::Tint tint{_hue, _sat, _bri};
  // The stock roof brings its own margins, which replace those set before. `texture` itself stays
  // untinted, because paint() compares it with the stock picture to decide on the plant; the
  // tinted picture goes to `drawn_`.
  if (!texture) {
    texture = stockBuildingTexture();
    margins = stockBuildingMargins();
  }
  drawn_ = tint.isIdentity() ? texture : engine::TextureCache::get().tinted(texture, tint);
  if (collisionMarginV == -1) collisionMarginV = collisionMarginH;
  auto body = std::make_unique<engine::StaticBody2D>("staticBody");
  body->setCollisionLayer(layers::SCENERY_LAYER);
  body->setCollisionMask(layers::SCENERY_MASK);
  body->addShape(buildingBox(size, collisionMarginH, collisionMarginV));
  body_ = add(std::move(body));
  modulate = engine::Color{};
}

std::optional<engine::Rect> ScalableBuilding::drawBounds() const {
  // The roof and its drop shadow.
  return engine::Rect{{0, 0}, size + SHADOW_OFFSET};
}

void ScalableBuilding::draw(engine::Canvas& canvas) {
  if (size.x <= 0.0 || size.y <= 0.0) return;
  // A roof never changes in play: drawn once per zoom step, then copied.
  const engine::TextureRef& tex = drawn_ ? drawn_ : texture;
  // Steps of 1/1024 turn a double into an integer for the key: 0.5 becomes 512, and values closer
  // than a step can share one picture.
  auto q = [](double v) { return static_cast<int64_t>(std::llround(v * 1024.0)); };
  const engine::ShapeCache::Key content{
      SCALABLE_BUILDING_KEY,
      tex ? static_cast<int64_t>(tex->id()) : 0,
      (q(size.x) << 32) ^ q(size.y),
      (q(margins.left) << 48) ^ (q(margins.top) << 32) ^ (q(margins.right) << 16) ^ q(margins.bottom),
      (q(_hue) << 40) ^ (q(_sat) << 20) ^ q(_bri),
      (int64_t(selfModulate.r8()) << 24) | (int64_t(selfModulate.g8()) << 16) | (int64_t(selfModulate.b8()) << 8) |
          selfModulate.a8(),
      0,
      0};
  canvas.drawCached(content, *drawBounds(), [&] { paint(canvas); });
}

void ScalableBuilding::paint(engine::Canvas& canvas) const {
  canvas.drawRect({SHADOW_OFFSET, size}, SHADOW);
  const engine::TextureRef& tex = drawn_ ? drawn_ : texture;
  if (tex) {
    canvas.drawNinePatch(tex, {{0, 0}, size}, margins, selfModulate);
  } else {
    canvas.drawRect({{0, 0}, size}, PLANT * selfModulate);
  }
  // Plant on the stock roof only: an author's picture brings its own detail.
  if (texture != stockBuildingTexture() || size.x < MIN_ROOF_FOR_PLANT || size.y < MIN_ROOF_FOR_PLANT) return;
  // The picture was tinted in ready(), so the boxes take the same tint here to match it.
  const engine::Tint tint{_hue, _sat, _bri};
  const engine::Color body = engine::applyTint(PLANT, tint) * selfModulate;
  const engine::Color top = engine::applyTint(PLANT_TOP, tint) * selfModulate;
  const engine::Vec2 spots[] = {{0.3, 0.35}, {0.68, 0.6}};
  for (const auto& f : spots) {
    // A spot gives the box's centre as a fraction of the roof: on a 200 x 200 roof the first box
    // has its corner at (47, 57).
    const engine::Vec2 at{size.x * f.x - PLANT_SIZE / 2, size.y * f.y - PLANT_SIZE / 2};
    canvas.drawRect({at + engine::Vec2{3, 4}, {PLANT_SIZE, PLANT_SIZE}}, SHADOW);
    canvas.drawRect({at, {PLANT_SIZE, PLANT_SIZE}}, body);
    canvas.drawCircle(at + engine::Vec2{PLANT_SIZE / 2, PLANT_SIZE / 2}, PLANT_SIZE * 0.32, top);
  }
}

}  // namespace world
