/*
 * Plays one sound file through whichever audio backend is installed at the time of each call. The
 * player keeps a sound id, a voice and the backend generation both came from, and it uses them
 * only while live() finds that generation current. Loading waits for play(), so a player can be
 * set up before the device opens.
 */
#include "engine/audio_player.h"

#include <filesystem>
#include <utility>

#include "engine/audio.h"
#include "engine/files.h"

namespace engine {

AudioPlayer::AudioPlayer(std::string stream, double volumeDb, bool loop)
    : stream_(std::move(stream)), volumeDb_(volumeDb), loop_(loop) {}

AudioPlayer::~AudioPlayer() { stop(); }

// The source gives up its voice, so its destructor does not stop the sound that now belongs here.
AudioPlayer::AudioPlayer(AudioPlayer&& other) noexcept
    : stream_(std::move(other.stream_)),
      volumeDb_(other.volumeDb_),
      loop_(other.loop_),
      voice_(std::exchange(other.voice_, AudioVoice{})),
      sound_(std::exchange(other.sound_, -1)),
      generation_(std::exchange(other.generation_, 0)) {}

AudioPlayer& AudioPlayer::operator=(AudioPlayer&& other) noexcept {
  if (this != &other) {
    // Must come before voice_ is overwritten, or a looping sound would have no owner left to stop
    // it.
    stop();
    stream_ = std::move(other.stream_);
    volumeDb_ = other.volumeDb_;
    loop_ = other.loop_;
    voice_ = std::exchange(other.voice_, AudioVoice{});
    sound_ = std::exchange(other.sound_, -1);
    generation_ = std::exchange(other.generation_, 0);
  }
  return *this;
}

// Generations start at 1, so a player at 0 (new or moved from) is not live until it plays.
bool AudioPlayer::live() const { return generation_ == Audio::generation(); }

void AudioPlayer::setStream(std::string stream) {
  stop();
  stream_ = std::move(stream);
  sound_ = -1;
}

void AudioPlayer::setVolumeDb(double db) {
  volumeDb_ = db;
  if (live() && voice_.valid()) Audio::backend().setVolume(voice_, mixerVolume(db));
}

void AudioPlayer::play() {
  stop();
  if (stream_.empty()) return;
  AudioBackend& backend = Audio::backend();
  if (!live()) {
    // A new backend knows neither our sound nor our voice.
    sound_ = -1;
    voice_ = {};
    generation_ = Audio::generation();
  }
  // A failed load leaves -1 here, so the next play() asks the backend again.
  if (sound_ < 0) {
    std::filesystem::path p(stream_);
    sound_ = backend.load(p.is_absolute() ? stream_ : files::resourcePath(stream_));
  }
  if (sound_ < 0) return;
  voice_ = backend.play(sound_, mixerVolume(volumeDb_), loop_);
  if (voice_.valid()) Audio::noteStarted(stream_);
}

void AudioPlayer::stop() {
  if (live() && voice_.valid()) Audio::backend().stop(voice_);
  voice_ = {};
}

bool AudioPlayer::playing() const { return live() && voice_.valid() && Audio::backend().playing(voice_); }

}  // namespace engine
