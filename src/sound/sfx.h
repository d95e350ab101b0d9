// The sound node: short effects through a pool of players used in turn, the engine whose sample
// follows the truck's speed step, the reversing beeper, and the engine's fade-out when a run
// ends. It registers itself as Global.sfx and lives for the whole run.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/audio_player.h"
#include "engine/node.h"

namespace engine {
class Timer;
class Tween;
}  // namespace engine

namespace sound {

// One sound file of the node. Whether it loops belongs to the file: the engine steps and the
// beeper run until stopped, the rest play once.
struct SoundFile {
  const char* field;  // the name callers may pass to playSFX ("sfx_crash")
  const char* path;   // under the resource root
  bool loops;
};

class Sfx : public engine::Node {
 public:
  // Effect players, used in turn: the seventeenth effect cuts off the first.
  static constexpr int maxPlayers = 16;
  // Speed steps 0..3 and brake levels 0..2.
  static constexpr int maxSpeed = 4;
  static constexpr int maxBrake = 3;
  // Decibels of the engine, of the reversing sound, and where the fade-out ends.
  static constexpr double ENGINE_DB = -7.0;
  static constexpr double BACKING_DB = -4.0;
  static constexpr double FADE_END_DB = -48.0;
  // Effect volume 0..1 of the start sound.
  static constexpr double START_VOLUME = 0.85;
  // Game seconds: the start sound's lead before the idle loop; the fade-out's length.
  static constexpr double IDLE_DELAY = 0.4;
  static constexpr double FADE_TIME = 1.0;
  // The effect volume rule: volume 1 is 0 dB, each tenth below it 2 dB less, 0 is -20 dB.
  static constexpr double EFFECT_RANGE_DB = 20.0;

  // The sound files, under the resource root.
  static constexpr const char* sfx_start = "assets/sfx/engine_start2.ogg";
  static constexpr const char* sfx_crash = "assets/sfx/loud crash.wav";
  static constexpr const char* sfx_speed_0 = "assets/sfx/idle.ogg";
  static constexpr const char* sfx_speed_1 = "assets/sfx/gear1.ogg";
  static constexpr const char* sfx_speed_2 = "assets/sfx/gear2.ogg";
  static constexpr const char* sfx_speed_3 = "assets/sfx/gear3.ogg";
  static constexpr const char* sfx_brake_0 = "assets/sfx/brake_0.ogg";
  static constexpr const char* sfx_brake_1 = "assets/sfx/brake_1.ogg";
  static constexpr const char* sfx_brake_2 = "assets/sfx/brake_2.ogg";
  static constexpr const char* sfx_backing = "assets/sfx/backing.ogg";
  // Every file above with its field name.
  static constexpr size_t SOUND_COUNT = 10;
  static const std::array<SoundFile, SOUND_COUNT>& soundFiles();
  // The file of a field name ("sfx_crash"); any other text is taken as a file itself.
  static std::string resolve(const std::string& sound);
  // True for the files that loop.
  static bool loops(const std::string& path);
  // dB of an effect volume 0..1 (held in that range): -(1 - volume) * 20.
  static double effectDb(double volume);

  Sfx();

  // Plays an effect (a field name or a file) on the next pool player, from its start.
  void playSFX(const std::string& _sfx, double volume = 1.0);
  // The start sound at 0.85, then the idle loop 0.4 s later (also while paused).
  void startEngine();
  // The engine sample of this speed step (|value|, at most 3); an unchanged step keeps running.
  void setEngineSpeed(int value = 0);
  // Starts or stops the reversing sound.
  void setEngineBacking(bool isBacking);
  // The brake hiss of level |value|, at most 2.
  void brake(int value = 0);
  // Fades the engine down to -48 dB over a second, then stops it; the reversing sound stops now.
  void stopEngine();
  // Stops the engine and the reversing sound at once.
  void stopEngineSFX();
  // Silences every sound at once; runs also while muted.
  void mute();

  // The save key `mute`, read at each call; while true every operation but mute() does nothing.
  bool muted() const;
  // The engine fade-out is under way.
  bool fading() const;

  // The effect pool.
  std::array<engine::AudioPlayer, maxPlayers> players;
  // The pool player to use next, 0..15.
  int currentPlayerID = 0;
  // The engine's speed-step sample, and the reversing beeper (which holds sfx_backing).
  engine::AudioPlayer engineSound;
  engine::AudioPlayer backingSound;
  // The speed step playing; -1 makes the next setEngineSpeed restart the engine sample.
  int currentEngineSpeed = 0;

  void ready() override;

 private:
  std::shared_ptr<engine::Timer> idleStart_;
  std::shared_ptr<engine::Tween> fade_;
};

}  // namespace sound
