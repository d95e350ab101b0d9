/*
 * Turns the JSON text of a Tiled map into a TiledMap and offers searches and geometry over it.
 * loadTiledMap reads the file and hands its text to parseTiledMap, which checks the nesting,
 * parses, and lets parseJson fill the map from the root down through layers, objects and
 * properties. One Reader serves the whole read, gathering warnings and counting objects and
 * layers. Faults in the root's form end in an error, while those further down cost a value, an
 * entry or a list and leave a warning. A layer's inherited values must be worked out before its
 * contents are read.
 */
#include "game/tiled_map.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/json_depth.h"
#include "engine/files.h"

namespace game {
namespace {

using Json = nlohmann::json;

// Coordinates and sizes beyond this (39 km) are certainly an authoring fault, and Box2D's
// single precision could no longer tell a body's parts apart.
constexpr double MAX_COORDINATE = 1.0e6;
// Groups nested deeper than this are refused, so a hostile file cannot exhaust the stack.
constexpr int MAX_LAYER_DEPTH = 32;
// Tile layers larger than this many tiles are not read.
constexpr std::int64_t MAX_TILES = 16 * 1024 * 1024;
// JSON nested deeper than this is refused before parsing: copying such values would recurse too deep.
constexpr int MAX_JSON_DEPTH = 256;
// Sane limits far above any real level (the largest shipped one has 27 objects, 16 points to a
// shape, 4 properties to an object): beyond them the rest is skipped with a warning.
constexpr std::size_t MAX_SHAPE_POINTS = 1024;
constexpr int MAX_OBJECTS = 5000;
constexpr int MAX_LAYERS = 1000;
constexpr std::size_t MAX_PROPERTIES = 256;
// Files larger than this are not read at all; the largest shipped level is 15 kB.
constexpr std::size_t MAX_FILE_BYTES = 16u << 20;

// Collects warnings with the place they refer to.
class Reader {
 public:
  // Holds a reference, so the list must outlive the reader. parseJson passes the warnings of the
  // very result it returns.
  explicit Reader(std::vector<std::string>& warnings) : warnings_(warnings) {}

  void warn(const std::string& where, const std::string& what) { warnings_.push_back(where + ": " + what); }

  // Objects and layers read so far, against MAX_OBJECTS and MAX_LAYERS.
  int objects = 0;
  // Both counters run over the whole map, nested groups included, and are raised before an entry
  // is looked at, so entries that turn out bad count too.
  int layers = 0;

  // A finite number within MAX_COORDINATE. Absent: keeps out and answers true. Bad: warns, false.
  bool number(const Json& obj, const char* key, double& out, const std::string& where) {
    auto it = obj.find(key);
    // An explicit null is treated like a missing key, here and in the readers below: the caller's
    // default stays and nothing is reported.
    if (it == obj.end() || it->is_null()) return true;
    if (!it->is_number()) {
      warn(where, std::string(key) + " is not a number");
      return false;
    }
    double v = it->get<double>();
    if (!std::isfinite(v) || std::fabs(v) > MAX_COORDINATE) {
      warn(where, std::string(key) + " is out of range");
      return false;
    }
    out = v;
    return true;
  }

  // A whole number that fits an int. Absent: keeps out and answers true. Bad: warns, false.
  bool integer(const Json& obj, const char* key, int& out, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return true;
    std::int64_t v = 0;
    // wholeNumber has to run first, as it fills v. The comparisons are made in 64 bits, before the
    // cast below could cut anything off.
    if (!wholeNumber(*it, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
      warn(where, std::string(key) + " is not a whole number in range");
      return false;
    }
    out = static_cast<int>(v);
    return true;
  }

  // Same contract as number: absent keeps out and answers true. The numbers 0 and 1 are not taken
  // for false and true.
  bool boolean(const Json& obj, const char* key, bool& out, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return true;
    if (!it->is_boolean()) {
      warn(where, std::string(key) + " is not true or false");
      return false;
    }
    out = it->get<bool>();
    return true;
  }

  // Same contract as number. Numbers are not turned into text, so a name written as 5 is reported
  // and refused.
  bool text(const Json& obj, const char* key, std::string& out, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return true;
    if (!it->is_string()) {
      warn(where, std::string(key) + " is not a text");
      return false;
    }
    out = it->get<std::string>();
    return true;
  }

  // Integers, and reals without a fraction within int64 (Tiled may write 3.0).
  static bool wholeNumber(const Json& v, std::int64_t& out) {
    // nlohmann's is_number_integer also holds for unsigned values. They are left to the next
    // branch, because reading one above the int64 maximum here would wrap to a negative number.
    if (v.is_number_integer() && !v.is_number_unsigned()) {
      out = v.get<std::int64_t>();
      return true;
    }
    if (v.is_number_unsigned()) {
      auto u = v.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
      out = static_cast<std::int64_t>(u);
      return true;
    }
    if (v.is_number_float()) {
      double d = v.get<double>();
      // 2^63 is exactly representable; anything at or beyond it does not fit.
      if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) >= 9.2233720368547758e18) return false;
      // The range test above must come before this cast: converting a double that does not fit
      // into an integer is undefined behaviour in C++.
      out = static_cast<std::int64_t>(d);
      return true;
    }
    return false;
  }

