// An opaque outline drawn later lets earlier draws skip the pixels it paints: the pixels it
// marks must be ones it surely paints (however SDL or the span raster cut its corners), the
// triangles must leave exactly those alone, and a scene must come out as if all were drawn.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/polygon2d.h"
#include "engine/renderer.h"
#include "engine/scene_tree.h"
#include "engine/soft_raster.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"
#include "engine/triangulate.h"

using namespace engine;

namespace {

constexpr int W = 96, H = 72;
// Differs from PAINT in every colour channel and is fully opaque, so a pixel nobody touched can be
// told from a painted one by a plain comparison.
constexpr uint32_t BACKGROUND = 0xff204060u;
constexpr uint32_t PAINT = 0xffffffffu;
constexpr double MARGIN = 2.0;

struct Outline {
  const char* name;
  std::vector<raster::Point> points;
};

// Upright (which SDL fills as a rectangle, rounding its own way), turned, fractional, partly
// off the picture, and with a corner on a straight edge.
const Outline CONVEX[] = {
    {"upright rectangle", {{10.6, 8.4}, {70.2, 8.4}, {70.2, 50.7}, {10.6, 50.7}}},
    {"turned quad", {{20.3, 4.8}, {88.1, 30.2}, {70.6, 68.9}, {3.2, 40.4}}},
    {"anticlockwise triangle", {{10.2, 5.7}, {30.5, 60.3}, {80.9, 20.1}}},
    {"hexagon", {{30, 5}, {60, 5}, {80, 36}, {60, 67}, {30, 67}, {10, 36}}},
    {"off the corner", {{-40.5, -30.2}, {150.3, -10.7}, {20.9, 200.1}}},
    {"negative fractions", {{-0.7, -0.2}, {50.3, 0.9}, {48.8, 40.6}, {-0.4, 40.6}}},
    {"corner on an edge", {{10, 10}, {40, 10}, {80, 10}, {80, 60}, {10, 60}}},
};

// One run of marked pixels per screen row, half open: from 30 to 60 marks x = 30 to 59, and equal
// ends mark nothing. coveredRows writes through the raw pointers, so both vectors must hold H
// entries.
struct Rows {
  std::vector<int> from = std::vector<int>(H), to = std::vector<int>(H);
  bool make(const std::vector<raster::Point>& p) {
    return raster::coveredRows(p.data(), p.size(), W, H, MARGIN, from.data(), to.data());
  }
  // There is no bounds check on y: callers stay within 0 to H - 1.
  bool covers(int x, int y) const { return x >= from[size_t(y)] && x < to[size_t(y)]; }
  int count() const {
    int n = 0;
    // A run whose end lies before its start counts as empty instead of taking pixels off the
    // total.
    for (int y = 0; y < H; ++y) n += std::max(0, to[size_t(y)] - from[size_t(y)]);
    return n;
  }
};

struct Picture {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(W) * H, BACKGROUND);
  // The target points into this picture's own vector, so the picture must outlive it. The row step
  // is given in pixels, not bytes.
  raster::Target target() { return {pixels.data(), W, W, H, 0, 0, W, H}; }
  uint32_t at(int x, int y) const { return pixels[size_t(y) * W + x]; }
};

// The outline as the canvas fills it: triangulated, each corner as a float.
std::vector<int> triangles(const std::vector<raster::Point>& p) {
  // The result holds three indices per triangle, each into p, because the points are copied in the
  // same order.
  std::vector<Vec2> pts;
  for (const raster::Point& c : p) pts.push_back({c.x, c.y});
  return triangulatePolygon(pts);
}

raster::Corner corner(const raster::Point& p) { return {float(p.x), float(p.y)}; }

