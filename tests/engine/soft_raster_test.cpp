// The span rasterizer must draw the pixels SDL's software renderer draws for the same triangle
// (it replaces SDL on a software output), blend them the same, and keep the order of draws
// when the canvas mixes it with SDL's own copies.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/renderer.h"
#include "engine/soft_raster.h"
#include "engine/texture.h"

using namespace engine;

namespace {

constexpr int W = 96, H = 72;
constexpr uint32_t BACKGROUND = 0xff204060u;

struct Triangle {
  const char* name;
  raster::Corner a, b, c;
};

// Slivers, turned and mirrored windings, corners off the picture and fractional corners.
const Triangle TRIANGLES[] = {
    {"clockwise", {10.2f, 5.7f}, {80.9f, 20.1f}, {30.5f, 60.3f}},
    {"anticlockwise", {10.2f, 5.7f}, {30.5f, 60.3f}, {80.9f, 20.1f}},
    {"long sliver", {-5.0f, 3.0f}, {95.5f, 66.0f}, {93.0f, 70.4f}},
    {"flat top", {5.0f, 10.0f}, {70.0f, 10.0f}, {40.0f, 50.0f}},
    {"flat bottom", {40.0f, 4.0f}, {90.0f, 44.0f}, {3.0f, 44.0f}},
    {"off the corner", {-40.0f, -30.0f}, {60.0f, -10.0f}, {20.0f, 200.0f}},
    {"negative fractions", {-0.7f, -0.2f}, {50.3f, 0.9f}, {-0.4f, 40.6f}},
    {"tiny", {20.4f, 20.4f}, {22.6f, 21.1f}, {21.0f, 23.9f}},
};

struct SdlPicture {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  SdlPicture() { SDL_FillRect(surface, nullptr, BACKGROUND); }
  ~SdlPicture() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  uint32_t at(int x, int y) const { return static_cast<const uint32_t*>(surface->pixels)[size_t(y) * (surface->pitch / 4) + x]; }
};

SDL_Vertex vertex(const raster::Corner& c, uint32_t argb, float tw = 1, float th = 1) {
  const SDL_Color color{uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)};
  return SDL_Vertex{SDL_FPoint{c.x, c.y}, color, SDL_FPoint{c.u / tw, c.v / th}};
}

struct OwnPicture {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(W) * H, BACKGROUND);
  raster::Target target() { return {pixels.data(), W, W, H, 0, 0, W, H}; }
  uint32_t at(int x, int y) const { return pixels[size_t(y) * W + x]; }
};

// Largest difference of one colour channel between two pixels.
int channelGap(uint32_t p, uint32_t q) {
  int gap = 0;
  for (int shift = 0; shift < 24; shift += 8) gap = std::max(gap, std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)));
  return gap;
}

// Pixels whose colours differ by more than `tolerance` in some channel.
template <typename A, typename B>
int mismatches(const A& a, const B& b, int tolerance, std::string* first = nullptr) {
  int n = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (channelGap(a.at(x, y), b.at(x, y)) > tolerance) {
        if (n++ == 0 && first) *first = std::to_string(x) + "," + std::to_string(y);
      }
  return n;
}

TEST(SoftRaster, FillsTheSamePixelsAsSdl) {
  // Opaque fills colour for colour; blends may round a step apart, as SDL's blit rounds by
  // machine (the screen's alpha is not compared: nothing shows it).
  for (const Triangle& t : TRIANGLES) {
    for (const auto& [argb, blend, tolerance] :
         {std::tuple{0xffe0a030u, false, 0}, std::tuple{0x80e0a030u, true, 1}, std::tuple{0x2010f0c0u, true, 1}}) {
      SdlPicture sdl;
      SDL_SetRenderDrawBlendMode(sdl.renderer, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      const SDL_Vertex v[3] = {vertex(t.a, argb), vertex(t.b, argb), vertex(t.c, argb)};
      SDL_RenderGeometry(sdl.renderer, nullptr, v, 3, nullptr, 0);
      SDL_RenderFlush(sdl.renderer);
      OwnPicture own;
      ASSERT_TRUE(raster::fillTriangle(own.target(), t.a, t.b, t.c, argb, blend));
      std::string where;
      EXPECT_EQ(mismatches(sdl, own, tolerance, &where), 0) << t.name << " colour " << std::hex << argb << " first at " << where;
    }
  }
}

TEST(SoftRaster, TwoTrianglesOfATurnedQuadBlendEachPixelOnce) {
  // A shared edge drawn by both triangles would show as a darker seam through the quad.
  const raster::Corner q[4] = {{20.3f, 4.8f}, {88.1f, 30.2f}, {70.6f, 68.9f}, {3.2f, 40.4f}};
  const uint32_t argb = 0x80ffffffu;
  OwnPicture own;
  ASSERT_TRUE(raster::fillTriangle(own.target(), q[0], q[1], q[2], argb, true));
  ASSERT_TRUE(raster::fillTriangle(own.target(), q[0], q[2], q[3], argb, true));
  const uint32_t once = own.at(40, 36);
  ASSERT_NE(once, BACKGROUND);
  int twice = 0, covered = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (own.at(x, y) == BACKGROUND) continue;
      ++covered;
      if (own.at(x, y) != once) ++twice;
    }
  EXPECT_GT(covered, 1500);
  EXPECT_EQ(twice, 0);
}

