// Pictures the scenery draws without art files: the stock building roof (a nine-patch) and the
// soft glow of the light gradient. Made once on the CPU and shared.
#pragma once

#include "engine/canvas.h"
#include "engine/texture.h"

namespace world {

// The stock roof: a dark rim, a lit parapet and a flat roof, 64 x 64 px.
engine::TextureRef stockBuildingTexture();
// The borders of the stock roof that keep their size when it stretches.
engine::NinePatchMargins stockBuildingMargins();
// A white radial glow with an alpha falloff, 128 x 128 px.
engine::TextureRef glowTexture();

}  // namespace world
