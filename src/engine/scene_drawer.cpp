#include "engine/scene_drawer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <span>


#include "engine/camera2d.h"
#include "engine/canvas_layer.h"
#include "engine/canvas_modulate.h"
#include "engine/light2d.h"
#include "engine/light_occluder2d.h"
#include "engine/light_multiply.h"
#include "engine/log.h"
#include "engine/scene_tree.h"
#include "engine/soft_raster.h"

namespace engine {
namespace {
// Shadows reach this many screen sizes beyond an occluder, enough to leave the screen.
constexpr double SHADOW_REACH = 4.0;
// Nodes are culled only when their box lies this far off screen, px (rounding of edges).
constexpr double CULL_MARGIN = 2.0;
// The light map has one pixel for this many screen pixels each way.
constexpr int LIGHT_MAP_DIVISOR = LIGHT_MAP_SCALE;
// Light pictures made once per size: keyed in 1/8 px and 1/4096 rad, at most this large.
constexpr double LIGHT_KEY_STEPS = 8.0;
constexpr double LIGHT_ANGLE_KEY_STEPS = 4096.0;
constexpr int LIGHT_PICTURE_MAX_SIDE = 2048;
constexpr int64_t LIGHT_PICTURE_KEY = 2;
// Opaque outlines that let earlier draws skip their pixels: the largest few on screen, each
// taken as the pixels at least this far (px) inside it, so that however its corners are cut and
// its edges rounded it paints them all; corners farther out than this are not used.
constexpr size_t MAX_COVERS = 4;
constexpr double COVER_MARGIN = 2.0;
constexpr double COVER_COORD_LIMIT = double(1 << 19);

// Whether a convex outline paints every pixel of the w x h screen: the screen's corners lie in it
// (on its edge will do, as the pixel centres lie half a pixel further in), both as given (opengl)
// and with its corners on whole pixels (the software fills).
bool holdsScreen(std::span<const Vec2> outline, const Affine& t, int w, int h) {
  const size_t n = outline.size();
  if (n < 3) return false;
  const Vec2 screen[4] = {{0, 0}, {double(w), 0}, {double(w), double(h)}, {0, double(h)}};
  for (bool whole : {false, true}) {
    auto at = [&](size_t i) {
      const Vec2 p = t.apply(outline[i % n]);
      return whole ? Vec2{std::round(p.x), std::round(p.y)} : p;
    };
    // Twice the signed area: which side of each edge is inside.
    double turn = 0;
    for (size_t i = 0; i < n; ++i) turn += at(i).x * at(i + 1).y - at(i + 1).x * at(i).y;
    if (turn == 0) return false;
    for (size_t i = 0; i < n; ++i) {
      const Vec2 a = at(i), b = at(i + 1);
      for (Vec2 c : screen)
        if (((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * turn < 0) return false;
    }
  }
  return true;
}

bool ancestorsVisible(const Node* n) {
  for (; n; n = n->parent()) {
    if (auto* n2 = dynamic_cast<const Node2D*>(n); n2 && !n2->visible) return false;
    if (auto* layer = dynamic_cast<const CanvasLayer*>(n); layer) return false;  // lights act on the world only
  }
  return true;
}

Affine globalAffine(const Node2D* node) {
  Affine a = Affine::from(node->transform());
  for (Node2D* p = node->parent2D(); p; p = p->parent2D()) a = Affine::from(p->transform()) * a;
  return a;
}
}  // namespace

SceneDrawer::~SceneDrawer() { releaseTargets(); }

void SceneDrawer::releaseTargets() {
  if (!targetsFor_.expired()) {
    if (lightMap_) SDL_DestroyTexture(lightMap_);
    if (scratch_) SDL_DestroyTexture(scratch_);
  }
  lightMap_ = scratch_ = nullptr;
  targetW_ = targetH_ = 0;
  targetsFor_.reset();
}

void SceneDrawer::collect(Node* node, const Affine& parent, Color modulate, int z, std::vector<Item>& items,
                          std::vector<CanvasLayer*>* layers) {
  for (const auto& childPtr : node->children()) {
    Node* child = childPtr.get();
    if (child->isQueuedForDeletion()) continue;
    if (auto* n2 = dynamic_cast<Node2D*>(child)) {
      if (!n2->visible) continue;
      Affine a = parent * Affine::from(n2->transform());
      Color m = modulate * n2->modulate;
      int cz = n2->zAsRelative ? z + n2->zIndex : n2->zIndex;
      items.push_back({n2, a, m, cz});
      collect(child, a, m, cz, items, layers);
    } else if (auto* layer = dynamic_cast<CanvasLayer*>(child)) {
      if (layers) layers->push_back(layer);
      // A layer inside a layer is its own layer; its content is collected when it draws.
    } else {
      collect(child, parent, modulate, z, items, layers);
    }
  }
}

bool SceneDrawer::offScreen(const Node2D& node, const Affine& t) const {
  const std::optional<Rect> b = node.drawBounds();
  if (!b) return false;
  const Vec2 p0 = b->position, p1 = b->end();
  const Vec2 corners[4] = {t.apply(p0), t.apply({p1.x, p0.y}), t.apply(p1), t.apply({p0.x, p1.y})};
  double x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
  for (Vec2 c : corners) x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
  return x1 < -CULL_MARGIN || y1 < -CULL_MARGIN || x0 > screen_.x + CULL_MARGIN || y0 > screen_.y + CULL_MARGIN;
}

void SceneDrawer::prepareItems(std::vector<Item>& items, Canvas& canvas, const Affine& view) {
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.z < b.z; });
  culled_.assign(items.size(), false);
  coverCount_ = 0;
  hiddenBefore_ = 0;
  // Only the output the canvas writes itself skips covered pixels.
  const bool covering = canvas.drawsOnOutput();
  const int w = int(screen_.x), h = int(screen_.y);
  std::vector<raster::Point>& corners = corners_;
  // One spare entry past the kept covers: a candidate is worked out there, then takes its slot.
  if (covers_.size() < MAX_COVERS + 1) covers_.resize(MAX_COVERS + 1);
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    const Affine t = view * it.transform;
    // What lies wholly off screen costs nothing but this test.
    if (offScreen(*it.node, t)) {
      culled_[i] = true;
      continue;
    }
    if (w <= 0 || h <= 0) continue;
    canvas.setTransform(t);
    canvas.modulate = it.modulate;
    if (!it.node->opaqueCover(canvas, outline_)) continue;
    // An outline over the whole screen hides everything before it, on any output (the menus'
    // ground over the HUD).
    if (holdsScreen(outline_, t, w, h)) hiddenBefore_ = i;
    if (!covering) continue;
    corners.clear();
    for (Vec2 p : outline_) {
      const Vec2 q = t.apply(p);
      // Beyond this the raster hands corners to SDL, which may not draw them all.
      if (!(std::fabs(q.x) < COVER_COORD_LIMIT && std::fabs(q.y) < COVER_COORD_LIMIT)) break;
      corners.push_back({q.x, q.y});
    }
    if (corners.size() != outline_.size()) continue;
    // The largest few covers are kept: a slot is free, or the smallest gives way to a larger
    // one (an outline whose box on screen holds fewer pixels cannot be one).
    size_t slot = coverCount_;
    if (coverCount_ == MAX_COVERS) {
      slot = 0;
      for (size_t k = 1; k < coverCount_; ++k)
        if (covers_[k].pixels < covers_[slot].pixels) slot = k;
      double x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
      for (const raster::Point& p : corners)
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
      const double boxPixels = std::max(0.0, std::min(x1, double(w)) - std::max(x0, 0.0) + 1) *
                               std::max(0.0, std::min(y1, double(h)) - std::max(y0, 0.0) + 1);
      if (boxPixels <= double(covers_[slot].pixels)) continue;
    }
    Cover& c = covers_[slot < coverCount_ ? MAX_COVERS : slot];
    c.from.resize(size_t(h));
    c.to.resize(size_t(h));
    if (!raster::coveredRows(corners.data(), corners.size(), w, h, COVER_MARGIN, c.from.data(), c.to.data())) continue;
    c.item = i;
    c.pixels = 0;
    for (int y = 0; y < h; ++y) c.pixels += size_t(std::max(0, c.to[size_t(y)] - c.from[size_t(y)]));
    if (c.pixels == 0) continue;
    if (slot < coverCount_) {
      if (c.pixels <= covers_[slot].pixels) continue;
      std::swap(covers_[slot], c);
    } else {
      ++coverCount_;
    }
  }
  std::sort(covers_.begin(), covers_.begin() + std::ptrdiff_t(coverCount_),
            [](const Cover& a, const Cover& b) { return a.item < b.item; });
  // From the last cover back, each takes in the rows of those after it: one run a row, the
  // two joined when they touch, else the longer (a run must hold covered pixels only).
  for (size_t k = coverCount_; k-- > 1;) {
    Cover& c = covers_[k - 1];
    const Cover& next = covers_[k];
    for (int y = 0; y < h; ++y) {
      int& a0 = c.from[size_t(y)];
      int& a1 = c.to[size_t(y)];
      const int b0 = next.from[size_t(y)], b1 = next.to[size_t(y)];
      if (b1 <= b0) continue;
      if (a1 <= a0 || (a0 <= b1 && b0 <= a1)) {
        a0 = a1 <= a0 ? b0 : std::min(a0, b0);
        a1 = std::max(a1, b1);
      } else if (b1 - b0 > a1 - a0) {
        a0 = b0;
        a1 = b1;
      }
    }
  }
}

