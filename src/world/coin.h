// A coin: a trigger area that the rig collects by driving over it. While any coin is left the
// coin gates stand; a level reset brings every coin back.
#pragma once

#include <memory>
#include <string>

#include "engine/area_2d.h"
#include "engine/audio_player.h"

namespace engine {
class Tween;
}

namespace world {

class Coin : public engine::Area2D {
 public:
  // Group of the coins not collected yet.
  static constexpr const char* GROUP = "coin";
  // Detector radius, px.
  static constexpr double RADIUS = 18.0;
  // Game seconds of the two animations.
  static constexpr double SHRINK_TIME = 0.35;
  static constexpr double RESET_TIME = 0.25;
  // The pick-up sound, under the resource root.
  static constexpr const char* PICKUP_SOUND = "assets/sfx/coin.ogg";

  explicit Coin(std::string name = "coin");

  // True while not collected (a member of "coin").
  bool available() const { return isInGroup(GROUP); }
  // Plays "shrink" or "reset" (the look only; unknown names are ignored).
  void play(const std::string& animation);
  // The animation played last ("" before any).
  const std::string& currentAnimation() const { return animation_; }
  // The drawn size factor the animations move (1 full, 0 gone).
  double drawScale() const { return drawScale_; }

  // Collection: a body entered the coin.
  void collect();
  // Back in the group, the "reset" animation, then the gate update.
  void reset();

  void ready() override;
  void draw(engine::Canvas& canvas) override;

 private:
  std::string animation_;
  double drawScale_ = 1.0;
  double spin_ = 0.0;
  std::shared_ptr<engine::Tween> tween_;
  engine::AudioPlayer pickup_;
  bool connected_ = false;
};

}  // namespace world
