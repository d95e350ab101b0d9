#include "engine/light_multiply.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
// Eight screen pixels a step where the processor has AVX2 (asked at run time).
#define VARNOCK_LIGHT_AVX2 1
#endif

namespace engine {
namespace {
// dst = dst * light / 255 byte by byte, in 16-bit sums the compiler turns into vector code.
void modulateRow(uint8_t* __restrict dst, const uint8_t* __restrict light, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) {
    const uint16_t v = uint16_t(uint16_t(light[i]) * uint16_t(dst[i]));
    // v / 255, exactly, for v up to 255 * 255.
    dst[i] = uint8_t(uint16_t(v + 1 + (v >> 8)) >> 8);
  }
}

// Three times the nearer row plus the farther one, per channel.
void sumRows(uint16_t* __restrict out, const uint8_t* __restrict near, const uint8_t* __restrict far, size_t n) {
  for (size_t i = 0; i < n; ++i) out[i] = uint16_t(3 * near[i] + far[i]);
}

// One map row (sums of four, per channel) to two screen pixels per map pixel: map pixel i gives
// screen pixel 2i (leaning to i - 1) and 2i + 1 (leaning to i + 1).
void expandRow(uint8_t* __restrict out, const uint16_t* __restrict row, int lw) {
  auto pixel = [&](int i, int left, int right) {
    for (int c = 0; c < 4; ++c) {
      out[size_t(i) * 8 + c] = uint8_t(uint16_t(3 * row[size_t(i) * 4 + c] + row[size_t(left) * 4 + c] + 8) >> 4);
      out[size_t(i) * 8 + 4 + c] =
          uint8_t(uint16_t(3 * row[size_t(i) * 4 + c] + row[size_t(right) * 4 + c] + 8) >> 4);
    }
  };
  pixel(0, 0, std::min(1, lw - 1));
  for (int i = 1; i < lw - 1; ++i) pixel(i, i - 1, i + 1);
  if (lw > 1) pixel(lw - 1, lw - 2, lw - 1);
}

#if defined(__SSE2__)
// One screen row times one row of vertical sums (`row`, four 16-bit channels per map pixel, with
// a copy of the first and last pixel on either side): four screen pixels per step.
// Starts at map pixel `i`, where a wider loop left off.
void modulateRowWide(uint8_t* __restrict dst, const uint16_t* __restrict row, int lw, int w, int i = 0) {
  const __m128i three = _mm_set1_epi16(3), round = _mm_set1_epi16(8), one = _mm_set1_epi16(1);
  const __m128i zero = _mm_setzero_si128();
  // Screen pixel x comes from map pixel x / 2; a step covers map pixels i and i + 1.
  for (; 2 * i + 4 <= w && i + 2 <= lw; i += 2) {
    const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + size_t(i) * 4));
    const __m128i mid = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + size_t(i + 1) * 4));
    const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + size_t(i + 2) * 4));
    const __m128i centre = _mm_add_epi16(_mm_mullo_epi16(mid, three), round);
    // Even screen pixels lean to the map pixel before, odd ones to the one after.
    const __m128i even = _mm_srli_epi16(_mm_add_epi16(centre, left), 4);
    const __m128i odd = _mm_srli_epi16(_mm_add_epi16(centre, right), 4);
    const __m128i light0 = _mm_unpacklo_epi64(even, odd), light1 = _mm_unpackhi_epi64(even, odd);
    uint8_t* p = dst + size_t(i) * 8;
    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(px, zero), light0);
    __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(px, zero), light1);
    // v / 255, exactly, for v up to 255 * 255.
    lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, one), _mm_srli_epi16(lo, 8)), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, one), _mm_srli_epi16(hi, 8)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));
  }
  // The last pixels one by one (an odd width, or a map narrower than the screen's half).
  for (int x = 2 * i; x < w && x / 2 < lw; ++x) {
    const int m = x / 2 + 1, n = x % 2 == 0 ? m - 1 : m + 1;
    for (int c = 0; c < 4; ++c) {
      const uint16_t light = uint16_t(3 * row[size_t(m) * 4 + c] + row[size_t(n) * 4 + c] + 8) >> 4;
      const uint16_t v = uint16_t(light * dst[size_t(x) * 4 + c]);
      dst[size_t(x) * 4 + c] = uint8_t(uint16_t(v + 1 + (v >> 8)) >> 8);
    }
  }
}
#endif