  // Answers nothing, because bad properties do not condemn their owner: each faulty entry is
  // dropped with a warning and the others are still read.
  void properties(const Json& owner, TiledProperties& out, const std::string& where) {
    auto it = owner.find("properties");
    if (it == owner.end() || it->is_null()) return;
    if (!it->is_array()) {
      warn(where, "properties is not a list");
      return;
    }
    // The size is checked ahead of the loop so that the warning comes once. The first 256 entries
    // are read and the 257th ends the loop.
    if (it->size() > MAX_PROPERTIES)
      warn(where, "more than " + std::to_string(MAX_PROPERTIES) + " properties; the rest are skipped");
    std::size_t n = 0;
    for (const Json& entry : *it) {
      if (++n > MAX_PROPERTIES) break;
      property(entry, out, where);
    }
  }

 private:
  // Settles the type first, then checks the value against it. Every refusal returns before out.set
  // at the end, so a half-filled property is never stored.
  void property(const Json& entry, TiledProperties& out, const std::string& where) {
    if (!entry.is_object()) {
      warn(where, "a property is not an object");
      return;
    }
    auto nameIt = entry.find("name");
    if (nameIt == entry.end() || !nameIt->is_string()) {
      warn(where, "a property has no name");
      return;
    }
    TiledProperty p;
    p.name = nameIt->get<std::string>();
    const std::string at = where + " property \"" + p.name + "\"";
    auto valueIt = entry.find("value");
    if (valueIt == entry.end()) {
      warn(at, "has no value");
      return;
    }
    const Json& value = *valueIt;

    std::string type;
    // The declared type wins. Only when it is missing or not a text is it inferred from the value:
    // 5 becomes an int, 5.5 a float. The integer test must precede is_number, which holds for
    // integers as well. A null or a list falls through to string and is refused there.
    auto typeIt = entry.find("type");
    if (typeIt != entry.end() && typeIt->is_string()) {
      type = typeIt->get<std::string>();
    } else if (value.is_boolean()) {
      type = "bool";
    } else if (value.is_number_integer()) {
      type = "int";
    } else if (value.is_number()) {
      type = "float";
    } else if (value.is_object()) {
      type = "class";
    } else {
      type = "string";
    }

    // Returns void, so "return wrong(...)" both warns and leaves the method before the property is
    // stored.
    auto wrong = [&](const char* expected) { warn(at, std::string("value is not ") + expected + "; skipped"); };
    if (type == "string" || type == "file") {
      if (!value.is_string()) return wrong("a text");
      p.type = type == "string" ? TiledPropertyType::String : TiledPropertyType::File;
      p.text = value.get<std::string>();
      // An enumeration's value names its type; the loader may read it as the number it spells.
      if (p.type == TiledPropertyType::String) text(entry, "propertytype", p.propertyType, at);
    } else if (type == "int" || type == "object") {
      // An object property holds another object's id, a whole number like any int. The value is
      // stored as a double too, so floatValue is filled for int, object and float alike; a float
      // leaves intValue alone.
      std::int64_t v = 0;
      if (!wholeNumber(value, v)) return wrong("a whole number");
      p.type = type == "int" ? TiledPropertyType::Int : TiledPropertyType::Object;
      p.intValue = v;
      p.floatValue = static_cast<double>(v);
    } else if (type == "float") {
      // Whole numbers pass as well, so a float property written as 3 is accepted.
      if (!value.is_number() || !std::isfinite(value.get<double>())) return wrong("a finite number");
      p.type = TiledPropertyType::Float;
      p.floatValue = value.get<double>();
    } else if (type == "bool") {
      if (!value.is_boolean()) return wrong("true or false");
      p.type = TiledPropertyType::Bool;
      p.boolValue = value.get<bool>();
    } else if (type == "color") {
      if (!value.is_string()) return wrong("a colour text");
      p.type = TiledPropertyType::Color;
      p.text = value.get<std::string>();
      // Tiled writes "" for a colour that was never set: take it as transparent.
      if (p.text.empty()) {
        p.color = TiledColor{0, 0, 0, 0};
      } else if (!parseTiledColor(p.text, p.color)) {
        return wrong("a colour #AARRGGBB");
      }
    } else if (type == "class") {
      if (!value.is_object()) return wrong("a set of members");
      p.type = TiledPropertyType::Class;
      // The members are kept as raw JSON: their names and types are not checked here, nor do they
      // count against MAX_PROPERTIES. Whoever reads them must check them.
      p.members = value;
      text(entry, "propertytype", p.className, at);
    } else {
      warn(at, "unknown property type \"" + type + "\"; skipped");
      return;
    }
    out.set(std::move(p));
  }

