// The program's audio backend and the decibel scale. Players find the backend here at each
// call, so it may be swapped (device opened, tests) while players exist.
#pragma once

#include <cstdint>
#include <memory>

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
  // Installs a fresh null backend (headless runs, tests) and returns it for queries.
  static NullAudioBackend& useNull();
  // Opens the sound device through SDL_mixer. Without a device it logs one line, keeps a
  // null backend and returns false.
  static bool openDevice();
  // The null backend in use, or null while a device is open.
  static NullAudioBackend* nullBackend();
  // Closes the device (if any) and installs a null backend.
  static void shutdown();

 private:
  static void install(std::unique_ptr<AudioBackend> backend);
};

}  // namespace engine
