/*
 * Gives a wall a brick look, a ground shadow and light occluders. ready() lets Wall build its
 * boxes, then adds one occluder per segment, with a flag of its own so that this happens once.
 * draw() replaces the plain wall's look and lays its strokes from the bottom up: shadow, dark
 * edge, face, mortar.
 */
#include "world/tall_wall.h"

#include "engine/canvas.h"
#include "engine/light_occluder2d.h"
#include "world/collision_layers.h"
#include "world/wall_geometry.h"

namespace world {
namespace {
// The drop shadow a tall wall throws on the ground in daylight, px.
const engine::Vec2 SHADOW_OFFSET{5.0, 6.0};
const engine::Color SHADOW{0.0f, 0.0f, 0.0f, 0.28f};
constexpr double EDGE_WIDTH = 2.0;
// Brick courses: a darker stroke every this many px along the wall.
constexpr double COURSE_LENGTH = 16.0;
}  // namespace

// DEFAULT_PADDING_PERC is TallWall's own 30 here, not Wall's 40: at the default width of 20 px, h
// is 6.
TallWall::TallWall(std::string name) : Wall(std::move(name), DEFAULT_PADDING_PERC, true) {
  color = engine::Color::rgb(0x9a6b4f);
}

void TallWall::ready() {
  Wall::ready();
  if (occludersBuilt_) return;
  occludersBuilt_ = true;
  const std::vector<engine::Vec2> world = worldPoints();
  const double h = halfThickness();
  const engine::Transform2D g = globalTransform();
  for (size_t i = 1; i < world.size(); ++i) {
    auto occ = std::make_unique<engine::LightOccluder2D>("occluder" + std::to_string(i));
    occ->lightMask = layers::TALL_WALL_LIGHT_MASK;
    // The outline spreads along the world's y, so it is worked out in world points and then taken
    // back into the wall's frame for the child node.
    for (const auto& p : tallWallOccluder(world[i], world[i - 1], h)) occ->polygon.push_back(g.applyInverse(p));
    add(std::move(occ));
  }
}

void TallWall::draw(engine::Canvas& canvas) {
  if (points.size() < 2) return;
  const engine::Color base = color * selfModulate;
  std::vector<engine::Vec2> shadow(points);
  for (auto& p : shadow) p += SHADOW_OFFSET;
  canvas.drawPolyline(shadow, SHADOW * selfModulate, width, closed);
  canvas.drawPolyline(points, engine::Color{base.r * 0.4f, base.g * 0.4f, base.b * 0.4f, base.a},
                      width + 2.0 * EDGE_WIDTH, closed);
  canvas.drawPolyline(points, base, width, closed);
  const engine::Color mortar{base.r * 0.7f, base.g * 0.7f, base.b * 0.7f, base.a};
  for (size_t i = 1; i < points.size(); ++i) {
    const engine::Vec2 a = points[i - 1];
    const engine::Vec2 d = points[i] - a;
    const double len = d.length();
    // Doubled points have no direction to divide out.
    if (len <= 0.0) continue;
    const engine::Vec2 dir = d / len;
    const engine::Vec2 across = engine::Vec2{-dir.y, dir.x} * (width * 0.5);
    // A 40 px segment gets strokes at 16 and 32, one of 32 px only at 16. The count starts anew at
    // each point.
    for (double t = COURSE_LENGTH; t < len; t += COURSE_LENGTH) {
      const engine::Vec2 c = a + dir * t;
      canvas.drawLine(c - across, c + across, mortar, 1.5);
    }
  }
}

}  // namespace world