  std::vector<std::string>& warnings_;
};

// Builds the place named in warnings, such as: layer "Track" object 7 "wall". It runs before the
// object's fields have been checked, so it tests each type itself and silently leaves out an id or
// a name it cannot use.
std::string describeObject(const std::string& layerWhere, const Json& obj) {
  std::string where = layerWhere + " object";
  auto id = obj.find("id");
  if (id != obj.end() && id->is_number_integer()) where += " " + std::to_string(id->get<std::int64_t>());
  auto name = obj.find("name");
  if (name != obj.end() && name->is_string() && !name->get<std::string>().empty())
    where += " \"" + name->get<std::string>() + "\"";
  return where;
}

// Points stay relative to the object's x and y. One bad point refuses the whole list, and out may
// then hold the points before it, so the caller must drop the object. An empty list is accepted.
bool readPoints(Reader& r, const Json& list, std::vector<TiledPoint>& out, const std::string& where) {
  if (!list.is_array()) {
    r.warn(where, "points are not a list");
    return false;
  }
  if (list.size() > MAX_SHAPE_POINTS) {
    r.warn(where, "more than " + std::to_string(MAX_SHAPE_POINTS) + " points");
    return false;
  }
  for (const Json& pt : list) {
    if (!pt.is_object()) {
      r.warn(where, "a point is not an object");
      return false;
    }
    TiledPoint p;
    if (!r.number(pt, "x", p.x, where) || !r.number(pt, "y", p.y, where)) return false;
    out.push_back(p);
  }
  return true;
}

// Reads one object; false (with a warning) when it must be skipped.
bool readObject(Reader& r, const Json& obj, const TiledLayer& layer, TiledObject& out, const std::string& layerWhere) {
  if (!obj.is_object()) {
    r.warn(layerWhere, "an object is not an object");
    return false;
  }
  const std::string where = describeObject(layerWhere, obj);
  bool ok = r.integer(obj, "id", out.id, where);
  // The read stands to the left of "&& ok" on purpose. The other way round, the first fault would
  // short-circuit the remaining reads, and the author would learn of one mistake at a time.
  ok = r.text(obj, "name", out.name, where) && ok;
  std::string cls;
  ok = r.text(obj, "class", cls, where) && ok;
  ok = r.text(obj, "type", out.type, where) && ok;
  // The class may stand under either key; a non-empty "class" wins over "type".
  if (!cls.empty()) out.type = cls;
  ok = r.number(obj, "x", out.x, where) && ok;
  ok = r.number(obj, "y", out.y, where) && ok;
  ok = r.number(obj, "width", out.width, where) && ok;
  ok = r.number(obj, "height", out.height, where) && ok;
  ok = r.number(obj, "rotation", out.rotationDegrees, where) && ok;
  ok = r.boolean(obj, "visible", out.visible, where) && ok;
  if (!ok) {
    r.warn(where, "skipped");
    return false;
  }
  // Tiled writes degrees, while rotated needs radians: 90 becomes pi / 2. Both forms stay on the
  // object.
  out.rotation = out.rotationDegrees * std::numbers::pi / 180.0;
  // The layer's offset already includes those of its parent groups, so adding it once gives map
  // coordinates. Code that uses object.x and object.y must not add it again.
  out.x += layer.offsetX;
  out.y += layer.offsetY;
  // An object in a hidden layer is still read and stored; it is only marked as not visible.
  out.visible = out.visible && layer.visible;
  out.opacity = layer.opacity;

  auto gid = obj.find("gid");
  if (gid != obj.end() && !gid->is_null()) {
    std::int64_t v = 0;
    // The full unsigned 32-bit range is allowed because Tiled keeps flip flags in the top bits of
    // a tile id. Such ids do not fit an int, and the flags are still in the stored value.
    if (!Reader::wholeNumber(*gid, v) || v < 0 || v > std::numeric_limits<std::uint32_t>::max()) {
      r.warn(where, "gid is not a tile id; skipped");
      return false;
    }
    out.gid = static_cast<std::uint32_t>(v);
  }

  bool flag = false;
  if (r.boolean(obj, "ellipse", flag, where) && flag) out.shape = TiledShape::Ellipse;
  // The reset matters: boolean leaves flag as it was when the key is absent, so without it an
  // ellipse would pass the next test and become a point.
  flag = false;
  if (r.boolean(obj, "point", flag, where) && flag) out.shape = TiledShape::Point;
  // The presence of a polygon or polyline key decides the shape, even over an ellipse or point
  // flag. Without usable points the object has no form, so it is dropped rather than kept as a
  // rectangle.
  if (auto it = obj.find("polygon"); it != obj.end()) {
    out.shape = TiledShape::Polygon;
    if (!readPoints(r, *it, out.points, where)) {
      r.warn(where, "skipped");
      return false;
    }
  } else if (auto line = obj.find("polyline"); line != obj.end()) {
    out.shape = TiledShape::Polyline;
    if (!readPoints(r, *line, out.points, where)) {
      r.warn(where, "skipped");
      return false;
    }
  } else if (auto txt = obj.find("text"); txt != obj.end() && txt->is_object()) {
    out.shape = TiledShape::Text;
    r.text(*txt, "text", out.text, where);
  }
  if (obj.contains("template")) r.warn(where, "uses a template; only the fields written in the map are read");
  // Read last and without a result: faults in the properties are reported but do not cost the
  // object.
  r.properties(obj, out.properties, where);
  return true;
}

// Tile data: a list of ids, or base64 without compression. Anything else is left empty.
void readTileData(Reader& r, const Json& layerJson, TiledLayer& layer, const std::string& where) {
  auto it = layerJson.find("data");
  if (it == layerJson.end()) {
    if (layerJson.contains("chunks")) r.warn(where, "infinite tile layers are not read");
    return;
  }
  // Widened before multiplying, since the product of two ints can overflow: 65536 * 65536 is 2^32.
  const std::int64_t expected = static_cast<std::int64_t>(layer.width) * layer.height;
  // Each side is tested for its sign, because two negative sizes give a positive product: -2 * -3
  // would pass as 6 tiles.
  if (layer.width < 0 || layer.height < 0 || expected > MAX_TILES) {
    r.warn(where, "tile layer size out of range; data not read");
    return;
  }
  if (it->is_array()) {
    // Gathered apart and moved into the layer only when every id is good, so that the early return
    // leaves the layer without data.
    std::vector<std::uint32_t> data;
    for (const Json& v : *it) {
      std::int64_t id = 0;
      if (!Reader::wholeNumber(v, id) || id < 0 || id > std::numeric_limits<std::uint32_t>::max()) {
        r.warn(where, "tile data holds something that is not a tile id; data not read");
        return;
      }
      data.push_back(static_cast<std::uint32_t>(id));
    }
    layer.data = std::move(data);
  } else if (it->is_string()) {
    std::string encoding, compression;
    r.text(layerJson, "encoding", encoding, where);
    r.text(layerJson, "compression", compression, where);
    if (encoding != "base64" || !compression.empty()) {
      r.warn(where, "tile data encoding \"" + encoding + "\" with compression \"" + compression + "\" is not read");
      return;
    }
    const std::string& text = it->get_ref<const std::string&>();
    std::vector<std::uint8_t> bytes;
    // acc collects six bits per character and bits counts those not yet written out. For "AQ" the
    // values 0 and 16 give 12 bits; the upper eight form the byte 1 and four stay behind for the
    // next character.
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
      int v;
      if (c >= 'A' && c <= 'Z') v = c - 'A';
      else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
      else if (c >= '0' && c <= '9') v = c - '0' + 52;
      else if (c == '+') v = 62;
      else if (c == '/') v = 63;
      else if (c == '=' || c == '\n' || c == '\r' || c == ' ') continue;
      else {
        r.warn(where, "tile data is not base64; data not read");
        return;
      }
      // acc is never cleared. Bits already written drop off the top of the unsigned value, and the
      // mask below keeps them out of the next byte.
      acc = (acc << 6) | static_cast<std::uint32_t>(v);
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        bytes.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFFu));
      }
    }
    // Four bytes make one id, lowest byte first: 1, 0, 0, 0 is id 1. One to three bytes left at
    // the end are ignored. The casts come before the shifts because a byte would otherwise be
    // promoted to a signed int, which << 24 can overflow.
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
      layer.data.push_back(static_cast<std::uint32_t>(bytes[i]) | static_cast<std::uint32_t>(bytes[i + 1]) << 8 |
                           static_cast<std::uint32_t>(bytes[i + 2]) << 16 |
                           static_cast<std::uint32_t>(bytes[i + 3]) << 24);
  } else {
    r.warn(where, "tile data is neither a list nor a text; data not read");
    return;
  }
  // Checks lists and base64 alike: a layer of 4 by 3 needs exactly 12 ids. Clearing on a mismatch
  // means that data holds either one id per tile or nothing, so an index computed from width and
  // height needs only a check for empty.
  if (static_cast<std::int64_t>(layer.data.size()) != expected) {
    r.warn(where, "tile data holds " + std::to_string(layer.data.size()) + " ids for " + std::to_string(expected) +
                      " tiles; data not read");
    layer.data.clear();
  }
}

