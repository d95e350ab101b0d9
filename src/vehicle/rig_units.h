// Scale and collision layers of the rig. Vehicle scenes are authored at twice the level's scale
// (15.5 px per foot); the rig stands in the level at RIG_SCALE, and this is the one place that
// turns scene pixels into level pixels for the physics layer, which ignores node scale for shapes.
#pragma once

#include <cstdint>

#include "engine/math.h"

namespace vehicle {

// Level px per scene px: the rig node's scale in the level.
constexpr double RIG_SCALE = 0.5;
// Scene px per foot (the level has 7.75).
constexpr double SCENE_PX_PER_FOOT = 15.5;

// A length in scene px as level px (collision shapes, radii).
constexpr double toLevel(double scenePx) { return scenePx * RIG_SCALE; }
constexpr engine::Vec2 toLevel(engine::Vec2 scenePx) { return scenePx * RIG_SCALE; }

// Collision layers (bit values). The world's walls and props sit on the default layer 1 and
// buildings on 6 with mask 2, so the tractor's cab and the trailer take layer 2.
constexpr uint32_t LAYER_WORLD = 1u;
constexpr uint32_t LAYER_VEHICLE = 2u;
// The tractor's frame behind the cab, under the trailer: meets the world, never the trailer.
constexpr uint32_t LAYER_CHASSIS = 1u << 8;
// The truck's and the trailer's kerb detectors: only monitoring areas (the kerbs) see them.
constexpr uint32_t LAYER_KERB_DETECTOR = 1u << 9;

// What the cab and the trailer meet: everything but the chassis and the detectors.
constexpr uint32_t MASK_VEHICLE = 0xffffffffu & ~LAYER_CHASSIS & ~LAYER_KERB_DETECTOR;
// What the chassis and the rear-wheel sensor meet: the world, not the rig itself.
constexpr uint32_t MASK_CHASSIS = 0xffffffffu & ~LAYER_VEHICLE & ~LAYER_CHASSIS & ~LAYER_KERB_DETECTOR;

}  // namespace vehicle
