// A gate that the coins open: drawn and solid while any coin is left, hidden and passable once
// every coin is collected. updateCoinGates switches every gate of the scene.
#pragma once

#include <vector>

#include "engine/node2d.h"

namespace engine {
class SceneTree;
class StaticBody2D;
}

namespace world {

class CoinGate : public engine::Node2D {
 public:
  // Group of the gates.
  static constexpr const char* GROUP = "coingate";
  // Metadata names of a switched-off collision object's saved layer and mask.
  static constexpr const char* OLD_LAYER_META = "_old_collision_layer";
  static constexpr const char* OLD_MASK_META = "_old_collision_mask";

  explicit CoinGate(std::string name = "coingate");

  // The drawn outline in local px.
  std::vector<engine::Vec2> outline;
  engine::Color color = engine::Color::rgb(0xd03030);

  // The child `staticBody` (shapes are added in the gate's frame).
  engine::StaticBody2D* staticBody() const { return body_; }

  void draw(engine::Canvas& canvas) override;

 private:
  engine::StaticBody2D* body_ = nullptr;
  std::vector<int> indices_;
  std::vector<engine::Vec2> cachedFor_;
};

// collected = no node of the scene is in "coin"; every node in "coingate" and its subtree is
// shown and collides when not collected, hidden and off (layer and mask saved, then 0) when so.
void updateCoinGates(engine::SceneTree& tree);

}  // namespace world
