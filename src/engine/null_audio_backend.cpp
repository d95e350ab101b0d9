/*
 * Stands in for a sound device by keeping lists: load() gives a path an id, play() turns an id
 * into a voice, and the queries read the voices and the recorded calls. Ids are indexes into
 * sounds_, from which nothing is removed, so a voice can look up its path as long as it lasts.
 * With no clock, a voice lasts until stop() or finish().
 */
#include "engine/null_audio_backend.h"

#include <algorithm>
#include <filesystem>

#include "engine/log.h"

namespace engine {

// The call is recorded before the outcome is known, so refused and repeated loads show up too.
// Loading a known path again returns its first id.
int NullAudioBackend::load(const std::string& path) {
  calls_.push_back({AudioCall::Kind::Load, path, 0, false, {}});
  auto it = std::find(sounds_.begin(), sounds_.end(), path);
  if (it != sounds_.end()) return static_cast<int>(it - sounds_.begin());
  if (checkFiles_) {
    // A path that failed once stays refused, even if the file appears later.
    if (std::find(failed_.begin(), failed_.end(), path) != failed_.end()) return -1;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
      failed_.push_back(path);
      log::warning("sound could not be loaded: " + path + ": no such file");
      return -1;
    }
  }
  sounds_.push_back(path);
  return static_cast<int>(sounds_.size()) - 1;
}

AudioVoice NullAudioBackend::play(int sound, int volume, bool loop) {
  // An unknown id yields the default voice and leaves no recorded call.
  if (sound < 0 || sound >= static_cast<int>(sounds_.size())) return {};
  // Each voice gets a channel of its own; the serial doubles as the channel number.
  uint64_t serial = nextSerial_++;
  AudioVoice voice{static_cast<int>(serial), serial};
  int v = std::clamp(volume, 0, MAX_VOLUME);
  voices_[serial] = {sound, v, loop};
  calls_.push_back({AudioCall::Kind::Play, sounds_[sound], v, loop, voice});
  return voice;
}

std::string NullAudioBackend::pathOf(AudioVoice voice) const {
  auto it = voices_.find(voice.serial);
  return it == voices_.end() ? std::string{} : sounds_[it->second.sound];
}

void NullAudioBackend::stop(AudioVoice voice) {
  // The path is looked up before the voice is erased; afterwards it would be empty.
  calls_.push_back({AudioCall::Kind::Stop, pathOf(voice), 0, false, voice});
  voices_.erase(voice.serial);
}

bool NullAudioBackend::playing(AudioVoice voice) const { return voice.valid() && voices_.count(voice.serial) > 0; }

void NullAudioBackend::setVolume(AudioVoice voice, int volume) {
  int v = std::clamp(volume, 0, MAX_VOLUME);
  calls_.push_back({AudioCall::Kind::SetVolume, pathOf(voice), v, false, voice});
  auto it = voices_.find(voice.serial);
  if (it != voices_.end()) it->second.volume = v;
}

std::vector<AudioCall> NullAudioBackend::plays() const {
  std::vector<AudioCall> out;
  for (const auto& c : calls_)
    if (c.kind == AudioCall::Kind::Play) out.push_back(c);
  return out;
}

int NullAudioBackend::playCount(const std::string& path) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const AudioCall& c) {
    return c.kind == AudioCall::Kind::Play && c.path == path;
  }));
}

bool NullAudioBackend::isPlaying(const std::string& path) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const auto& v) { return sounds_[v.second.sound] == path; });
}

std::vector<NullAudioBackend::Sounding> NullAudioBackend::sounding() const {
  std::vector<Sounding> out;
  // The map is ordered by serial and serials only grow, which gives oldest first.
  for (const auto& [serial, v] : voices_) out.push_back({sounds_[v.sound], v.volume, v.loop});
  return out;
}

int NullAudioBackend::playingCount() const { return static_cast<int>(voices_.size()); }

int NullAudioBackend::volume(AudioVoice voice) const {
  auto it = voices_.find(voice.serial);
  return it == voices_.end() ? -1 : it->second.volume;
}

// Unlike stop(), this records no call.
void NullAudioBackend::finish(AudioVoice voice) { voices_.erase(voice.serial); }

}  // namespace engine