void SceneDrawer::drawPrepared(std::vector<Item>& items, Canvas& canvas, const Affine& view) {
  size_t next = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    if (culled_[i]) {
      ++stats_.culled;
      continue;
    }
    // Nothing of these reaches the screen; a transparent node is not even asked (a window
    // waiting to fade in would make its text and pictures for nothing).
    if (i < hiddenBefore_ || it.modulate.a <= 0.0f) {
      ++stats_.hidden;
      continue;
    }
    // The covers of later items only: a node's own fill is drawn.
    while (next < coverCount_ && covers_[next].item <= i) ++next;
    if (next < coverCount_)
      canvas.setCovered(covers_[next].from.data(), covers_[next].to.data(), int(covers_[next].from.size()));
    else
      canvas.clearCovered();
    canvas.setTransform(view * it.transform);
    canvas.modulate = it.modulate;
    it.node->draw(canvas);
  }
  canvas.clearCovered();
  canvas.modulate = Color{};
}

void SceneDrawer::draw(SceneTree& tree, Canvas& canvas, Vec2 screenSize, std::optional<Color> clear) {
  stats_ = {};
  screen_ = screenSize;
  // The output is the screen: a window resized without a Resize event still lays out right.
  if (tree.screenSize() != screenSize) tree.setScreenSize(screenSize);
  Affine view{};
  if (Camera2D* cam = Camera2D::currentOf(&tree)) {
    cam->screenSize = screenSize;
    view = cam->viewTransform();
  }
  items_.clear();
  layers_.clear();
  collect(tree.root(), Affine{}, Color{}, 0, items_, &layers_);
  stats_.worldItems = items_.size();
  prepareItems(items_, canvas, view);
  // What the covers paint needs no clearing.
  if (clear && !(coverCount_ > 0 && canvas.fillOutside(*clear, covers_[0].from.data(), covers_[0].to.data(),
                                                       int(covers_[0].from.size())))) {
    SDL_Renderer* r = canvas.sdl();
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, clear->r8(), clear->g8(), clear->b8(), clear->a8());
    SDL_RenderClear(r);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  }
  drawPrepared(items_, canvas, view);

  lightPass(tree, canvas, view, screenSize);

  // Layers gathered inside layers join the list as they are reached.
  for (size_t i = 0; i < layers_.size(); ++i) {
    std::vector<CanvasLayer*> nested;
    std::vector<Item> dummy;
    collect(layers_[i], Affine{}, Color{}, 0, dummy, &nested);
    for (CanvasLayer* n : nested) layers_.push_back(n);
  }
  std::stable_sort(layers_.begin(), layers_.end(),
                   [](const CanvasLayer* a, const CanvasLayer* b) { return a->layer < b->layer; });
  for (CanvasLayer* layer : layers_) {
    if (!layer->visible) continue;
    items_.clear();
    collect(layer, Affine{}, Color{}, 0, items_, nullptr);
    stats_.layerItems += items_.size();
    drawItems(items_, canvas, layer->layerTransform());
  }
  canvas.setTransform(Affine{});
}

