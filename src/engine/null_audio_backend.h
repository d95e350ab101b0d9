// An audio backend without a device: it plays nothing and records every call, so tests and
// headless runs can ask what would have sounded.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio_backend.h"

namespace engine {

// One recorded backend call.
struct AudioCall {
  enum class Kind { Load, Play, Stop, SetVolume };
  Kind kind = Kind::Play;
  // The sound's file path (empty for a stop or volume change of an unknown voice).
  std::string path;
  // Mixer volume 0..128 for Play and SetVolume.
  int volume = 0;
  bool loop = false;
  AudioVoice voice{};
};

class NullAudioBackend : public AudioBackend {
 public:
  // checkFiles: load() refuses a path that is no file on disk (logged once per path, as the
  // device does); otherwise every path is accepted without touching the disk.
  explicit NullAudioBackend(bool checkFiles = false) : checkFiles_(checkFiles) {}
  std::string_view name() const override { return "null"; }
  int load(const std::string& path) override;
  AudioVoice play(int sound, int volume, bool loop) override;
  void stop(AudioVoice voice) override;
  // A voice plays until it is stopped or finish() ends it; there is no clock here.
  bool playing(AudioVoice voice) const override;
  void setVolume(AudioVoice voice, int volume) override;

  // Every call in order.
  const std::vector<AudioCall>& calls() const { return calls_; }
  // Only the Play calls, in order.
  std::vector<AudioCall> plays() const;
  // How many times a sound of this path was started.
  int playCount(const std::string& path) const;
  // True while some voice of this path plays.
  bool isPlaying(const std::string& path) const;
  // Number of voices playing now.
  int playingCount() const;
  // The mixer volume of a playing voice; -1 when it is not playing.
  int volume(AudioVoice voice) const;
  // Ends a voice as if its sound had run out.
  void finish(AudioVoice voice);
  // Forgets the recorded calls (voices keep playing).
  void clearCalls() { calls_.clear(); }

  // A voice that plays now: its file, volume and loop flag.
  struct Sounding {
    std::string path;
    int volume = 0;
    bool loop = false;
  };
  // Every voice that plays now, oldest first.
  std::vector<Sounding> sounding() const;

 private:
  struct Voice {
    int sound = -1;
    int volume = 0;
    bool loop = false;
  };
  std::string pathOf(AudioVoice voice) const;

  bool checkFiles_ = false;
  std::vector<std::string> sounds_;
  std::vector<std::string> failed_;
  std::map<uint64_t, Voice> voices_;
  std::vector<AudioCall> calls_;
  uint64_t nextSerial_ = 1;
};

}  // namespace engine
