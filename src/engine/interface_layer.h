// A screen-space layer measured in interface units: it maps units to screen pixels, lays
// out its controls on every screen resize, and takes part in the interface's input dispatch.
#pragma once

#include "engine/canvas_layer.h"
#include "engine/interface_units.h"
#include "engine/signal.h"

namespace engine {

class Control;

class InterfaceLayer : public CanvasLayer {
 public:
  // The interface keeps working while the game is paused (pause mode Always).
  explicit InterfaceLayer(std::string name = "InterfaceLayer", int layer = 1) : CanvasLayer(std::move(name), layer) {
    pauseMode = PauseMode::Always;
  }

  // Announced after a new screen size was applied and the controls laid out again.
  Signal<> screenResized;

  // The window's size in pixels; lays out every control again when it changes. A Resize event
  // reaching the tree does this too. A new layer starts with the tree's screen size.
  void setScreenSize(Vec2 pixels);
  Vec2 screenSize() const { return screen_; }
  // The screen in interface units.
  Vec2 size() const { return interfaceSize(screen_); }
  // Screen pixels per interface unit.
  double unitScale() const { return interfaceScale(screen_); }
  Vec2 screenToUnits(Vec2 pixels) const { return pixels / unitScale(); }
  Vec2 unitsToScreen(Vec2 units) const { return units * unitScale(); }
  double ratio() const { return screenRatio(screen_); }

  Affine layerTransform() const override;

  // Lays out every control of the layer from the top.
  void relayoutAll();

  void enterTree() override;
  void exitTree() override;
  // Watches for Resize events (never consumes them).
  void input(const InputEvent& event) override;

  static constexpr const char* GROUP = "__interface_layers";

 private:
  Vec2 screen_{INTERFACE_BASE_SIZE};
};

}  // namespace engine