bool SceneDrawer::ensureTargets(Canvas& canvas, int w, int h) {
  auto ctx = canvas.context();
  if (lightMap_ && targetsFor_.lock() == ctx && targetW_ == w && targetH_ == h) return true;
  releaseTargets();
  SDL_Renderer* r = canvas.sdl();
  lightMap_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  scratch_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  targetsFor_ = ctx;
  if (!lightMap_ || !scratch_) {
    log::warning(std::string("renderer: cannot make the light map: ") + SDL_GetError());
    releaseTargets();
    return false;
  }
  // A light map smaller than the screen is stretched smoothly, not in blocks.
  SDL_SetTextureScaleMode(lightMap_, SDL_ScaleModeLinear);
  targetW_ = w;
  targetH_ = h;
  return true;
}

namespace {
// Bounding box of points, in whole pixels clipped to [0, w) x [0, h); empty when outside.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool overlaps(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  SDL_Rect rect() const { return {x0, y0, x1 - x0, y1 - y0}; }
};

// A light's picture as it lands on the light map: made once for its size (and turn, unless the
// picture looks the same at any turn), then copied without scaling or turning.
struct LightPicture {
  SDL_Texture* texture = nullptr;
  SDL_Rect at{};
};

// `passes` copies of the picture in `color` land on the light map as one copy of this picture:
// adding a clamped value n times is adding n times it, clamped.
LightPicture lightPicture(Canvas& canvas, const TextureRef& tex, const Affine& m, const Rect& dest, bool roundPicture,
                          Color color, int passes) {
  SDL_Renderer* r = canvas.sdl();
  SDL_Texture* src = tex->sdlFor(canvas.context());
  if (!src) return {};
  const double kx = std::hypot(m.a, m.b), ky = std::hypot(m.c, m.d);
  const bool mirrored = m.determinant() < 0 && !roundPicture;
  const double angle = roundPicture ? 0.0 : std::atan2(m.b, m.a);
  const double w = std::fabs(dest.size.x) * kx, h = std::fabs(dest.size.y) * ky;
  const double cs = std::fabs(std::cos(angle)), sn = std::fabs(std::sin(angle));
  const int bw = int(std::ceil(w * cs + h * sn)), bh = int(std::ceil(w * sn + h * cs));
  if (bw <= 0 || bh <= 0 || bw > LIGHT_PICTURE_MAX_SIDE || bh > LIGHT_PICTURE_MAX_SIDE) return {};
  const Vec2 center = m.apply(dest.center());
  LightPicture out;
  out.at = {int(std::lround(center.x - bw / 2.0)), int(std::lround(center.y - bh / 2.0)), bw, bh};
  const int64_t packed = (int64_t(color.r8()) << 24) | (int64_t(color.g8()) << 16) | (int64_t(color.b8()) << 8) |
                         color.a8();
  const ShapeCache::Key key{LIGHT_PICTURE_KEY,
                            int64_t(tex->id()),
                            std::llround(w * LIGHT_KEY_STEPS),
                            std::llround(h * LIGHT_KEY_STEPS),
                            std::llround(angle * LIGHT_ANGLE_KEY_STEPS) * 2 + (mirrored ? 1 : 0),
                            packed,
                            passes,
                            0};
  ShapeCache& cache = canvas.shapeCache();
  out.texture = cache.find(key, canvas.context());
  if (out.texture) return out;
  SDL_Texture* shape = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, bw, bh);
  SDL_Texture* made = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, bw, bh);
  if (!shape || !made) {
    if (shape) SDL_DestroyTexture(shape);
    if (made) SDL_DestroyTexture(made);
    return {};
  }
  SDL_Texture* before = SDL_GetRenderTarget(r);
  SDL_Rect clip{};
  const bool clipped = SDL_RenderIsClipEnabled(r);
  if (clipped) SDL_RenderGetClipRect(r, &clip);
  // The picture at its size and turn, as the light's own copy would have drawn it.
  SDL_SetRenderTarget(r, shape);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  SDL_RenderClear(r);
  SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(src, 255, 255, 255);
  SDL_SetTextureAlphaMod(src, 255);
  const SDL_FRect d{float((bw - w) / 2), float((bh - h) / 2), float(w), float(h)};
  if (angle == 0 && !mirrored)
    SDL_RenderCopyF(r, src, nullptr, &d);
  else
    SDL_RenderCopyExF(r, src, nullptr, &d, angle * 180.0 / PI, nullptr, mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
  SDL_SetTextureBlendMode(src, SDL_BLENDMODE_BLEND);
  // Then what its passes add, on black with full alpha, so one plain add lays it on the map.
  SDL_SetRenderTarget(r, made);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_SetTextureBlendMode(shape, SDL_BLENDMODE_ADD);
  SDL_SetTextureColorMod(shape, color.r8(), color.g8(), color.b8());
  SDL_SetTextureAlphaMod(shape, color.a8());
  for (int i = 0; i < passes; ++i) SDL_RenderCopy(r, shape, nullptr, nullptr);
  SDL_DestroyTexture(shape);
  SDL_SetRenderTarget(r, before);
  if (clipped) SDL_RenderSetClipRect(r, &clip);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetTextureBlendMode(made, SDL_BLENDMODE_ADD);
  cache.insert(key, made, bw, bh, canvas.context());
  out.texture = made;
  return out;
}
}  // namespace

