// The drawer keeps pictures between frames (cards, light pictures, scenery drawn once per zoom
// step) and skips what lies off screen. None of it may ever show a stale frame: after every change
// a renderer that kept its caches draws exactly what a fresh renderer draws.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera2d.h"
#include "engine/canvas_layer.h"
#include "engine/canvas_modulate.h"
#include "engine/light2d.h"
#include "engine/light_occluder2d.h"
#include "engine/polygon2d.h"
#include "engine/renderer.h"
#include "engine/scene_tree.h"

using namespace engine;

namespace {

constexpr int W = 240, H = 160;

// Scenery drawn through the canvas's picture cache: a block with a disc on it.
class CachedBlock : public Node2D {
 public:
  CachedBlock() : Node2D("block") {}
  Vec2 size{60, 40};
  Color color{0.8f, 0.3f, 0.2f};
  void draw(Canvas& canvas) override {
    const ShapeCache::Key content{0x7e57, color.r8(), color.g8(), color.b8(), int64_t(size.x), int64_t(size.y), 0, 0};
    canvas.drawCached(content, {{0, 0}, size}, [&] {
      canvas.drawRect({{0, 0}, size}, color);
      canvas.drawCircle(size * 0.5, size.y * 0.3, Color{0.1f, 0.6f, 0.9f});
    });
  }
  std::optional<Rect> drawBounds() const override { return Rect{{0, 0}, size}; }
};

// A HUD card: a rounded rectangle in screen pixels.
class Card : public Node2D {
 public:
  Card() : Node2D("card") {}
  Rect rect{{10.3, 12.6}, {70, 30}};
  Color color{0.2f, 0.2f, 0.25f, 0.8f};
  void draw(Canvas& canvas) override { canvas.drawRoundedRect(rect, 8, color); }
};

std::vector<uint32_t> pixels(Renderer& r) {
  std::vector<uint32_t> out(size_t(W) * H);
  SDL_RenderReadPixels(r.sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), W * 4);
  return out;
}

struct Lit : ::testing::Test {
  SceneTree tree;
  std::unique_ptr<Renderer> kept = Renderer::headless(W, H);
  Camera2D* camera = nullptr;
  CachedBlock* block = nullptr;
  Light2D* light = nullptr;
  Card* card = nullptr;

  void SetUp() override {
    auto* ground = tree.root()->make<Polygon2D>("ground");
    ground->points = {{-400, -400}, {400, -400}, {400, 400}, {-400, 400}};
    ground->color = Color{0.7f, 0.7f, 0.7f};
    block = tree.root()->make<CachedBlock>();
    block->position = {-20, -30};
    block->rotation = 0.3;
    camera = tree.root()->make<Camera2D>("camera");
    camera->rotation = 0.2;
    camera->makeCurrent();
    tree.root()->make<CanvasModulate>("ambient", Color{0.2f, 0.2f, 0.3f});
    light = tree.root()->make<Light2D>("lamp");
    light->position = {-40, 10};
    light->textureScale = 1.2;
    light->energy = 1.4;
    light->shadowEnabled = true;
    auto* wall = tree.root()->make<LightOccluder2D>("wall");
    wall->polygon = {{-10, 0}, {-5, 0}, {-5, 40}, {-10, 40}};
    card = tree.root()->make<CanvasLayer>("hud", 1)->make<Card>();
  }

