// Pixel <-> metre conversion between the game's world and Box2D. Only the physics layer
// includes this header: everything outside it speaks pixels.
#pragma once

#include <box2d/b2_math.h>

#include "engine/math.h"

namespace engine::physics {

// One foot is 7.75 px, so one metre is 7.75 / 0.3048 = 25.43 px.
constexpr double PIXELS_PER_METRE = 7.75 / 0.3048;
constexpr double METRES_PER_PIXEL = 1.0 / PIXELS_PER_METRE;

// Lengths (px -> m and back).
inline float toMetres(double px) { return static_cast<float>(px * METRES_PER_PIXEL); }
inline double toPixels(float m) { return static_cast<double>(m) * PIXELS_PER_METRE; }

// Points, velocities and impulses share the factor (their other units do not change).
inline b2Vec2 toMetres(Vec2 px) { return {toMetres(px.x), toMetres(px.y)}; }
inline Vec2 toPixels(const b2Vec2& m) { return {toPixels(m.x), toPixels(m.y)}; }

// Angular quantities that carry a length squared (torque, rotational inertia).
inline float toMetres2(double px2) { return static_cast<float>(px2 * METRES_PER_PIXEL * METRES_PER_PIXEL); }

}  // namespace engine::physics
