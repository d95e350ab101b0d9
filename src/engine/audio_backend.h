// The sound device behind every AudioPlayer: SDL_mixer in a window run, a recording null
// backend in tests and headless runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// One playing instance of a sound. A voice stays tied to its own start: once the channel
// moves on to another sound, the old voice reads as stopped and stopping it does nothing.
struct AudioVoice {
  int channel = -1;
  uint64_t serial = 0;

  bool valid() const { return channel >= 0; }
  bool operator==(const AudioVoice&) const = default;
};

class AudioBackend {
 public:
  // Linear mixer volume of full loudness (SDL_mixer's MIX_MAX_VOLUME).
  static constexpr int MAX_VOLUME = 128;

  virtual ~AudioBackend() = default;
  // A short name for log lines ("sdl_mixer", "null").
  virtual std::string_view name() const = 0;
  // Loads a sound file (ogg or wav) once and returns its id; the same path gives the same id.
  // -1 when it cannot be read (logged once per path).
  virtual int load(const std::string& path) = 0;
  // Starts a loaded sound from its beginning at a volume of 0..MAX_VOLUME; a looping sound
  // repeats until stopped. An invalid voice when the sound id is bad or no channel is free.
  virtual AudioVoice play(int sound, int volume, bool loop) = 0;
  // Stops the voice (a device fades it out over a few milliseconds); a finished or unknown voice
  // is ignored.
  virtual void stop(AudioVoice voice) = 0;
  // True while the voice sounds.
  virtual bool playing(AudioVoice voice) const = 0;
  // Changes the volume of a playing voice (0..MAX_VOLUME).
  virtual void setVolume(AudioVoice voice, int volume) = 0;
};

}  // namespace engine
