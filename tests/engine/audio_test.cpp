/*
 * Checks the sound code in three layers: the conversion of decibels to mixer volume, the player on
 * a silent backend, and the SDL backend itself. A player passes its resolved path, converted
 * volume and loop flag to the backend held by Audio, and the null backend records them for the
 * tests to read back. That backend, the list of started sounds, the resource root and the log
 * sinks are shared by the whole process, so tests install, empty or restore them around their own
 * work. The SDL test opens its own backend and plays a wav it writes to a temporary folder.
 */
#include "engine/audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio_player.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/sdl_audio_backend.h"

namespace engine {
namespace {

TEST(Audio, DecibelsToMixerVolume) {
  struct Case {
    double db;
    int volume;
  };
  // The values follow 128 * 10^(dB / 20), rounded and held to 0..128. -3 dB gives 90.6, so 91; -48
  // dB gives 0.51, so 1; +6 dB would pass 128 and is capped. NAN counts as silence.
  const Case cases[] = {
      {0.0, 128}, {-6.0, 64},  {-3.0, 91}, {-7.0, 57},   {-16.0, 20},
      {-20.0, 13}, {-48.0, 1}, {-80.0, 0}, {6.0, 128},   {-INFINITY, 0},
      {INFINITY, 128}, {NAN, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(mixerVolume(c.db), c.volume) << c.db;
}

class AudioPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { null = &Audio::useNull(); }
  void TearDown() override { Audio::shutdown(); }
  // Borrowed from Audio: a later useNull() or shutdown() ends its use, so a test that installs
  // another backend must work with the new reference.
  NullAudioBackend* null = nullptr;
};

TEST_F(AudioPlayerTest, PlayStopAndPlaying) {
  AudioPlayer p("/sfx/idle.ogg", -7.0, true);
  EXPECT_FALSE(p.playing());
  p.play();
  EXPECT_TRUE(p.playing());
  auto plays = null->plays();
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].path, "/sfx/idle.ogg");
  EXPECT_EQ(plays[0].volume, 57);
  EXPECT_TRUE(plays[0].loop);
  p.stop();
  EXPECT_FALSE(p.playing());
  EXPECT_FALSE(null->isPlaying("/sfx/idle.ogg"));
}

TEST_F(AudioPlayerTest, PlayRestartsAndVolumeAppliesLive) {
  AudioPlayer p("/a.wav");
  p.play();
  p.play();
  EXPECT_EQ(null->playCount("/a.wav"), 2);
  // Two starts but one sound: play() ends the player's current voice before it starts the next, so
  // a player never overlaps itself.
  EXPECT_EQ(null->playingCount(), 1);
  p.setVolumeDb(-6.0);
  EXPECT_EQ(null->volume(null->plays().back().voice), 64);
  // The decibels are kept as given and not worked back from the rounded 64.
  EXPECT_DOUBLE_EQ(p.volumeDb(), -6.0);
}

TEST_F(AudioPlayerTest, FinishedSoundReadsStopped) {
  AudioPlayer p("/crash.wav");
  p.play();
  // The sound ends by itself, without stop(), so playing() has to ask the backend and not trust a
  // flag set by play().
  null->finish(null->plays().back().voice);
  EXPECT_FALSE(p.playing());
}

TEST_F(AudioPlayerTest, RelativeStreamsResolveUnderTheResourceRoot) {
  std::string old = files::resourceRoot();
  files::setResourceRoot("/res");
  AudioPlayer p("assets/sfx/gear1.ogg");
  p.play();
  // The path was resolved during play(), so the root can go back before the check; other tests
  // share it.
  files::setResourceRoot(old);
  EXPECT_EQ(null->plays().at(0).path, "/res/assets/sfx/gear1.ogg");
}

TEST_F(AudioPlayerTest, DestroyedPlayerStopsItsSound) {
  {
    AudioPlayer p("/engine.ogg", 0.0, true);
    p.play();
    // The move hands the voice over. Were it left in p as well, p would still read as playing and
    // could stop a sound it no longer owns.
    AudioPlayer moved = std::move(p);
    EXPECT_TRUE(moved.playing());
    EXPECT_FALSE(p.playing());
  }
  EXPECT_EQ(null->playingCount(), 0);
}

TEST_F(AudioPlayerTest, NewBackendForgetsOldVoices) {
  AudioPlayer p("/x.ogg");
  p.play();
  NullAudioBackend& fresh = Audio::useNull();
  EXPECT_FALSE(p.playing());
  // p still holds a voice of the former backend. Passing it on could hit an unrelated sound, so
  // stop() must send the new backend nothing.
  p.stop();
  EXPECT_TRUE(fresh.calls().empty());
  p.play();
  EXPECT_EQ(fresh.playCount("/x.ogg"), 1);
}

TEST_F(AudioPlayerTest, StartsAreListedByBaseNameUntilTaken) {
  // Empties what earlier tests left in the shared list.
  Audio::takeStarted();
  AudioPlayer gear("/res/assets/sfx/gear1.ogg", 0.0, true);
  AudioPlayer crash("/res/assets/sfx/loud crash.wav");
  gear.play();
  crash.play();
  gear.setVolumeDb(-3.0);
  gear.stop();
  // Folder and extension are cut off, a space in the name stays, and neither the volume change nor
  // the stop adds an entry.
  EXPECT_EQ(Audio::takeStarted(), (std::vector<std::string>{"gear1", "loud crash"}));
  EXPECT_TRUE(Audio::takeStarted().empty());
  // Nobody reading the list: it keeps the newest only.
  for (size_t i = 0; i < Audio::STARTED_KEPT + 10; ++i) crash.play();
  // With this start, STARTED_KEPT + 11 sounds have been played, so the 11 oldest must be gone and
  // this one must come last.
  gear.play();
  auto kept = Audio::takeStarted();
  EXPECT_EQ(kept.size(), Audio::STARTED_KEPT);
  EXPECT_EQ(kept.back(), "gear1");
}

TEST(NullAudio, CheckingFilesRefusesMissingOnesAndSaysSoOnce) {
  auto dir = std::filesystem::temp_directory_path() / ("varnock-null-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string there = (dir / "there.ogg").string(), gone = (dir / "gone.ogg").string();
  std::ofstream(there) << "x";
  NullAudioBackend& null = Audio::useNull(true);
  Audio::takeStarted();
  std::vector<std::string> lines;
  int sink = log::addSink([&](const std::string& l) { lines.push_back(l); });
  // Quiet does not keep lines from the sinks, so they can still be counted.
  log::setQuiet(true);
  AudioPlayer missing(gone), present(there);
  for (int i = 0; i < 3; ++i) {
    missing.play();
    present.play();
  }
  log::setQuiet(false);
  log::removeSink(sink);
  // Three attempts, one line: a missing file is reported the first time only.
  EXPECT_EQ(lines, std::vector<std::string>{"sound could not be loaded: " + gone + ": no such file"});
  EXPECT_FALSE(missing.playing());
  EXPECT_TRUE(present.playing());
  EXPECT_EQ(null.playCount(gone), 0);
  EXPECT_EQ(Audio::takeStarted(), (std::vector<std::string>{"there", "there", "there"})) << "a refused sound never started";
  Audio::shutdown();
  std::filesystem::remove_all(dir);
}

// A short silent mono wav, enough for SDL_mixer to load and play.
void writeWav(const std::string& path) {
  // One second of sound: 8000 samples of 2 bytes, 16000 bytes of data.
  const uint32_t rate = 8000, samples = 8000;
  const uint32_t dataBytes = samples * 2;
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f.write("RIFF", 4);
  // The size leaves out the first 8 bytes of the file: 36 of header and 16000 of data make 16036,
  // for a file of 16044.
  u32(36 + dataBytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  // The format block: PCM, one channel, the sample rate, 16000 bytes a second, 2 bytes a sample
  // frame, 16 bits.
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(dataBytes);
  std::vector<char> zeros(dataBytes, 0);
  f.write(zeros.data(), dataBytes);
}

TEST(SdlAudio, PlaysStopsAndReportsMissingFiles) {
  std::string error;
  auto backend = SdlAudioBackend::open(&error);
  // A machine without a sound device may skip; the library not loading is a fault of the build.
  ASSERT_EQ(error.rfind("SDL_mixer", 0), std::string::npos) << error;
  if (!backend) GTEST_SKIP() << "no audio device: " << error;
  auto dir = std::filesystem::temp_directory_path() / ("varnock-audio-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string wav = (dir / "tone.wav").string();
  writeWav(wav);

  int id = backend->load(wav);
  ASSERT_GE(id, 0);
  // Loading a path again gives the same id and not a second copy.
  EXPECT_EQ(backend->load(wav), id);
  AudioVoice a = backend->play(id, 64, true);
  ASSERT_TRUE(a.valid());
  EXPECT_TRUE(backend->playing(a));
  backend->stop(a);
  EXPECT_FALSE(backend->playing(a));
  // The channel goes to the next sound; the old voice must not reach it.
  AudioVoice b = backend->play(id, 64, true);
  EXPECT_TRUE(backend->playing(b));
  backend->stop(a);
  EXPECT_TRUE(backend->playing(b));
  // More voices than the initial channel count still play.
  std::vector<AudioVoice> many;
  // The sounds loop, so no channel comes free along the way and the backend has to add some.
  for (int i = 0; i < SdlAudioBackend::INITIAL_CHANNELS + 4; ++i) many.push_back(backend->play(id, 10, true));
  EXPECT_TRUE(backend->playing(many.back()));

  std::vector<std::string> lines;
  int sink = log::addSink([&](const std::string& l) { lines.push_back(l); });
  log::setQuiet(true);
  EXPECT_EQ(backend->load((dir / "missing.ogg").string()), -1);
  // The failure is remembered: still -1, but no second line in the log.
  EXPECT_EQ(backend->load((dir / "missing.ogg").string()), -1);
  log::setQuiet(false);
  log::removeSink(sink);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("sound could not be loaded: ", 0), 0u);
  backend.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
