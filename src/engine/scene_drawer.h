// Draws a scene tree onto a canvas: the world sorted by z-index and tree order with the
// current camera, the light map over it, then the screen-space layers in layer order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/affine.h"
#include "engine/canvas.h"

struct SDL_Texture;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class CanvasLayer;
class Node;
class Node2D;
class SceneTree;

// What the last frame drew.
struct SceneStats {
  size_t worldItems = 0;
  size_t layerItems = 0;
  size_t lights = 0;
  // Items skipped because their draw bounds lay off screen.
  size_t culled = 0;
  // Items skipped because a later opaque outline paints the whole screen, or because they are
  // wholly transparent.
  size_t hidden = 0;
  // Whether the light map was built (only when a CanvasModulate is visible).
  bool lightPass = false;
};

class SceneDrawer {
 public:
  SceneDrawer() = default;
  ~SceneDrawer();
  SceneDrawer(const SceneDrawer&) = delete;
  SceneDrawer& operator=(const SceneDrawer&) = delete;

  // Draws everything visible; `screenSize` is the output size in pixels. With `clear`, the
  // output is filled with that colour first, unless opaque scenery is sure to paint all of it.
  void draw(SceneTree& tree, Canvas& canvas, Vec2 screenSize, std::optional<Color> clear = std::nullopt);
  const SceneStats& stats() const { return stats_; }
  // Frees the light-map targets (before their renderer goes).
  void releaseTargets();

 private:
  struct Item {
    Node2D* node;
    Affine transform;
    Color modulate;
    int z;
  };
  void collect(Node* node, const Affine& parent, Color modulate, int z, std::vector<Item>& items,
               std::vector<CanvasLayer*>* layers);
  // Sorts the items, marks those off screen and finds the largest opaque covers among the rest.
  void prepareItems(std::vector<Item>& items, Canvas& canvas, const Affine& view);
  // Draws prepared items, each without the pixels that a later cover paints.
  void drawPrepared(std::vector<Item>& items, Canvas& canvas, const Affine& view);
  void drawItems(std::vector<Item>& items, Canvas& canvas, const Affine& view) {
    prepareItems(items, canvas, view);
    drawPrepared(items, canvas, view);
  }

  // True when the node's draw bounds, through `t`, lie wholly outside the screen.
  bool offScreen(const Node2D& node, const Affine& t) const;
  void lightPass(SceneTree& tree, Canvas& canvas, const Affine& view, Vec2 screenSize);
  bool ensureTargets(Canvas& canvas, int w, int h);
  // Multiplies the software renderer's output by the light map in one pass; false when it cannot.
  bool modulateInPlace(SDL_Renderer* r, SDL_Surface* out);

  SDL_Texture* lightMap_ = nullptr;
  SDL_Texture* scratch_ = nullptr;
  int targetW_ = 0, targetH_ = 0;
  std::weak_ptr<RenderContext> targetsFor_;
  std::vector<Item> items_;
  std::vector<CanvasLayer*> layers_;
  // Opaque outlines on screen: the item, and the rows it surely paints (raster::coveredRows);
  // once prepared, each of the first coverCount_ holds the rows of itself and of every later
  // cover. Kept between frames, so drawing allocates nothing once warm.
  struct Cover {
    size_t item = 0;
    size_t pixels = 0;
    std::vector<int> from, to;
  };
  std::vector<Cover> covers_;
  size_t coverCount_ = 0;
  // Items before this one are hidden by an opaque outline over the whole screen.
  size_t hiddenBefore_ = 0;
  std::vector<bool> culled_;
  std::vector<Vec2> outline_;
  std::vector<raster::Point> corners_;
  std::vector<uint32_t> mapPixels_;
  std::vector<uint16_t> rowBuffer_;
  std::vector<uint8_t> wideBuffer_;
  SceneStats stats_;
  Vec2 screen_{};
};

}  // namespace engine
