// The builders of the scenery classes a level file may hold (docs/levels.md): asphalt, line,
// curb, wall, tallwall, scalableBuilding, polyBuilding, polyOutlined, picture, prop, static,
// coin, coingate, light.
#pragma once

#include <vector>

#include "engine/collision_shape.h"
#include "game/object_registry.h"

namespace game {

// Adds one builder per scenery class to the registry.
void addSceneryBuilders(ObjectRegistry& registry);

// An object's outline in its own frame (relative to x, y, not rotated): a rectangle's corners
// clockwise from (0, 0), an ellipse's ELLIPSE_OUTLINE_POINTS points, a polygon's or polyline's
// points, a point itself.
std::vector<engine::Vec2> localOutline(const TiledObject& object);

// Solid shapes for an object in its own frame: a box, a circle (round ellipses), convex
// polygons (a concave one split into triangles) or, for a polyline, segments.
std::vector<engine::CollisionShape> solidShapes(const TiledObject& object);

}  // namespace game
