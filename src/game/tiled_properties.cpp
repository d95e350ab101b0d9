/*
 * Turns Tiled's colour text into channel values and answers typed lookups by name in a list of
 * custom properties. The typed getters go through find and then check the stored type, so a value
 * of a type they don't accept gives the fallback, not a conversion. set keeps names unique, which
 * lets find stop at the first match.
 */
#include "game/tiled_properties.h"

#include <charconv>

namespace game {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Needs two characters from at onwards, which parseTiledColor ensures by checking the length
// first. "80" gives 8 * 16 + 0 = 128.
bool readByte(std::string_view text, std::size_t at, std::uint8_t& out) {
  int hi = hexValue(text[at]);
  int lo = hexValue(text[at + 1]);
  if (hi < 0 || lo < 0) return false;
  out = static_cast<std::uint8_t>(hi * 16 + lo);
  return true;
}

}  // namespace

bool parseTiledColor(std::string_view text, TiledColor& out) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  // Channels collect in a local, so a bad digit halfway leaves out untouched. Six digits never set
  // a, which stays 255: "#FF8000" gives r 255, g 128, b 0.
  TiledColor c;
  if (text.size() == 8) {
    if (!readByte(text, 0, c.a) || !readByte(text, 2, c.r) || !readByte(text, 4, c.g) || !readByte(text, 6, c.b))
      return false;
  } else if (text.size() == 6) {
    if (!readByte(text, 0, c.r) || !readByte(text, 2, c.g) || !readByte(text, 4, c.b)) return false;
  } else {
    return false;
  }
  out = c;
  return true;
}

std::string_view tiledPropertyTypeName(TiledPropertyType type) {
  switch (type) {
    case TiledPropertyType::String: return "string";
    case TiledPropertyType::Int: return "int";
    case TiledPropertyType::Float: return "float";
    case TiledPropertyType::Bool: return "bool";
    case TiledPropertyType::Color: return "color";
    case TiledPropertyType::File: return "file";
    case TiledPropertyType::Object: return "object";
    case TiledPropertyType::Class: return "class";
  }
  return "string";
}

std::optional<std::int64_t> TiledProperty::wholeNumber() const {
  if (type == TiledPropertyType::Int) return intValue;
  if (type != TiledPropertyType::String || text.empty()) return std::nullopt;
  std::int64_t v = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [at, ec] = std::from_chars(begin, end, v);
  // The whole text must be used up: "53" gives 53, while "53px" stops early and an out-of-range
  // number sets ec, so both give nullopt.
  if (ec != std::errc() || at != end) return std::nullopt;
  return v;
}

// The pointer leads into items_, so a later set can overwrite its target or, when the vector
// grows, leave it dangling.
const TiledProperty* TiledProperties::find(std::string_view name) const {
  for (const auto& p : items_)
    if (p.name == name) return &p;
  return nullptr;
}

std::string TiledProperties::getString(std::string_view name, std::string_view fallback) const {
  const TiledProperty* p = find(name);
  return p && p->type == TiledPropertyType::String ? p->text : std::string(fallback);
}

std::int64_t TiledProperties::getInt(std::string_view name, std::int64_t fallback) const {
  const TiledProperty* p = find(name);
  return p && p->type == TiledPropertyType::Int ? p->intValue : fallback;
}

double TiledProperties::getFloat(std::string_view name, double fallback) const {
  const TiledProperty* p = find(name);
  // An int property is read through floatValue, so whoever builds one must fill that field as well
  // as intValue.
  return p && (p->type == TiledPropertyType::Float || p->type == TiledPropertyType::Int) ? p->floatValue : fallback;
}

bool TiledProperties::getBool(std::string_view name, bool fallback) const {
  const TiledProperty* p = find(name);
  return p && p->type == TiledPropertyType::Bool ? p->boolValue : fallback;
}

TiledColor TiledProperties::getColor(std::string_view name, TiledColor fallback) const {
  const TiledProperty* p = find(name);
  return p && p->type == TiledPropertyType::Color ? p->color : fallback;
}

std::string TiledProperties::getFile(std::string_view name, std::string_view fallback) const {
  const TiledProperty* p = find(name);
  return p && p->type == TiledPropertyType::File ? p->text : std::string(fallback);
}

std::int64_t TiledProperties::getObject(std::string_view name) const {
  const TiledProperty* p = find(name);
  return p && p->type == TiledPropertyType::Object ? p->intValue : 0;
}

void TiledProperties::set(TiledProperty property) {
  for (auto& p : items_) {
    if (p.name == property.name) {
      // Replacing in place keeps the property's position in the order.
      p = std::move(property);
      return;
    }
  }
  items_.push_back(std::move(property));
}

}  // namespace game
