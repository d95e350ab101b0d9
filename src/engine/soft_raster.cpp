#include "engine/soft_raster.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__) && defined(__SIZEOF_INT128__)
#include <immintrin.h>
// Plain textured rows eight pixels a step where the processor has AVX2 (asked at run time).
#define VARNOCK_RASTER_AVX2 1
#endif

namespace engine::raster {
namespace {
// Corners are kept in half pixels, so that pixel centres fall on whole numbers.
constexpr int64_t HALF_PIXELS = 2;
// Corners farther out than this (px) are refused: the edge products must fit 64 bits, with the
// texture coordinates' factor too.
constexpr float COORD_LIMIT = float(1 << 20);
constexpr int TEXTURE_LIMIT = 1 << 13;

struct Fixed {
  int64_t x, y;
};

bool toFixed(const Corner& c, Fixed& out) {
  if (!(std::fabs(c.x) < COORD_LIMIT && std::fabs(c.y) < COORD_LIMIT)) return false;
  // Cut towards zero, as SDL does.
  out = {int64_t(int(c.x)) * HALF_PIXELS, int64_t(int(c.y)) * HALF_PIXELS};
  return true;
}

// Floor of a / b for b > 0.
int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}

bool isTopLeft(Fixed a, Fixed b, bool clockwise) {
  if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
  return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// A triangle ready to walk: each edge's value at pixel (x, y) is base + kx * x + ky * y, and a
// pixel is inside when every edge's value plus its bias is at least zero.
struct Setup {
  int64_t area = 0;
  int64_t base[3]{}, kx[3]{}, ky[3]{};
  int bias[3]{};
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

bool prepare(const Target& dst, const Fixed d[3], Setup& s) {
  const int64_t area = (d[1].x - d[0].x) * (d[2].y - d[0].y) - (d[1].y - d[0].y) * (d[2].x - d[0].x);
  if (area == 0) return false;
  const bool clockwise = area > 0;
  const int64_t sign = clockwise ? 1 : -1;
  s.area = area * sign;
  // Edge i runs between the two other corners, as in SDL, so the same edges get the bias.
  const int from[3] = {1, 2, 0}, to[3] = {2, 0, 1};
  for (int i = 0; i < 3; ++i) {
    const Fixed a = d[from[i]], b = d[to[i]];
    // Pixel (x, y) has its centre at (2x + 1, 2y + 1) in half pixels.
    s.base[i] = sign * ((b.x - a.x) * (1 - a.y) - (b.y - a.y) * (1 - a.x));
    s.kx[i] = -sign * (b.y - a.y) * HALF_PIXELS;
    s.ky[i] = sign * (b.x - a.x) * HALF_PIXELS;
    s.bias[i] = isTopLeft(a, b, clockwise) ? 0 : -1;
  }
  const int64_t minX = std::min({d[0].x, d[1].x, d[2].x}) / HALF_PIXELS;
  const int64_t maxX = std::max({d[0].x, d[1].x, d[2].x}) / HALF_PIXELS;
  const int64_t minY = std::min({d[0].y, d[1].y, d[2].y}) / HALF_PIXELS;
  const int64_t maxY = std::max({d[0].y, d[1].y, d[2].y}) / HALF_PIXELS;
  s.x0 = int(std::max<int64_t>(minX, std::max(0, dst.clipX0)));
  s.x1 = int(std::min<int64_t>(maxX, std::min(dst.width, dst.clipX1)));
  s.y0 = int(std::max<int64_t>(minY, std::max(0, dst.clipY0)));
  s.y1 = int(std::min<int64_t>(maxY, std::min(dst.height, dst.clipY1)));
  return s.x0 < s.x1 && s.y0 < s.y1;
}

// Calls span(y, first, end) for each row's run of covered pixels.
template <typename Span>
void walk(const Setup& s, Span&& span) {
  for (int y = s.y0; y < s.y1; ++y) {
    int64_t lo = s.x0, hi = int64_t(s.x1) - 1;
    for (int i = 0; i < 3 && lo <= hi; ++i) {
      const int64_t w = s.base[i] + s.ky[i] * y + s.bias[i];
      const int64_t k = s.kx[i];
      if (k == 0) {
        if (w < 0) hi = lo - 1;
      } else if (k > 0) {
        lo = std::max(lo, -floorDiv(w, k));
      } else {
        hi = std::min(hi, floorDiv(w, -k));
      }
    }
    if (lo <= hi) span(y, int(lo), int(hi) + 1);
  }
}

// The same, without the pixels the target marks as covered by a draw still to come.
template <typename Span>
void walkUncovered(const Target& dst, const Setup& s, Span&& span) {
  if (!dst.coverFrom || !dst.coverTo) {
    walk(s, span);
    return;
  }
  walk(s, [&](int y, int x0, int x1) {
    const int c0 = dst.coverFrom[y], c1 = dst.coverTo[y];
    if (c1 <= c0 || c1 <= x0 || c0 >= x1) {
      span(y, x0, x1);
      return;
    }
    if (x0 < c0) span(y, x0, c0);
    if (c1 < x1) span(y, c1, x1);
  });
}

// One colour blended over pixels by its alpha, in the sums SDL's 32-bit blit uses on this
// machine (each channel d * (255 - a) / 256 + s * a / 256, both rounded down), so blended fills
// come out as they did through SDL. Two channels at a time: no product reaches the next one.
struct Blend {
  uint32_t keep, rb, ag;
  Blend(uint32_t argb, uint32_t alpha)
      : keep(255 - alpha),
        rb((((argb & 0xff00ffu) * alpha) >> 8) & 0xff00ffu),
        ag((((argb >> 8) & 0xff00ffu) * alpha) & 0xff00ff00u) {}
  uint32_t over(uint32_t d) const {
    return (((((d & 0xff00ffu) * keep) >> 8) & 0xff00ffu) + rb) | (((((d >> 8) & 0xff00ffu) * keep) & 0xff00ff00u) + ag);
  }
};

// x / a as a whole quotient and a remainder that steps along exactly without dividing again.
struct Stepper {
  int64_t quotient = 0, r = 0, dq = 0, dr = 0, a = 1;
  int64_t q() const { return quotient; }
  void start(int64_t n, int64_t step, int64_t divisor) {
    a = divisor;
    quotient = floorDiv(n, a);
    r = n - quotient * a;
    dq = floorDiv(step, a);
    dr = step - dq * a;
  }
  // Without a branch: which way it goes changes from pixel to pixel and would be mispredicted.
  void next() {
    r += dr;
    const int64_t carry = int64_t(r >= a);
    quotient += dq + carry;
    r -= a & -carry;
  }
};

#if defined(__SIZEOF_INT128__)
// The same walk in 64-bit fixed point, a shift per pixel instead of a carry: each value starts at
// or just above the exact quotient and may gain at most 2^-FRAC a step, so it stays below the next
// whole number (at least 1/a above the exact value) for as long as a * (steps + 1) <= 2^FRAC,
// and rounds down to the same texel throughout. Spans that do not allow that take Stepper.
struct FixedStepper {
  static constexpr int FRAC = 44;
  int64_t v = 0, dv = 0;
  int64_t q() const { return v >> FRAC; }
  void next() { v += dv; }
  bool start(int64_t n, int64_t step, int64_t a, int64_t steps) {
    if (a > (int64_t(1) << FRAC) / (steps + 1)) return false;
    auto ceilDiv = [](__int128 x, int64_t d) { return x >= 0 ? (x + d - 1) / d : -((-x) / d); };
    const __int128 first = ceilDiv(__int128(n) * (int64_t(1) << FRAC), a);
    const __int128 each = ceilDiv(__int128(step) * (int64_t(1) << FRAC), a);
    const __int128 last = first + each * steps;
    const __int128 limit = __int128(1) << 62;
    if (first >= limit || first <= -limit || last >= limit || last <= -limit) return false;
    v = int64_t(first);
    dv = int64_t(each);
    return true;
  }
};
#endif

inline size_t tiledIndex(int x, int y, int blocksAcross) {
  constexpr int SHIFT = 5;
  static_assert(TILE == 1 << SHIFT, "blocks are addressed by shifts");
  return ((size_t(y >> SHIFT) * size_t(blocksAcross) + size_t(x >> SHIFT)) << (2 * SHIFT)) +
         (size_t(y & (TILE - 1)) << SHIFT) + size_t(x & (TILE - 1));
}

inline uint32_t div255(uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }

struct Texels {
  const uint32_t* pixels;
  size_t pitch;
  int maxU, maxV, blocksAcross;
};

struct Modulate {
  uint32_t r, g, b, a;
};

// Texels of one row of a textured triangle: nearest texel, clamped to the picture, modulated
// and blended as SDL's textured triangles are (exact sums over 255).
template <class Step, bool TILED, bool PLAIN, bool BLEND>
void texelLoop(uint32_t* row, int x0, int x1, Step su, Step sv, const Texels& tx, const Modulate& m) {
  // Locals: the stores to the row could alias anything read through a pointer.
  const uint32_t* const pixels = tx.pixels;
  const size_t pitch = tx.pitch;
  const int64_t maxU = tx.maxU, maxV = tx.maxV;
  const int blocksAcross = tx.blocksAcross;
  for (int x = x0; x < x1; ++x, su.next(), sv.next()) {
    const int tu = int(std::clamp<int64_t>(su.q(), 0, maxU)), tv = int(std::clamp<int64_t>(sv.q(), 0, maxV));
    const uint32_t t = pixels[TILED ? tiledIndex(tu, tv, blocksAcross) : size_t(tv) * pitch + size_t(tu)];
    if (PLAIN) {
      const uint32_t ta = t >> 24;
      if (!BLEND || ta == 0xff) {
        row[x] = t;
        continue;
      }
      if (ta == 0) continue;
    }
    uint32_t sa = t >> 24, sr = (t >> 16) & 0xff, sg = (t >> 8) & 0xff, sb = t & 0xff;
    if (!PLAIN) sr = div255(sr * m.r), sg = div255(sg * m.g), sb = div255(sb * m.b), sa = div255(sa * m.a);
    if (!BLEND) {
      row[x] = (sa << 24) | (sr << 16) | (sg << 8) | sb;
      continue;
    }
    if (sa == 0) continue;
    const uint32_t p = row[x], keep = 255 - sa;
    const uint32_t dr = div255(sr * sa) + div255(keep * ((p >> 16) & 0xff));
    const uint32_t dg = div255(sg * sa) + div255(keep * ((p >> 8) & 0xff));
    const uint32_t db = div255(sb * sa) + div255(keep * (p & 0xff));
    const uint32_t da = sa + div255(keep * (p >> 24));
    row[x] = (std::min(da, 255u) << 24) | (std::min(dr, 255u) << 16) | (std::min(dg, 255u) << 8) | std::min(db, 255u);
  }
}

#if defined(VARNOCK_RASTER_AVX2)
bool hasAvx2() {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}

#define AVX2_FN __attribute__((target("avx2"))) inline

// Whole texel numbers of eight lanes (two of four lifted 64-bit coordinates), clamped to [0, hi].
AVX2_FN __m256i texelNumbers(__m256i a, __m256i b, __m256i lifted, __m256i hi) {
  const __m256i evens = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
  const __m256i qa = _mm256_permutevar8x32_epi32(_mm256_srli_epi64(a, FixedStepper::FRAC), evens);
  const __m256i qb = _mm256_permutevar8x32_epi32(_mm256_srli_epi64(b, FixedStepper::FRAC), evens);
  const __m256i q = _mm256_sub_epi32(_mm256_permute2x128_si256(qa, qb, 0x20), lifted);
  return _mm256_min_epi32(_mm256_max_epi32(q, _mm256_setzero_si256()), hi);
}

AVX2_FN __m256i div255x16(__m256i x) {
  const __m256i one = _mm256_set1_epi16(1);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8);
}

// Two texels over two pixels, 16 bits a channel: colour s * a / 255 + d * (255 - a) / 255,
// alpha a + d * (255 - a) / 255, as texelLoop sums them.
AVX2_FN __m256i blendHalf(__m256i s16, __m256i d16) {
  // Each texel's alpha in all four of its lanes.
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xff), 0xff);
  const __m256i src = _mm256_blend_epi16(div255x16(_mm256_mullo_epi16(s16, a)), a, 0x88);
  return _mm256_add_epi16(src, div255x16(_mm256_mullo_epi16(d16, _mm256_sub_epi16(_mm256_set1_epi16(255), a))));
}

