// The object classes a level may hold: their shapes, the properties the loader reads with their
// types and defaults, and the enumerations some of them take. The level check reads this table,
// and the Tiled project under tools/tiled is made from it (tools/tiled_types), so an object made
// in Tiled offers exactly the properties the game reads, with the game's defaults.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/tiled_map.h"

namespace game {

// One property an object class reads.
struct ObjectPropertySpec {
  std::string_view name;
  // The type the game reads.
  TiledPropertyType type;
  // The value the game takes when the file leaves the property out, as Tiled writes it.
  nlohmann::json defaultValue;
  // The enumeration Tiled offers for it (stored as text); "" for none.
  std::string_view enumType = {};
};

struct ObjectTypeSpec {
  std::string_view type;
  // The shapes the class may have.
  std::vector<TiledShape> shapes;
  std::vector<ObjectPropertySpec> properties;
  // Rectangles and ellipses of this class need a size.
  bool needsSize = false;
  // How Tiled draws objects of the class, #AARRGGBB.
  std::string_view color;
};

// A custom enumeration of the Tiled project, stored as text.
struct EnumTypeSpec {
  std::string_view name;
  std::vector<std::string> values;
};

// Every class of LEVEL_OBJECT_TYPES, in that order.
const std::vector<ObjectTypeSpec>& levelObjectTypeSpecs();
// The class's entry; nullptr for a class the loader does not build.
const ObjectTypeSpec* findObjectTypeSpec(std::string_view type);
// The enumerations: truck type, trailer size, axle scheme and prop mode.
const std::vector<EnumTypeSpec>& levelEnumTypes();

// tools/tiled/objecttypes.json: Tiled's object types, properties sorted by name as Tiled keeps them.
nlohmann::ordered_json tiledObjectTypes();
// tools/tiled/varnock.tiled-project: the project, with the enumerations as its property types.
nlohmann::ordered_json tiledProject();

}  // namespace game
