// The multiply by the half-size light map, against a per-pixel reading of what it should give:
// every screen pixel weighs its four nearest map pixels 9:3:3:1 and is scaled by the result.
// Odd sizes, the last column and row, and the bytes past each row's end are where a vector loop
// slips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/light_multiply.h"

using namespace engine;

namespace {

struct Size {
  int w, h, lw, lh;
};

// Screen sizes even and odd, a map exactly half of them, and one wider than needed; rows that
// end just before, on and after a step of eight pixels.
const Size SIZES[] = {{64, 32, 32, 16}, {37, 21, 19, 11}, {3, 3, 2, 2}, {1, 1, 1, 1}, {130, 7, 65, 4},
                      {9, 6, 8, 3},     {71, 5, 40, 3},   {15, 4, 8, 2}, {16, 4, 8, 2}, {17, 4, 9, 2}};
constexpr int PAD_BYTES = 12;
constexpr uint8_t SENTINEL = 0xa5;

uint8_t expected(const std::vector<uint32_t>& map, const Size& s, int x, int y, int channel, uint8_t screen) {
  auto m = [&](int mx, int my) { return int((map[size_t(my) * s.lw + mx] >> (8 * channel)) & 0xff); };
  const int mx = x / 2, my = y / 2;
  const int nx = std::clamp(x % 2 == 0 ? mx - 1 : mx + 1, 0, s.lw - 1);
  const int ny = std::clamp(y % 2 == 0 ? my - 1 : my + 1, 0, s.lh - 1);
  const int near = 3 * m(mx, my) + m(mx, ny), beside = 3 * m(nx, my) + m(nx, ny);
  const int light = (3 * near + beside + 8) / 16;
  return uint8_t(light * screen / 255);
}

void check(void (*multiply)(uint8_t*, int, int, int, const uint32_t*, int, int, std::vector<uint16_t>&,
                            std::vector<uint8_t>&),
           const char* name) {
  std::mt19937 random(7);
  std::vector<uint16_t> rows;
  std::vector<uint8_t> wide;
  for (const Size& s : SIZES) {
    std::vector<uint32_t> map(size_t(s.lw) * s.lh);
    // Full alpha, as the light pass leaves it.
    for (uint32_t& p : map) p = 0xff000000u | (random() & 0xffffffu);
    const int pitch = s.w * 4 + PAD_BYTES;
    std::vector<uint8_t> screen(size_t(pitch) * s.h, SENTINEL);
    for (int y = 0; y < s.h; ++y)
      for (int i = 0; i < s.w * 4; ++i) screen[size_t(y) * pitch + i] = uint8_t(random());
    // Black runs (any alpha) of every length from some offset: a loop may skip them whole.
    for (int y = 0; y < s.h; y += 2)
      for (int x = y % 5; x < std::min(s.w, y % 5 + y + 3); ++x)
        for (int c = 0; c < 3; ++c) screen[size_t(y) * pitch + size_t(x) * 4 + c] = 0;
    const std::vector<uint8_t> before = screen;
    multiply(screen.data(), pitch, s.w, s.h, map.data(), s.lw, s.lh, rows, wide);
    int wrong = 0;
    for (int y = 0; y < s.h; ++y) {
      for (int x = 0; x < s.w; ++x)
        for (int c = 0; c < 4; ++c) {
          const size_t at = size_t(y) * pitch + size_t(x) * 4 + c;
          if (screen[at] != expected(map, s, x, y, c, before[at])) ++wrong;
        }
      for (int i = s.w * 4; i < pitch; ++i) EXPECT_EQ(screen[size_t(y) * pitch + i], SENTINEL) << name << " wrote past row " << y;
    }
    EXPECT_EQ(wrong, 0) << name << " at " << s.w << "x" << s.h << " with a map of " << s.lw << "x" << s.lh;
  }
}

TEST(LightMultiply, EveryPixelTakesItsFourNearestMapPixels) {
  check(multiplyByLightMap, "multiplyByLightMap");
  check(multiplyByLightMapScalar, "multiplyByLightMapScalar");
}

}  // namespace
