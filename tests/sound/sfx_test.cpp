/*
 * Drives a real Sfx node in a scene tree and checks the path, volume, loop flag and voice of the
 * plays that reach a recording audio backend. The node plays its start sound as soon as it joins
 * the tree, so the backend has to be in place first and every test begins with one play on record.
 * Time moves only when a test runs frames of 1/60 s, which makes the idle delay and the engine
 * fade countable in frames. Muting goes through the Global's save record, which the node reads at
 * each call. The last test builds its own surroundings, because it needs an empty resource root.
 */
#include "sound/sfx.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/files.h"
#include "engine/null_audio_backend.h"
#include "engine/scene_tree.h"
#include "game_harness.h"
#include "state/global.h"

namespace {

using engine::AudioCall;
using sound::Sfx;

constexpr double FRAME = 1.0 / 60.0;

// Mixer volumes (0..128) of the decibel values the node uses.
constexpr int FULL = 128;      // 0 dB
// The mixer values are 128 * 10^(dB / 20), rounded to the nearest integer: -3 dB gives 90.6, so
// 91, -7 dB gives 57.2, so 57, and -4 dB gives 80.8, so 81.
constexpr int START = 91;      // -3 dB, the start sound at 0.85
constexpr int ENGINE = 57;     // -7 dB
constexpr int BACKING = 81;    // -4 dB

// The recorder sees resolved paths while the Sfx constants are relative, so expected paths go
// through here. The engine player's stream() is compared with the relative name instead.
std::string file(const char* relative) { return engine::files::resourcePath(relative); }

// The node in a bare tree with a Global whose record the test sets; sound goes to a recorder.
class SfxTest : public ::testing::Test {
 protected:
  // The tree owns the node; `sfx` only borrows it and stays valid as long as the tree does.
  void SetUp() override {
    null = &engine::Audio::useNull();
    engine::Audio::takeStarted();
    sfx = tree.root()->add(std::make_unique<Sfx>());
  }
  // Runs before the fixture's members are destroyed, so the node is still alive when the audio
  // shuts down and is destroyed after it.
  void TearDown() override { engine::Audio::shutdown(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) tree.frame(FRAME);
  }
  // Changes only the record. Tests call mute() as well when they want running sounds to stop.
  void setMute(const state::SaveValue& value) { global.set_save_var("mute", value, false); }
  // With no plays it returns a default AudioCall, so a comparison fails instead of back() being
  // called on an empty vector.
  AudioCall lastPlay() const {
    auto plays = null->plays();
    return plays.empty() ? AudioCall{} : plays.back();
  }
  // Paths of the plays since `from` (an index into plays()).
  std::vector<std::string> playedSince(size_t from) const {
    std::vector<std::string> out;
    auto plays = null->plays();
    for (size_t i = from; i < plays.size(); ++i) out.push_back(plays[i].path);
    return out;
  }
  bool enginePlays(const char* sound) const {
    return sfx->engineSound.playing() && sfx->engineSound.stream() == sound;
  }

