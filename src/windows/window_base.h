// A full-screen window of the GUI: fades in over 0.5 s when opened and, once fully opaque,
// out over 0.3 s when closed. Keeps running while the game is paused.
#pragma once

#include "engine/control.h"

namespace windows {

class WindowBase : public engine::Control {
 public:
  static constexpr double FADE_IN = 0.5;
  static constexpr double FADE_OUT = 0.3;

  explicit WindowBase(std::string name);

  // Visible, transparent, then fading to opaque.
  virtual void open();
  // Only a fully opaque window closes; a close while it fades in is ignored.
  virtual void close();
  // Closes whatever the fade: a window that is still fading in fades out from where it stands.
  // For choices that change the game behind the window (resume, restart), which must never
  // leave it over the running game.
  void dismiss();
  bool isOpen() const { return visible; }

  // The card in the middle that holds the window's content.
  engine::Control* windowPanel = nullptr;

  void enterTree() override;

 protected:
  // Lays the panel out for the screen ratio (width / height).
  virtual void layoutFor(double ratio) = 0;
  double screenRatio() const;

 private:
  void fadeOut();
};

}  // namespace windows
