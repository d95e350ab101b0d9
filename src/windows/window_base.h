// A full-screen window of the GUI: fades in over 0.5 s when opened and, once fully opaque,
// out over 0.3 s when closed. Keeps running while the game is paused.
#pragma once

#include <vector>

#include "engine/button.h"
#include "engine/color_rect.h"
#include "engine/control.h"
#include "engine/weak.h"

namespace windows {

// A step of the keyboard or gamepad focus.
enum class NavMove { Up, Down, Left, Right };

class WindowBase : public engine::Control {
 public:
  static constexpr double FADE_IN = 0.5;
  static constexpr double FADE_OUT = 0.3;

  explicit WindowBase(std::string name);

  // Visible, transparent, then fading to opaque.
  virtual void open();
  // For a window opened with the scene: its fade in starts at the end of this frame, so the
  // first frame on screen shows none of it and does not wait for its text and pictures.
  void fadeInFromNextFrame();
  // Only a fully opaque window closes; a close while it fades in is ignored.
  virtual void close();
  // Closes whatever the fade: a window that is still fading in fades out from where it stands.
  // For choices that change the game behind the window (resume, restart), which must never
  // leave it over the running game.
  void dismiss();
  // Gone at once, without a fade (a page that must not show over what comes next).
  void hideNow();
  bool isOpen() const { return visible; }
  // Shown and not on its way out: the window the player is looking at.
  virtual bool isUp() const { return visible && !closing_; }

  // Keyboard and gamepad focus. The entries are the buttons focus can reach; focus starts on the
  // first one that can take it when the window opens.
  void setEntries(std::vector<engine::Button*> entries);
  const std::vector<engine::Button*>& entries() const { return entries_; }
  engine::Button* focusedButton() const { return focused_.get(); }
  void focusFirst();
  void focusButton(engine::Button* b);
  // Moves focus to the nearest entry that way; stays where it is when there is none.
  void moveFocus(NavMove move);
  // The pointer coming onto an entry takes the focus there, so the ring and the hover never
  // point at two buttons. Called once a frame for the window on top.
  void followHover();
  // Presses the focused entry as a click would.
  void pressFocused();
  // Escape, the back key and gamepad B: each window says what going back means.
  virtual void goBack() {}

  // The card in the middle that holds the window's content.
  engine::Control* windowPanel = nullptr;

  void enterTree() override;

 protected:
  // Lays the panel out for the screen ratio (width / height).
  virtual void layoutFor(double ratio) = 0;
  double screenRatio() const;
  // Full-screen pages: the panel draws no card and lets the pointer through; the backdrop
  // takes this colour.
  void plainPanel(engine::Color backdrop);
  // Whether focus may rest on this entry now (shown, enabled).
  virtual bool focusable(const engine::Button* b) const;

 private:
  void fadeOut();

  engine::ColorRect* backdrop_ = nullptr;
  std::vector<engine::Button*> entries_;
  engine::Weak<engine::Button> focused_;
  engine::Weak<engine::Button> hovered_;
  bool closing_ = false;
};

}  // namespace windows
