// A sound player: one sound file, a volume in decibels, a loop flag, and the voice it started.
// Owned by whichever node plays it; it stops its sound when destroyed.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio_backend.h"

namespace engine {

class AudioPlayer {
 public:
  AudioPlayer() = default;
  // `stream` as for setStream.
  explicit AudioPlayer(std::string stream, double volumeDb = 0.0, bool loop = false);
  ~AudioPlayer();
  AudioPlayer(AudioPlayer&& other) noexcept;
  AudioPlayer& operator=(AudioPlayer&& other) noexcept;
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  // The sound file: relative to the resource root, or an absolute path. Stops the old sound.
  void setStream(std::string stream);
  const std::string& stream() const { return stream_; }
  // Volume in dB (0 is full loudness); applies at once to a sound that is playing.
  void setVolumeDb(double db);
  double volumeDb() const { return volumeDb_; }
  // A looping sound repeats until stopped; takes effect at the next play().
  void setLoop(bool loop) { loop_ = loop; }
  bool loop() const { return loop_; }

  // Plays the sound from its start, cutting off what this player was playing.
  // A missing file is logged by the backend and plays nothing.
  void play();
  void stop();
  // True while the sound this player started last still sounds.
  bool playing() const;

 private:
  bool live() const;

  std::string stream_;
  double volumeDb_ = 0.0;
  bool loop_ = false;
  AudioVoice voice_{};
  // The loaded sound and the backend generation that both the sound and the voice belong to.
  int sound_ = -1;
  uint64_t generation_ = 0;
};

}  // namespace engine
