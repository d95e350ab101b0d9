#include "engine/scene_drawer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/camera2d.h"
#include "engine/canvas_layer.h"
#include "engine/canvas_modulate.h"
#include "engine/light2d.h"
#include "engine/light_occluder2d.h"
#include "engine/log.h"
#include "engine/scene_tree.h"

namespace engine {
namespace {
// Shadows reach this many screen sizes beyond an occluder, enough to leave the screen.
constexpr double SHADOW_REACH = 4.0;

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

void SceneDrawer::drawItems(std::vector<Item>& items, Canvas& canvas, const Affine& view) {
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.z < b.z; });
  for (const Item& it : items) {
    canvas.setTransform(view * it.transform);
    canvas.modulate = it.modulate;
    it.node->draw(canvas);
  }
  canvas.modulate = Color{};
}

void SceneDrawer::draw(SceneTree& tree, Canvas& canvas, Vec2 screenSize) {
  stats_ = {};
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
  drawItems(items_, canvas, view);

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

void SceneDrawer::lightPass(SceneTree& tree, Canvas& canvas, const Affine& fullView, Vec2 screenSize) {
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
  // On a slow machine the light map is drawn smaller and stretched over the screen.
  const double scale = tree.renderScale();
  const Affine view = Affine::scaling({scale, scale}) * fullView;
  screenSize = screenSize * scale;
  int w = std::max(1, static_cast<int>(std::lround(screenSize.x))), h = std::max(1, static_cast<int>(std::lround(screenSize.y)));
  if (screenSize.x <= 0 || screenSize.y <= 0 || !ensureTargets(canvas, w, h)) return;
  SDL_Renderer* r = canvas.sdl();
  stats_.lightPass = true;

  std::vector<std::pair<LightOccluder2D*, Affine>> occluders;
  for (Node* n : tree.nodesInGroup(LightOccluder2D::GROUP)) {
    auto* oc = static_cast<LightOccluder2D*>(n);
    if (oc->polygon.size() >= 2 && !oc->isQueuedForDeletion() && ancestorsVisible(oc))
      occluders.emplace_back(oc, view * globalAffine(oc));
  }

  SDL_SetRenderTarget(r, lightMap_);
  Color base = filter->color;
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, base.r8(), base.g8(), base.b8(), 255);
  SDL_RenderClear(r);
  double reach = SHADOW_REACH * (screenSize.x + screenSize.y);

  for (Node* n : tree.nodesInGroup(Light2D::GROUP)) {
    auto* light = static_cast<Light2D*>(n);
    if (!light->enabled || light->energy <= 0.0 || light->isQueuedForDeletion() || !ancestorsVisible(light)) continue;
    TextureRef tex = light->texture ? light->texture : Light2D::defaultTexture();
    if (!tex) continue;
    SDL_Texture* sdlTex = tex->sdlFor(canvas.context());
    if (!sdlTex) continue;
    ++stats_.lights;
    Affine lightAffine = view * globalAffine(light);
    Affine pictureAffine = lightAffine * Affine::scaling({light->textureScale, light->textureScale});
    Vec2 size{double(tex->width()), double(tex->height())};
    Rect dest{light->offset / (light->textureScale != 0 ? light->textureScale : 1.0) - size * 0.5, size};
    // The light's screen bounds: shadowed lights only work inside them.
    SDL_Rect bounds{};
    {
      Vec2 corners[4] = {dest.position, {dest.end().x, dest.position.y}, dest.end(), {dest.position.x, dest.end().y}};
      double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
      for (Vec2 c : corners) {
        Vec2 p = pictureAffine.apply(c);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
      }
      int bx0 = std::max(0, int(std::floor(x0))), by0 = std::max(0, int(std::floor(y0)));
      int bx1 = std::min(w, int(std::ceil(x1))), by1 = std::min(h, int(std::ceil(y1)));
      if (bx1 <= bx0 || by1 <= by0) continue;  // off screen
      bounds = {bx0, by0, bx1 - bx0, by1 - by0};
    }
    bool shadows = light->shadowEnabled && !occluders.empty();
    if (shadows) {
      SDL_SetRenderTarget(r, scratch_);
      SDL_RenderSetClipRect(r, &bounds);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
      SDL_RenderFillRect(r, &bounds);
    }
    canvas.setTransform(pictureAffine);
    canvas.modulate = Color{};
    // Energy above 1 is reached by drawing the light several times.
    int passes = std::max(1, static_cast<int>(std::ceil(light->energy)));
    float k = static_cast<float>(light->energy / passes);
    Color c{light->color.r * k, light->color.g * k, light->color.b * k, light->color.a};
    SDL_SetTextureBlendMode(sdlTex, SDL_BLENDMODE_ADD);
    for (int i = 0; i < passes; ++i) canvas.drawTexture(tex, dest, c);
    SDL_SetTextureBlendMode(sdlTex, SDL_BLENDMODE_BLEND);

    if (shadows) {
      Vec2 lp = lightAffine.apply({0, 0});
      canvas.setTransform(Affine{});
      for (auto& [oc, affine] : occluders) {
        if ((oc->lightMask & light->shadowMask) == 0) continue;
        size_t count = oc->polygon.size();
        size_t edges = oc->closed ? count : count - 1;
        for (size_t e = 0; e < edges; ++e) {
          Vec2 a = affine.apply(oc->polygon[e]), b = affine.apply(oc->polygon[(e + 1) % count]);
          Vec2 da = a - lp, db = b - lp;
          if (da.lengthSquared() < 1e-9 || db.lengthSquared() < 1e-9) continue;
          Vec2 quad[4] = {a, b, b + db.normalized() * reach, a + da.normalized() * reach};
          canvas.drawPolygon(quad, Color{0, 0, 0, 1});
        }
        if (oc->closed && count >= 3) {
          std::vector<Vec2> pts(count);
          for (size_t i = 0; i < count; ++i) pts[i] = affine.apply(oc->polygon[i]);
          canvas.drawPolygon(pts, Color{0, 0, 0, 1});
        }
      }
      SDL_RenderSetClipRect(r, nullptr);
      SDL_SetRenderTarget(r, lightMap_);
      SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_ADD);
      SDL_RenderCopy(r, scratch_, &bounds, &bounds);
    }
  }
  canvas.setTransform(Affine{});
  SDL_SetRenderTarget(r, nullptr);
  SDL_SetTextureBlendMode(lightMap_, SDL_BLENDMODE_MOD);
  SDL_RenderCopy(r, lightMap_, nullptr, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

}  // namespace engine