TEST(SoftRaster, KeepsInsideTheClipBox) {
  OwnPicture own;
  raster::Target t = own.target();
  t.clipX0 = 30, t.clipY0 = 20, t.clipX1 = 50, t.clipY1 = 40;
  ASSERT_TRUE(raster::fillTriangle(t, {-10, -10}, {200, -10}, {-10, 200}, 0xffffffffu, false));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const bool inside = x >= 30 && x < 50 && y >= 20 && y < 40;
      ASSERT_EQ(own.at(x, y) != BACKGROUND, inside) << x << "," << y;
    }
}

TEST(SoftRaster, RefusesCornersTooFarOutInsteadOfWrapping) {
  OwnPicture own;
  EXPECT_FALSE(raster::fillTriangle(own.target(), {0, 0}, {3e9f, 0}, {0, 40}, 0xffffffffu, false));
  EXPECT_EQ(mismatches(own, OwnPicture{}, 0), 0);
}

// A picture with opaque, clear and half-clear texels in a pattern that shows any texel shift.
SDL_Surface* pattern(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  auto* px = static_cast<uint32_t*>(s->pixels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t alpha = (x / 4 + y / 4) % 3 == 0 ? 0xff : (x / 4 + y / 4) % 3 == 1 ? 0x00 : 0x90;
      px[size_t(y) * (s->pitch / 4) + x] = (alpha << 24) | (uint32_t(x * 9) << 16) | (uint32_t(y * 7) << 8) | 0x40;
    }
  return s;
}

