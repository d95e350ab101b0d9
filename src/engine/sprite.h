// A picture in the world (or on a layer): texture, optional region, centring, flips and tint.
#pragma once

#include <optional>

#include "engine/node2d.h"
#include "engine/texture.h"
#include "engine/tint.h"

namespace engine {

class Sprite : public Node2D {
 public:
  explicit Sprite(std::string name = "Sprite", TextureRef texture = nullptr)
      : Node2D(std::move(name)), texture(std::move(texture)) {}

  TextureRef texture;
  // The picture's centre sits at the node's origin; otherwise its top-left corner does.
  bool centered = true;
  // Shift of the picture from the origin, in local pixels.
  Vec2 offset{};
  // Part of the texture to draw, in texture pixels; the whole texture when absent.
  std::optional<Rect> region;
  bool flipH = false;
  bool flipV = false;
  // Colour change applied to a cached copy of the texture; all 0 draws the texture itself.
  Tint tint{};

  // Size of the drawn picture in local pixels (the region's or the texture's size).
  Vec2 size() const;
  // The drawn rectangle in local pixels.
  Rect rect() const;
  // The texture actually drawn: the tinted copy when a tint is set.
  TextureRef drawnTexture() const;

  void draw(Canvas& canvas) override;
  std::optional<Rect> drawBounds() const override { return texture ? std::optional<Rect>(rect()) : std::nullopt; }
};

}  // namespace engine
