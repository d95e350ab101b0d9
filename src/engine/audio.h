// The program's audio backend and the decibel scale. Players find the backend here at each
// call, so it may be swapped (device opened, tests) while players exist.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_backend.h"
#include "engine/null_audio_backend.h"

namespace engine {

// A volume in decibels as SDL_mixer's linear 0..128: 128 * 10^(db / 20), rounded and clamped.
// 0 dB is 128, -6 dB about 64, -inf or NaN 0; positive values clamp to 128.
int mixerVolume(double db);

class Audio {
 public:
  // The backend in use; a null backend until openDevice() succeeds.
  static AudioBackend& backend();
  // Changes whenever the backend is replaced, so players can drop voices and sounds of the old one.
  static uint64_t generation();
  // Installs a fresh null backend (headless runs, tests) and returns it for queries. With
  // checkFiles it refuses sound files that do not exist, as a real device would.
  static NullAudioBackend& useNull(bool checkFiles = false);
  // Opens the sound device through SDL_mixer; effects still sounding on the null backend start
  // again on the device. Without a device it logs one line, keeps a null backend and returns false.
  static bool openDevice();
  // The null backend in use, or null while a device is open.
  static NullAudioBackend* nullBackend();
  // Closes the device (if any) and installs a null backend.
  static void shutdown();

  // Most sound starts kept for takeStarted(); older ones are dropped, so a run that never asks
  // does not grow.
  static constexpr size_t STARTED_KEPT = 64;
  // A player started a sound: `stream` is its file.
  static void noteStarted(const std::string& stream);
  // The base names of the files started since the last call ("gear1", "loud crash"), oldest
  // first, whichever backend played them; clears the list.
  static std::vector<std::string> takeStarted();

 private:
  static void install(std::unique_ptr<AudioBackend> backend);
};

}  // namespace engine