  // Declared before the tree so that it is destroyed after it: the node registers itself here and
  // must not outlive this object.
  state::Global global;
  engine::SceneTree tree;
  engine::NullAudioBackend* null = nullptr;
  Sfx* sfx = nullptr;
};

TEST_F(SfxTest, StartsWithTheStartSoundAndRegistersItself) {
  EXPECT_EQ(global.sfx.get(), sfx);
  ASSERT_EQ(null->plays().size(), 1u);
  EXPECT_EQ(lastPlay().path, file(Sfx::sfx_start));
  EXPECT_EQ(lastPlay().volume, START);
  EXPECT_FALSE(lastPlay().loop);
  EXPECT_EQ(sfx->currentPlayerID, 1);
  EXPECT_FALSE(sfx->engineSound.playing()) << "no engine before a level starts it";
}

TEST_F(SfxTest, EffectsTakeThePoolPlayersInTurnAndTheSeventeenthCutsOffTheOldest) {
  // The start sound holds player 0, so the sixteenth effect below takes it over.
  std::vector<engine::AudioVoice> voices;
  // The start sound left the next player at 1, so effect i takes player (i + 1) % 16 and leaves (i
  // + 2) % 16. Effect 14 takes player 15, effect 15 wraps to player 0 and ends the start sound,
  // and effect 16 takes player 1 from effect 0.
  for (int i = 0; i < 17; ++i) {
    sfx->playSFX("/fx/" + std::to_string(i) + ".wav");
    voices.push_back(lastPlay().voice);
    EXPECT_EQ(sfx->currentPlayerID, (i + 2) % Sfx::maxPlayers) << i;
  }
  EXPECT_EQ(null->playingCount(), Sfx::maxPlayers);
  EXPECT_FALSE(null->isPlaying(file(Sfx::sfx_start)));
  EXPECT_FALSE(null->isPlaying("/fx/0.wav")) << "the seventeenth took the first effect's player";
  for (int i = 1; i < 17; ++i) EXPECT_TRUE(null->isPlaying("/fx/" + std::to_string(i) + ".wav")) << i;
  // The recorder answers -1 for the voice that was cut off, which tells it apart from one playing
  // at volume 0.
  EXPECT_EQ(null->volume(voices[0]), -1);
  EXPECT_EQ(null->volume(voices[16]), FULL);
  // The pool goes round for good, not once.
  for (int i = 0; i < 3 * Sfx::maxPlayers; ++i) sfx->playSFX("/fx/more.wav");
  EXPECT_EQ(null->playingCount(), Sfx::maxPlayers);
}

TEST_F(SfxTest, EffectVolumesFollowTheDecibelRule) {
  struct Case {
    double volume;
    double db;
    int mixer;
  };
  // The rule is linear in decibels, 20 * (volume - 1): 0.85 gives -3 and 0.2 gives -16. The mixer
  // value then follows from the decibels, so volume 0 is still audible at -20 dB, which is 13.
  const Case cases[] = {
      {1.0, 0.0, FULL}, {0.85, -3.0, START}, {0.2, -16.0, 20}, {0.0, -20.0, 13},
      // Out of range is held to it.
      {1.7, 0.0, FULL}, {-1.0, -20.0, 13},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Sfx::effectDb(c.volume), c.db, 1e-9) << c.volume;
    sfx->playSFX("sfx_crash", c.volume);
    EXPECT_EQ(lastPlay().path, file(Sfx::sfx_crash));
    EXPECT_EQ(lastPlay().volume, c.mixer) << c.volume;
    EXPECT_FALSE(lastPlay().loop);
  }
}

TEST_F(SfxTest, EachSpeedStepHasItsLoopingSample) {
  struct Case {
    int value;
    const char* sound;
  };
  // The step is the magnitude of the value, held to 3. INT_MIN is here because its magnitude does
  // not fit in an int, so a plain negation would overflow.
  const Case cases[] = {
      {0, Sfx::sfx_speed_0},  {1, Sfx::sfx_speed_1},  {2, Sfx::sfx_speed_2},  {3, Sfx::sfx_speed_3},
      {7, Sfx::sfx_speed_3},  {-1, Sfx::sfx_speed_1}, {-2, Sfx::sfx_speed_2}, {INT_MIN, Sfx::sfx_speed_3},
      {INT_MAX, Sfx::sfx_speed_3},
  };
  for (const Case& c : cases) {
    // A stored step is a magnitude and so not negative; -1 therefore makes the next call count as
    // a change, even for step 0.
    sfx->currentEngineSpeed = -1;
    sfx->setEngineSpeed(c.value);
    EXPECT_EQ(lastPlay().path, file(c.sound)) << c.value;
    EXPECT_EQ(lastPlay().volume, ENGINE) << c.value;
    EXPECT_TRUE(lastPlay().loop) << c.value;
    EXPECT_TRUE(enginePlays(c.sound)) << c.value;
  }
}