#if defined(VARNOCK_LIGHT_AVX2)
// modulateRowWide's sums on four map pixels (eight screen pixels) a step. Per 128-bit half the
// AVX2 unpacks and packs work as the SSE2 ones do, so the halves take map pixels i, i + 2 and
// i + 1, i + 3 and land their screen pixels in order.
__attribute__((target("avx2"))) void modulateRowAvx2(uint8_t* __restrict dst, const uint16_t* __restrict row, int lw,
                                                     int w) {
  const __m256i three = _mm256_set1_epi16(3), round = _mm256_set1_epi16(8), one = _mm256_set1_epi16(1);
  const __m256i zero = _mm256_setzero_si256();
  int i = 0;
  // A black pixel stays black, and much of a frame may be (beyond the level's ground).
  const __m256i colour = _mm256_set1_epi32(0x00ffffff);
  for (; 2 * i + 8 <= w && i + 4 <= lw; i += 4) {
    uint8_t* p = dst + size_t(i) * 8;
    const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    if (_mm256_testz_si256(px, colour)) continue;
    const __m256i left = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + size_t(i) * 4));
    const __m256i mid = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + size_t(i + 1) * 4));
    const __m256i right = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + size_t(i + 2) * 4));
    const __m256i centre = _mm256_add_epi16(_mm256_mullo_epi16(mid, three), round);
    const __m256i even = _mm256_srli_epi16(_mm256_add_epi16(centre, left), 4);
    const __m256i odd = _mm256_srli_epi16(_mm256_add_epi16(centre, right), 4);
    const __m256i light0 = _mm256_unpacklo_epi64(even, odd), light1 = _mm256_unpackhi_epi64(even, odd);
    __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(px, zero), light0);
    __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(px, zero), light1);
    lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(lo, one), _mm256_srli_epi16(lo, 8)), 8);
    hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(hi, one), _mm256_srli_epi16(hi, 8)), 8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_packus_epi16(lo, hi));
  }
  modulateRowWide(dst, row, lw, w, i);
}

__attribute__((target("avx2"))) void sumRowsAvx2(uint16_t* __restrict out, const uint8_t* __restrict near,
                                                 const uint8_t* __restrict far, size_t n) {
  const __m256i three = _mm256_set1_epi16(3);
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(near + i)));
    const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(far + i)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_add_epi16(_mm256_mullo_epi16(a, three), b));
  }
  for (; i < n; ++i) out[i] = uint16_t(3 * near[i] + far[i]);
}

bool hasAvx2() {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}
#endif

}  // namespace

void multiplyByLightMapScalar(uint8_t* pixels, int pitch, int w, int h, const uint32_t* map, int lw, int lh,
                              std::vector<uint16_t>& rows, std::vector<uint8_t>& wide) {
  static_assert(LIGHT_MAP_SCALE == 2, "the weights below are those of a map of half the screen's size");
  // A screen pixel sits a quarter of a map pixel from its nearest map pixel: weights 3/4 and 1/4.
  // The map's alpha is 255 throughout, and 255 leaves the screen's alpha as it is.
  rows.resize(size_t(lw) * 4);
  wide.resize(size_t(lw) * 8);
  // Plain pointers: byte stores could alias the vectors' own fields and stall the loops.
  uint16_t* rp = rows.data();
  uint8_t* wp = wide.data();
  const size_t lanes = size_t(lw) * 4;
  for (int y = 0; y < h; ++y) {
    const int near = std::min(y / 2, lh - 1);
    const int far = std::clamp(y % 2 == 0 ? near - 1 : near + 1, 0, lh - 1);
    const auto* a = reinterpret_cast<const uint8_t*>(map + size_t(near) * lw);
    const auto* b = reinterpret_cast<const uint8_t*>(map + size_t(far) * lw);
    sumRows(rp, a, b, lanes);
    expandRow(wp, rp, lw);
    modulateRow(pixels + size_t(y) * pitch, wp, size_t(w) * 4);
  }
}

void multiplyByLightMap(uint8_t* pixels, int pitch, int w, int h, const uint32_t* map, int lw, int lh,
                        std::vector<uint16_t>& rows, std::vector<uint8_t>& wide) {
#if defined(__SSE2__)
  (void)wide;
  // One spare map pixel on each side, a copy of the edge one: the edge pixels lean on themselves.
  rows.resize(size_t(lw + 2) * 4);
  uint16_t* rp = rows.data();
  const size_t lanes = size_t(lw) * 4;
  void (*sum)(uint16_t*, const uint8_t*, const uint8_t*, size_t) = sumRows;
  void (*modulate)(uint8_t*, const uint16_t*, int, int) = [](uint8_t* d, const uint16_t* r, int mw, int sw) {
    modulateRowWide(d, r, mw, sw);
  };
#if defined(VARNOCK_LIGHT_AVX2)
  if (hasAvx2()) sum = sumRowsAvx2, modulate = modulateRowAvx2;
#endif
  for (int y = 0; y < h; ++y) {
    const int near = std::min(y / 2, lh - 1);
    const int far = std::clamp(y % 2 == 0 ? near - 1 : near + 1, 0, lh - 1);
    sum(rp + 4, reinterpret_cast<const uint8_t*>(map + size_t(near) * lw),
        reinterpret_cast<const uint8_t*>(map + size_t(far) * lw), lanes);
    for (int c = 0; c < 4; ++c) {
      rp[c] = rp[4 + c];
      rp[lanes + 4 + size_t(c)] = rp[lanes + size_t(c)];
    }
    modulate(pixels + size_t(y) * pitch, rp, lw, w);
  }
#else
  multiplyByLightMapScalar(pixels, pitch, w, h, map, lw, lh, rows, wide);
#endif
}
}  // namespace engine