// The first whole steps of eight pixels of texelLoop<FixedStepper, TILED, true, BLEND>, the same
// texels by the same sums: each lane keeps its own 64-bit coordinate, moved up by 2^62 so that a
// plain shift floors it, and the blend's sums are exact for clear and opaque texels alike.
// Returns the pixel it stopped at.
template <bool TILED, bool BLEND>
__attribute__((target("avx2"))) int plainRowAvx2(uint32_t* row, int x0, int x1, int64_t u, int64_t du, int64_t v,
                                                 int64_t dv, const Texels& tx) {
  constexpr int64_t LIFT = int64_t(1) << 62;
  const __m256i lifted = _mm256_set1_epi32(int(LIFT >> FixedStepper::FRAC));
  __m256i u0 = _mm256_add_epi64(_mm256_set1_epi64x(u + LIFT), _mm256_set_epi64x(3 * du, 2 * du, du, 0));
  __m256i v0 = _mm256_add_epi64(_mm256_set1_epi64x(v + LIFT), _mm256_set_epi64x(3 * dv, 2 * dv, dv, 0));
  __m256i u1 = _mm256_add_epi64(u0, _mm256_set1_epi64x(4 * du)), v1 = _mm256_add_epi64(v0, _mm256_set1_epi64x(4 * dv));
  const __m256i uStep = _mm256_set1_epi64x(du * 8), vStep = _mm256_set1_epi64x(dv * 8);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i maxU = _mm256_set1_epi32(int(tx.maxU)), maxV = _mm256_set1_epi32(int(tx.maxV));
  const __m256i across = _mm256_set1_epi32(TILED ? tx.blocksAcross : int(tx.pitch));
  const __m256i low5 = _mm256_set1_epi32(TILE - 1), alphaMask = _mm256_set1_epi32(int(0xff000000u));
  const int* pixels = reinterpret_cast<const int*>(tx.pixels);
  int x = x0;
  for (; x + 8 <= x1; x += 8) {
    const __m256i tu = texelNumbers(u0, u1, lifted, maxU), tv = texelNumbers(v0, v1, lifted, maxV);
    __m256i index;
    if (TILED) {
      const __m256i block =
          _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(tv, 5), across), _mm256_srli_epi32(tu, 5));
      index = _mm256_add_epi32(_mm256_slli_epi32(block, 10), _mm256_add_epi32(_mm256_slli_epi32(_mm256_and_si256(tv, low5), 5),
                                                                              _mm256_and_si256(tu, low5)));
    } else {
      index = _mm256_add_epi32(_mm256_mullo_epi32(tv, across), tu);
    }
    const __m256i t = _mm256_i32gather_epi32(pixels, index, 4);
    u0 = _mm256_add_epi64(u0, uStep), u1 = _mm256_add_epi64(u1, uStep);
    v0 = _mm256_add_epi64(v0, vStep), v1 = _mm256_add_epi64(v1, vStep);
    __m256i* out = reinterpret_cast<__m256i*>(row + x);
    const __m256i alpha = _mm256_and_si256(t, alphaMask);
    if (!BLEND || _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaMask)) == -1) {
      _mm256_storeu_si256(out, t);
      continue;
    }
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero)) == -1) continue;
    const __m256i d = _mm256_loadu_si256(out);
    const __m256i lo = blendHalf(_mm256_unpacklo_epi8(t, zero), _mm256_unpacklo_epi8(d, zero));
    const __m256i hi = blendHalf(_mm256_unpackhi_epi8(t, zero), _mm256_unpackhi_epi8(d, zero));
    _mm256_storeu_si256(out, _mm256_packus_epi16(lo, hi));
  }
  return x;
}
#undef AVX2_FN
#endif