TEST_F(SfxTest, TheSampleChangesOnlyWhenTheStepDoes) {
  const size_t before = null->plays().size();
  // The stored steps run 1, 1, 2, 3, 3, 3, 1, 0, 0, 1. Only six of them differ from the one
  // before, hence the six plays expected below.
  for (int value : {1, 1, 2, 3, -3, 7, 1, 0, 0, -1}) {
    sfx->setEngineSpeed(value);
    frames(1);
  }
  EXPECT_EQ(playedSince(before), (std::vector<std::string>{file(Sfx::sfx_speed_1), file(Sfx::sfx_speed_2),
                                                             file(Sfx::sfx_speed_3), file(Sfx::sfx_speed_1),
                                                             file(Sfx::sfx_speed_0), file(Sfx::sfx_speed_1)}));
  // One engine at a time: each change stopped the sample before.
  int engines = 0;
  for (const char* s : {Sfx::sfx_speed_0, Sfx::sfx_speed_1, Sfx::sfx_speed_2, Sfx::sfx_speed_3})
    engines += null->isPlaying(file(s));
  EXPECT_EQ(engines, 1);
  EXPECT_EQ(sfx->currentEngineSpeed, 1);
}

TEST_F(SfxTest, StartEngineLeadsWithTheStartSoundAndIdlesFourTenthsLaterEvenWhilePaused) {
  sfx->setEngineSpeed(2);
  tree.setPaused(true);
  const size_t before = null->plays().size();
  sfx->startEngine();
  EXPECT_EQ(playedSince(before), std::vector<std::string>{file(Sfx::sfx_start)});
  EXPECT_EQ(lastPlay().volume, START);
  // The idle is due at 0.4 s, which is frame 24. Checking at 23 and 25 leaves a frame on either
  // side for rounding in the summed frame times.
  frames(23);  // 0.383 s
  EXPECT_EQ(null->plays().size(), before + 1);
  frames(2);  // 0.417 s
  EXPECT_TRUE(enginePlays(Sfx::sfx_speed_0)) << "idle starts although the step was 2 and is 0 now";
  EXPECT_EQ(lastPlay().volume, ENGINE);
  EXPECT_EQ(sfx->currentEngineSpeed, 0);
  // A second start before the first has idled gives one idle start, not two.
  const size_t idleStarts = null->playCount(file(Sfx::sfx_speed_0));
  sfx->startEngine();
  frames(10);
  // The first start's idle would be due 14 frames from here and the second's 24. The 30 frames
  // that follow cover both, so a leftover timer would show up in the count.
  sfx->startEngine();
  frames(30);
  EXPECT_EQ(null->playCount(file(Sfx::sfx_speed_0)), idleStarts + 1);
  // Engine off during the lead: the idle that was due stays away.
  sfx->stopEngineSFX();
  sfx->startEngine();
  frames(10);
  sfx->stopEngineSFX();
  frames(30);
  EXPECT_FALSE(sfx->engineSound.playing());
}

TEST_F(SfxTest, BrakeLevelsPickTheirHiss) {
  struct Case {
    int value;
    const char* sound;
  };
  // As with the speed steps, the magnitude counts, but here it is held to 2.
  const Case cases[] = {{0, Sfx::sfx_brake_0}, {1, Sfx::sfx_brake_1}, {2, Sfx::sfx_brake_2},
                        {5, Sfx::sfx_brake_2}, {-1, Sfx::sfx_brake_1}, {INT_MIN, Sfx::sfx_brake_2}};
  for (const Case& c : cases) {
    const int player = sfx->currentPlayerID;
    sfx->brake(c.value);
    EXPECT_EQ(lastPlay().path, file(c.sound)) << c.value;
    EXPECT_EQ(lastPlay().volume, FULL);
    EXPECT_FALSE(lastPlay().loop);
    EXPECT_EQ(sfx->currentPlayerID, (player + 1) % Sfx::maxPlayers) << "a brake is an effect of the pool";
  }
}

