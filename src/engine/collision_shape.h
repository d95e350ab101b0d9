// One collision shape of a body or an area, in the owner's local pixels. Plain data: the
// owner turns it into Box2D fixtures when it is in the world.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math.h"

namespace engine {

struct CollisionShape {
  enum class Type {
    Box,      // `size` centred at `offset`, turned by `angle`
    Circle,   // `radius` centred at `offset`
    Polygon,  // `points`: convex, any winding; more than 8 are split into several pieces
    Segment,  // the line from `a` to `b` (no area, so no mass)
  };

  Type type = Type::Box;
  // Box: full width and height in px (both above 0).
  Vec2 size{};
  // Box, Circle: centre in the owner's frame, px.
  Vec2 offset{};
  // Box: rotation about its centre, radians clockwise.
  double angle = 0.0;
  // Circle: px, above 0.
  double radius = 0.0;
  // Polygon: vertices in the owner's frame, px; 3 or more, convex.
  std::vector<Vec2> points;
  // Segment: end points in the owner's frame, px.
  Vec2 a{};
  Vec2 b{};
  // Overlaps only: pushes nothing and is reported like a touch. Area shapes are always sensors.
  bool sensor = false;
  // Override the owner's collision layer / mask for this shape alone; unset follows the owner.
  std::optional<uint32_t> layer;
  std::optional<uint32_t> mask;

  static CollisionShape box(Vec2 size, Vec2 offset = {}, double angle = 0.0) {
    CollisionShape s;
    s.type = Type::Box;
    s.size = size;
    s.offset = offset;
    s.angle = angle;
    return s;
  }
  static CollisionShape circle(double radius, Vec2 offset = {}) {
    CollisionShape s;
    s.type = Type::Circle;
    s.radius = radius;
    s.offset = offset;
    return s;
  }
  static CollisionShape polygon(std::vector<Vec2> points) {
    CollisionShape s;
    s.type = Type::Polygon;
    s.points = std::move(points);
    return s;
  }
  static CollisionShape segment(Vec2 a, Vec2 b) {
    CollisionShape s;
    s.type = Type::Segment;
    s.a = a;
    s.b = b;
    return s;
  }
};

}  // namespace engine
