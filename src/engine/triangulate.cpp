/*
 * Cuts ears off an outline until three corners remain, working on a list of indices so the points
 * stay untouched. Convex outlines skip this and become a fan at once, and so does an outline on
 * which no ear is found.
 */
#include "engine/triangulate.h"

#include <cmath>

namespace engine {
namespace {
constexpr double AREA_EPSILON = 1e-9;

double signedArea(std::span<const Vec2> p) {
  double a = 0.0;
  // j trails i by one and starts at the last point, which closes the outline.
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].cross(p[i]);
  return a * 0.5;
}

bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  double d1 = (b - a).cross(p - a), d2 = (c - b).cross(p - b), d3 = (a - c).cross(p - c);
  bool neg = d1 < 0 || d2 < 0 || d3 < 0;
  bool pos = d1 > 0 || d2 > 0 || d3 > 0;
  // Points on an edge give a zero and count as inside, for either winding.
  return !(neg && pos);
}

std::vector<int> fan(size_t n) {
  std::vector<int> out;
  for (size_t i = 1; i + 1 < n; ++i) out.insert(out.end(), {0, int(i), int(i + 1)});
  return out;
}
}  // namespace

bool isConvex(std::span<const Vec2> p) {
  size_t n = p.size();
  if (n < 4) return true;
  int sign = 0;
  for (size_t i = 0; i < n; ++i) {
    double c = (p[(i + 1) % n] - p[i]).cross(p[(i + 2) % n] - p[(i + 1) % n]);
    if (std::fabs(c) < AREA_EPSILON) continue;
    int s = c > 0 ? 1 : -1;
    if (sign == 0) sign = s;
    else if (s != sign) return false;
  }
  return true;
}

std::vector<int> triangulatePolygon(std::span<const Vec2> points) {
  size_t n = points.size();
  if (n < 3) return {};
  if (isConvex(points)) return fan(n);

  // Work in positive (clockwise on screen) winding so "convex corner" means cross > 0.
  double orientation = signedArea(points) >= 0 ? 1.0 : -1.0;
  std::vector<int> idx(n);
  for (size_t i = 0; i < n; ++i) idx[i] = int(i);
  std::vector<int> out;
  out.reserve((n - 2) * 3);
  size_t guard = 0;
  while (idx.size() > 3 && guard++ < n * n) {
    bool clipped = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      int ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
      Vec2 a = points[ia], b = points[ib], c = points[ic];
      // Reflex and nearly straight corners are no ears; orientation flips the sign for outlines
      // wound the other way.
      if ((b - a).cross(c - b) * orientation <= AREA_EPSILON) continue;
      bool blocked = false;
      for (int j : idx) {
        if (j == ia || j == ib || j == ic) continue;
        if (insideTriangle(points[j], a, b, c)) {
          blocked = true;
          break;
        }
      }
      if (blocked) continue;
      out.insert(out.end(), {ia, ib, ic});
      // The scan then restarts from 0, because removing ib changes the corners at both its
      // neighbours.
      idx.erase(idx.begin() + long(i));
      clipped = true;
      break;
    }
    // Ears already in out are dropped; the fan is built afresh over all n points.
    if (!clipped) return fan(n);
  }
  if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
  return out;
}

}  // namespace engine
