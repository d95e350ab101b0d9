#include "game/scenery_builders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/light2d.h"
#include "engine/line2d.h"
#include "engine/log.h"
#include "engine/polygon2d.h"
#include "engine/static_body_2d.h"
#include "engine/texture_cache.h"
#include "engine/triangulate.h"
#include "game/scenery_defaults.h"
#include "world/coin.h"
#include "world/coin_gate.h"
#include "world/curb.h"
#include "world/poly_building.h"
#include "world/poly_outlined.h"
#include "world/picture.h"
#include "world/prop_body.h"
#include "world/scalable_building.h"
#include "world/static_obstacle.h"
#include "world/tall_wall.h"
#include "world/wall.h"

namespace game {
// The builders make the scenery's nodes; the names read as the level files name them.
using namespace world;

namespace {

using game::LevelBuildContext;
using game::TiledColor;
using game::TiledObject;
using game::TiledShape;
using NodePtr = std::unique_ptr<engine::Node>;

// Defaults of docs/levels.md; the Tiled object types are made from the same values.
using namespace game::defaults;
// Ellipses whose sides differ by less than this are circles, px.
constexpr double ROUND_TOLERANCE = 0.5;
// Props lighter than this would fly off at the first touch, kg.
constexpr double MIN_PROP_MASS = 0.01;
// Heavier props than this leave the solver nothing to push (a rig weighs a few tonnes), and far
// heavier ones overflow Box2D's rotational inertia in single precision, kg.
constexpr double MAX_PROP_MASS = 1.0e5;
// Collision shapes all the props of a level may have together. Props may be stacked on one spot,
// and every pair of overlapping moving shapes is a contact each tick: 2,000 stacked boxes stalled
// a frame for seconds. Real levels use a handful.
constexpr int MAX_PROP_SHAPES = 256;
// A prop whose shapes lie farther than this many times their own reach from its origin is
// re-centred on them.
constexpr double OFF_CENTRE_FACTOR = 4.0;
// Damping above this stops a body dead in one tick anyway, 1/s.
constexpr double MAX_DAMPING = 1.0e3;
// Line, kerb and wall thickness and light radius beyond this are no authoring anyone means, px.
constexpr double MAX_THICKNESS = 1.0e4;
constexpr double MAX_LIGHT_RADIUS = 1.0e5;
constexpr double MAX_LIGHT_ENERGY = 100.0;
// Collision margins of a building, px either way.
constexpr int MAX_MARGIN = 100000;
// A tint channel's range (hue 0 to 1, saturation and brightness -1 to 1; a little slack).
constexpr double MAX_TINT = 10.0;

engine::Color toColor(TiledColor c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

engine::Color colorProperty(const TiledObject& o, std::string_view name, TiledColor fallback) {
  return toColor(o.properties.getColor(name, fallback));
}

std::string describe(const TiledObject& o, const LevelBuildContext& ctx) {
  return "object " + std::to_string(o.id) + " (" + o.type + ") in " + ctx.file;
}

// A number as a log line shows it: short, also when huge.
std::string numberText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// An int property within [lo, hi]; outside it the fault is logged and the fallback taken.
int intProperty(const TiledObject& o, std::string_view name, int fallback, int lo, int hi,
                const LevelBuildContext& ctx) {
  const std::int64_t v = o.properties.getInt(name, fallback);
  if (v >= lo && v <= hi) return static_cast<int>(v);
  engine::log::warning(describe(o, ctx) + ": " + std::string(name) + " " + std::to_string(v) + " is not from " +
                    std::to_string(lo) + " to " + std::to_string(hi) + ", taken as " + std::to_string(fallback));
  return fallback;
}

// Non-finite numbers never reach the physics layer.
double finite(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// A float property within [lo, hi] (never NaN); outside it the fault is logged and the fallback taken.
double floatProperty(const TiledObject& o, std::string_view name, double fallback, double lo, double hi,
                     const LevelBuildContext& ctx) {
  const double v = o.properties.getFloat(name, fallback);
  if (std::isfinite(v) && v >= lo && v <= hi) return v;
  engine::log::warning(describe(o, ctx) + ": " + std::string(name) + " " + numberText(v) + " is not from " +
                    numberText(lo) + " to " + numberText(hi) + ", taken as " + numberText(fallback));
  return fallback;
}

engine::Tint tintOf(const TiledObject& o, const LevelBuildContext& ctx) {
  return {floatProperty(o, "_hue", TINT, -MAX_TINT, MAX_TINT, ctx), floatProperty(o, "_sat", TINT, -MAX_TINT, MAX_TINT, ctx),
          floatProperty(o, "_bri", TINT, -MAX_TINT, MAX_TINT, ctx)};
}

engine::TextureRef textureProperty(const TiledObject& o, std::string_view name, const LevelBuildContext& ctx) {
  const std::string file = o.properties.getFile(name);
  return file.empty() ? nullptr : engine::TextureCache::get().load(ctx.resolve(file));
}

// Puts the node at the object's anchor (x, y) with its rotation and visibility.
template <class T>
T& place(T& node, const TiledObject& o) {
  node.position = {finite(o.x, 0.0), finite(o.y, 0.0)};
  node.rotation = finite(o.rotation, 0.0);
  node.visible = o.visible;
  return node;
}

bool sized(const TiledObject& o) { return o.width > 0.0 && o.height > 0.0 && std::isfinite(o.width + o.height); }

// A line's points: a polyline as drawn, any closed shape closed into a loop.
std::vector<engine::Vec2> linePoints(const TiledObject& o) {
  std::vector<engine::Vec2> pts = localOutline(o);
  if (o.shape != TiledShape::Polyline && pts.size() >= 3) pts.push_back(pts.front());
  return pts;
}

// A filled shape's outline, or empty when it has no area to fill.
std::vector<engine::Vec2> fillPoints(const TiledObject& o) {
  std::vector<engine::Vec2> pts = localOutline(o);
  if ((o.shape == TiledShape::Rectangle || o.shape == TiledShape::Ellipse) && !sized(o)) return {};
  return pts.size() >= 3 ? pts : std::vector<engine::Vec2>{};
}

NodePtr refuse(const TiledObject& o, const LevelBuildContext& ctx, const std::string& why) {
  engine::log::warning(describe(o, ctx) + " skipped: " + why);
  return nullptr;
}

NodePtr buildAsphalt(const TiledObject& o, LevelBuildContext& ctx) {
  auto pts = fillPoints(o);
  if (pts.empty()) return refuse(o, ctx, "nothing to fill");
  auto node = std::make_unique<engine::Polygon2D>("asphalt");
  place(*node, o);
  node->points = std::move(pts);
  node->color = colorProperty(o, "color", ASPHALT_COLOR);
  node->texture = textureProperty(o, "texture", ctx);
  return node;
}

NodePtr buildLine(const TiledObject& o, LevelBuildContext& ctx) {
  auto pts = linePoints(o);
  if (pts.size() < 2) return refuse(o, ctx, "a line needs two points");
  auto node = std::make_unique<engine::Line2D>("line");
  place(*node, o);
  node->points = std::move(pts);
  node->color = colorProperty(o, "color", LINE_COLOR);
  node->width = floatProperty(o, "thickness", LINE_THICKNESS, 0.0, MAX_THICKNESS, ctx);
  return node;
}

NodePtr buildCurb(const TiledObject& o, LevelBuildContext& ctx) {
  auto pts = linePoints(o);
  if (pts.size() < 2) return refuse(o, ctx, "a kerb needs two points");
  auto node = std::make_unique<Curb>();
  place(*node, o);
  node->points = std::move(pts);
  node->noImpactPenalty = o.properties.getBool("noImpactPenalty", NO_IMPACT_PENALTY);
  node->width = floatProperty(o, "thickness", Curb::DEFAULT_THICKNESS, 0.0, MAX_THICKNESS, ctx);
  node->color = colorProperty(o, "color", CURB_COLOR);
  return node;
}

template <class W>
NodePtr buildWall(const TiledObject& o, LevelBuildContext& ctx, TiledColor color) {
  auto pts = linePoints(o);
  if (pts.size() < 2) return refuse(o, ctx, "a wall needs two points");
  auto node = std::make_unique<W>();
  place(*node, o);
  node->points = std::move(pts);
  node->noImpactPenalty = o.properties.getBool("noImpactPenalty", NO_IMPACT_PENALTY);
  node->width = floatProperty(o, "thickness", Wall::DEFAULT_THICKNESS, 0.0, MAX_THICKNESS, ctx);
  node->paddingPerc = intProperty(o, "paddingPerc", W::DEFAULT_PADDING_PERC, 0, 100, ctx);
  node->color = colorProperty(o, "color", color);
  return node;
}

NodePtr buildScalableBuilding(const TiledObject& o, LevelBuildContext& ctx) {
  if (!sized(o)) return refuse(o, ctx, "a building needs a size");
  auto node = std::make_unique<ScalableBuilding>();
  place(*node, o);
  node->size = {o.width, o.height};
  node->noImpactPenalty = o.properties.getBool("noImpactPenalty", NO_IMPACT_PENALTY);
  node->collisionMarginH =
      intProperty(o, "collisionMarginH", ScalableBuilding::DEFAULT_COLLISION_MARGIN, -MAX_MARGIN, MAX_MARGIN, ctx);
  node->collisionMarginV = intProperty(o, "collisionMarginV", COLLISION_MARGIN_V, -MAX_MARGIN, MAX_MARGIN, ctx);
  const engine::Tint t = tintOf(o, ctx);
  node->_hue = t.hue;
  node->_sat = t.sat;
  node->_bri = t.bri;
  if (auto tex = textureProperty(o, "image", ctx)) {
    node->texture = tex;
    // An author's picture keeps a quarter of its smaller side as its fixed border.
    const double border = std::min(tex->width(), tex->height()) / 4.0;
    node->margins = {border, border, border, border};
  }
  return node;
}

NodePtr buildPolyBuilding(const TiledObject& o, LevelBuildContext& ctx) {
  auto pts = fillPoints(o);
  if (pts.empty()) return refuse(o, ctx, "a building needs an outline");
  auto node = std::make_unique<PolyBuilding>();
  place(*node, o);
  node->points = std::move(pts);
  node->color = colorProperty(o, "color", BUILDING_COLOR);
  node->texture = textureProperty(o, "texture", ctx);
  return node;
}

NodePtr buildPolyOutlined(const TiledObject& o, LevelBuildContext& ctx) {
  auto pts = fillPoints(o);
  if (pts.empty()) return refuse(o, ctx, "nothing to fill");
  auto node = std::make_unique<PolyOutlined>();
  place(*node, o);
  node->points = std::move(pts);
  node->color = colorProperty(o, "color", BUILDING_COLOR);
  node->lineColor = colorProperty(o, "lineColor", OUTLINE_COLOR);
  node->thickness = floatProperty(o, "thickness", PolyOutlined::DEFAULT_THICKNESS, 0.0, MAX_THICKNESS, ctx);
  return node;
}

NodePtr buildPicture(const TiledObject& o, LevelBuildContext& ctx) {
  if (!sized(o)) return refuse(o, ctx, "a picture needs a size");
  auto node = std::make_unique<Picture>();
  place(*node, o);
  node->size = {o.width, o.height};
  node->texture = textureProperty(o, "image", ctx);
  node->tint = tintOf(o, ctx);
  return node;
}

// Moves every shape and outline point by `by`, px.
void shift(std::vector<engine::CollisionShape>& shapes, std::vector<engine::Vec2>& outline, engine::Vec2 by) {
  for (auto& s : shapes) {
    s.offset = s.offset + by;
    s.a = s.a + by;
    s.b = s.b + by;
    for (auto& p : s.points) p = p + by;
  }
  for (auto& p : outline) p = p + by;
}

NodePtr buildProp(const TiledObject& o, LevelBuildContext& ctx) {
  auto shapes = solidShapes(o);
  if (shapes.empty()) return refuse(o, ctx, "a prop needs a shape with an area");
  if (ctx.propShapes + static_cast<int>(shapes.size()) > MAX_PROP_SHAPES)
    return refuse(o, ctx, "the level's props would have more than " + std::to_string(MAX_PROP_SHAPES) + " shapes");
  ctx.propShapes += static_cast<int>(shapes.size());
  auto node = std::make_unique<PropBody>();
  place(*node, o);
  std::vector<engine::Vec2> outline = localOutline(o);
  // A shape drawn far from its object's origin would turn about that far point, and Box2D's
  // single-precision inertia about it loses the shape's own to rounding (and asserts). Such a
  // prop is moved to the middle of its outline, its shapes with it, so it looks the same.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const auto& p : outline) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  const engine::Vec2 middle{(x0 + x1) / 2, (y0 + y1) / 2};
  const double reach = std::hypot(x1 - x0, y1 - y0) / 2;
  if (middle.length() > OFF_CENTRE_FACTOR * reach + 1.0) {
    shift(shapes, outline, -middle);
    node->position = node->position + middle.rotated(node->rotation);
  }
  const std::string mode = o.properties.getString("mode", PROP_MODE);
  if (mode == "static") {
    node->setMode(engine::BodyMode::Static);
  } else if (mode == "kinematic") {
    node->setMode(engine::BodyMode::Kinematic);
  } else if (mode != "dynamic") {
    engine::log::warning(describe(o, ctx) + ": unknown mode \"" + mode + "\", taken as dynamic");
  }
  node->setMass(floatProperty(o, "mass", PropBody::DEFAULT_MASS, MIN_PROP_MASS, MAX_PROP_MASS, ctx));
  // Any negative damping selects the world's; only its size is bounded.
  node->setLinearDamping(
      floatProperty(o, "linearDamping", engine::PhysicsBody2D::WORLD_DAMPING, -MAX_DAMPING, MAX_DAMPING, ctx));
  node->setAngularDamping(
      floatProperty(o, "angularDamping", engine::PhysicsBody2D::WORLD_DAMPING, -MAX_DAMPING, MAX_DAMPING, ctx));
  node->color = colorProperty(o, "color", PROP_COLOR);
  node->texture = textureProperty(o, "image", ctx);
  node->outline = std::move(outline);
  node->round = o.shape == TiledShape::Ellipse;
  for (const auto& s : shapes) node->addShape(s);
  return node;
}

NodePtr buildStatic(const TiledObject& o, LevelBuildContext& ctx) {
  auto shapes = solidShapes(o);
  if (shapes.empty()) return refuse(o, ctx, "nothing to collide with");
  auto node = std::make_unique<StaticObstacle>();
  place(*node, o);
  node->noImpactPenalty = o.properties.getBool("noImpactPenalty", NO_IMPACT_PENALTY);
  for (const auto& s : shapes) node->staticBody()->addShape(s);
  return node;
}

NodePtr buildCoin(const TiledObject& o, LevelBuildContext&) {
  auto node = std::make_unique<Coin>();
  const game::TiledPoint c = game::objectCentre(o);
  node->position = {finite(c.x, 0.0), finite(c.y, 0.0)};
  node->visible = o.visible;
  return node;
}

NodePtr buildCoinGate(const TiledObject& o, LevelBuildContext& ctx) {
  auto shapes = solidShapes(o);
  if (shapes.empty()) return refuse(o, ctx, "a gate needs a shape");
  auto node = std::make_unique<CoinGate>();
  place(*node, o);
  node->outline = localOutline(o);
  node->color = colorProperty(o, "color", GATE_COLOR);
  for (const auto& s : shapes) node->staticBody()->addShape(s);
  return node;
}

NodePtr buildLight(const TiledObject& o, LevelBuildContext& ctx) {
  auto node = std::make_unique<engine::Light2D>("light");
  const game::TiledPoint c = game::objectCentre(o);
  node->position = {finite(c.x, 0.0), finite(c.y, 0.0)};
  node->visible = o.visible;
  node->color = colorProperty(o, "color", LIGHT_COLOR);
  node->energy = floatProperty(o, "energy", LIGHT_ENERGY, 0.0, MAX_LIGHT_ENERGY, ctx);
  double radius = floatProperty(o, "radius", LIGHT_RADIUS, 0.0, MAX_LIGHT_RADIUS, ctx);
  if (o.shape == TiledShape::Ellipse && o.width > 0.0) radius = o.width / 2.0;
  const auto size = engine::Light2D::defaultTexture();
  const double half = size && size->width() > 0 ? size->width() / 2.0 : LIGHT_RADIUS;
  node->textureScale = std::max(0.0, radius) / half;
  return node;
}

}  // namespace

std::vector<engine::Vec2> localOutline(const TiledObject& o) {
  std::vector<engine::Vec2> out;
  const double w = finite(o.width, 0.0), h = finite(o.height, 0.0);
  switch (o.shape) {
    case TiledShape::Rectangle:
    case TiledShape::Text:
      out = {{0, 0}, {w, 0}, {w, h}, {0, h}};
      break;
    case TiledShape::Ellipse:
      for (int i = 0; i < game::ELLIPSE_OUTLINE_POINTS; ++i) {
        const double a = 2.0 * engine::PI * i / game::ELLIPSE_OUTLINE_POINTS;
        out.push_back({w / 2 + w / 2 * std::cos(a), h / 2 + h / 2 * std::sin(a)});
      }
      break;
    case TiledShape::Point:
      out = {{0, 0}};
      break;
    case TiledShape::Polygon:
    case TiledShape::Polyline:
      for (const auto& p : o.points)
        if (std::isfinite(p.x) && std::isfinite(p.y)) out.push_back({p.x, p.y});
      break;
  }
  return out;
}

std::vector<engine::CollisionShape> solidShapes(const TiledObject& o) {
  using engine::CollisionShape;
  std::vector<CollisionShape> out;
  const double w = finite(o.width, 0.0), h = finite(o.height, 0.0);
  switch (o.shape) {
    case TiledShape::Rectangle:
    case TiledShape::Text:
      if (sized(o)) out.push_back(CollisionShape::box({w, h}, {w / 2, h / 2}));
      break;
    case TiledShape::Ellipse:
      if (!sized(o)) break;
      if (std::abs(w - h) < ROUND_TOLERANCE)
        out.push_back(CollisionShape::circle(w / 2, {w / 2, h / 2}));
      else
        out.push_back(CollisionShape::polygon(localOutline(o)));
      break;
    case TiledShape::Point:
      break;
    case TiledShape::Polygon: {
      const std::vector<engine::Vec2> pts = localOutline(o);
      if (pts.size() < 3) break;
      if (engine::isConvex(pts)) {
        out.push_back(CollisionShape::polygon(pts));
        break;
      }
      const std::vector<int> tri = engine::triangulatePolygon(pts);
      for (size_t i = 0; i + 2 < tri.size(); i += 3)
        out.push_back(CollisionShape::polygon({pts[tri[i]], pts[tri[i + 1]], pts[tri[i + 2]]}));
      break;
    }
    case TiledShape::Polyline: {
      const std::vector<engine::Vec2> pts = localOutline(o);
      for (size_t i = 1; i < pts.size(); ++i) out.push_back(CollisionShape::segment(pts[i - 1], pts[i]));
      break;
    }
  }
  return out;
}

void addSceneryBuilders(game::ObjectRegistry& r) {
  r.add("asphalt", buildAsphalt);
  r.add("line", buildLine);
  r.add("curb", buildCurb);
  r.add("wall", [](const TiledObject& o, LevelBuildContext& c) { return buildWall<Wall>(o, c, WALL_COLOR); });
  r.add("tallwall",
        [](const TiledObject& o, LevelBuildContext& c) { return buildWall<TallWall>(o, c, TALL_WALL_COLOR); });
  r.add("scalableBuilding", buildScalableBuilding);
  r.add("polyBuilding", buildPolyBuilding);
  r.add("polyOutlined", buildPolyOutlined);
  r.add("picture", buildPicture);
  r.add("prop", buildProp);
  r.add("static", buildStatic);
  r.add("coin", buildCoin);
  r.add("coingate", buildCoinGate);
  r.add("light", buildLight);
}

}  // namespace game