// Declared ahead because readLayer and readLayers call each other for nested groups.
void readLayers(Reader& r, const Json& list, const TiledLayer* parent, std::vector<TiledLayer>& out, int depth,
                const std::string& parentWhere);

// Reads one layer; false (with a warning) when it must be skipped.
bool readLayer(Reader& r, const Json& lj, const TiledLayer* parent, TiledLayer& layer, int depth,
               const std::string& parentWhere) {
  if (!lj.is_object()) {
    r.warn(parentWhere, "a layer is not an object; skipped");
    return false;
  }
  // The result is ignored on purpose: a bad name is reported, but the layer is still read under
  // its default name.
  r.text(lj, "name", layer.name, parentWhere + " layer");
  const std::string where = "layer \"" + (parent ? parent->path + "/" : std::string()) + layer.name + "\"";
  layer.path = parent ? parent->path + "/" + layer.name : layer.name;
  std::string type;
  // Only a type that is not a text returns here, already reported. A missing one stays empty and
  // is refused as unknown below.
  if (!r.text(lj, "type", type, where)) return false;
  if (type == "objectgroup") layer.kind = TiledLayerKind::ObjectGroup;
  else if (type == "group") layer.kind = TiledLayerKind::Group;
  else if (type == "tilelayer") layer.kind = TiledLayerKind::TileLayer;
  else if (type == "imagelayer") layer.kind = TiledLayerKind::ImageLayer;
  else {
    r.warn(where, "unknown layer type \"" + type + "\"; skipped");
    return false;
  }
  bool ok = r.integer(lj, "id", layer.id, where);
  ok = r.boolean(lj, "visible", layer.localVisible, where) && ok;
  ok = r.number(lj, "opacity", layer.localOpacity, where) && ok;
  ok = r.number(lj, "offsetx", layer.localOffsetX, where) && ok;
  ok = r.number(lj, "offsety", layer.localOffsetY, where) && ok;
  if (!ok) {
    r.warn(where, "skipped");
    return false;
  }
  // Combines the layer's own values with its parent's, which already include all levels above:
  // opacity 0.5 inside 0.5 gives 0.25, and offsets 100 and 20 give 120. This must come before the
  // switch, where objects and inner layers take these values over. The local fields keep what the
  // file says.
  layer.visible = layer.localVisible && (!parent || parent->visible);
  layer.opacity = layer.localOpacity * (parent ? parent->opacity : 1.0);
  layer.offsetX = layer.localOffsetX + (parent ? parent->offsetX : 0.0);
  layer.offsetY = layer.localOffsetY + (parent ? parent->offsetY : 0.0);
  r.properties(lj, layer.properties, where);

  switch (layer.kind) {
    case TiledLayerKind::ObjectGroup: {
      auto it = lj.find("objects");
      if (it == lj.end() || it->is_null()) break;
      if (!it->is_array()) {
        r.warn(where, "objects is not a list");
        break;
      }
      for (const Json& obj : *it) {
        // The counter runs on across layers, so the warning appears only at object 5001. Later
        // object layers stop at their first entry without repeating it. This break leaves the
        // loop, not the switch.
        if (++r.objects > MAX_OBJECTS) {
          if (r.objects == MAX_OBJECTS + 1)
            r.warn(where, "the map holds more than " + std::to_string(MAX_OBJECTS) + " objects; the rest are skipped");
          break;
        }
        TiledObject object;
        if (readObject(r, obj, layer, object, where)) layer.objects.push_back(std::move(object));
      }
      break;
    }
    case TiledLayerKind::Group: {
      // Top layers have depth 0, so a group at depth 31 is the first whose contents are skipped.
      // The group itself is kept, empty.
      if (depth + 1 >= MAX_LAYER_DEPTH) {
        r.warn(where, "groups nested too deep; its layers are skipped");
        break;
      }
      auto it = lj.find("layers");
      // The inner layers use the parent pointer only while they are being read. It must not be
      // stored, since this layer is moved into its list afterwards and its address changes.
      if (it != lj.end() && !it->is_null()) readLayers(r, *it, &layer, layer.layers, depth + 1, where);
      break;
    }
    case TiledLayerKind::TileLayer:
      // Tile data is read only with both sizes known to be good; otherwise the layer stays in the
      // map without tiles.
      if (r.integer(lj, "width", layer.width, where) && r.integer(lj, "height", layer.height, where))
        readTileData(r, lj, layer, where);
      break;
    case TiledLayerKind::ImageLayer:
      r.text(lj, "image", layer.image, where);
      break;
  }
  return true;
}

