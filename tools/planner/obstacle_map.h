// What the rig must not touch, as a grid of blocked cells and the distance from every cell to
// the nearest blocked one. Made from the level's own collision shapes (walls, buildings, props,
// kerbs); everything outside the grid counts as blocked.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/collision_shape.h"
#include "engine/math.h"

namespace engine {
class Node;
}

namespace planner {

class ObstacleMap {
 public:
  // Side of a cell, px.
  static constexpr double CELL = 4.0;

  ObstacleMap() = default;
  // An empty map over the rectangle from `low` to `high`, level px.
  ObstacleMap(engine::Vec2 low, engine::Vec2 high);

  // Blocks the cells whose centre lies in the shape, placed at `origin` turned by `rotation`
  // (shapes ignore scale, as the physics does). Segments block a line two cells thick.
  void block(const engine::CollisionShape& shape, engine::Vec2 origin, double rotation);
  // Blocks an axis-aligned rectangle.
  void blockRect(engine::Vec2 low, engine::Vec2 high);
  // Computes the distance field; call after the last block().
  void finish();

  // Distance from p to the nearest blocked cell's edge, px (0 in a blocked cell or off the map).
  double clearance(engine::Vec2 p) const;
  bool inside(engine::Vec2 p) const;

  int cols() const { return cols_; }
  int rows() const { return rows_; }
  engine::Vec2 low() const { return low_; }
  // The centre of cell (c, r).
  engine::Vec2 cellCentre(int c, int r) const { return low_ + engine::Vec2{(c + 0.5) * CELL, (r + 0.5) * CELL}; }
  bool blocked(int c, int r) const { return blocked_[index(c, r)] != 0; }
  double clearanceAt(int c, int r) const { return distance_[index(c, r)]; }

 private:
  size_t index(int c, int r) const { return static_cast<size_t>(r) * cols_ + c; }

  engine::Vec2 low_{};
  int cols_ = 0, rows_ = 0;
  std::vector<uint8_t> blocked_;
  std::vector<float> distance_;
};

// The map of a level in play: every collision shape under `level` that the rig's bodies or its
// kerb detectors meet, except the rig's own, over the shapes' extent and `extra` points, with a
// border of `margin` px.
ObstacleMap levelObstacles(const engine::Node& level, const std::vector<engine::Vec2>& extra, double margin = 240.0);

}  // namespace planner
