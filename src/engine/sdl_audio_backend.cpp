#include "engine/sdl_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <string>

#include "engine/log.h"

namespace engine {
namespace {

// SDL_mixer is loaded when the device opens, after the first frame is on screen, not when the
// program starts: with its decoders it brings some thirty libraries, whose loading would hold up
// the first picture by about a hundredth of a second.
struct Mixer {
  decltype(&::Mix_Init) init = nullptr;
  decltype(&::Mix_Quit) quit = nullptr;
  decltype(&::Mix_OpenAudio) openAudio = nullptr;
  decltype(&::Mix_CloseAudio) closeAudio = nullptr;
  decltype(&::Mix_AllocateChannels) allocateChannels = nullptr;
  decltype(&::Mix_LoadWAV_RW) loadWavRw = nullptr;
  decltype(&::Mix_FreeChunk) freeChunk = nullptr;
  decltype(&::Mix_GroupAvailable) groupAvailable = nullptr;
  decltype(&::Mix_Volume) volume = nullptr;
  decltype(&::Mix_PlayChannelTimed) playChannelTimed = nullptr;
  decltype(&::Mix_FadeOutChannel) fadeOutChannel = nullptr;
  decltype(&::Mix_HaltChannel) haltChannel = nullptr;
  decltype(&::Mix_Playing) playing = nullptr;
  std::string error;
  bool ok() const { return error.empty(); }
};

template <typename F>
void resolve(void* library, const char* name, F& fn, std::string& error) {
  fn = reinterpret_cast<F>(SDL_LoadFunction(library, name));
  if (!fn && error.empty()) error = std::string("SDL_mixer lacks ") + name;
}

// Loaded once and kept for the rest of the run: the library's own state outlives a device.
const Mixer& mixer() {
  static const Mixer loaded = [] {
    Mixer m;
    void* library = SDL_LoadObject(VARNOCK_MIXER_LIBRARY);
    if (!library) {
      m.error = std::string("SDL_mixer cannot be loaded: ") + SDL_GetError();
      return m;
    }
    resolve(library, "Mix_Init", m.init, m.error);
    resolve(library, "Mix_Quit", m.quit, m.error);
    resolve(library, "Mix_OpenAudio", m.openAudio, m.error);
    resolve(library, "Mix_CloseAudio", m.closeAudio, m.error);
    resolve(library, "Mix_AllocateChannels", m.allocateChannels, m.error);
    resolve(library, "Mix_LoadWAV_RW", m.loadWavRw, m.error);
    resolve(library, "Mix_FreeChunk", m.freeChunk, m.error);
    resolve(library, "Mix_GroupAvailable", m.groupAvailable, m.error);
    resolve(library, "Mix_Volume", m.volume, m.error);
    resolve(library, "Mix_PlayChannelTimed", m.playChannelTimed, m.error);
    resolve(library, "Mix_FadeOutChannel", m.fadeOutChannel, m.error);
    resolve(library, "Mix_HaltChannel", m.haltChannel, m.error);
    resolve(library, "Mix_Playing", m.playing, m.error);
    return m;
  }();
  return loaded;
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open(std::string* error) {
  const Mixer& mix = mixer();
  if (!mix.ok()) {
    if (error) *error = mix.error;
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  // Ogg support may be missing from the library build; wav still works then.
  mix.init(MIX_INIT_OGG);
  if (mix.openAudio(SAMPLE_RATE, MIX_DEFAULT_FORMAT, 2, BUFFER_FRAMES) != 0) {
    if (error) *error = Mix_GetError();
    mix.quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
  int channels = mix.allocateChannels(INITIAL_CHANNELS);
  backend->channelSerial_.assign(static_cast<size_t>(std::max(channels, 0)), 0);
  return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
  const Mixer& mix = mixer();
  mix.haltChannel(-1);
  for (Mix_Chunk* c : chunks_) mix.freeChunk(c);
  mix.closeAudio();
  mix.quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioBackend::load(const std::string& path) {
  auto it = byPath_.find(path);
  if (it != byPath_.end()) return it->second;
  if (failed_.count(path)) return -1;
  Mix_Chunk* chunk = mixer().loadWavRw(SDL_RWFromFile(path.c_str(), "rb"), 1);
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
  const Mixer& mix = mixer();
  int ch = mix.groupAvailable(-1);
  if (ch >= 0) return ch;
  int have = static_cast<int>(channelSerial_.size());
  if (have >= MAX_CHANNELS) return -1;
  int now = mix.allocateChannels(std::min(have * 2, MAX_CHANNELS));
  channelSerial_.resize(static_cast<size_t>(std::max(now, 0)), 0);
  return mix.groupAvailable(-1);
}

AudioVoice SdlAudioBackend::play(int sound, int volume, bool loop) {
  if (sound < 0 || sound >= static_cast<int>(chunks_.size())) return {};
  int ch = freeChannel();
  if (ch < 0 || ch >= static_cast<int>(channelSerial_.size())) return {};
  // Set the volume first so the sound never starts at the channel's previous loudness.
  mixer().volume(ch, std::clamp(volume, 0, MAX_VOLUME));
  if (mixer().playChannelTimed(ch, chunks_[sound], loop ? -1 : 0, -1) < 0) {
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
  mixer().fadeOutChannel(voice.channel, STOP_FADE_MS);
  // The voice reads as stopped at once; the channel is busy until its fade ends, so the next
  // sound takes another one.
  channelSerial_[voice.channel] = 0;
}

bool SdlAudioBackend::playing(AudioVoice voice) const { return current(voice) && mixer().playing(voice.channel) != 0; }

void SdlAudioBackend::setVolume(AudioVoice voice, int volume) {
  if (current(voice)) mixer().volume(voice.channel, std::clamp(volume, 0, MAX_VOLUME));
}

}  // namespace engine