// One loop per kind of copy, so that none of these tests runs per pixel: indexed by tiled * 4 +
// plain * 2 + blend.
template <class Step>
auto texelLoops() {
  using Loop = void (*)(uint32_t*, int, int, Step, Step, const Texels&, const Modulate&);
  static constexpr Loop LOOPS[8] = {
      texelLoop<Step, false, false, false>, texelLoop<Step, false, false, true>, texelLoop<Step, false, true, false>,
      texelLoop<Step, false, true, true>,   texelLoop<Step, true, false, false>,  texelLoop<Step, true, false, true>,
      texelLoop<Step, true, true, false>,   texelLoop<Step, true, true, true>};
  return LOOPS;
}

// One texel over one pixel by the texel's alpha, as SDL's blit does.
inline uint32_t blendTexel(uint32_t d, uint32_t s) {
  const uint32_t alpha = s >> 24;
  if (alpha == 0) return d;
  if (alpha == 0xff) return s;
  return Blend(s, alpha).over(d);
}

void blendRow(uint32_t* __restrict d, const uint32_t* __restrict s, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  const __m128i alphaMask = _mm_set1_epi32(int(0xff000000u));
  for (; i + 4 <= n; i += 4) {
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<__m128i*>(d + i));
    const __m128i alpha = _mm_and_si128(src, alphaMask);
    const __m128i clear = _mm_cmpeq_epi32(alpha, zero), opaque = _mm_cmpeq_epi32(alpha, alphaMask);
    if (_mm_movemask_epi8(clear) == 0xffff) continue;
    if (_mm_movemask_epi8(opaque) == 0xffff) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), src);
      continue;
    }
    auto half = [&](__m128i s16, __m128i d16) {
      // Each texel's alpha in all four of its lanes.
      const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xff), 0xff);
      const __m128i keep = _mm_sub_epi16(full, a);
      return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(d16, keep), 8), _mm_srli_epi16(_mm_mullo_epi16(s16, a), 8));
    };
    const __m128i lo = half(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero));
    __m128i out = _mm_packus_epi16(lo, hi);
    out = _mm_or_si128(_mm_and_si128(opaque, src), _mm_andnot_si128(opaque, out));
    out = _mm_or_si128(_mm_and_si128(clear, dst), _mm_andnot_si128(clear, out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
  }
#endif
  for (; i < n; ++i) d[i] = blendTexel(d[i], s[i]);
}
}  // namespace

