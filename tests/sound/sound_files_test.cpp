// The shipped sound files, decoded as the game decodes them: each one is there, short, mono,
// free of clipping and offset, and each loop meets itself at a zero crossing.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files.h"
#include "game_harness.h"
#include "sound/sfx.h"
#include "world/coin.h"

namespace {

// The files are made at this rate, mono; the mixer is opened the same way so nothing is resampled.
constexpr int RATE = 22050;
constexpr double FULL_SCALE = 32768.0;

struct Decoded {
  std::vector<int16_t> samples;
  bool ok = false;
};

class SoundFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "no audio: " << SDL_GetError();
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(RATE, AUDIO_S16SYS, 1, 1024) != 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      GTEST_SKIP() << "no audio device: " << Mix_GetError();
    }
    open_ = true;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    ASSERT_EQ(rate, RATE);
    ASSERT_EQ(channels, 1);
    ASSERT_EQ(format, AUDIO_S16SYS);
  }
  void TearDown() override {
    if (!open_) return;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  static Decoded decode(const std::string& path) {
    Decoded d;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) return d;
    const auto* p = reinterpret_cast<const int16_t*>(chunk->abuf);
    d.samples.assign(p, p + chunk->alen / sizeof(int16_t));
    Mix_FreeChunk(chunk);
    d.ok = true;
    return d;
  }
  bool open_ = false;
};

TEST_F(SoundFiles, EveryShippedSoundIsCleanAndEveryLoopIsSeamless) {
  struct File {
    std::string path;
    bool loops;
  };
  std::vector<File> files;
  for (const sound::SoundFile& f : sound::Sfx::soundFiles()) files.push_back({f.path, f.loops});
  files.push_back({world::Coin::PICKUP_SOUND, false});

  const std::string root = testing_support::shippedResources();
  for (const File& f : files) {
    SCOPED_TRACE(f.path);
    const std::string path = engine::files::joinPath(root, f.path);
    ASSERT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_LT(std::filesystem::file_size(path), 100u * 1024u) << "kept small";
    const Decoded d = decode(path);
    ASSERT_TRUE(d.ok) << Mix_GetError();
    const std::vector<int16_t>& x = d.samples;
    const double seconds = static_cast<double>(x.size()) / RATE;
    EXPECT_GE(seconds, 0.3);
    EXPECT_LE(seconds, 5.0);

    double sum = 0.0;
    int peak = 0;
    for (int16_t v : x) {
      sum += v;
      peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    EXPECT_LT(peak, 0.97 * FULL_SCALE) << "clipped";
    EXPECT_GT(peak, 0.25 * FULL_SCALE) << "too faint to hear over the engine";
    EXPECT_LT(std::abs(sum / static_cast<double>(x.size())), 0.002 * FULL_SCALE) << "DC offset";

    // Both ends lie at silence or at a zero crossing: nothing clicks at a start, an end or a seam.
    const int edge = static_cast<int>(0.01 * FULL_SCALE);
    EXPECT_LE(std::abs(x.front()), edge);
    EXPECT_LE(std::abs(x.back()), edge);
    if (f.loops && (x.front() != 0 || x.back() != 0)) {
      EXPECT_LT(x.back(), 0) << "a loop ends just below zero";
      EXPECT_GE(x.front(), 0) << "and begins at or just above it";
    }
  }
}

}  // namespace
