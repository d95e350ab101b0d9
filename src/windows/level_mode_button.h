// A big button of the title page: one pack, manoeuvre, trailer or menu entry. A locked button
// shows a padlock and ignores presses; the companion-game entry wears a "new" badge.
#pragma once

#include <string>

#include "engine/button.h"
#include "engine/label.h"
#include "engine/signal.h"

namespace windows {

class LevelModeButton : public engine::Button {
 public:
  // The label's font size on an upright screen; landscape screens use a smaller one.
  static constexpr double PORTRAIT_FONT_SIZE = 45.0;
  static constexpr const char* NEW_BADGE_TITLE = "DOWNLOAD EUROPE GAME";

  explicit LevelModeButton(std::string name);

  // Position in the grid; -1 until assigned.
  int id = -1;
  // The entry shown.
  std::string currentTitle;
  bool locked = false;
  // A press of an unlocked button.
  engine::Signal<LevelModeButton*> PRESSED;

  // The entry's text, wrapped and shrunk to fit the face.
  engine::Label* label = nullptr;
  // Sets the label's font size (it shrinks from there to fit).
  void setLabelSize(double size);

  void setTitle(const std::string& title);
  void lock();
  void unlock();
  // The "new" badge shows exactly on the companion-game entry.
  bool badgeShown() const { return currentTitle == NEW_BADGE_TITLE; }

  void draw(engine::Canvas& canvas) override;
};

}  // namespace windows