TEST_F(SfxTest, ReversingStartsOnceAndStopsWithTheDirection) {
  const std::string beeper = file(Sfx::sfx_backing);
  // The direction is sent every frame, so a repeated true must not restart the loop.
  for (int i = 0; i < 5; ++i) {
    sfx->setEngineBacking(true);
    frames(1);
  }
  EXPECT_EQ(null->playCount(beeper), 1);
  EXPECT_TRUE(null->isPlaying(beeper));
  EXPECT_EQ(lastPlay().volume, BACKING);
  EXPECT_TRUE(lastPlay().loop);
  for (int i = 0; i < 3; ++i) sfx->setEngineBacking(false);
  EXPECT_FALSE(null->isPlaying(beeper));
  sfx->setEngineBacking(true);
  EXPECT_EQ(null->playCount(beeper), 2);
}

TEST_F(SfxTest, StopEngineFadesOverASecondThenStopsAndTheNextStepStartsAfresh) {
  sfx->setEngineSpeed(1);
  sfx->setEngineBacking(true);
  sfx->stopEngine();
  // A pause before the engine has died away stops nothing.
  tree.setPaused(true);
  EXPECT_FALSE(null->isPlaying(file(Sfx::sfx_backing))) << "the beeper stops at once";
  // The step drops to 0 at once while the old sample is still fading. That is why a later step 0
  // is no change and a later step 1 starts the sample again.
  EXPECT_EQ(sfx->currentEngineSpeed, 0);
  // Half of the one-second fade: -7 - 41 / 2 = -27.5. One frame moves the level by about 0.68 dB,
  // so the tolerance allows for being a frame off.
  frames(30);
  // Linear in decibels: halfway down from -7 to -48.
  EXPECT_NEAR(sfx->engineSound.volumeDb(), -27.5, 0.8);
  EXPECT_TRUE(enginePlays(Sfx::sfx_speed_1));
  // The speed step 0 the parked truck sends each frame changes nothing meanwhile.
  sfx->setEngineSpeed(0);
  // This makes 59 frames since the stop, and the next two make 61, so the end of the fade at 60 is
  // bracketed.
  frames(29);
  EXPECT_TRUE(sfx->engineSound.playing());
  frames(2);
  EXPECT_FALSE(sfx->engineSound.playing());
  EXPECT_FALSE(sfx->fading());

  const size_t before = null->plays().size();
  sfx->setEngineSpeed(0);
  EXPECT_EQ(null->plays().size(), before) << "idle was the step already";
  sfx->setEngineSpeed(1);
  EXPECT_TRUE(enginePlays(Sfx::sfx_speed_1));
  EXPECT_EQ(lastPlay().volume, ENGINE);
}

TEST_F(SfxTest, ANewEngineOutlivesTheFadeOfTheOldOne) {
  sfx->setEngineSpeed(2);
  sfx->stopEngine();
  frames(20);
  // A restart: the level load stops the engine and starts it again.
  sfx->stopEngineSFX();
  sfx->startEngine();
  // The old fade had 40 frames left and the new idle is due after 24. Ninety frames pass both, so
  // a surviving fade would have lowered or stopped the new engine.
  frames(90);
  EXPECT_TRUE(enginePlays(Sfx::sfx_speed_0));
  EXPECT_DOUBLE_EQ(sfx->engineSound.volumeDb(), Sfx::ENGINE_DB);
}

