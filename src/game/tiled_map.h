// A Tiled JSON map (.tmj, Tiled 1.8) read into a plain model that knows nothing of the engine.
// Parsing never throws: bad input gives an error text, and broken parts are skipped with a warning.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/tiled_properties.h"

namespace game {

// A position in px, y down.
struct TiledPoint {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const TiledPoint&) const = default;
};

// The shape of an object: Tiled writes no flag for a rectangle.
enum class TiledShape { Rectangle, Ellipse, Point, Polygon, Polyline, Text };

// "rectangle", "ellipse", ...: for messages.
std::string_view tiledShapeName(TiledShape shape);

// One object of an object layer.
struct TiledObject {
  // Unique within the map; 0 when not written.
  int id = 0;
  // "" when not named.
  std::string name;
  // The object's class ("class" when present and not empty, else "type").
  std::string type;
  // px, in map space: the offsets of every enclosing layer are added.
  double x = 0.0;
  double y = 0.0;
  // px; 0 for points and usually for polygons.
  double width = 0.0;
  double height = 0.0;
  // Degrees, clockwise about (x, y), as written.
  double rotationDegrees = 0.0;
  // The same in radians (positive turns clockwise on screen, as in the game).
  double rotation = 0.0;
  // False when the object or any enclosing layer is hidden.
  bool visible = true;
  // The product of the enclosing layers' opacities.
  double opacity = 1.0;
  // Rectangle when Tiled wrote no shape flag.
  TiledShape shape = TiledShape::Rectangle;
  // Polygon and polyline points in px, relative to (x, y), not rotated.
  std::vector<TiledPoint> points;
  // Tile objects: the tile's global id with Tiled's flip bits; 0 for none.
  std::uint32_t gid = 0;
  // Text objects: the text.
  std::string text;
  // The object's custom properties.
  TiledProperties properties;
};

// The kinds of layer in a Tiled map.
enum class TiledLayerKind { ObjectGroup, Group, TileLayer, ImageLayer };

// One layer; a group nests more layers.
struct TiledLayer {
  // Unique within the map; 0 when not written.
  int id = 0;
  // "" when not named.
  std::string name;
  // What the layer holds: objects, layers, tiles or a picture.
  TiledLayerKind kind = TiledLayerKind::ObjectGroup;
  // Names from the map root down to this layer, "/" between them.
  std::string path;
  // As written on this layer.
  bool localVisible = true;
  double localOpacity = 1.0;
  double localOffsetX = 0.0;
  double localOffsetY = 0.0;
  // Applied: this layer's values combined with every enclosing group's (visible = all visible,
  // opacity = product, offset = sum, px).
  bool visible = true;
  double opacity = 1.0;
  double offsetX = 0.0;
  double offsetY = 0.0;
  // The layer's custom properties (not passed on to its children).
  TiledProperties properties;
  // objectgroup: its objects, in file order (the drawing order).
  std::vector<TiledObject> objects;
  // group: its layers, bottom first.
  std::vector<TiledLayer> layers;
  // tilelayer: size in tiles and the global tile ids, row by row (empty when not readable).
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> data;
  // imagelayer: the picture, relative to the map's folder.
  std::string image;
};

// A tileset reference, as written (external ones keep only firstgid and source).
struct TiledTileset {
  // The global id of its first tile.
  int firstGid = 0;
  // An external tileset's file, relative to the map; "" when embedded.
  std::string source;
  // Embedded tilesets: name, picture (relative to the map), tile size in px, tile and column counts.
  std::string name;
  std::string image;
  int tileWidth = 0;
  int tileHeight = 0;
  int tileCount = 0;
  int columns = 0;
};

// The whole map.
struct TiledMap {
  // The file format's version ("1.8") and the editor's ("1.8.2").
  std::string version;
  std::string tiledVersion;
  // Levels are "orthogonal" and "right-down"; kept as written.
  std::string orientation = "orthogonal";
  std::string renderOrder = "right-down";
  // In tiles.
  int width = 0;
  int height = 0;
  // In px.
  int tileWidth = 0;
  int tileHeight = 0;
  // Infinite maps keep tiles in chunks, which are not read.
  bool infinite = false;
  // The ids Tiled gives the next new layer and object.
  int nextLayerId = 0;
  int nextObjectId = 0;
  // The map's background, when one is written.
  bool hasBackgroundColor = false;
  TiledColor backgroundColor;
  // The map's custom properties: the level parameters.
  TiledProperties properties;
  // Bottom layer first.
  std::vector<TiledLayer> layers;
  // In file order.
  std::vector<TiledTileset> tilesets;

  // The first layer of that name, depth first in file order; nullptr when none.
  const TiledLayer* findLayer(std::string_view name) const;
  // The first object of that name, depth first in file order; nullptr when none.
  const TiledObject* findObject(std::string_view name) const;
  // Every layer, depth first, a group before its children.
  void forEachLayer(const std::function<void(const TiledLayer&)>& visit) const;
  // Every object of every object layer, in drawing order, with its layer.
  void forEachObject(const std::function<void(const TiledLayer&, const TiledObject&)>& visit) const;
};

// What parsing gives: a map when ok, else the error text; warnings name the parts that were skipped.
struct TiledMapResult {
  // True when the text is a Tiled map; then `map` holds it.
  bool ok = false;
  TiledMap map;
  // Why the text is no map ("not valid JSON: ...", "not a Tiled map: ..."); "" when ok.
  std::string error;
  // One line per part that was skipped or misread; the caller logs them.
  std::vector<std::string> warnings;
};

// Parses the text of a .tmj file. Never throws.
TiledMapResult parseTiledMap(std::string_view text);

// Reads and parses a .tmj file. Never throws; a file that cannot be read is an error.
TiledMapResult loadTiledMap(const std::filesystem::path& file);

// The object's anchor in map space: a point's position; the centre of a rectangle, ellipse or text
// box after rotation; the mean of a polygon's or polyline's points after rotation.
TiledPoint objectCentre(const TiledObject& object);

// The object's outline in map space, rotation applied: a point gives itself; a rectangle its four
// corners clockwise from (x, y); an ellipse ELLIPSE_OUTLINE_POINTS points around it; a polygon or
// polyline its points.
std::vector<TiledPoint> objectOutline(const TiledObject& object);

// How many points approximate an ellipse in objectOutline.
inline constexpr int ELLIPSE_OUTLINE_POINTS = 24;

}  // namespace game
