/*
 * Draws small scenes and reads single pixels back, so each expectation names a screen position and
 * the colour that must be there. Most drawing tests share a fixture: nodes go into its tree, a
 * draw call renders the tree to a headless 200 x 150 target, and a pixel read sees the result of
 * the last draw. The tint, triangulation, camera and texture-loading tests need no renderer and
 * check values or surfaces directly. The texture and text caches are single shared objects that
 * outlive a test, so tests that change their root or capacity put them back before they end.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/camera2d.h"
#include "engine/canvas_layer.h"
#include "engine/canvas_modulate.h"
#include "engine/font_library.h"
#include "engine/light2d.h"
#include "engine/light_occluder2d.h"
#include "engine/line2d.h"
#include "engine/polygon2d.h"
#include "engine/renderer.h"
#include "engine/scene_tree.h"
#include "engine/sprite.h"
#include "engine/text_cache.h"
#include "engine/texture_cache.h"
#include "engine/triangulate.h"

using namespace engine;

namespace {

const Color RED{1, 0, 0};
const Color GREEN{0, 1, 0};
const Color BLUE{0, 0, 1};
const Color WHITE{1, 1, 1};

// The fill value goes through SDL_MapRGBA, so it matches the surface's own channel order. The
// surface is handed on to the texture and is not freed here; pixelOf later reads it back through
// the texture.
TextureRef solidTexture(int w, int h, Color c) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r8(), c.g8(), c.b8(), c.a8()));
  return TextureCache::fromSurface(s);
}

// Reads the texture's surface in memory, not the screen. Pitch counts bytes, so the row offset is
// added to a byte pointer before the cast to 32-bit pixels. This needs a four-byte format, and x
// and y must lie inside the surface, since nothing checks them.
uint32_t pixelOf(const TextureRef& t, int x, int y) {
  auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(t->surface()->pixels) + y * t->surface()->pitch);
  return row[x];
}

bool near(Color a, Color b, float tol = 0.02f) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

::testing::AssertionResult colorIs(Color got, Color want, float tol = 0.02f) {
  if (near(got, want, tol)) return ::testing::AssertionSuccess();
  // An AssertionResult instead of a bool makes a failed EXPECT_TRUE print both colours.
  return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r
                                       << ", " << want.g << ", " << want.b << ")";
}

// A plain mean without luma weights: white gives 1, pure red a third.
double brightness(Color c) { return (c.r + c.g + c.b) / 3.0; }

// A headless 200 x 150 screen with a tree; the clear colour is black.
struct Scene : ::testing::Test {
  // Members are destroyed in reverse order, so the renderer goes before the tree. GoogleTest
  // builds a new fixture for each test, so no nodes carry over.
  SceneTree tree;
  std::unique_ptr<Renderer> renderer = Renderer::headless(200, 150);

  // The parent owns the sprite; the returned pointer is for later edits. A sprite is centred on
  // its position, so size 20 at x 50 covers 40..60.
  Sprite* sprite(Node* parent, Vec2 pos, int size, Color c) {
    auto* s = parent->make<Sprite>("s", solidTexture(size, size, c));
    s->position = pos;
    return s;
  }
  Color at(int x, int y) { return renderer->pixel(x, y); }
  void draw() { renderer->drawScene(tree); }
};

}  // namespace

// Hue counts in turns, so a third takes red to green and a half takes it to cyan. Saturation
// scales the distance from luma by 1 + sat: 0.46 + (0.6 - 0.46) * 2 = 0.74, and -1 leaves grey at
// the luma, 0.299 for red. Brightness is added to each channel.
TEST(Tint, ColourMathsOnPixels) {
  struct Case {
    Color in;
    Tint tint;
    Color want;
  } cases[] = {
      {RED, {}, RED},
      {RED, {1.0 / 3.0, 0, 0}, GREEN},
      {RED, {0.5, 0, 0}, {0, 1, 1}},
      {RED, {1.5, 0, 0}, {0, 1, 1}},  // whole turns wrap
      {RED, {0, -1, 0}, {0.299f, 0.299f, 0.299f}},
      {{0.6f, 0.4f, 0.4f}, {0, 1, 0}, {0.74f, 0.34f, 0.34f}},  // luma 0.46: twice as far from it
      {{0, 0, 0}, {0, 0, 0.5}, {0.5f, 0.5f, 0.5f}},
      {WHITE, {0, 0, -0.5}, {0.5f, 0.5f, 0.5f}},
      {WHITE, {0, 0, -1}, {0, 0, 0}},
      {{0.5f, 0.5f, 0.5f}, {0.3, 0, 0}, {0.5f, 0.5f, 0.5f}},  // grey has no hue
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(colorIs(applyTint(c.in, c.tint), c.want, 0.01f))
        << "hue " << c.tint.hue << " sat " << c.tint.sat << " bri " << c.tint.bri;
  }
  // Tinting must leave alpha exactly as it was.
  EXPECT_FLOAT_EQ(applyTint(Color{1, 0, 0, 0.25f}, {0.5, 0, 0}).a, 0.25f);
}

TEST(Tint, TintedCopiesAreCachedAndIdentityIsTheSameTexture) {
  TextureRef red = solidTexture(4, 4, RED);
  EXPECT_EQ(TextureCache::get().tinted(red, {}), red);
  TextureRef green = TextureCache::get().tinted(red, {1.0 / 3.0, 0, 0});
  ASSERT_NE(green, red);
  EXPECT_EQ(TextureCache::get().tinted(red, {1.0 / 3.0, 0, 0}), green);
  EXPECT_EQ(pixelOf(green, 2, 2), 0xff00ff00u);
  // The tint is made on a copy; the source pixels stay red.
  EXPECT_EQ(pixelOf(red, 2, 2), 0xffff0000u);
  EXPECT_NE(TextureCache::get().tinted(red, {0.5, 0, 0}), green);
}

TEST(TextureCache, LoadsOncePerPathAndLogsMissingFiles) {
  auto dir = std::filesystem::temp_directory_path() / "varnock_render_tex";
  std::filesystem::create_directories(dir);
  // Unequal sides, so swapped width and height would show up below.
  TextureRef src = solidTexture(3, 5, BLUE);
  ASSERT_EQ(IMG_SavePNG(src->surface(), (dir / "blue.png").c_str()), 0);
  TextureCache& cache = TextureCache::get();
  cache.clear();
  cache.setRoot(dir.string());
  TextureRef a = cache.load("blue.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->width(), 3);
  EXPECT_EQ(a->height(), 5);
  EXPECT_EQ(cache.load("blue.png"), a);
  EXPECT_EQ(cache.load("missing.png"), nullptr);
  // The cache outlives this test, so its entries and root are dropped before the directory they
  // came from is removed.
  cache.clear();
  cache.setRoot("");
  std::filesystem::remove_all(dir);
}

TEST(Triangulate, ConcaveAndConvexCoverTheirArea) {
  // Sums absolute triangle areas, so the winding of single triangles does not matter, while a gap
  // lowers the sum and an overlap raises it.
  auto area = [](const std::vector<Vec2>& p, const std::vector<int>& idx) {
    double sum = 0;
    for (size_t i = 0; i < idx.size(); i += 3)
      sum += std::fabs((p[idx[i + 1]] - p[idx[i]]).cross(p[idx[i + 2]] - p[idx[i]])) / 2;
    return sum;
  };
  // An L of 30 x 10 plus 10 x 20, which makes 300 + 200 = 500.
  std::vector<Vec2> ell{{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 30}, {0, 30}};
  // The same outline wound the other way must give the same area.
  std::vector<Vec2> reversed(ell.rbegin(), ell.rend());
  std::vector<Vec2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_FALSE(isConvex(ell));
  EXPECT_TRUE(isConvex(square));
  EXPECT_DOUBLE_EQ(area(ell, triangulatePolygon(ell)), 500.0);
  EXPECT_DOUBLE_EQ(area(reversed, triangulatePolygon(reversed)), 500.0);
  EXPECT_DOUBLE_EQ(area(square, triangulatePolygon(square)), 100.0);
  // Two points enclose nothing, so the result is empty.
  EXPECT_TRUE(triangulatePolygon(std::vector<Vec2>{{0, 0}, {1, 1}}).empty());
}

TEST(Camera, ZoomShowsMoreAndScreenWorldRoundTrip) {
  SceneTree tree;
  auto* holder = tree.root()->make<Node2D>("truck");
  holder->position = {100, 50};
  auto* cam = holder->make<Camera2D>("cam");
  // Set by hand because no renderer is involved. The screen centre is (100, 50), which is also the
  // camera's world position here.
  cam->screenSize = {200, 100};
  cam->zoom = {2, 2};
  cam->makeCurrent();
  EXPECT_EQ(Camera2D::currentOf(&tree), cam);
  // Zoom 2: 20 world pixels right of the centre is 10 screen pixels right of it.
  Vec2 s = cam->worldToScreen({120, 50});
  EXPECT_NEAR(s.x, 110, 1e-9);
  EXPECT_NEAR(s.y, 50, 1e-9);
  // Turned a quarter clockwise from its holder: what lies ahead of the holder shows up the screen.
  cam->rotation = PI / 2;
  // The point is 20 world pixels ahead, at (120, 50). Zoom 2 halves that to 10, and the turn puts
  // it above the centre: 50 - 10 = 40.
  Vec2 ahead = cam->worldToScreen(holder->toGlobal({20, 0}));
  EXPECT_NEAR(ahead.x, 100, 1e-9);
  EXPECT_NEAR(ahead.y, 40, 1e-9);
  // Runs with both the turn and the zoom in force, so the inverse has to undo the two together.
  Vec2 back = cam->screenToWorld(cam->worldToScreen({33, -7}));
  EXPECT_NEAR(back.x, 33, 1e-9);
  EXPECT_NEAR(back.y, -7, 1e-9);
  auto* other = tree.root()->make<Camera2D>("other");
  other->makeCurrent();
  EXPECT_FALSE(cam->isCurrent());
  other->queueFree();
  // The queued free takes effect at the end of a frame, and zero seconds are enough. The earlier
  // camera does not become current again by itself.
  tree.frame(0);
  EXPECT_EQ(Camera2D::currentOf(&tree), nullptr);
}

TEST_F(Scene, SpritePolygonAndLineLandWhereTheyShould) {
  ASSERT_TRUE(renderer);
  EXPECT_EQ(renderer->driverName(), "software");
  sprite(tree.root(), {30, 30}, 20, RED);  // centred: covers 20..40
  auto* poly = tree.root()->make<Polygon2D>("ell");
  poly->position = {100, 10};
  // Relative to the node at (100, 10), so the probe at (125, 30) is local (25, 20), inside the
  // notch.
  poly->points = {{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 30}, {0, 30}};
  poly->color = GREEN;
  auto* line = tree.root()->make<Line2D>("line");
  line->points = {{10, 100}, {100, 100}, {100, 140}};
  // Half the width lies on each side: the horizontal stretch covers y 97..103, so 102 is lit and
  // 105 is not.
  line->width = 6;
  line->color = BLUE;
  draw();
  EXPECT_TRUE(colorIs(at(30, 30), RED));
  EXPECT_TRUE(colorIs(at(21, 39), RED));
  EXPECT_TRUE(colorIs(at(42, 30), {0, 0, 0}));
  EXPECT_TRUE(colorIs(at(105, 35), GREEN));  // the ell's stem
  EXPECT_TRUE(colorIs(at(125, 15), GREEN));  // its arm
  EXPECT_TRUE(colorIs(at(125, 30), {0, 0, 0}));  // the notch stays empty
  EXPECT_TRUE(colorIs(at(50, 100), BLUE));
  EXPECT_TRUE(colorIs(at(50, 102), BLUE));
  EXPECT_TRUE(colorIs(at(50, 105), {0, 0, 0}));
  EXPECT_TRUE(colorIs(at(100, 100), BLUE));  // the joint is filled
  EXPECT_TRUE(colorIs(at(102, 130), BLUE));
}

TEST_F(Scene, ZOrderThenTreeOrderHiddenAndModulate) {
  auto* top = sprite(tree.root(), {50, 50}, 20, RED);
  // Added before the green sprite on the same spot, so tree order alone would hide it.
  top->zIndex = 1;
  sprite(tree.root(), {50, 50}, 20, GREEN);
  auto* a = sprite(tree.root(), {120, 50}, 20, GREEN);
  sprite(tree.root(), {120, 50}, 20, BLUE);  // same z, later: on top
  auto* hidden = sprite(tree.root(), {160, 100}, 20, RED);
  hidden->visible = false;
  auto* parent = tree.root()->make<Node2D>("dim");
  parent->modulate = Color{0.5f, 0.5f, 0.5f};
  sprite(parent, {50, 120}, 20, WHITE);
  draw();
  EXPECT_TRUE(colorIs(at(50, 50), RED));
  EXPECT_TRUE(colorIs(at(120, 50), BLUE));
  EXPECT_TRUE(colorIs(at(160, 100), {0, 0, 0}));
  EXPECT_TRUE(colorIs(at(50, 120), {0.5f, 0.5f, 0.5f}));
  // The order is worked out anew on the next draw, so the earlier sibling now wins.
  a->zIndex = 5;
  draw();
  EXPECT_TRUE(colorIs(at(120, 50), GREEN));
}

TEST_F(Scene, CameraZoomAndLayerOnTop) {
  auto* cam = tree.root()->make<Camera2D>("cam");
  cam->position = {0, 0};
  cam->zoom = {2, 2};
  cam->makeCurrent();
  sprite(tree.root(), {40, 0}, 20, RED);  // world 30..50 -> screen 115..125
  draw();
  EXPECT_TRUE(colorIs(at(120, 75), RED));
  EXPECT_TRUE(colorIs(at(124, 75), RED));
  EXPECT_TRUE(colorIs(at(127, 75), {0, 0, 0}));
  EXPECT_TRUE(colorIs(at(112, 75), {0, 0, 0}));

  auto* layer = tree.root()->make<CanvasLayer>("hud", 1);
  auto* panel = layer->make<Sprite>("panel", solidTexture(10, 10, BLUE));
  // Without centring, the position is the top left corner: the panel covers x 118..128, so x 116
  // still shows the red sprite.
  panel->centered = false;
  panel->position = {118, 70};  // screen pixels, not moved by the camera
  draw();
  EXPECT_TRUE(colorIs(at(120, 75), BLUE));
  EXPECT_TRUE(colorIs(at(116, 75), RED));
  EXPECT_EQ(renderer->stats().layerItems, 1u);
}

TEST_F(Scene, TintedSpriteDrawsTheTintedCopy) {
  auto* s = sprite(tree.root(), {50, 50}, 10, RED);
  s->tint = {1.0 / 3.0, 0, 0};
  draw();
  EXPECT_TRUE(colorIs(at(50, 50), GREEN));
}

TEST_F(Scene, LightMapDarkensAndALightRevealsASpotUnlessShadowed) {
  auto* ground = tree.root()->make<Polygon2D>("ground");
  ground->points = {{0, 0}, {200, 0}, {200, 150}, {0, 150}};
  ground->color = WHITE;
  draw();
  EXPECT_FALSE(renderer->stats().lightPass);  // nothing to do without a filter
  EXPECT_TRUE(colorIs(at(10, 10), WHITE));

  tree.root()->make<CanvasModulate>("ambient", Color{0.1f, 0.1f, 0.1f});
  auto* light = tree.root()->make<Light2D>("lamp");
  light->position = {50, 75};
  // A reach of 48 px around x 50: the probe at 80 is 30 px away and lit, the one at 180 is 130 px
  // away and keeps the ambient colour.
  light->textureScale = 0.75;  // 96 px across
  draw();
  EXPECT_TRUE(renderer->stats().lightPass);
  EXPECT_TRUE(colorIs(at(180, 75), {0.1f, 0.1f, 0.1f}));
  EXPECT_GT(brightness(at(50, 75)), 0.9);
  EXPECT_GT(brightness(at(80, 75)), 0.15);

  auto* wall = tree.root()->make<LightOccluder2D>("wall");
  // Stands between the lamp at x 50 and the probe at x 80; the probe at x 35 is on the lamp's open
  // side.
  wall->polygon = {{65, 50}, {70, 50}, {70, 100}, {65, 100}};
  light->shadowEnabled = true;
  draw();
  EXPECT_TRUE(colorIs(at(80, 75), {0.1f, 0.1f, 0.1f}));  // behind the wall
  EXPECT_GT(brightness(at(35, 75)), 0.15);  // in front of it
  wall->lightMask = 4;  // the light's shadows ignore this wall
  draw();
  EXPECT_GT(brightness(at(80, 75)), 0.15);

  light->enabled = false;
  draw();
  EXPECT_TRUE(colorIs(at(50, 75), {0.1f, 0.1f, 0.1f}));
}

TEST_F(Scene, TextRendersMeasuresAndHitsTheCache) {
  TextCache::get().clear();
  Vec2 small = Canvas::measureText("Coins: 3", 20);
  Vec2 big = Canvas::measureText("Coins: 3", 40);
  ASSERT_GT(small.x, 0);
  // The bound is 1.7 and not 2 because glyph metrics need not scale exactly with font size.
  EXPECT_GT(big.x, small.x * 1.7);
  EXPECT_GT(big.y, small.y * 1.7);

  // Drawn straight onto the canvas, without a tree. The single miss expected below also shows that
  // the two measurements did not count as misses.
  renderer->canvas().drawText("Coins: 3", {10, 10}, 20, WHITE);
  int lit = 0;
  for (int y = 10; y < 10 + int(small.y); ++y)
    for (int x = 10; x < 10 + int(small.x); ++x) lit += brightness(at(x, y)) > 0.5;
  EXPECT_GT(lit, 20);
  EXPECT_TRUE(colorIs(at(10 + int(small.x) + 5, 15), {0, 0, 0}));
  EXPECT_EQ(TextCache::get().misses(), 1u);
  // Same text and size in another colour is a hit, so colour does not separate cache entries.
  renderer->canvas().drawText("Coins: 3", {10, 60}, 20, RED);
  EXPECT_EQ(TextCache::get().hits(), 1u);
  EXPECT_EQ(TextCache::get().misses(), 1u);

  // With "Coins: 3" already cached, two more strings would make three entries; the size must stay
  // at 2.
  TextCache::get().setCapacity(2);
  renderer->canvas().drawText("a", {0, 0}, 20);
  renderer->canvas().drawText("b", {0, 0}, 20);
  EXPECT_EQ(TextCache::get().size(), 2u);
  TextCache::get().setCapacity(TextCache::DEFAULT_CAPACITY);
}

TEST_F(Scene, ScreenshotSavesAPngHeadless) {
  sprite(tree.root(), {100, 75}, 40, RED);
  draw();
  auto path = std::filesystem::temp_directory_path() / "varnock_render_shot.png";
  ASSERT_TRUE(renderer->screenshot(path.string()));
  SDL_Surface* back = IMG_Load(path.c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->w, 200);
  EXPECT_EQ(back->h, 150);
  SDL_FreeSurface(back);
  std::filesystem::remove(path);
  // A path that cannot be written is reported as false.
  EXPECT_FALSE(renderer->screenshot("/nonexistent-dir/shot.png"));
}

TEST(Renderer, TexturesSurviveTheirRenderer) {
  // Held outside the block, so the texture lives on after the first renderer is destroyed. SDL
  // destroys a renderer's textures along with it, so the second one cannot reuse the first upload.
  TextureRef t = solidTexture(8, 8, RED);
  {
    SceneTree tree;
    auto r = Renderer::headless(20, 20);
    auto* s = tree.root()->make<Sprite>("s", t);
    s->position = {10, 10};
    r->drawScene(tree);
    EXPECT_TRUE(colorIs(r->pixel(10, 10), RED));
  }
  // A new renderer uploads the same texture again.
  SceneTree tree;
  auto r = Renderer::headless(20, 20);
  auto* s = tree.root()->make<Sprite>("s", t);
  s->position = {10, 10};
  r->drawScene(tree);
  EXPECT_TRUE(colorIs(r->pixel(10, 10), RED));
  // A zero-width target yields no renderer.
  EXPECT_FALSE(Renderer::headless(0, 10));
}

TEST(Renderer, AWindowRunsTheSameDrawCode) {
  auto r = Renderer::openWindow("varnock test", 64, 48);
  if (!r) GTEST_SKIP() << "no video driver can open a window here";
  EXPECT_FALSE(r->isHeadless());
  EXPECT_FALSE(r->driverName().empty());
  SceneTree tree;
  auto* s = tree.root()->make<Sprite>("s", solidTexture(8, 8, GREEN));
  s->position = {32, 24};
  r->drawScene(tree);
  // Read before present, because SDL leaves the back buffer's contents undefined afterwards.
  EXPECT_TRUE(colorIs(r->pixel(32, 24), GREEN));
  r->present();
}

TEST_F(Scene, FlipsAndMirroredParentsAgree) {
  // Left half red, right half green.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Rect left{0, 0, 10, 10}, right{10, 0, 10, 10};
  SDL_FillRect(s, &left, 0xffff0000u);
  SDL_FillRect(s, &right, 0xff00ff00u);
  TextureRef tex = TextureCache::fromSurface(s);
  auto* plain = tree.root()->make<Sprite>("plain", tex);
  plain->position = {30, 30};
  auto* flipped = tree.root()->make<Sprite>("flipped", tex);
  flipped->position = {30, 60};
  flipped->flipH = true;
  auto* mirror = tree.root()->make<Node2D>("mirror");
  // The child sits at the mirror's origin, so the negative scale flips it about x 30 and must look
  // the same as flipH.
  mirror->scale = {-1, 1};
  mirror->position = {30, 90};
  mirror->make<Sprite>("child", tex);
  auto* turned = tree.root()->make<Sprite>("turned", tex);
  turned->position = {100, 30};
  // With y pointing down, a quarter turn takes the local point (-5, 0) to (0, -5), so red is
  // expected at (100, 25).
  turned->rotation = PI / 2;  // the left half ends up on top
  draw();
  EXPECT_TRUE(colorIs(at(25, 30), RED));
  EXPECT_TRUE(colorIs(at(35, 30), GREEN));
  EXPECT_TRUE(colorIs(at(25, 60), GREEN));
  EXPECT_TRUE(colorIs(at(35, 60), RED));
  EXPECT_TRUE(colorIs(at(25, 90), GREEN));
  EXPECT_TRUE(colorIs(at(35, 90), RED));
  EXPECT_TRUE(colorIs(at(100, 25), RED));
  EXPECT_TRUE(colorIs(at(100, 35), GREEN));
}