// Keeps the file's order, which in Tiled is the drawing order from the bottom up. A refused layer
// is left out together with everything inside it.
void readLayers(Reader& r, const Json& list, const TiledLayer* parent, std::vector<TiledLayer>& out, int depth,
                const std::string& parentWhere) {
  if (!list.is_array()) {
    r.warn(parentWhere, "layers is not a list");
    return;
  }
  for (const Json& lj : list) {
    // As with objects, the count spans all groups and warns once. After the limit, the enclosing
    // lists also stop at their next entry.
    if (++r.layers > MAX_LAYERS) {
      if (r.layers == MAX_LAYERS + 1)
        r.warn(parentWhere, "the map holds more than " + std::to_string(MAX_LAYERS) + " layers; the rest are skipped");
      return;
    }
    TiledLayer layer;
    if (readLayer(r, lj, parent, layer, depth, parentWhere)) out.push_back(std::move(layer));
  }
}

// An external tileset carries little more than firstgid and source; its other fields keep their
// defaults without a warning. The source is only recorded here, not opened.
void readTilesets(Reader& r, const Json& root, std::vector<TiledTileset>& out) {
  auto it = root.find("tilesets");
  if (it == root.end() || it->is_null()) return;
  if (!it->is_array()) {
    r.warn("map", "tilesets is not a list");
    return;
  }
  for (const Json& tj : *it) {
    if (!tj.is_object()) {
      r.warn("map", "a tileset is not an object; skipped");
      continue;
    }
    TiledTileset t;
    const std::string where = "tileset";
    bool ok = r.integer(tj, "firstgid", t.firstGid, where);
    ok = r.text(tj, "source", t.source, where) && ok;
    ok = r.text(tj, "name", t.name, where) && ok;
    ok = r.text(tj, "image", t.image, where) && ok;
    ok = r.integer(tj, "tilewidth", t.tileWidth, where) && ok;
    ok = r.integer(tj, "tileheight", t.tileHeight, where) && ok;
    ok = r.integer(tj, "tilecount", t.tileCount, where) && ok;
    ok = r.integer(tj, "columns", t.columns, where) && ok;
    if (ok) out.push_back(std::move(t));
    else r.warn(where, "skipped");
  }
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the bracket is noise for authors.
std::string plainMessage(const char* what) {
  std::string text(what);
  // Cuts through the first "] ", both characters included, so "[json.exception.parse_error.101]
  // parse error" becomes "parse error". A text without that prefix is returned unchanged.
  if (!text.empty() && text.front() == '[') {
    auto close = text.find("] ");
    if (close != std::string::npos) text.erase(0, close + 2);
  }
  return text;
}

TiledMapResult parseJson(const Json& root) {
  TiledMapResult result;
  if (!root.is_object()) {
    result.error = std::string("not a Tiled map: the file holds ") + root.type_name() + ", not an object";
    return result;
  }
  std::string type;
  // Refuses other JSON files of Tiled too, since a tileset file calls itself "tileset". A type
  // that is present must be right; orientation only stands in when there is none.
  auto typeIt = root.find("type");
  if (typeIt != root.end()) {
    if (!typeIt->is_string() || typeIt->get<std::string>() != "map") {
      result.error = typeIt->is_string() ? "not a Tiled map: its type is \"" + typeIt->get<std::string>() + "\""
                                         : std::string("not a Tiled map: its type is not a text");
      return result;
    }
  } else if (!root.contains("orientation")) {
    // Very old files lack "type"; a map still has an orientation.
    result.error = "not a Tiled map: it has neither a type nor an orientation";
    return result;
  }
  // The list must exist but may be empty: a map without layers is still a map.
  auto layersIt = root.find("layers");
  if (layersIt == root.end() || !layersIt->is_array()) {
    result.error = "not a Tiled map: it has no list of layers";
    return result;
  }

  Reader r(result.warnings);
  TiledMap& map = result.map;
  const std::string where = "map";
  // A version may be written as a number by hand-made files; accept both.
  if (auto v = root.find("version"); v != root.end())
    map.version = v->is_string() ? v->get<std::string>() : v->is_number() ? v->dump() : std::string();
  // From here on nothing makes the map fail. The results are ignored because a bad field has been
  // reported and keeps its default.
  r.text(root, "tiledversion", map.tiledVersion, where);
  r.text(root, "orientation", map.orientation, where);
  r.text(root, "renderorder", map.renderOrder, where);
  r.integer(root, "width", map.width, where);
  r.integer(root, "height", map.height, where);
  r.integer(root, "tilewidth", map.tileWidth, where);
  r.integer(root, "tileheight", map.tileHeight, where);
  r.boolean(root, "infinite", map.infinite, where);
  r.integer(root, "nextlayerid", map.nextLayerId, where);
  r.integer(root, "nextobjectid", map.nextObjectId, where);
  std::string background;
  // text also answers true when the key is absent, so the test for empty is what tells that no
  // colour was given.
  if (r.text(root, "backgroundcolor", background, where) && !background.empty()) {
    map.hasBackgroundColor = parseTiledColor(background, map.backgroundColor);
    if (!map.hasBackgroundColor) r.warn(where, "backgroundcolor is not a colour");
  }
  r.properties(root, map.properties, where);
  readTilesets(r, root, map.tilesets);
  readLayers(r, *layersIt, nullptr, map.layers, 0, where);
  result.ok = true;
  return result;
}

// Searches depth first, a group before its contents and those before the next sibling. It compares
// the plain name, not the path, so of several layers with one name the first in file order is
// found. The pointer refers into the given list and is valid only as long as that layer stays in
// place.
const TiledLayer* findLayerIn(const std::vector<TiledLayer>& layers, std::string_view name) {
  for (const auto& layer : layers) {
    if (layer.name == name) return &layer;
    if (const TiledLayer* inner = findLayerIn(layer.layers, name)) return inner;
  }
  return nullptr;
}

// Visits in the same order as findLayerIn searches: each group ahead of its inner layers.
void visitLayers(const std::vector<TiledLayer>& layers, const std::function<void(const TiledLayer&)>& visit) {
  for (const auto& layer : layers) {
    visit(layer);
    visitLayers(layer.layers, visit);
  }
}

// Turns an offset in the object's own frame about its x, y, not about its centre. With y pointing
// down, positive angles turn clockwise: an object at (100, 50) turned by 90 degrees takes the
// offset (20, 0) to (100, 70).
TiledPoint rotated(const TiledObject& o, double dx, double dy) {
  const double c = std::cos(o.rotation);
  const double s = std::sin(o.rotation);
  return {o.x + dx * c - dy * s, o.y + dx * s + dy * c};
}

}  // namespace

