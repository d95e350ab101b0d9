// A screen-space layer: its subtree is drawn after the world, without the camera, in the
// order of `layer` (higher on top). The interface lives under such layers.
#pragma once

#include "engine/affine.h"
#include "engine/node.h"

namespace engine {

class CanvasLayer : public Node {
 public:
  explicit CanvasLayer(std::string name = "CanvasLayer", int layer = 1) : Node(std::move(name)), layer(layer) {}

  // Draw order among layers; the world counts as layer 0 and is drawn first whatever this is.
  int layer = 1;
  // Hidden layers draw nothing and their controls take no input.
  bool visible = true;
  // Local-to-screen-pixel transform of the layer's content.
  virtual Affine layerTransform() const { return Affine::translation(offset) * Affine::scaling(scale); }
  // Plain layers place content in screen pixels shifted by `offset` and scaled by `scale`.
  Vec2 offset{};
  Vec2 scale{1.0, 1.0};
};

}  // namespace engine
