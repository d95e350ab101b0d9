// A building drawn as a stretchable roof picture (a nine-patch) over its rectangle, origin at
// the top-left corner, with a static box that is smaller than the picture by the margins.
#pragma once

#include "engine/canvas.h"
#include "engine/node2d.h"
#include "engine/texture.h"
#include "engine/tint.h"
#include "world/impact_penalty.h"

namespace engine {
class StaticBody2D;
}

namespace world {

class ScalableBuilding : public engine::Node2D, public ImpactPenaltyFlag {
 public:
  // The box is this much narrower than the picture by default, px.
  static constexpr int DEFAULT_COLLISION_MARGIN = 80;

  explicit ScalableBuilding(std::string name = "scalableBuilding");

  // The picture's size in px (the Tiled rectangle).
  engine::Vec2 size{};
  // The nine-patch picture and its fixed borders; null takes the stock roof.
  engine::TextureRef texture;
  engine::NinePatchMargins margins{};
  // The box is narrower / lower than the picture by these, px; -1 for V takes H.
  int collisionMarginH = DEFAULT_COLLISION_MARGIN;
  int collisionMarginV = -1;
  // Tint: hue 0..1, bri and sat -1..1; all 0 leaves the picture unchanged.
  double _hue = 0.0;
  double _bri = 0.0;
  double _sat = 0.0;

  // The static body made at start (layer 6, mask 2), or null before.
  engine::StaticBody2D* staticBody() const { return body_; }

  void ready() override;
  void draw(engine::Canvas& canvas) override;
  std::optional<engine::Rect> drawBounds() const override;

 private:
  // The roof, its drop shadow and its plant, as draw() caches them.
  void paint(engine::Canvas& canvas) const;

  engine::StaticBody2D* body_ = nullptr;
  engine::TextureRef drawn_;
};

}  // namespace world