size_t tiledSize(int w, int h) {
  const size_t across = size_t((w + TILE - 1) / TILE), down = size_t((h + TILE - 1) / TILE);
  return across * down * TILE * TILE;
}

void tilePicture(const Source& src, uint32_t* out) {
  const int blocksAcross = (src.width + TILE - 1) / TILE;
  std::fill(out, out + tiledSize(src.width, src.height), 0u);
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) out[tiledIndex(x, y, blocksAcross)] = src.pixels[size_t(y) * src.pitch + x];
}

void blendCopy(const Target& dst, int x, int y, const Source& src, int sx, int sy, int w, int h) {
  if (!src.pixels || !dst.pixels) return;
  // Clip the block to the source, then to the target's clip box, moving both corners together.
  auto clip = [&](int& at, int& from, int& len, int lo, int hi, int srcLen) {
    if (from < 0) at -= from, len += from, from = 0;
    len = std::min(len, srcLen - from);
    if (at < lo) from += lo - at, len -= lo - at, at = lo;
    len = std::min(len, hi - at);
  };
  clip(x, sx, w, std::max(0, dst.clipX0), std::min(dst.width, dst.clipX1), src.width);
  clip(y, sy, h, std::max(0, dst.clipY0), std::min(dst.height, dst.clipY1), src.height);
  if (w <= 0 || h <= 0) return;
  for (int row = 0; row < h; ++row)
    blendRow(dst.pixels + size_t(y + row) * dst.pitch + x, src.pixels + size_t(sy + row) * src.pitch + sx, w);
}