// Paints each outline twice in white, once through SDL and once through the span raster, then
// holds every marked pixel against both. The check runs one way only: a painted pixel that is not
// marked is allowed, a marked pixel that either one leaves is a failure.
TEST(OpaqueCover, MarksOnlyPixelsThatSdlAndTheSpansPaint) {
  for (const Outline& o : CONVEX) {
    Rows rows;
    ASSERT_TRUE(rows.make(o.points)) << o.name;
    const std::vector<int> idx = triangles(o.points);
    // SDL, all triangles in one call (an upright pair becomes its rectangle).
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface, nullptr, BACKGROUND);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    std::vector<SDL_Vertex> v;
    for (const raster::Point& p : o.points) v.push_back({{float(p.x), float(p.y)}, {255, 255, 255, 255}, {0, 0}});
    // Without a texture SDL_RenderGeometry takes the renderer's draw blend mode; with none, white
    // is stored as it is and can be compared exactly.
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(sdl, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
    // SDL may queue draw calls, so they must be carried out before the surface's pixels are read
    // directly.
    SDL_RenderFlush(sdl);
    Picture spans;
    // Written as t + 2 < size so that an empty index list runs no triangles, where size - 2 would
    // wrap around.
    for (size_t t = 0; t + 2 < idx.size(); t += 3)
      ASSERT_TRUE(raster::fillTriangle(spans.target(), corner(o.points[size_t(idx[t])]),
                                       corner(o.points[size_t(idx[t + 1])]), corner(o.points[size_t(idx[t + 2])]),
                                       PAINT, false));
    int painted = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        // The surface's pitch is in bytes and may include padding, so the row step comes from
        // pitch / 4 and not from W.
        const uint32_t bySdl = static_cast<const uint32_t*>(surface->pixels)[size_t(y) * (surface->pitch / 4) + x];
        if (spans.at(x, y) == PAINT) ++painted;
        if (!rows.covers(x, y)) continue;
        ASSERT_EQ(bySdl, PAINT) << o.name << " marks " << x << "," << y << " which SDL leaves";
        ASSERT_EQ(spans.at(x, y), PAINT) << o.name << " marks " << x << "," << y << " which the spans leave";
      }
    // Not just safe but useful: the margin costs a ring a few pixels wide, no more.
    EXPECT_GT(rows.count(), painted * 6 / 10) << o.name;
    // The renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
}

// Each outline here must be turned down, and turning it down must also leave every row empty, so
// that a caller who used the rows anyway would skip nothing.
TEST(OpaqueCover, RefusesWhatIsNotAConvexArea) {
  std::vector<raster::Point> many;
  // The loop includes its upper bound, so it adds MAX_COVER_CORNERS + 1 points on the line y = 10.
  // With the last point they form a plain triangle, and corners on a straight edge are accepted
  // above, so only the number of corners is left as a reason to refuse.
  for (int i = 0; i <= int(raster::MAX_COVER_CORNERS); ++i) many.push_back({10.0 + i, 10.0});
  many.push_back({80, 60});
  const Outline refused[] = {
      {"concave ell", {{10, 10}, {60, 10}, {60, 30}, {30, 30}, {30, 60}, {10, 60}}},
      {"no area", {{10, 10}, {50, 30}, {90, 50}}},
      {"two points", {{10, 10}, {50, 30}}},
      {"too many corners", many},
  };
  for (const Outline& o : refused) {
    Rows rows;
    // Every row starts with a stale run of 45 pixels; the count is 0 only if the refused call
    // clears them.
    std::fill(rows.from.begin(), rows.from.end(), 5);
    std::fill(rows.to.begin(), rows.to.end(), 50);
    EXPECT_FALSE(rows.make(o.points)) << o.name;
    EXPECT_EQ(rows.count(), 0) << o.name;
  }
}