  // Draws with the renderer that kept its caches and with a fresh one; they must agree. Each
  // draws twice: a card becomes a picture in the second frame it is drawn in.
  ::testing::AssertionResult matchesAFreshRenderer() {
    kept->drawScene(tree);
    kept->drawScene(tree);
    const std::vector<uint32_t> warm = pixels(*kept);
    auto fresh = Renderer::headless(W, H);
    fresh->drawScene(tree);
    fresh->drawScene(tree);
    const std::vector<uint32_t> cold = pixels(*fresh);
    size_t differ = 0;
    for (size_t i = 0; i < warm.size(); ++i) differ += warm[i] != cold[i];
    if (differ == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " pixels differ from a fresh renderer's";
  }
};

TEST_F(Lit, CachedPicturesFollowEveryChange) {
  const std::vector<std::pair<std::string, std::function<void(Lit&)>>> changes = {
      {"nothing", [](Lit&) {}},
      {"a small zoom within one step", [](Lit& t) { t.camera->zoom = {1.02, 1.02}; }},
      {"a zoom step", [](Lit& t) { t.camera->zoom = {1.6, 1.6}; }},
      {"the view turns", [](Lit& t) { t.camera->rotation = 1.1; }},
      {"the block's colour", [](Lit& t) { t.block->color = Color{0.2f, 0.9f, 0.3f}; }},
      {"the block's size", [](Lit& t) { t.block->size = {80, 30}; }},
      {"the light's energy", [](Lit& t) { t.light->energy = 2.6; }},
      {"the light's colour", [](Lit& t) { t.light->color = Color{1.0f, 0.6f, 0.3f}; }},
      {"the light's size", [](Lit& t) { t.light->textureScale = 0.7; }},
      {"the card's colour", [](Lit& t) { t.card->color = Color{0.9f, 0.8f, 0.1f, 1.0f}; }},
      {"the card's size", [](Lit& t) { t.card->rect.size = {90, 44}; }},
      {"the screen's size", [](Lit& t) { ASSERT_TRUE(t.kept->resizeHeadless(W, H)); }},
  };
  for (const auto& [what, change] : changes) {
    change(*this);
    EXPECT_TRUE(matchesAFreshRenderer()) << "after " << what;
  }
}

TEST_F(Lit, ANodeLeavingTheViewIsSkippedAndComesBackWhereItIs) {
  ASSERT_TRUE(matchesAFreshRenderer());
  const size_t culledBefore = kept->stats().culled;
  const Vec2 home = block->position;
  block->position = {5000, 5000};
  light->position = {-5000, 300};
  ASSERT_TRUE(matchesAFreshRenderer());
  EXPECT_EQ(kept->stats().culled, culledBefore + 1) << "the block off screen is not drawn";
  EXPECT_EQ(kept->stats().lights, 0u) << "nor the light";
  block->position = home + Vec2{7, -4};
  light->position = {-30, 5};
  EXPECT_TRUE(matchesAFreshRenderer());
  EXPECT_EQ(kept->stats().culled, culledBefore);
  EXPECT_EQ(kept->stats().lights, 1u);
}

// Cards become pictures only once they hold still: a fading card would make a picture a frame,
// and a first frame full of new cards would stall making them all.
TEST(CardPictures, AreMadeInTheSecondFrameAFewAtATimeAndNeverForAFade) {
  SceneTree tree;
  auto r = Renderer::headless(W, H);
  auto* hud = tree.root()->make<CanvasLayer>("hud", 1);
  auto* fading = hud->make<Card>();
  std::vector<Card*> steady;
  for (int i = 0; i < 6; ++i) {
    steady.push_back(hud->make<Card>());
    steady.back()->rect = {{10.0 + 30 * i, 60}, {24.0 + i, 20}};
  }
  const ShapeCache& cache = r->canvas().shapeCache();
  std::vector<size_t> pictures;
  for (int f = 0; f < 5; ++f) {
    fading->color.a = 0.2f + 0.15f * float(f);
    r->drawScene(tree);
    pictures.push_back(cache.size());
  }
  const auto perFrame = size_t(ShapeCache::ADMITTED_PER_FRAME);
  EXPECT_EQ(pictures[0], 0u) << "the first frame fills its cards";
  EXPECT_EQ(pictures[1], std::min<size_t>(6, perFrame));
  EXPECT_EQ(pictures.back(), 6u) << "every steady card, and never the fading one";
}

TEST(DrawBounds, ANodeHalfOnScreenIsDrawnAndOneJustOffIsNot) {
  SceneTree tree;
  auto r = Renderer::headless(100, 100);
  auto* inside = tree.root()->make<Polygon2D>("inside");
  inside->points = {{-50, 10}, {2, 10}, {2, 20}, {-50, 20}};
  inside->color = Color{1, 0, 0};
  auto* outside = tree.root()->make<Polygon2D>("outside");
  outside->points = {{-50, 30}, {-4, 30}, {-4, 40}, {-50, 40}};
  outside->color = Color{0, 1, 0};
  r->drawScene(tree);
  EXPECT_EQ(r->stats().culled, 1u);
  EXPECT_GT(r->pixel(1, 15).r, 0.9f);
}

}  // namespace