std::string_view tiledShapeName(TiledShape shape) {
  switch (shape) {
    case TiledShape::Rectangle: return "rectangle";
    case TiledShape::Ellipse: return "ellipse";
    case TiledShape::Point: return "point";
    case TiledShape::Polygon: return "polygon";
    case TiledShape::Polyline: return "polyline";
    case TiledShape::Text: return "text";
  }
  // Reached only by a value outside the enumeration; it also keeps every path returning a name.
  return "rectangle";
}

const TiledLayer* TiledMap::findLayer(std::string_view name) const { return findLayerIn(layers, name); }

const TiledObject* TiledMap::findObject(std::string_view name) const {
  const TiledObject* found = nullptr;
  forEachObject([&](const TiledLayer&, const TiledObject& o) {
    // The visit cannot be stopped early, so the test of found is what keeps the first match when
    // names repeat. The address is that of the map's own object and must not outlive the map.
    if (!found && o.name == name) found = &o;
  });
  return found;
}

void TiledMap::forEachLayer(const std::function<void(const TiledLayer&)>& visit) const { visitLayers(layers, visit); }

// Hidden layers and objects are visited as well; a visitor that wants only visible ones must check
// the flags.
void TiledMap::forEachObject(const std::function<void(const TiledLayer&, const TiledObject&)>& visit) const {
  forEachLayer([&](const TiledLayer& layer) {
    for (const auto& o : layer.objects) visit(layer, o);
  });
}