TEST_F(SfxTest, MuteSilencesEverythingAndEveryCallDoesNothingWhileMuted) {
  sfx->setEngineSpeed(2);
  sfx->setEngineBacking(true);
  sfx->brake(1);
  sfx->playSFX("sfx_crash");
  ASSERT_GE(null->playingCount(), 4);
  setMute(true);
  sfx->mute();
  EXPECT_EQ(null->playingCount(), 0);

  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"playSFX", [&] { sfx->playSFX("sfx_crash", 1.0); }},
      {"startEngine", [&] { sfx->startEngine(); }},
      {"setEngineSpeed", [&] {
         // Forces a step change, so that only the mute can hold the play back.
         sfx->currentEngineSpeed = -1;
         sfx->setEngineSpeed(3);
       }},
      {"setEngineBacking", [&] { sfx->setEngineBacking(true); }},
      {"brake", [&] { sfx->brake(2); }},
      {"stopEngine", [&] { sfx->stopEngine(); }},
      {"stopEngineSFX", [&] { sfx->stopEngineSFX(); }},
  };
  for (const auto& [name, call] : calls) {
    // Compares calls() rather than plays(), as the stopping calls in the table would not show up
    // as plays anyway.
    const size_t before = null->calls().size();
    const int player = sfx->currentPlayerID;
    call();
    // Long enough for a delayed effect to surface, such as the idle that startEngine would bring
    // at frame 24.
    frames(40);
    EXPECT_EQ(null->calls().size(), before) << name << " reached the device while muted";
    EXPECT_EQ(sfx->currentPlayerID, player) << name;
  }
  // mute() itself still works, and the key is read at each call.
  sfx->mute();
  setMute(false);
  sfx->setEngineSpeed(1);
  EXPECT_TRUE(enginePlays(Sfx::sfx_speed_1));
  // Only a stored true silences.
  for (const state::SaveValue& v : {state::SaveValue(1), state::SaveValue("true"), state::SaveValue(nullptr)}) {
    setMute(v);
    sfx->brake(0);
    EXPECT_EQ(lastPlay().path, file(Sfx::sfx_brake_0)) << v.dump();
  }
}

TEST_F(SfxTest, MuteStopsAPendingIdleAndAFade) {
  sfx->startEngine();
  setMute(true);
  sfx->mute();
  // Sound is back on before the idle would have been due, so the silence after 40 frames shows
  // that mute() cancelled it and not that the record held it back.
  setMute(false);
  frames(40);
  EXPECT_FALSE(sfx->engineSound.playing()) << "switching sound on starts nothing by itself";
  sfx->setEngineSpeed(1);
  sfx->stopEngine();
  sfx->mute();
  EXPECT_FALSE(sfx->fading());
}

// Sound files that are not there: each is reported once and play goes on.
TEST(SfxMissingFiles, AreLoggedOnceEachAndTheGameGoesOn) {
  testing_support::TempDir empty;
  const std::string root = engine::files::resourceRoot();
  engine::files::setResourceRoot(empty.str());
  engine::NullAudioBackend& null = engine::Audio::useNull(true);
  testing_support::LogCapture log;
  engine::log::setQuiet(true);
  {
    // The inner scope destroys the tree and its node before the resource root is restored and the
    // audio shut down.
    state::Global global;
    engine::SceneTree tree;
    Sfx* sfx = tree.root()->add(std::make_unique<Sfx>());
    // Three rounds ask for each sound again, so a report made on every attempt would be counted
    // three times. The 30 frames let the idle come due and the 70 outlast the fade.
    for (int round = 0; round < 3; ++round) {
      sfx->startEngine();
      for (int i = 0; i < 30; ++i) tree.frame(FRAME);
      sfx->setEngineSpeed(2);
      sfx->setEngineBacking(true);
      sfx->setEngineBacking(false);
      sfx->brake(1);
      sfx->playSFX("sfx_crash", 0.5);
      sfx->stopEngine();
      for (int i = 0; i < 70; ++i) tree.frame(FRAME);
    }
    EXPECT_EQ(null.playingCount(), 0);
    EXPECT_FALSE(sfx->engineSound.playing());
  }
  engine::log::setQuiet(false);
  engine::files::setResourceRoot(root);
  engine::Audio::shutdown();
  // Just the sounds the rounds ask for: the start sound and idle come from startEngine, the rest
  // from the explicit calls.
  for (const char* sound : {Sfx::sfx_start, Sfx::sfx_speed_0, Sfx::sfx_speed_2, Sfx::sfx_backing, Sfx::sfx_brake_1,
                            Sfx::sfx_crash})
    EXPECT_EQ(log.count("sound could not be loaded: " + empty.str() + "/" + sound + ": "), 1u) << sound;
}

}  // namespace
