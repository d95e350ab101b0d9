// A picture filling a control's rectangle, stretched, fitted or as a nine-patch.
#pragma once

#include "engine/canvas.h"
#include "engine/control.h"
#include "engine/texture.h"

namespace engine {

enum class StretchMode {
  Scale,               // fills the rectangle, aspect not kept
  KeepAspectCentered,  // as large as fits, centred
  KeepAspectCovered,   // covers the rectangle, centred, overflowing on one axis
  Center,              // own size, centred
  NinePatch,           // borders of `margins` keep their size, the middle stretches
};

class TextureRect : public Control {
 public:
  explicit TextureRect(std::string name = "TextureRect", TextureRef texture = nullptr);

  TextureRef texture;
  StretchMode stretch = StretchMode::Scale;
  NinePatchMargins margins{};
  bool drawCenter = true;
  bool flipH = false;
  bool flipV = false;

  // The rectangle the picture is drawn into, in local units.
  Rect drawRect() const;
  void draw(Canvas& canvas) override;
};

}  // namespace engine
