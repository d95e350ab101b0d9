// Pure rules that turn drawn lines into collision shapes and shadow outlines: the boxes of
// walls and tall walls, kerb segments, polygon outlines, the building's box.
#pragma once

#include <vector>

#include "engine/collision_shape.h"
#include "engine/math.h"

namespace world {

// The collision half-thickness of a wall: thickness (px) x paddingPerc / 100.
double wallHalfThickness(double thickness, int paddingPerc);

// One box per pair of neighbouring points (p = point i, q = point i - 1, i from 1): centred at
// (p + q) / 2, turned by the angle of q - p, half-size (l / 2 + h, h) with l the distance with
// its fraction dropped. `tall` halves l by integer division instead (the tall wall's rule).
std::vector<engine::CollisionShape> wallBoxes(const std::vector<engine::Vec2>& points, double h, bool tall);

// The shadow outline of one tall-wall segment: p and q each moved by +-0.666 h along y.
std::vector<engine::Vec2> tallWallOccluder(engine::Vec2 p, engine::Vec2 q, double h);

// Segments from point i to point i - 1 for i from 1 (a line of n points gives n - 1).
std::vector<engine::CollisionShape> lineSegments(const std::vector<engine::Vec2>& points);

// The closed outline: lineSegments, then (point 0, last point); n points give n segments.
std::vector<engine::CollisionShape> outlineSegments(const std::vector<engine::Vec2>& points);

// The scalable building's box: centred on the picture (size in px), smaller by the margins.
// A vertical margin of -1 takes the horizontal one.
engine::CollisionShape buildingBox(engine::Vec2 pictureSize, int marginH, int marginV);

}  // namespace world
