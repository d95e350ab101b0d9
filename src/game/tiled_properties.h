// Typed custom properties of a Tiled map, layer or object, as the level loader reads them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

// A colour with 8-bit channels (0 to 255); Tiled writes "#AARRGGBB" (or "#RRGGBB", then opaque).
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
  // Unique within its owner.
  std::string name;
  // Says which value fields below are meaningful.
  TiledPropertyType type = TiledPropertyType::String;
  // string and file values (a file path is relative to the map's folder, as Tiled writes it)
  std::string text;
  // int values; for object values the referenced object's id, 0 for none
  std::int64_t intValue = 0;
  // float values; int values are copied here too
  double floatValue = 0.0;
  // bool values
  bool boolValue = false;
  // color values (the text as written is kept in `text`)
  TiledColor color;
  // class values: the class name and the member values as written
  std::string className;
  nlohmann::json members;
  // The custom enumeration a value belongs to ("TrailerSize"); "" for a plain value.
  std::string propertyType;

  // The value as a whole number: an int property, or a string that spells one ("53"), as Tiled
  // stores a value of an enumeration of numbers (trailer sizes); nullopt otherwise.
  std::optional<std::int64_t> wholeNumber() const;
};

// The properties of one map, layer or object, in file order, names unique (a later one replaces).
class TiledProperties {
 public:
  // The property of that name, or nullptr.
  const TiledProperty* find(std::string_view name) const;
  // True when a property of that name exists, whatever its type.
  bool has(std::string_view name) const { return find(name) != nullptr; }

  // Typed reads answer the fallback when the property is absent or of another type.
  // A string property (not a file).
  std::string getString(std::string_view name, std::string_view fallback = "") const;
  // An int property only.
  std::int64_t getInt(std::string_view name, std::int64_t fallback = 0) const;
  // A float or an int property.
  double getFloat(std::string_view name, double fallback = 0.0) const;
  // A bool property.
  bool getBool(std::string_view name, bool fallback = false) const;
  // A color property; one written as "" is transparent black.
  TiledColor getColor(std::string_view name, TiledColor fallback = {}) const;
  // A file property: the path as written, relative to the map's folder.
  std::string getFile(std::string_view name, std::string_view fallback = "") const;
  // An object property: the referenced object's id, 0 for none.
  std::int64_t getObject(std::string_view name) const;

  // Adds or replaces the property of the same name.
  void set(TiledProperty property);
  // Every property, in file order.
  const std::vector<TiledProperty>& all() const { return items_; }
  // True when there is no property.
  bool empty() const { return items_.empty(); }

 private:
  std::vector<TiledProperty> items_;
};

}  // namespace game
