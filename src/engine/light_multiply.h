// The software output multiplied by a light map of half its size each way, the map scaled up
// smoothly: each screen pixel takes the four nearest map pixels with the weights a linear upscale
// gives them (9, 3, 3 and 1 sixteenths), then screen * light / 255 per channel, as SDL's modulate
// blend of a stretched map would.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// The map has one pixel for this many screen pixels each way.
constexpr int LIGHT_MAP_SCALE = 2;

// `pixels` (w x h, ARGB8888, rows `pitch` bytes apart) times `map` (lw x lh, packed rows), in
// place; w and h at most twice lw and lh. `rows` and `wide` are scratch, kept between calls.
void multiplyByLightMap(uint8_t* pixels, int pitch, int w, int h, const uint32_t* map, int lw, int lh,
                        std::vector<uint16_t>& rows, std::vector<uint8_t>& wide);
// The same in plain loops, for machines without SSE2.
void multiplyByLightMapScalar(uint8_t* pixels, int pitch, int w, int h, const uint32_t* map, int lw, int lh,
                              std::vector<uint16_t>& rows, std::vector<uint8_t>& wide);

}  // namespace engine
