// The sound node: the engine with its speed steps and reversing sound, brakes and crashes.
// It registers itself as Global.sfx.
#pragma once

#include <string>

#include "engine/audio_player.h"
#include "engine/node.h"

namespace sound {

class Sfx : public engine::Node {
 public:
  Sfx();

  // Starts the engine: the start sound, then the idle loop.
  void startEngine();
  // Stops every engine sound at once.
  void stopEngine();
  // Stops the engine and the reversing sound at once.
  void stopEngineSFX();
  // Engine speed step; the magnitude is clamped to 0..3.
  void setEngineSpeed(int level);
  void setEngineBacking(bool on);
  // A brake squeal at this strength step.
  void brake(int level);
  // A one-off sound at a volume of 0..1.
  void playSFX(const std::string& name, double volume);

  int engineSpeed() const { return engineSpeed_; }
  bool engineRunning() const { return engineRunning_; }
  bool engineBacking() const { return backing_; }

  void ready() override;

 private:
  int engineSpeed_ = 0;
  bool engineRunning_ = false;
  bool backing_ = false;
};

}  // namespace sound