void SceneDrawer::lightPass(SceneTree& tree, Canvas& canvas, const Affine& screenView, Vec2 screenSize) {
  CanvasModulate* filter = nullptr;
  for (Node* n : tree.nodesInGroup(CanvasModulate::GROUP)) {
    auto* cm = static_cast<CanvasModulate*>(n);
    if (!cm->isQueuedForDeletion() && ancestorsVisible(cm)) {
      filter = cm;
      break;
    }
  }
  // Without a filter the light map would be all white: nothing to do.
  if (!filter) return;
  // Light falls off softly: a map of a quarter of the screen's pixels looks the same, scaled up.
  // On a slow machine the map is smaller still.
  const double scale = tree.renderScale() / LIGHT_MAP_DIVISOR;
  const Affine view = Affine::scaling({scale, scale}) * screenView;
  const bool halfSize = tree.renderScale() >= 1.0;
  const int w = halfSize ? (static_cast<int>(screenSize.x) + LIGHT_MAP_DIVISOR - 1) / LIGHT_MAP_DIVISOR
                         : std::max(1, static_cast<int>(std::lround(screenSize.x * scale)));
  const int h = halfSize ? (static_cast<int>(screenSize.y) + LIGHT_MAP_DIVISOR - 1) / LIGHT_MAP_DIVISOR
                         : std::max(1, static_cast<int>(std::lround(screenSize.y * scale)));
  if (screenSize.x <= 0 || screenSize.y <= 0 || !ensureTargets(canvas, w, h)) return;
  SDL_Renderer* r = canvas.sdl();
  stats_.lightPass = true;

  // Occluders in light-map pixels, with their boxes, for every light to test against.
  struct Occluder {
    const LightOccluder2D* node;
    std::vector<Vec2> points;
    PixelBox box;
  };
  std::vector<Occluder> occluders;
  const double reachLimit = 1e6;
  for (Node* n : tree.nodesInGroup(LightOccluder2D::GROUP)) {
    auto* oc = static_cast<LightOccluder2D*>(n);
    if (oc->polygon.size() < 2 || oc->isQueuedForDeletion() || !ancestorsVisible(oc)) continue;
    const Affine a = view * globalAffine(oc);
    Occluder o{oc, {}, {}};
    o.points.reserve(oc->polygon.size());
    for (Vec2 p : oc->polygon) o.points.push_back(a.apply(p));
    // Unclipped box: an occluder beside the screen still shadows what is on it.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (Vec2 p : o.points) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    o.box = {int(std::floor(std::max(x0, -reachLimit))), int(std::floor(std::max(y0, -reachLimit))),
             int(std::ceil(std::min(x1, reachLimit))) + 1, int(std::ceil(std::min(y1, reachLimit))) + 1};
    occluders.push_back(std::move(o));
  }

  SDL_SetRenderTarget(r, lightMap_);
  Color base = filter->color;
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, base.r8(), base.g8(), base.b8(), 255);
  SDL_RenderClear(r);
  const double reach = SHADOW_REACH * (w + h);
  const TextureRef roundDefault = Light2D::defaultTexture();

  for (Node* n : tree.nodesInGroup(Light2D::GROUP)) {
    auto* light = static_cast<Light2D*>(n);
    if (!light->enabled || light->energy <= 0.0 || light->isQueuedForDeletion() || !ancestorsVisible(light)) continue;
    TextureRef tex = light->texture ? light->texture : roundDefault;
    if (!tex || tex->empty()) continue;
    const Affine lightAffine = view * globalAffine(light);
    const Affine pictureAffine = lightAffine * Affine::scaling({light->textureScale, light->textureScale});
    const Vec2 size{double(tex->width()), double(tex->height())};
    const Rect dest{light->offset / (light->textureScale != 0 ? light->textureScale : 1.0) - size * 0.5, size};
    // Energy above 1 is reached by drawing the light several times.
    const int passes = std::max(1, static_cast<int>(std::ceil(light->energy)));
    const float k = static_cast<float>(light->energy / passes);
    const Color c{light->color.r * k, light->color.g * k, light->color.b * k, light->color.a};
    const LightPicture picture = lightPicture(canvas, tex, pictureAffine, dest, tex == roundDefault, c, passes);
    if (!picture.texture) continue;
    // The light only works inside its picture's box.
    const SDL_Rect& at = picture.at;
    PixelBox bounds{std::max(0, at.x), std::max(0, at.y), std::min(w, at.x + at.w), std::min(h, at.y + at.h)};
    if (bounds.empty()) continue;  // off screen
    ++stats_.lights;
    const SDL_Rect clip = bounds.rect();
    // Shadows fall away from the light: only occluders that touch the box around the light's
    // picture and its origin can darken what the picture covers.
    const Vec2 lp = lightAffine.apply({0, 0});
    PixelBox reachBox{std::min(bounds.x0, int(std::floor(lp.x))), std::min(bounds.y0, int(std::floor(lp.y))),
                      std::max(bounds.x1, int(std::ceil(lp.x)) + 1), std::max(bounds.y1, int(std::ceil(lp.y)) + 1)};
    std::vector<const Occluder*> casting;
    if (light->shadowEnabled)
      for (const Occluder& o : occluders)
        if ((o.node->lightMask & light->shadowMask) != 0 && o.box.overlaps(reachBox)) casting.push_back(&o);
    const bool shadows = !casting.empty();
    if (shadows) {
      SDL_SetRenderTarget(r, scratch_);
      SDL_RenderSetClipRect(r, &clip);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
      SDL_RenderFillRect(r, &clip);
    }
    SDL_RenderCopy(r, picture.texture, nullptr, &at);

    if (shadows) {
      canvas.setTransform(Affine{});
      canvas.modulate = Color{};
      for (const Occluder* o : casting) {
        const std::vector<Vec2>& pts = o->points;
        const size_t count = pts.size();
        const size_t edges = o->node->closed ? count : count - 1;
        for (size_t e = 0; e < edges; ++e) {
          Vec2 a = pts[e], b = pts[(e + 1) % count];
          Vec2 da = a - lp, db = b - lp;
          if (da.lengthSquared() < 1e-9 || db.lengthSquared() < 1e-9) continue;
          Vec2 quad[4] = {a, b, b + db.normalized() * reach, a + da.normalized() * reach};
          canvas.drawPolygon(quad, Color{0, 0, 0, 1});
        }
        if (o->node->closed && count >= 3) canvas.drawPolygon(pts, Color{0, 0, 0, 1});
      }
      SDL_RenderSetClipRect(r, nullptr);
      SDL_SetRenderTarget(r, lightMap_);
      SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_ADD);
      SDL_RenderCopy(r, scratch_, &clip, &clip);
    }
  }
  canvas.setTransform(Affine{});
  // The software output is multiplied in place when the map is exactly half the screen's size.
  SDL_Surface* out = halfSize ? canvas.context()->softwareOutput : nullptr;
  if (out && modulateInPlace(r, out)) {
    SDL_SetRenderTarget(r, nullptr);
  } else {
    SDL_SetRenderTarget(r, nullptr);
    SDL_SetTextureBlendMode(lightMap_, SDL_BLENDMODE_MOD);
    SDL_RenderCopy(r, lightMap_, nullptr, nullptr);
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

bool SceneDrawer::modulateInPlace(SDL_Renderer* r, SDL_Surface* out) {
  if (out->format->format != SDL_PIXELFORMAT_ARGB8888 && out->format->format != SDL_PIXELFORMAT_RGB888) return false;
  const int lw = targetW_, lh = targetH_;
  mapPixels_.resize(size_t(lw) * size_t(lh));
  // Reading the map back flushes every queued draw, so the output holds the world below.
  if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, mapPixels_.data(), lw * 4) != 0) return false;
  if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return false;
  multiplyByLightMap(static_cast<uint8_t*>(out->pixels), out->pitch, std::min(out->w, lw * LIGHT_MAP_DIVISOR),
                     std::min(out->h, lh * LIGHT_MAP_DIVISOR), mapPixels_.data(), lw, lh, rowBuffer_, wideBuffer_);
  if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
  return true;
}

}  // namespace engine
