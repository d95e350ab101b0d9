#include "engine/sdl_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/log.h"

namespace engine {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  // Ogg support may be missing from the library build; wav still works then.
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(SAMPLE_RATE, MIX_DEFAULT_FORMAT, 2, BUFFER_FRAMES) != 0) {
    if (error) *error = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
  int channels = Mix_AllocateChannels(INITIAL_CHANNELS);
  backend->channelSerial_.assign(static_cast<size_t>(std::max(channels, 0)), 0);
  return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
  Mix_HaltChannel(-1);
  for (Mix_Chunk* c : chunks_) Mix_FreeChunk(c);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioBackend::load(const std::string& path) {
  auto it = byPath_.find(path);
  if (it != byPath_.end()) return it->second;
  if (failed_.count(path)) return -1;
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (!chunk) {
    failed_[path] = true;
    log::warning("sound could not be loaded: " + path + ": " + Mix_GetError());
    return -1;
  }
  chunks_.push_back(chunk);
  int id = static_cast<int>(chunks_.size()) - 1;
  byPath_[path] = id;
  return id;
}

int SdlAudioBackend::freeChannel() {
  int ch = Mix_GroupAvailable(-1);
  if (ch >= 0) return ch;
  int have = static_cast<int>(channelSerial_.size());
  if (have >= MAX_CHANNELS) return -1;
  int now = Mix_AllocateChannels(std::min(have * 2, MAX_CHANNELS));
  channelSerial_.resize(static_cast<size_t>(std::max(now, 0)), 0);
  return Mix_GroupAvailable(-1);
}

AudioVoice SdlAudioBackend::play(int sound, int volume, bool loop) {
  if (sound < 0 || sound >= static_cast<int>(chunks_.size())) return {};
  int ch = freeChannel();
  if (ch < 0 || ch >= static_cast<int>(channelSerial_.size())) return {};
  // Set the volume first so the sound never starts at the channel's previous loudness.
  Mix_Volume(ch, std::clamp(volume, 0, MAX_VOLUME));
  if (Mix_PlayChannel(ch, chunks_[sound], loop ? -1 : 0) < 0) {
    log::warning(std::string("sound could not be played: ") + Mix_GetError());
    return {};
  }
  uint64_t serial = nextSerial_++;
  channelSerial_[ch] = serial;
  return {ch, serial};
}

bool SdlAudioBackend::current(AudioVoice voice) const {
  return voice.valid() && voice.channel < static_cast<int>(channelSerial_.size()) &&
         channelSerial_[voice.channel] == voice.serial;
}

void SdlAudioBackend::stop(AudioVoice voice) {
  if (!current(voice)) return;
  Mix_FadeOutChannel(voice.channel, STOP_FADE_MS);
  // The voice reads as stopped at once; the channel is busy until its fade ends, so the next
  // sound takes another one.
  channelSerial_[voice.channel] = 0;
}

bool SdlAudioBackend::playing(AudioVoice voice) const { return current(voice) && Mix_Playing(voice.channel) != 0; }

void SdlAudioBackend::setVolume(AudioVoice voice, int volume) {
  if (current(voice)) Mix_Volume(voice.channel, std::clamp(volume, 0, MAX_VOLUME));
}

}  // namespace engine