TEST(SoftRaster, TexturesTheSamePixelsAsSdl) {
  // Wider and taller than a block, so the tiled copy is read across blocks.
  constexpr int PW = 70, PH = 40;
  SDL_Surface* pic = pattern(PW, PH);
  const raster::Source rows{static_cast<const uint32_t*>(pic->pixels), pic->pitch / 4, pic->w, pic->h};
  std::vector<uint32_t> blocks(raster::tiledSize(PW, PH));
  raster::tilePicture(rows, blocks.data());
  const raster::Source tiled{blocks.data(), 0, PW, PH, true};
  // Texture corners spread over the picture, turned against the screen.
  auto textured = [](raster::Corner c, float u, float v) { return c.u = u, c.v = v, c; };
  for (const Triangle& t : TRIANGLES) {
    const raster::Corner a = textured(t.a, 0, 0), b = textured(t.b, PW, 3), c = textured(t.c, 5, PH);
    for (const auto& [modulate, blend] : {std::pair{0xffffffffu, true}, std::pair{0xa0c0ff80u, true},
                                           std::pair{0xffffffffu, false}}) {
      SdlPicture sdl;
      SDL_Texture* tex = SDL_CreateTextureFromSurface(sdl.renderer, pic);
      SDL_SetTextureBlendMode(tex, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      const SDL_Vertex v[3] = {vertex(a, modulate, PW, PH), vertex(b, modulate, PW, PH), vertex(c, modulate, PW, PH)};
      SDL_RenderGeometry(sdl.renderer, tex, v, 3, nullptr, 0);
      SDL_RenderFlush(sdl.renderer);
      for (const raster::Source& src : {rows, tiled}) {
        OwnPicture own;
        ASSERT_TRUE(raster::textureTriangle(own.target(), a, b, c, src, modulate, blend));
        std::string where;
        // Same texels; blends may round one step apart.
        EXPECT_EQ(mismatches(sdl, own, 1, &where), 0)
            << t.name << (src.tiled ? " tiled" : "") << " modulate " << std::hex << modulate << " first at " << where;
      }
      SDL_DestroyTexture(tex);
    }
  }
  SDL_FreeSurface(pic);
}

// The texel SDL's rule gives pixel (x, y) of a textured triangle, worked out for that pixel alone
// in 128-bit sums: corners cut to whole pixels and texels, the corners at the largest texel
// coordinate moved in by one, and the pixel centre's barycentric weights.
uint32_t texelAt(const raster::Corner (&c)[3], const SDL_Surface* pic, int x, int y) {
  using Wide = __int128;
  Wide px[3], py[3], u[3], v[3];
  for (int i = 0; i < 3; ++i)
    px[i] = Wide(int(c[i].x)) * 2, py[i] = Wide(int(c[i].y)) * 2, u[i] = int(c[i].u), v[i] = int(c[i].v);
  for (Wide* t : {u, v}) {
    const Wide hi = std::max({t[0], t[1], t[2]}), lo = std::min({t[0], t[1], t[2]});
    for (int i = 0; i < 3 && hi > lo; ++i)
      if (t[i] == hi) --t[i];
  }
  auto cross = [&](int a, int b, Wide qx, Wide qy) {
    return (px[b] - px[a]) * (qy - py[a]) - (py[b] - py[a]) * (qx - px[a]);
  };
  const Wide area = cross(0, 1, px[2], py[2]);
  const Wide sign = area > 0 ? 1 : -1;
  const Wide w0 = sign * cross(1, 2, 2 * x + 1, 2 * y + 1), w1 = sign * cross(2, 0, 2 * x + 1, 2 * y + 1);
  auto texel = [&](const Wide* t, int size) {
    const Wide n = w0 * (t[0] - t[2]) + w1 * (t[1] - t[2]) + t[2] * area * sign;
    Wide q = n / (area * sign);
    if (n % (area * sign) != 0 && n < 0) --q;
    return int(std::clamp<Wide>(q, 0, size - 1));
  };
  return static_cast<const uint32_t*>(pic->pixels)[size_t(texel(v, pic->h)) * (pic->pitch / 4) + texel(u, pic->w)];
}

TEST(SoftRaster, TexturedTrianglesOfAnySizePickTheTexelOfTheirRule) {
  // A triangle small enough to be stepped in fixed point and one so large that its rows are
  // stepped by exact division; both must pick, for every pixel, the texel the rule gives it.
  SDL_Surface* pic = pattern(70, 40);
  const raster::Source src{static_cast<const uint32_t*>(pic->pixels), pic->pitch / 4, pic->w, pic->h};
  const raster::Corner triangles[][3] = {
      {{-8, -8, 9, 9}, {200, -8, 35, 9}, {-8, 200, 9, 35}},
      {{-160000, -160000, -19990, -19990}, {320000, -160000, 40010, -19990}, {-160000, 320000, -19990, 40010}},
      {{-90000.5f, 70000.2f, 3, 30}, {95000.7f, -40.1f, 66, 2}, {-30.3f, -80000.9f, 1, 39}}};
  for (const auto& t : triangles) {
    OwnPicture own;
    ASSERT_TRUE(raster::textureTriangle(own.target(), t[0], t[1], t[2], src, 0xffffffffu, false));
    int wrong = 0, covered = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        if (own.at(x, y) == BACKGROUND) continue;
        ++covered;
        if (own.at(x, y) != texelAt(t, pic, x, y)) ++wrong;
      }
    EXPECT_GT(covered, W * H / 3) << "corner " << t[0].x;
    EXPECT_EQ(wrong, 0) << "corner " << t[0].x;
  }
  SDL_FreeSurface(pic);
}