TiledMapResult parseTiledMap(std::string_view text) {
  // Must come before the parse: running out of stack is no exception, so the handlers below could
  // not turn it into an error.
  if (!engine::jsonDepthWithin(text, MAX_JSON_DEPTH)) {
    TiledMapResult result;
    result.error = "not a Tiled map: nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels";
    return result;
  }
  try {
    Json root = Json::parse(text.begin(), text.end());
    // Kept inside the try so that exceptions thrown while the map is being filled end as an error
    // as well. The partly filled result is then lost and a fresh one returned.
    return parseJson(root);
  } catch (const Json::exception& e) {
    TiledMapResult result;
    result.error = "not valid JSON: " + plainMessage(e.what());
    return result;
  } catch (const std::exception& e) {
    // Out of memory on a huge file, for instance: still an answer, not a crash.
    TiledMapResult result;
    result.error = std::string("cannot read the map: ") + e.what();
    return result;
  }
}

TiledMapResult loadTiledMap(const std::filesystem::path& file) {
  // Only a regular file is opened: a FIFO or a device named as a level would block or never end.
  engine::files::ReadResult read = engine::files::readFile(file.string(), MAX_FILE_BYTES);
  if (!read.ok()) {
    TiledMapResult result;
    // Only these errors name the file. Those from parseTiledMap do not, as it sees nothing but the
    // text.
    result.error = read.error == engine::files::ReadError::TooLarge
                       ? "cannot read " + file.string() + ": larger than " + std::to_string(MAX_FILE_BYTES) + " bytes"
                       : "cannot read " + file.string() + ": " + engine::files::readErrorText(read.error);
    return result;
  }
  return parseTiledMap(read.text);
}

