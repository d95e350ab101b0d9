#include "engine/audio.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <string>

#include "engine/log.h"
#include "engine/sdl_audio_backend.h"

namespace engine {
namespace {
constexpr double MIN_DB = -200.0;
constexpr double MAX_DB = 60.0;

struct State {
  std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
  uint64_t generation = 1;
  std::deque<std::string> started;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

int mixerVolume(double db) {
  if (std::isnan(db)) return 0;
  // Far beyond both ends of the 0..128 range, and keeps pow() and lround() finite.
  db = std::clamp(db, MIN_DB, MAX_DB);
  double linear = std::pow(10.0, db / 20.0) * AudioBackend::MAX_VOLUME;
  return std::clamp(static_cast<int>(std::lround(linear)), 0, AudioBackend::MAX_VOLUME);
}

AudioBackend& Audio::backend() { return *state().backend; }

uint64_t Audio::generation() { return state().generation; }

void Audio::install(std::unique_ptr<AudioBackend> backend) {
  // The old device closes before the new one opens.
  state().backend.reset();
  state().backend = std::move(backend);
  ++state().generation;
}

NullAudioBackend& Audio::useNull(bool checkFiles) {
  auto backend = std::make_unique<NullAudioBackend>(checkFiles);
  NullAudioBackend& ref = *backend;
  install(std::move(backend));
  return ref;
}

bool Audio::openDevice() {
  // The device opens after the first frame is on screen, so the effects of that frame (the start
  // sound) went to the null backend; they start again on the device. Loops are left to their
  // players, which look at playing() and start them again.
  std::vector<NullAudioBackend::Sounding> early;
  if (NullAudioBackend* before = nullBackend()) early = before->sounding();
  // Release a previously opened device first: SDL_mixer has only one.
  useNull();
  std::string error;
  auto sdl = SdlAudioBackend::open(&error);
  if (!sdl) {
    log::warning("no audio device, sound is off: " + error);
    return false;
  }
  install(std::move(sdl));
  for (const NullAudioBackend::Sounding& s : early) {
    if (s.loop) continue;
    int sound = backend().load(s.path);
    if (sound >= 0) backend().play(sound, s.volume, false);
  }
  return true;
}

NullAudioBackend* Audio::nullBackend() {
  return state().backend->name() == "null" ? static_cast<NullAudioBackend*>(state().backend.get()) : nullptr;
}

void Audio::shutdown() { useNull(); }

void Audio::noteStarted(const std::string& stream) {
  auto& started = state().started;
  started.push_back(std::filesystem::path(stream).stem().string());
  while (started.size() > STARTED_KEPT) started.pop_front();
}

std::vector<std::string> Audio::takeStarted() {
  auto& started = state().started;
  std::vector<std::string> out(started.begin(), started.end());
  started.clear();
  return out;
}

}  // namespace engine