bool fillTriangle(const Target& dst, const Corner& a, const Corner& b, const Corner& c, uint32_t argb, bool blend) {
  Fixed d[3];
  if (!toFixed(a, d[0]) || !toFixed(b, d[1]) || !toFixed(c, d[2])) return false;
  Setup s;
  if (!prepare(dst, d, s)) return true;
  const uint32_t alpha = argb >> 24;
  if (blend && alpha == 0) return true;
  if (!blend || alpha == 0xff) {
    const uint32_t value = argb;
    walkUncovered(dst, s, [&](int y, int x0, int x1) {
      uint32_t* row = dst.pixels + size_t(y) * dst.pitch;
      std::fill(row + x0, row + x1, value);
    });
    return true;
  }
  const Blend mix(argb, alpha);
  walkUncovered(dst, s, [&](int y, int x0, int x1) {
    uint32_t* row = dst.pixels + size_t(y) * dst.pitch;
    for (int x = x0; x < x1; ++x) row[x] = mix.over(row[x]);
  });
  return true;
}

bool textureTriangle(const Target& dst, const Corner& a, const Corner& b, const Corner& c, const Source& src,
                     uint32_t modulate, bool blend) {
  if (!src.pixels || src.width <= 0 || src.height <= 0 || src.width > TEXTURE_LIMIT || src.height > TEXTURE_LIMIT)
    return false;
  Fixed d[3];
  if (!toFixed(a, d[0]) || !toFixed(b, d[1]) || !toFixed(c, d[2])) return false;
  Setup s;
  if (!prepare(dst, d, s)) return true;
  // Texture coordinates cut to whole texels, as SDL does; each pixel takes the texel at its
  // barycentric position: (w0 * (u0 - u2) + w1 * (u1 - u2)) / area + u2.
  auto texel = [](float t) { return std::isfinite(t) ? int64_t(int(std::clamp(t, -1e6f, 1e6f))) : 0; };
  int64_t u[3] = {texel(a.u), texel(b.u), texel(c.u)};
  int64_t v[3] = {texel(a.v), texel(b.v), texel(c.v)};
  // The corners at the largest coordinate move in by one: an edge at u = width samples the last
  // texel, not the one past it. SDL does the same, so both pick the same texels.
  for (int64_t* t : {u, v}) {
    const int64_t lo = std::min({t[0], t[1], t[2]}), hi = std::max({t[0], t[1], t[2]});
    if (hi > lo)
      for (int i = 0; i < 3; ++i)
        if (t[i] == hi) --t[i];
  }
  const int64_t du0 = u[0] - u[2], du1 = u[1] - u[2], dv0 = v[0] - v[2], dv1 = v[1] - v[2];
  // Edge 0 weighs corner 0 and edge 1 corner 1 (each edge is opposite its corner).
  const int64_t uBase = s.base[0] * du0 + s.base[1] * du1 + u[2] * s.area;
  const int64_t uKx = s.kx[0] * du0 + s.kx[1] * du1, uKy = s.ky[0] * du0 + s.ky[1] * du1;
  const int64_t vBase = s.base[0] * dv0 + s.base[1] * dv1 + v[2] * s.area;
  const int64_t vKx = s.kx[0] * dv0 + s.kx[1] * dv1, vKy = s.ky[0] * dv0 + s.ky[1] * dv1;
  const Texels texels{src.pixels, size_t(std::max(src.pitch, 0)), src.width - 1, src.height - 1,
                      (src.width + TILE - 1) / TILE};
  const Modulate mod{(modulate >> 16) & 0xff, (modulate >> 8) & 0xff, modulate & 0xff, modulate >> 24};
  const bool plain = modulate == 0xffffffffu;
  const int kind = (src.tiled ? 4 : 0) + (plain ? 2 : 0) + (blend ? 1 : 0);
  walkUncovered(dst, s, [&](int y, int x0, int x1) {
    uint32_t* row = dst.pixels + size_t(y) * dst.pitch;
    const int64_t nu = uBase + uKy * y + uKx * x0, nv = vBase + vKy * y + vKx * x0;
#if defined(__SIZEOF_INT128__)
    FixedStepper fu, fv;
    if (fu.start(nu, uKx, s.area, x1 - x0) && fv.start(nv, vKx, s.area, x1 - x0)) {
      int x = x0;
#if defined(VARNOCK_RASTER_AVX2)
      if (plain && hasAvx2()) {
        using Row = int (*)(uint32_t*, int, int, int64_t, int64_t, int64_t, int64_t, const Texels&);
        static constexpr Row ROWS[4] = {plainRowAvx2<false, false>, plainRowAvx2<false, true>,
                                        plainRowAvx2<true, false>, plainRowAvx2<true, true>};
        x = ROWS[(src.tiled ? 2 : 0) + (blend ? 1 : 0)](row, x0, x1, fu.v, fu.dv, fv.v, fv.dv, texels);
        fu.v += fu.dv * (x - x0);
        fv.v += fv.dv * (x - x0);
      }
#endif
      texelLoops<FixedStepper>()[kind](row, x, x1, fu, fv, texels, mod);
      return;
    }
#endif
    Stepper su, sv;
    su.start(nu, uKx, s.area);
    sv.start(nv, vKx, s.area);
    texelLoops<Stepper>()[kind](row, x0, x1, su, sv, texels, mod);
  });
  return true;
}