TEST(SoftRaster, BlendedTexelsTakeExactSumsInRowsAndBlocks) {
  // Every alpha, over a ground of every colour and alpha, for the picture in rows and in blocks:
  // each covered pixel is the rule's texel blended by the exact sums over 255 (long rows are
  // stepped several pixels at a time where the processor can, short ones one by one).
  constexpr int PW = 70, PH = 40;
  SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, PW, PH, 32, SDL_PIXELFORMAT_ARGB8888);
  auto* px = static_cast<uint32_t*>(pic->pixels);
  for (int y = 0; y < PH; ++y)
    for (int x = 0; x < PW; ++x) {
      const uint32_t alpha = (x + y) % 5 == 0 ? 0xff : (x + y) % 5 == 1 ? 0 : uint32_t(x * 37 + y * 11) & 0xff;
      px[size_t(y) * (pic->pitch / 4) + x] = (alpha << 24) | (uint32_t(x * 3 + y) << 16) | (uint32_t(y * 6) << 8) | 0x9c;
    }
  const raster::Source rows{px, pic->pitch / 4, PW, PH};
  std::vector<uint32_t> blocks(raster::tiledSize(PW, PH));
  raster::tilePicture(rows, blocks.data());
  const raster::Source tiled{blocks.data(), 0, PW, PH, true};
  auto div255 = [](uint32_t v) { return v / 255; };
  const raster::Corner triangles[][3] = {{{-3.5f, -2.2f, 0, 0}, {99, 4.7f, PW, 0}, {-1, 75, 0, PH}},
                                         {{20.3f, 4.8f, 3, 2}, {88.1f, 30.2f, PW, 11}, {3.2f, 60.4f, 7, PH}},
                                         {{50, 1, PW, 0}, {52.5f, 70, 0, PH}, {40, 36, 9, 20}}};
  for (const auto& t : triangles)
    for (const raster::Source& src : {rows, tiled}) {
      OwnPicture own, coverage;
      for (int i = 0; i < W * H; ++i) own.pixels[size_t(i)] = uint32_t(i) * 0x01030507u;
      const std::vector<uint32_t> ground = own.pixels;
      ASSERT_TRUE(raster::textureTriangle(own.target(), t[0], t[1], t[2], src, 0xffffffffu, true));
      ASSERT_TRUE(raster::fillTriangle(coverage.target(), t[0], t[1], t[2], 0xffffffffu, false));
      int wrong = 0, covered = 0;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          const uint32_t d = ground[size_t(y) * W + x];
          if (coverage.at(x, y) == BACKGROUND) {
            wrong += own.at(x, y) != d ? 1 : 0;
            continue;
          }
          ++covered;
          const uint32_t s = texelAt(t, pic, x, y), a = s >> 24, keep = 255 - a;
          uint32_t want = (a + div255(keep * (d >> 24))) << 24;
          for (int shift = 0; shift < 24; shift += 8)
            want |= (div255(((s >> shift) & 0xff) * a) + div255(keep * ((d >> shift) & 0xff))) << shift;
          wrong += own.at(x, y) != want ? 1 : 0;
        }
      EXPECT_GT(covered, 300);
      EXPECT_EQ(wrong, 0) << "corner " << t[0].x << (src.tiled ? " tiled" : "");
    }
  SDL_FreeSurface(pic);
}

TEST(SoftRaster, CopiesBlendLikeSdlsBlit) {
  // Every alpha from clear to opaque, over a coloured ground, at places inside and across each
  // edge of the picture.
  SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_ARGB8888);
  auto* texels = static_cast<uint32_t*>(pic->pixels);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      texels[size_t(y) * (pic->pitch / 4) + x] = (uint32_t((x * 30 + y) * 255 / 1199) << 24) | (uint32_t(x * 6) << 16) |
                                                  (uint32_t(y * 8) << 8) | uint32_t((x + y) * 3);
  SDL_SetSurfaceBlendMode(pic, SDL_BLENDMODE_BLEND);
  const raster::Source src{texels, pic->pitch / 4, pic->w, pic->h};
  for (const auto& [x, y] : {std::pair{10, 9}, std::pair{-13, 4}, std::pair{70, -11}, std::pair{61, 50}, std::pair{-5, -7}}) {
    SdlPicture sdl;
    auto* ground = static_cast<uint32_t*>(sdl.surface->pixels);
    OwnPicture own;
    for (int i = 0; i < W * H; ++i) ground[i] = own.pixels[size_t(i)] = 0xff000000u | uint32_t(i * 2654435761u >> 8);
    SDL_Rect at{x, y, pic->w, pic->h};
    SDL_BlitSurface(pic, nullptr, sdl.surface, &at);
    raster::blendCopy(own.target(), x, y, src, 0, 0, pic->w, pic->h);
    std::string where;
    EXPECT_EQ(mismatches(sdl, own, 0, &where), 0) << "at " << x << "," << y << " first at " << where;
  }
  SDL_FreeSurface(pic);
}

