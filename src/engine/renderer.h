// Owns the SDL renderer: on a window, or headless on a software surface of a given size.
// Both run the same draw code; screenshots work in both.
#pragma once

#include <memory>
#include <string>

#include "engine/canvas.h"
#include "engine/scene_drawer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class SceneTree;

class Renderer {
 public:
  // Opens a resizable window of w x h pixels with an accelerated renderer (software when none
  // is available). Null on failure, logged.
  static std::unique_ptr<Renderer> openWindow(const std::string& title, int width, int height);
  // A renderer on a window that someone else made and destroys (after this renderer).
  static std::unique_ptr<Renderer> fromWindow(SDL_Window* window);
  // A software renderer drawing into a w x h surface; no display needed. Null on failure.
  static std::unique_ptr<Renderer> headless(int width, int height);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  bool isHeadless() const { return window_ == nullptr; }
  SDL_Window* window() const { return window_; }
  SDL_Renderer* sdl() const { return context_->renderer; }
  // Output size in pixels.
  Vec2 outputSize() const;
  // Headless only: a new surface of this size (the content is lost). False on failure.
  bool resizeHeadless(int width, int height);
  // The SDL driver's name, "software" headless.
  std::string driverName() const;

  // Colour the frame starts from.
  Color clearColor{0.0f, 0.0f, 0.0f, 1.0f};
  void clear();
  // Clears (all but what opaque scenery is sure to paint), then draws the tree: world with camera
  // and lights, then screen-space layers.
  void drawScene(SceneTree& tree);
  // Shows the frame (windows only; headless frames are already in the surface).
  void present();

  // Saves what was drawn as PNG (call before present on a window). False on failure, logged.
  bool screenshot(const std::string& path);
  // One pixel of what was drawn; opaque black outside the output.
  Color pixel(int x, int y);

  Canvas& canvas() { return *canvas_; }
  const SceneStats& stats() const { return drawer_.stats(); }

 private:
  Renderer() = default;
  bool makeCanvas(SDL_Renderer* renderer);

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  std::shared_ptr<RenderContext> context_ = std::make_shared<RenderContext>();
  std::unique_ptr<Canvas> canvas_;
  SceneDrawer drawer_;
  bool softwareWindow_ = false;
  bool ownsVideo_ = false;
  bool ownsWindow_ = true;
};

}  // namespace engine