bool coveredRows(const Point* outline, size_t count, int width, int height, double margin, int* from, int* to) {
  std::fill(from, from + height, 0);
  std::fill(to, to + height, 0);
  if (count < 3 || count > MAX_COVER_CORNERS) return false;
  // Twice the signed area gives the winding; every turn must go the same way.
  double area = 0, minY = outline[0].y, maxY = outline[0].y;
  int turns = 0;
  for (size_t i = 0; i < count; ++i) {
    const Point a = outline[i], b = outline[(i + 1) % count], c = outline[(i + 2) % count];
    area += a.x * b.y - b.x * a.y;
    const double turn = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    if (turn > 0) turns |= 1;
    if (turn < 0) turns |= 2;
    minY = std::min(minY, a.y);
    maxY = std::max(maxY, a.y);
  }
  if (turns == 3 || !(std::fabs(area) > 0) || !std::isfinite(area)) return false;
  const double sign = area > 0 ? 1.0 : -1.0;
  // Inside edge a -> b by at least the margin: sign * cross(b - a, p - a) >= margin * |b - a|,
  // which bounds the centre's x on a row: k * x >= c0 + cy * c1.
  struct Edge {
    double k, c0, c1;
  };
  Edge edges[MAX_COVER_CORNERS];
  size_t n = 0;
  for (size_t i = 0; i < count; ++i) {
    const Point a = outline[i], b = outline[(i + 1) % count];
    const double ex = b.x - a.x, ey = b.y - a.y, len = std::hypot(ex, ey);
    if (!(len > 0)) continue;
    edges[n++] = {-sign * ey, margin * len - sign * (ey * a.x - ex * a.y), -sign * ex};
  }
  const int y0 = int(std::max(0.0, std::floor(minY + margin))), y1 = int(std::min(double(height), std::ceil(maxY - margin)));
  for (int y = y0; y < y1; ++y) {
    const double cy = y + 0.5;
    double lo = 0.5, hi = width - 0.5;
    for (size_t i = 0; i < n; ++i) {
      const Edge& e = edges[i];
      const double c = e.c0 + cy * e.c1;
      if (e.k > 0) lo = std::max(lo, c / e.k);
      else if (e.k < 0) hi = std::min(hi, c / e.k);
      else if (c > 0) hi = -1;
    }
    if (!(lo <= hi)) continue;
    const double first = std::ceil(lo - 0.5), last = std::floor(hi - 0.5);
    if (first > last) continue;
    from[y] = int(std::max(0.0, first));
    to[y] = int(std::min(double(width), last + 1));
  }
  return true;
}

}  // namespace engine::raster