// Draws through the canvas: SDL's copies and the direct fills land in the order they were asked.
TEST(SoftRaster, CanvasKeepsTheOrderOfSdlCopiesAndDirectFills) {
  auto renderer = Renderer::headless(W, H);
  ASSERT_TRUE(renderer);
  Canvas& canvas = renderer->canvas();
  renderer->clear();
  // A card (SDL copies a cached picture), a turned fill over half of it (drawn directly), then
  // a second card over part of that fill.
  canvas.drawRoundedRect({{4, 4}, {60, 40}}, 6, Color{1, 0, 0, 1});
  canvas.setTransform(Affine::rotationBy(0.1));
  const Vec2 quad[4] = {{34, 0}, {95, 0}, {95, 60}, {34, 60}};
  canvas.drawPolygon(quad, Color{0, 1, 0, 1});
  canvas.setTransform(Affine{});
  canvas.drawRoundedRect({{50, 30}, {40, 30}}, 6, Color{0, 0, 1, 1});
  EXPECT_GT(renderer->pixel(12, 20).r, 0.9f);   // the first card, left uncovered
  EXPECT_GT(renderer->pixel(45, 20).g, 0.9f);   // the fill over it
  EXPECT_LT(renderer->pixel(45, 20).r, 0.1f);
  EXPECT_GT(renderer->pixel(70, 45).b, 0.9f);   // the second card over the fill
  EXPECT_LT(renderer->pixel(70, 45).g, 0.1f);
}

// Scenery larger than one cached picture is cut into pieces; where two meet, no pixel may be
// missed or drawn twice (a half-clear colour shows either at once).
TEST(SoftRaster, SceneryInPiecesShowsNoSeam) {
  constexpr int SW = 1200, SH = 420;
  auto renderer = Renderer::headless(SW, SH);
  ASSERT_TRUE(renderer);
  Canvas& canvas = renderer->canvas();
  const Vec2 size{2300, 50};
  const Color colour{0.2f, 0.6f, 0.9f, 0.5f};
  const ShapeCache::Key content{0x5ea3, 1, 0, 0, 0, 0, 0, 0};
  for (double turn : {0.0, 0.17}) {
    renderer->clear();
    const Affine view = Affine::translation({-400, 80}) * Affine::rotationBy(turn);
    canvas.setTransform(view);
    EXPECT_TRUE(canvas.drawCached(content, {{0, 0}, size}, [&] { canvas.drawRect({{0, 0}, size}, colour); }));
    const Color inside = renderer->pixel(int(view.apply({500, 25}).x), int(view.apply({500, 25}).y));
    // Along three lines down the block, across the piece boundaries at 1024 and 2048.
    int checked = 0;
    for (double y : {8.0, 25.0, 42.0})
      for (double x = 405; x < 2295; x += 0.5) {
        const Vec2 p = view.apply({x, y});
        if (p.x < 0 || p.y < 0 || p.x >= SW || p.y >= SH) continue;
        const Color c = renderer->pixel(int(p.x), int(p.y));
        ASSERT_EQ(c.r8(), inside.r8()) << "turn " << turn << " at " << x << "," << y;
        ASSERT_EQ(c.b8(), inside.b8()) << "turn " << turn << " at " << x << "," << y;
        ++checked;
      }
    EXPECT_GT(checked, 3000);
    canvas.setTransform(Affine{});
    canvas.endFrame();
  }
}

// On a software output the canvas cannot write itself (16-bit pixels), SDL draws everything,
// cached scenery included: nothing may go missing for want of a texture.
TEST(SoftRaster, SceneryShowsOnAnOutputOnlySdlCanDrawOn) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 16, SDL_PIXELFORMAT_RGB565);
  ASSERT_TRUE(surface);
  auto context = std::make_shared<RenderContext>();
  context->renderer = SDL_CreateSoftwareRenderer(surface);
  context->softwareOutput = surface;
  {
    Canvas canvas(context);
    SDL_FillRect(surface, nullptr, 0);
    canvas.setTransform(Affine::translation({48, 10}) * Affine::rotationBy(0.3));
    const ShapeCache::Key content{0x5ea4, 2, 0, 0, 0, 0, 0, 0};
    canvas.drawCached(content, {{0, 0}, {40, 30}}, [&] { canvas.drawRect({{0, 0}, {40, 30}}, Color{1, 1, 1, 1}); });
    const Vec2 middle = canvas.transform().apply({20, 15});
    canvas.setTransform(Affine{});
    canvas.drawRoundedRect({{4, 44}, {30, 20}}, 5, Color{1, 1, 1, 1});
    SDL_RenderFlush(context->renderer);
    const auto* px = static_cast<const uint16_t*>(surface->pixels);
    auto at = [&](int x, int y) { return px[size_t(y) * (surface->pitch / 2) + x]; };
    EXPECT_NE(at(int(middle.x), int(middle.y)), 0) << "the cached block";
    EXPECT_NE(at(19, 54), 0) << "the card";
    canvas.releaseCaches();
  }
  SDL_DestroyRenderer(context->renderer);
  SDL_FreeSurface(surface);
}

}  // namespace
