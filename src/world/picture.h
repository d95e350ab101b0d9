// A tinted picture stretched over a rectangle whose top-left corner is the node's origin.
#pragma once

#include "engine/node2d.h"
#include "engine/texture.h"
#include "engine/tint.h"

namespace world {

class Picture : public engine::Node2D {
 public:
  explicit Picture(std::string name = "picture");

  // The picture; null draws nothing.
  engine::TextureRef texture;
  // The drawn size, px.
  engine::Vec2 size{};
  // Tint: hue 0..1, sat and bri -1..1; all 0 draws the picture itself.
  engine::Tint tint{};

  // Takes the tinted copy once.
  void ready() override;
  void draw(engine::Canvas& canvas) override;
  std::optional<engine::Rect> drawBounds() const override { return engine::Rect{{0, 0}, size}; }

 private:
  engine::TextureRef drawn_;
};

}  // namespace world
