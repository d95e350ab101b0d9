// A light in the world. Lights only show where a CanvasModulate darkens the scene: the
// light map starts at the modulate colour and every light adds its picture to it.
#pragma once

#include "engine/node2d.h"
#include "engine/texture.h"

namespace engine {

class Light2D : public Node2D {
 public:
  explicit Light2D(std::string name = "Light2D") : Node2D(std::move(name)) {}

  // The light's shape; white with alpha falloff reads best. Null uses a soft round light.
  TextureRef texture;
  Color color{};
  // Multiplies the colour; above 1 the light is drawn several times to reach it.
  double energy = 1.0;
  // Size of the picture relative to its pixel size.
  double textureScale = 1.0;
  // Shift of the picture's centre from the origin, in local pixels.
  Vec2 offset{};
  bool enabled = true;
  // Occluders whose lightMask shares a bit with shadowMask cast shadows from this light.
  bool shadowEnabled = false;
  int shadowMask = 1;

  // The soft round picture used when `texture` is null (128 x 128 pixels).
  static TextureRef defaultTexture();

  void enterTree() override;

  static constexpr const char* GROUP = "__lights";
};

}  // namespace engine
