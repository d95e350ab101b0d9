// The values a level object's properties take when the file leaves them out. The builders read
// them, and the Tiled object types (tools/tiled) are made from the same table, so what Tiled
// shows as a default is what the game does.
#pragma once

#include <string_view>

#include "game/tiled_properties.h"

namespace game::defaults {

// Colours, #AARRGGBB in Tiled's terms.
inline constexpr TiledColor ASPHALT_COLOR{0x3b, 0x3e, 0x43, 0xff};
inline constexpr TiledColor LINE_COLOR{0xff, 0xff, 0xff, 0xff};
inline constexpr TiledColor CURB_COLOR{0xd0, 0xd0, 0xd0, 0xff};
inline constexpr TiledColor WALL_COLOR{0x8a, 0x8d, 0x91, 0xff};
inline constexpr TiledColor TALL_WALL_COLOR{0x9a, 0x6b, 0x4f, 0xff};
inline constexpr TiledColor BUILDING_COLOR{0x5d, 0x60, 0x66, 0xff};
inline constexpr TiledColor OUTLINE_COLOR{0x20, 0x20, 0x20, 0xff};
inline constexpr TiledColor PROP_COLOR{0xff, 0x7a, 0x1a, 0xff};
inline constexpr TiledColor GATE_COLOR{0xd0, 0x30, 0x30, 0xff};
inline constexpr TiledColor LIGHT_COLOR{0xff, 0xff, 0xff, 0xff};
// px
inline constexpr double LINE_THICKNESS = 4.0;
inline constexpr double LIGHT_RADIUS = 256.0;
// A light's strength, 1 for the texture as drawn.
inline constexpr double LIGHT_ENERGY = 1.0;
// A building's vertical collision margin; -1 takes the horizontal one.
inline constexpr int COLLISION_MARGIN_V = -1;
// Tints of pictures and buildings: all 0 leaves the picture unchanged.
inline constexpr double TINT = 0.0;
// Scenery costs a life when hit unless it says otherwise.
inline constexpr bool NO_IMPACT_PENALTY = false;
// How a prop moves: "dynamic", "static" or "kinematic".
inline constexpr std::string_view PROP_MODE = "dynamic";

}  // namespace game::defaults