// For polygons and polylines this is the mean of the points, not the centre of the area. The
// corners of a 10 by 10 square give (5, 5), but one more point at (5, 0) moves it to (5, 4).
TiledPoint objectCentre(const TiledObject& object) {
  switch (object.shape) {
    case TiledShape::Point: return {object.x, object.y};
    case TiledShape::Polygon:
    case TiledShape::Polyline: {
      // Without points the mean below would divide zero by zero and give NaN.
      if (object.points.empty()) return {object.x, object.y};
      double sx = 0.0, sy = 0.0;
      for (const auto& p : object.points) {
        sx += p.x;
        sy += p.y;
      }
      const double n = static_cast<double>(object.points.size());
      return rotated(object, sx / n, sy / n);
    }
    // The middle is turned about the corner at x, y: a 40 by 20 box at (100, 50) turned by 90
    // degrees has its centre at (90, 70).
    default: return rotated(object, object.width / 2.0, object.height / 2.0);
  }
}

// Gives map coordinates with the rotation applied. The first point is not repeated at the end, so
// a caller drawing a closed shape must join the last point to the first itself, and must not do so
// for a polyline.
std::vector<TiledPoint> objectOutline(const TiledObject& object) {
  std::vector<TiledPoint> out;
  switch (object.shape) {
    case TiledShape::Point: out.push_back({object.x, object.y}); break;
    case TiledShape::Polygon:
    case TiledShape::Polyline:
      for (const auto& p : object.points) out.push_back(rotated(object, p.x, p.y));
      break;
    case TiledShape::Ellipse:
      for (int i = 0; i < ELLIPSE_OUTLINE_POINTS; ++i) {
        const double a = 2.0 * std::numbers::pi * i / ELLIPSE_OUTLINE_POINTS;
        // x, y is the corner of the ellipse's bounding box, hence the 1.0 + that shifts the circle
        // into it. Point 0 is the middle of the right side (width, height / 2), and the points go
        // on clockwise as y points down.
        out.push_back(rotated(object, object.width / 2.0 * (1.0 + std::cos(a)), object.height / 2.0 * (1.0 + std::sin(a))));
      }
      break;
    default:
      // Texts share this branch with rectangles. The first corner is x, y itself, which the
      // rotation leaves in place, and the rest follow clockwise.
      out.push_back(rotated(object, 0.0, 0.0));
      out.push_back(rotated(object, object.width, 0.0));
      out.push_back(rotated(object, object.width, object.height));
      out.push_back(rotated(object, 0.0, object.height));
      break;
  }
  return out;
}

}  // namespace game
