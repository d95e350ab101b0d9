// Small value types shared by the whole engine: vectors, colours and 2D transforms.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

constexpr double PI = 3.14159265358979323846;

// A 2D vector in pixels (world) or interface units, y grows downwards.
struct Vec2 {
  double x = 0.0;
  double y = 0.0;

  constexpr Vec2() = default;
  constexpr Vec2(double x_, double y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(double s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(double s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(double s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vec2&) const = default;

  constexpr double dot(Vec2 o) const { return x * o.x + y * o.y; }
  // z of the 3D cross product; positive when o lies clockwise of this on screen.
  constexpr double cross(Vec2 o) const { return x * o.y - y * o.x; }
  double length() const { return std::sqrt(x * x + y * y); }
  constexpr double lengthSquared() const { return x * x + y * y; }
  Vec2 normalized() const {
    double l = length();
    return l > 0.0 ? Vec2{x / l, y / l} : Vec2{};
  }
  // Angle from +x in radians, positive clockwise on screen.
  double angle() const { return std::atan2(y, x); }
  Vec2 rotated(double radians) const {
    double c = std::cos(radians), s = std::sin(radians);
    return {x * c - y * s, x * s + y * c};
  }
  static Vec2 fromAngle(double radians) { return {std::cos(radians), std::sin(radians)}; }
};

constexpr Vec2 operator*(double s, Vec2 v) { return v * s; }

// Linear RGBA colour, each channel 0..1 (values above 1 brighten in modulate).
struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;

  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
  // From 0xRRGGBB or 0xRRGGBBAA written as hex.
  static constexpr Color rgb(uint32_t hex, float alpha = 1.0f) {
    return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, alpha};
  }
  uint8_t r8() const { return to8(r); }
  uint8_t g8() const { return to8(g); }
  uint8_t b8() const { return to8(b); }
  uint8_t a8() const { return to8(a); }

 private:
  static uint8_t to8(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
};

// Position, rotation (radians, clockwise) and scale; applied as scale, then rotate, then translate.
struct Transform2D {
  Vec2 origin{};
  double rotation = 0.0;
  Vec2 scale{1.0, 1.0};

  Vec2 apply(Vec2 p) const { return Vec2{p.x * scale.x, p.y * scale.y}.rotated(rotation) + origin; }
  Vec2 applyInverse(Vec2 p) const {
    Vec2 q = (p - origin).rotated(-rotation);
    return {scale.x != 0.0 ? q.x / scale.x : 0.0, scale.y != 0.0 ? q.y / scale.y : 0.0};
  }
  // this * child: the child's transform expressed in this transform's parent space.
  // Exact for uniform scale, which is all the game uses.
  Transform2D operator*(const Transform2D& child) const {
    return {apply(child.origin), rotation + child.rotation, {scale.x * child.scale.x, scale.y * child.scale.y}};
  }
  Transform2D inverse() const {
    Transform2D inv;
    inv.rotation = -rotation;
    inv.scale = {scale.x != 0.0 ? 1.0 / scale.x : 0.0, scale.y != 0.0 ? 1.0 / scale.y : 0.0};
    inv.origin = Vec2{0, 0} - Vec2{origin.x, origin.y}.rotated(-rotation);
    inv.origin = {inv.origin.x * inv.scale.x, inv.origin.y * inv.scale.y};
    return inv;
  }
};

// Wraps an angle into (-pi, pi].
inline double wrapAngle(double a) {
  a = std::fmod(a + PI, 2.0 * PI);
  if (a <= 0.0) a += 2.0 * PI;
  return a - PI;
}

inline double lerp(double a, double b, double t) { return a + (b - a) * t; }

// An axis-aligned rectangle: position is the top-left corner.
struct Rect {
  Vec2 position{};
  Vec2 size{};

  bool contains(Vec2 p) const {
    return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
  }
  Vec2 end() const { return position + size; }
  Vec2 center() const { return position + size * 0.5; }
  bool operator==(const Rect&) const = default;
};

}  // namespace engine
