// One numbered button of the level-select page: the level's number, the stars earned there and
// its best score. An empty slot is fully transparent and ignores taps.
#pragma once

#include <memory>

#include "engine/button.h"
#include "engine/signal.h"
#include "engine/timer.h"

namespace windows {

class LevelButton : public engine::Button {
 public:
  // Seconds of the fade out and back in when the page changes under the button.
  static constexpr double HIDE_TIME = 0.25;
  static constexpr double SHOW_TIME = 0.2;
  // Seconds of one half of the pulse, and the frame's lowest opacity in it.
  static constexpr double PULSE_HALF = 0.25;
  static constexpr double PULSE_LOW = 0.7;

  explicit LevelButton(std::string name);

  // Level index shown; -1 until assigned.
  int id = -1;
  int score = 0;
  int stars = 0;
  // The slot has no level.
  bool hidden = false;
  // A tap on a level: its index and the button.
  engine::Signal<int, LevelButton*> PRESSED;

  // Shows the fields: at once, or with the fade that hides the change.
  void upd(bool anim);
  void updateLabels();
  void tempHide();
  // The frame breathes to draw the eye to the first level.
  void pulse(bool on);
  bool pulsing() const { return pulsing_; }
  // Landscape screens draw the small score star at half size.
  void onStageResize(double ratio);

  // What the labels show now.
  const std::string& numberText() const { return number_; }
  bool scoreShown() const { return scoreShown_; }
  const std::string& scoreText() const { return scoreText_; }
  int starsShown() const { return starsShown_; }

  void process(double dt) override;
  void draw(engine::Canvas& canvas) override;

 private:
  std::string number_;
  std::string scoreText_;
  bool scoreShown_ = false;
  int starsShown_ = 0;
  double smallStarScale_ = 1.0;
  // Opacity of the frame (the pulse animates it).
  double frameAlpha_ = 1.0;
  bool pulsing_ = false;
  double pulseTime_ = 0.0;
  std::shared_ptr<engine::Tween> swap_;
};

}  // namespace windows
