// A full 2D affine matrix. Canvas drawing needs exact composition of rotation with non-uniform
// scale and the camera, which Transform2D only approximates.
#pragma once

#include <cmath>

#include "engine/math.h"

namespace engine {

struct Affine {
  // x' = a*x + c*y + tx, y' = b*x + d*y + ty.
  double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

  static Affine from(const Transform2D& t) {
    double cs = std::cos(t.rotation), sn = std::sin(t.rotation);
    return {t.scale.x * cs, t.scale.x * sn, -t.scale.y * sn, t.scale.y * cs, t.origin.x, t.origin.y};
  }
  static Affine translation(Vec2 v) { return {1, 0, 0, 1, v.x, v.y}; }
  static Affine scaling(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  static Affine rotationBy(double radians) {
    double cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
  }

  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Applies only the linear part (directions and sizes).
  Vec2 applyBasis(Vec2 p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
  // this after o: (this * o).apply(p) == this->apply(o.apply(p)).
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  double determinant() const { return a * d - b * c; }
  // Identity when the matrix cannot be inverted.
  Affine inverse() const {
    double det = determinant();
    if (det == 0.0) return {};
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // Mean length scale, used to pick a pixel size for text.
  double scaleFactor() const { return std::sqrt(std::fabs(determinant())); }
  // True when the axes stay horizontal and vertical (no rotation or shear).
  bool isAxisAligned() const { return std::fabs(b) < 1e-9 && std::fabs(c) < 1e-9; }
};

}  // namespace engine
