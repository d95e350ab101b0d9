// The SDL_mixer backend: sound files become mixer chunks, each play takes a free channel and
// the channel count grows when all are busy.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_backend.h"

struct Mix_Chunk;

namespace engine {

class SdlAudioBackend : public AudioBackend {
 public:
  // Channels allocated when the device opens.
  static constexpr int INITIAL_CHANNELS = 32;
  // The channel count never grows beyond this; further plays are dropped.
  static constexpr int MAX_CHANNELS = 256;
  // Output format: 44.1 kHz stereo, 1024-frame buffers.
  static constexpr int SAMPLE_RATE = 44100;
  static constexpr int BUFFER_FRAMES = 1024;
  // A stopped voice fades out over this many milliseconds: cutting a wave mid-swing clicks.
  static constexpr int STOP_FADE_MS = 12;

  // Opens the audio device; null with `error` filled when there is none.
  static std::unique_ptr<SdlAudioBackend> open(std::string* error);
  // Stops every channel, frees the chunks and closes the device.
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  std::string_view name() const override { return "sdl_mixer"; }
  int load(const std::string& path) override;
  AudioVoice play(int sound, int volume, bool loop) override;
  void stop(AudioVoice voice) override;
  bool playing(AudioVoice voice) const override;
  void setVolume(AudioVoice voice, int volume) override;

 private:
  SdlAudioBackend() = default;
  bool current(AudioVoice voice) const;
  int freeChannel();

  std::vector<Mix_Chunk*> chunks_;
  std::map<std::string, int> byPath_;
  // Paths that failed to load, so each is logged once.
  std::map<std::string, bool> failed_;
  // The serial of the voice each channel was last started for.
  std::vector<uint64_t> channelSerial_;
  uint64_t nextSerial_ = 1;
};

}  // namespace engine
