// The game's collision layer bits, one table for every body and area. Two objects meet when
// either one's layer shares a bit with the other's mask (engine::layersMeet).
#pragma once

#include <cstdint>

namespace world::layers {

// Bit 0 is the engine's default for objects nobody configured; the game leaves it unused.
constexpr uint32_t ENGINE_DEFAULT = 1u << 0;
// Everything that pushes and is pushed: rig bodies, props, scenery bodies (value 2).
constexpr uint32_t SOLID = 1u << 1;
// Fixed scenery bodies: walls, buildings, statics, gates (value 4).
constexpr uint32_t SCENERY = 1u << 2;
// Tractor and trailer bodies: what bays and coins look for (value 8).
constexpr uint32_t VEHICLE = 1u << 3;
// Bit 4 (value 16) is free.
// Kerb areas (value 32).
constexpr uint32_t CURB = 1u << 5;
// Parking-bay detectors: centre line, frame, direction sensor (value 64).
constexpr uint32_t BAY = 1u << 6;
// Coins (value 128).
constexpr uint32_t COIN = 1u << 7;
// The tractor's frame under the trailer: meets the scenery, never the trailer (value 256).
constexpr uint32_t RIG_CHASSIS = 1u << 8;
// Trigger areas inside the tractor and the trailer that kerbs detect (value 512).
constexpr uint32_t RIG_TRIGGER = 1u << 9;
// Loose props (value 1024).
constexpr uint32_t PROP = 1u << 10;

// Scenery bodies: solid and scenery, meeting every solid (the building's values 6 and 2).
constexpr uint32_t SCENERY_LAYER = SOLID | SCENERY;
constexpr uint32_t SCENERY_MASK = SOLID;
// Tractor and trailer bodies (the rig's other bodies may leave VEHICLE out).
constexpr uint32_t VEHICLE_LAYER = SOLID | VEHICLE;
constexpr uint32_t VEHICLE_MASK = SOLID;
// The tractor's chassis: scenery and props, not the trailer.
constexpr uint32_t RIG_CHASSIS_LAYER = RIG_CHASSIS;
constexpr uint32_t RIG_CHASSIS_MASK = SCENERY | PROP;
// The rig's kerb detectors and the kerbs that see them.
constexpr uint32_t RIG_TRIGGER_LAYER = RIG_TRIGGER;
constexpr uint32_t RIG_TRIGGER_MASK = CURB;
constexpr uint32_t CURB_LAYER = CURB;
constexpr uint32_t CURB_MASK = RIG_TRIGGER;
// Bay detectors and coins look for tractor and trailer bodies only.
constexpr uint32_t BAY_LAYER = BAY;
constexpr uint32_t BAY_MASK = VEHICLE;
constexpr uint32_t COIN_LAYER = COIN;
constexpr uint32_t COIN_MASK = VEHICLE;
// Props are solid, so they hit the rig, scenery and each other.
constexpr uint32_t PROP_LAYER = SOLID | PROP;
constexpr uint32_t PROP_MASK = SOLID;

// Light mask of tall walls' occluders (matched against a light's shadowMask).
constexpr int TALL_WALL_LIGHT_MASK = 4;

}  // namespace world::layers