// Draws the same triangle into two pictures, one with hand-made cover runs and one without. Inside
// a run the background must survive; outside it the pixels must match exactly, which also catches
// colour or texture steps that go wrong when a span is split around a run.
TEST(OpaqueCover, TrianglesLeaveTheCoveredRunsAndDrawTheRestAsBefore) {
  // A run in the middle of the rows, one touching the left side, and an empty one.
  std::vector<int> from(H), to(H);
  for (int y = 0; y < H; ++y) {
    // Row 0 skips x = 30 to 59, row 1 skips 0 to 24, row 2 has the empty run 40 to 40, and so on
    // in threes.
    from[size_t(y)] = y % 3 == 0 ? 30 : (y % 3 == 1 ? 0 : 40);
    to[size_t(y)] = y % 3 == 0 ? 60 : (y % 3 == 1 ? 25 : 40);
  }
  SDL_Surface* tex = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
  // The texels are about half transparent, so a pixel blended twice or from the wrong texel shows
  // up as a different colour.
  for (int i = 0; i < 256; ++i) static_cast<uint32_t*>(tex->pixels)[i] = 0x80000000u | uint32_t(i * 0x010203);
  const raster::Source src{static_cast<const uint32_t*>(tex->pixels), tex->pitch / 4, 16, 16};
  // The last two numbers are texture coordinates spanning the 16 by 16 picture. The first corner
  // lies left of the screen, so rows there are clipped at x = 0, where the runs of every third row
  // begin.
  const raster::Corner a{-5.3f, 2.1f, 0, 0}, b{90.7f, 11.2f, 16, 0}, c{20.4f, 70.8f, 0, 16};
  // Kind 0 is an opaque fill, 1 a half-transparent blended fill, 2 a blended texture; all three
  // have to respect the runs.
  for (int kind = 0; kind < 3; ++kind) {
    Picture plain, covered;
    raster::Target t = covered.target();
    // The target only borrows these arrays, one entry per row, so from and to must live as long as
    // it is drawn to.
    t.coverFrom = from.data();
    t.coverTo = to.data();
    auto draw = [&](const raster::Target& target) {
      if (kind == 0) return raster::fillTriangle(target, a, b, c, 0xffe0a030u, false);
      if (kind == 1) return raster::fillTriangle(target, a, b, c, 0x80e0a030u, true);
      return raster::textureTriangle(target, a, b, c, src, 0xffffffffu, true);
    };
    ASSERT_TRUE(draw(plain.target()));
    ASSERT_TRUE(draw(t));
    int drawn = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const bool skip = x >= from[size_t(y)] && x < to[size_t(y)];
        ASSERT_EQ(covered.at(x, y), skip ? BACKGROUND : plain.at(x, y)) << "kind " << kind << " at " << x << "," << y;
        drawn += covered.at(x, y) != BACKGROUND ? 1 : 0;
      }
    // Guards against both pictures agreeing because little was drawn: the triangle's area is about
    // 3180 pixels before the runs are taken out.
    EXPECT_GT(drawn, 1000) << "kind " << kind;
  }
  SDL_FreeSurface(tex);
}

// Makes an 8 by 8 picture whose texels are all opaque except the first, which gets the given
// alpha. 255 makes the whole picture opaque; 254 spoils it with a single texel one step short.
TextureRef patterned(uint32_t alphaAt0) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int i = 0; i < 64; ++i) static_cast<uint32_t*>(s->pixels)[i] = 0xff000000u | uint32_t(i * 0x030507);
  static_cast<uint32_t*>(s->pixels)[0] = (alphaAt0 << 24) | 0x123456u;
  return TextureCache::fromSurface(s);
}

TEST(OpaqueCover, OnlyOpaqueFillsAndOpaquePicturesCover) {
  auto renderer = Renderer::headless(W, H);
  ASSERT_TRUE(renderer);
  Canvas& canvas = renderer->canvas();
  TextureRef added = patterned(255);
  // All its texels are opaque, but adding mixes them with what lies below, so the earlier pixels
  // still matter and must be drawn.
  SDL_SetTextureBlendMode(added->sdlFor(canvas.context()), SDL_BLENDMODE_ADD);
  const struct {
    const char* name;
    Color color, modulate;
    TextureRef texture;
    bool covers;
  } cases[] = {
      {"opaque colour", {0.2f, 0.4f, 0.6f, 1.0f}, {}, nullptr, true},
      {"nearly opaque colour", {0.2f, 0.4f, 0.6f, 0.99f}, {}, nullptr, false},
      {"faded by the modulate", {0.2f, 0.4f, 0.6f, 1.0f}, {1, 1, 1, 0.5f}, nullptr, false},
      {"opaque picture, tinted", {1, 0.5f, 1, 1}, {}, patterned(255), true},
      {"picture with one clear texel", {}, {}, patterned(254), false},
      {"picture added, not blended", {}, {}, added, false},
  };
  for (const auto& c : cases) {
    // The modulate is state on the canvas that fillsOpaque reads besides its arguments, so it has
    // to be set before each call.
    canvas.modulate = c.modulate;
    EXPECT_EQ(canvas.fillsOpaque(c.color, c.texture), c.covers) << c.name;
  }
  canvas.modulate = Color{};
}

// Reports an opaque cover but paints nothing: what earlier draws skip shows.
struct HollowCover : Node2D {
  std::vector<Vec2> outline;
  HollowCover() : Node2D("hollow") {}
  // Claims the outline without condition, so a test can tell which earlier pixels were skipped: no
  // later paint hides them.
  bool opaqueCover(Canvas&, std::vector<Vec2>& out) override {
    out = outline;
    return true;
  }
  std::optional<Rect> drawBounds() const override { return boundsOf(outline, 0); }
};

