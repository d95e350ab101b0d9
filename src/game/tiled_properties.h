// Typed custom properties of a Tiled map, layer or object, as the level loader reads them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

// A colour with 8-bit channels; Tiled writes "#AARRGGBB" (or "#RRGGBB", then opaque).
struct TiledColor {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
  bool operator==(const TiledColor&) const = default;
};

// Parses "#AARRGGBB" or "#RRGGBB" (the "#" optional, hex digits of either case). False on anything else.
bool parseTiledColor(std::string_view text, TiledColor& out);

// The value types Tiled offers for custom properties.
enum class TiledPropertyType { String, Int, Float, Bool, Color, File, Object, Class };

// "string", "int", ... as Tiled writes them.
std::string_view tiledPropertyTypeName(TiledPropertyType type);

// One custom property. Only the fields of its type are meaningful.
struct TiledProperty {
  std::string name;
  TiledPropertyType type = TiledPropertyType::String;
  // string and file values (a file path is relative to the map's folder, as Tiled writes it)
  std::string text;
  // int values; for object values the referenced object's id, 0 for none
  std::int64_t intValue = 0;
  // float values; int values are copied here too
  double floatValue = 0.0;
  bool boolValue = false;
  TiledColor color;
  // class values: the class name and the member values as written
  std::string className;
  nlohmann::json members;
};

// The properties of one map, layer or object, in file order, names unique (a later one replaces).
class TiledProperties {
 public:
  // The property of that name, or nullptr.
  const TiledProperty* find(std::string_view name) const;
  bool has(std::string_view name) const { return find(name) != nullptr; }

  // Typed reads: the fallback when the property is absent or of another type.
  std::string getString(std::string_view name, std::string_view fallback = "") const;
  // Accepts int only.
  std::int64_t getInt(std::string_view name, std::int64_t fallback = 0) const;
  // Accepts float and int.
  double getFloat(std::string_view name, double fallback = 0.0) const;
  bool getBool(std::string_view name, bool fallback = false) const;
  TiledColor getColor(std::string_view name, TiledColor fallback = {}) const;
  // File path as written, relative to the map's folder.
  std::string getFile(std::string_view name, std::string_view fallback = "") const;
  // Referenced object id, 0 for none.
  std::int64_t getObject(std::string_view name) const;

  // Adds or replaces the property of the same name.
  void set(TiledProperty property);
  const std::vector<TiledProperty>& all() const { return items_; }
  bool empty() const { return items_.empty(); }

 private:
  std::vector<TiledProperty> items_;
};

}  // namespace game
