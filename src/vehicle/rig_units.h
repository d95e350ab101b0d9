// Scale and collision layers of the rig. Vehicle scenes are authored at twice the level's scale
// (15.5 px per foot); the rig stands in the level at RIG_SCALE, and this is the one place that
// turns scene pixels into level pixels for the physics layer, which ignores node scale for shapes.
#pragma once

#include <cstdint>

#include "engine/math.h"
#include "world/collision_layers.h"

namespace vehicle {

// Level px per scene px: the rig node's scale in the level.
constexpr double RIG_SCALE = 0.5;
// Scene px per foot (the level has 7.75).
constexpr double SCENE_PX_PER_FOOT = 15.5;

// A length in scene px as level px (collision shapes, radii).
constexpr double toLevel(double scenePx) { return scenePx * RIG_SCALE; }
constexpr engine::Vec2 toLevel(engine::Vec2 scenePx) { return scenePx * RIG_SCALE; }

// Collision layers, from the game's one table (world/collision_layers.h): the cab and the trailer
// are solid vehicle bodies; the tractor's frame behind the cab meets the scenery and props but
// never the trailer over it; the kerb detectors meet only kerbs; the rear-wheel sensor reports
// what the frame would hit.
constexpr uint32_t LAYER_VEHICLE = world::layers::VEHICLE_LAYER;
constexpr uint32_t MASK_VEHICLE = world::layers::VEHICLE_MASK;
constexpr uint32_t LAYER_CHASSIS = world::layers::RIG_CHASSIS_LAYER;
constexpr uint32_t MASK_CHASSIS = world::layers::RIG_CHASSIS_MASK;
constexpr uint32_t LAYER_KERB_DETECTOR = world::layers::RIG_TRIGGER_LAYER;
constexpr uint32_t MASK_KERB_DETECTOR = world::layers::RIG_TRIGGER_MASK;

}  // namespace vehicle