// Reads back one pixel with its alpha forced to full, so comparisons depend on colour alone. If
// the read fails, px keeps its zero and the result is opaque black.
uint32_t pixelAt(Renderer& r, int x, int y) {
  uint32_t px = 0;
  SDL_Rect one{x, y, 1, 1};
  SDL_RenderReadPixels(r.sdl(), &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
  return px | 0xff000000u;
}

// Each layer has its own colour, so a pixel tells which step last wrote it: cyan was there before
// the frame, blue is the frame's clear, brown the ground, green the late node.
TEST(OpaqueCover, EarlierNodesAndTheClearSkipWhatALaterCoverPaints) {
  SceneTree tree;
  auto renderer = Renderer::headless(W, H);
  ASSERT_TRUE(renderer);
  // The ground leaves a strip at the right, so the first frame is cleared. It is turned: an
  // upright rectangle goes to SDL, which knows nothing of covers.
  auto* ground = tree.root()->make<Polygon2D>("ground");
  ground->rotation = 0.05;
  // The right edge lies near x = 84 at the top of the screen, even after the small turn, so the
  // pixel at W - 3 = 93 gets only the clear.
  ground->points = {{-40, -40}, {W - 12, -40}, {W - 12, H + 40}, {-40, H + 40}};
  ground->color = Color::rgb(0x804020);
  auto* hollow = tree.root()->make<HollowCover>();
  hollow->outline = {{20, 20}, {60, 20}, {60, 50}, {20, 50}};
  // Later than the cover: drawn whole.
  auto* late = tree.root()->make<Polygon2D>("late");
  late->points = {{30, 30}, {40, 30}, {40, 40}, {30, 40}};
  late->color = Color::rgb(0x00ff00);
  // What was on the output before the frame.
  renderer->clearColor = Color::rgb(0x00ffff);
  renderer->clear();
  // Changed after the first clear and before the scene is drawn; with one colour for both, a
  // skipped clear would look the same as one that ran.
  renderer->clearColor = Color::rgb(0x0000ff);
  renderer->drawScene(tree);
  const uint32_t groundPx = 0xff804020u, clearPx = 0xff0000ffu, beforePx = 0xff00ffffu;
  EXPECT_EQ(pixelAt(*renderer, 10, 10), groundPx);
  EXPECT_EQ(pixelAt(*renderer, 21, 21), groundPx) << "the margin ring is drawn";
  EXPECT_EQ(pixelAt(*renderer, 25, 25), beforePx) << "inside the cover neither the clear nor the ground lands";
  EXPECT_EQ(pixelAt(*renderer, 55, 45), beforePx);
  EXPECT_EQ(pixelAt(*renderer, 35, 35), 0xff00ff00u);
  EXPECT_EQ(pixelAt(*renderer, W - 3, 5), clearPx);

  // A cover of the whole screen: nothing below it is drawn, nor is the frame cleared.
  hollow->outline = {{-10, -10}, {W + 10, -10}, {W + 10, H + 10}, {-10, H + 10}};
  // New colours for the ground and the clear make any repaint visible: the three pixels outside
  // the late node must still hold the first frame's values.
  ground->color = Color::rgb(0x102030);
  renderer->clearColor = Color::rgb(0xff0000);
  renderer->drawScene(tree);
  EXPECT_EQ(pixelAt(*renderer, 10, 10), groundPx) << "the last frame's pixel stays";
  EXPECT_EQ(pixelAt(*renderer, 25, 25), beforePx);
  EXPECT_EQ(pixelAt(*renderer, W - 3, 5), clearPx);
  EXPECT_EQ(pixelAt(*renderer, 35, 35), 0xff00ff00u);
}

// Counts its draws (and paints a little, like any node).
struct CountingNode : Node2D {
  int draws = 0;
  CountingNode() : Node2D("counting") {}
  void draw(Canvas& c) override {
    ++draws;
    c.drawRect({{2, 2}, {4, 4}}, Color::rgb(0xffffff));
  }
};

// The hollow cover sits between two counting nodes, and children are drawn in the order they are
// made. The one before it may be left out only when the cover reaches the whole screen; the one
// after it must always draw.
TEST(OpaqueCover, NodesBelowAWholeScreenCoverOrTransparentAreNotAskedToDraw) {
  struct Case {
    const char* name;
    std::vector<Vec2> cover;
    bool belowDrawn;
  };
  // The turned case is a diamond centred on (48, 36), reaching 144 across and 108 down. A screen
  // corner is 48 / 144 + 36 / 108 = 2/3 of the way to its edge, so the screen fits inside. The cut
  // corner misses only a triangle with sides of 2 pixels, yet that is enough to keep the node
  // below.
  const Case cases[] = {
      {"the whole screen", {{-10, -10}, {W + 10, -10}, {W + 10, H + 10}, {-10, H + 10}}, false},
      {"exactly the screen, as the menus' ground", {{0, 0}, {W, 0}, {W, H}, {0, H}}, false},
      {"turned, its corners far out", {{W / 2.0, -H}, {2.0 * W, H / 2.0}, {W / 2.0, 2.0 * H}, {-W, H / 2.0}}, false},
      {"half a pixel short on the right", {{0, 0}, {W - 0.5, 0}, {W - 0.5, H}, {0, H}}, true},
      {"a corner cut across the screen's", {{2, 0}, {W, 0}, {W, H}, {0, H}, {0, 2}}, true},
      {"all but a strip at the bottom", {{-10, -10}, {W + 10, -10}, {W + 10, H - 3}, {-10, H - 3}}, true},
  };
  for (const Case& c : cases) {
    SceneTree tree;
    auto renderer = Renderer::headless(W, H);
    ASSERT_TRUE(renderer);
    auto* below = tree.root()->make<CountingNode>();
    tree.root()->make<HollowCover>()->outline = c.cover;
    auto* above = tree.root()->make<CountingNode>();
    auto* clear = tree.root()->make<CountingNode>();
    clear->modulate.a = 0.0f;
    renderer->drawScene(tree);
    EXPECT_EQ(below->draws, c.belowDrawn ? 1 : 0) << c.name;
    EXPECT_EQ(above->draws, 1) << c.name;
    EXPECT_EQ(clear->draws, 0) << c.name << ": a transparent node";
    // The transparent node counts as hidden in every case; the node below adds a second when the
    // cover hides it.
    EXPECT_EQ(renderer->stats().hidden, c.belowDrawn ? 1u : 2u) << c.name;
  }
}

TEST(OpaqueCover, ATurnedSceneDrawsAsWhenEveryNodePaintsInFull) {
  // Textured opaque ground, a blended patch and a picture below a turned opaque yard, a line
  // over it: drawn by the scene (with covers) and node by node (without), pixel for pixel.
  auto build = [](SceneTree& tree) {
    auto* ground = tree.root()->make<Polygon2D>("ground");
    ground->points = {{-200, -200}, {400, -200}, {400, 400}, {-200, 400}};
    ground->texture = patterned(255);
    auto* patch = tree.root()->make<Polygon2D>("patch");
    patch->points = {{5, 5}, {90, 12}, {60, 70}};
    patch->color = {1, 1, 0, 0.5f};
    auto* yard = tree.root()->make<Polygon2D>("yard");
    yard->position = {48, 36};
    yard->rotation = 0.37;
    yard->points = {{-30, -22}, {30, -22}, {30, 22}, {-30, 22}};
    yard->color = Color::rgb(0x5d6066);
    auto* top = tree.root()->make<Polygon2D>("top");
    top->position = {48, 36};
    top->rotation = -0.2;
    top->points = {{-40, -2}, {40, -2}, {40, 2}, {-40, 2}};
    top->color = Color::rgb(0xffffff);
  };
  SceneTree tree;
  build(tree);
  auto scene = Renderer::headless(W, H);
  auto byNode = Renderer::headless(W, H);
  ASSERT_TRUE(scene && byNode);
  scene->drawScene(tree);
  byNode->clear();
  Canvas& canvas = byNode->canvas();
  // All four nodes sit directly under the root, so a node's own transform is its full one, and all
  // are Polygon2D, which makes the cast valid. Drawing them in child order repeats the scene's
  // order.
  for (const auto& child : tree.root()->children()) {
    auto* node = static_cast<Node2D*>(child.get());
    canvas.setTransform(Affine::from(node->transform()));
    node->draw(canvas);
  }
  canvas.setTransform(Affine{});
  // Counting the mismatches instead of stopping at the first shows how far the two pictures are
  // apart.
  int differ = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) differ += pixelAt(*scene, x, y) != pixelAt(*byNode, x, y) ? 1 : 0;
  EXPECT_EQ(differ, 0);
}

}  // namespace
