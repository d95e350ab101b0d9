/*
 * Turns requests for sounds into calls on the audio players. Effects go through resolve() to a
 * file path and then startOn(), which the engine sample also uses; the reversing sound keeps one
 * stream and is only started and stopped. Engine calls share currentEngineSpeed, the pending idle
 * timer and the fade tween, so a call that starts or ends the engine must deal with what an
 * earlier one left running.
 */
#include "sound/sfx.h"

#include <algorithm>
#include <cstdlib>

#include "engine/scene_tree.h"
#include "engine/timer.h"
#include "state/global.h"

namespace sound {
namespace {

// Indexed by level(), which stays below the array size. Raising maxSpeed without adding a file
// here would leave a null entry at the end.
constexpr const char* SPEED_SOUNDS[Sfx::maxSpeed] = {Sfx::sfx_speed_0, Sfx::sfx_speed_1, Sfx::sfx_speed_2,
                                                     Sfx::sfx_speed_3};
constexpr const char* BRAKE_SOUNDS[Sfx::maxBrake] = {Sfx::sfx_brake_0, Sfx::sfx_brake_1, Sfx::sfx_brake_2};

// |value| held to 0..levels-1; clamping first keeps abs() clear of INT_MIN.
int level(int value, int levels) { return std::abs(std::clamp(value, -(levels - 1), levels - 1)); }

// The stream is set only when the file differs. The loop flag goes with the file, since a pool
// player may have held a different sound before.
void startOn(engine::AudioPlayer& player, const std::string& path) {
  if (player.stream() != path) player.setStream(path);
  player.setLoop(Sfx::loops(path));
  player.play();
}

}  // namespace

const std::array<SoundFile, Sfx::SOUND_COUNT>& Sfx::soundFiles() {
  static const std::array<SoundFile, SOUND_COUNT> files = {{
      {"sfx_start", sfx_start, false},
      {"sfx_crash", sfx_crash, false},
      {"sfx_speed_0", sfx_speed_0, true},
      {"sfx_speed_1", sfx_speed_1, true},
      {"sfx_speed_2", sfx_speed_2, true},
      {"sfx_speed_3", sfx_speed_3, true},
      {"sfx_brake_0", sfx_brake_0, false},
      {"sfx_brake_1", sfx_brake_1, false},
      {"sfx_brake_2", sfx_brake_2, false},
      {"sfx_backing", sfx_backing, true},
  }};
  return files;
}

std::string Sfx::resolve(const std::string& sound) {
  for (const SoundFile& f : soundFiles())
    if (sound == f.field) return f.path;
  return sound;
}

// A path outside the table counts as not looping, so it plays once.
bool Sfx::loops(const std::string& path) {
  for (const SoundFile& f : soundFiles())
    if (path == f.path) return f.loops;
  return false;
}

// Volume 0.85 gives -(1 - 0.85) * 20 = -3 dB; 1.4 is held to 1 and gives 0 dB.
double Sfx::effectDb(double volume) { return -(1.0 - std::clamp(volume, 0.0, 1.0)) * EFFECT_RANGE_DB; }

Sfx::Sfx() : engine::Node("sfx") {
  pauseMode = engine::PauseMode::Always;
  engineSound.setVolumeDb(ENGINE_DB);
  // Set once here, because setEngineBacking only plays and stops this player.
  backingSound.setStream(sfx_backing);
  backingSound.setLoop(loops(sfx_backing));
  backingSound.setVolumeDb(BACKING_DB);
}

void Sfx::ready() {
  if (auto* g = state::Global::instance()) g->sfx = this;
  // The save record is read a frame later, so this first sound plays whatever the saved mute.
  playSFX(sfx_start, START_VOLUME);
}

// Without a Global there is no saved setting to read, and sound stays on.
bool Sfx::muted() const {
  const state::Global* g = state::Global::instance();
  return g && g->muted();
}

bool Sfx::fading() const { return fade_ && fade_->running(); }

void Sfx::playSFX(const std::string& _sfx, double volume) {
  if (muted()) return;
  engine::AudioPlayer& player = players[currentPlayerID];
  player.setVolumeDb(effectDb(volume));
  startOn(player, resolve(_sfx));
  // After player 15 the index returns to 0. A muted call returns earlier and uses up no player.
  currentPlayerID = (currentPlayerID + 1) % maxPlayers;
}

void Sfx::startEngine() {
  if (muted()) return;
  playSFX(sfx_start, START_VOLUME);
  // A second start within the delay drops the first timer, so only the latest one leads to the
  // idle loop.
  if (idleStart_) idleStart_->stop();
  idleStart_.reset();
  auto idle = [this] {
    // No real step equals -1, so the call below gets past the unchanged-step check even when step
    // 0 was the last one.
    currentEngineSpeed = -1;
    setEngineSpeed(0);
  };
  engine::SceneTree* t = tree();
  // Outside a tree there is no clock to wait on.
  if (!t) return idle();
  idleStart_ = t->createTimer(IDLE_DELAY, false, true, this);
  idleStart_->timeout.connect(idle, engine::CONNECT_DEFAULT, this);
}

void Sfx::setEngineSpeed(int value) {
  if (muted()) return;
  // A value of -5 is clamped to -3 and becomes step 3, so reversing uses the same samples as
  // driving forward.
  const int step = level(value, maxSpeed);
  if (step == currentEngineSpeed) return;
  currentEngineSpeed = step;
  // A fade may have left this player as low as -48 dB.
  engineSound.setVolumeDb(ENGINE_DB);
  startOn(engineSound, SPEED_SOUNDS[step]);
}

void Sfx::setEngineBacking(bool isBacking) {
  if (muted()) return;
  // Every frame calls this; only a real change reaches the device.
  if (backingSound.volumeDb() != BACKING_DB) backingSound.setVolumeDb(BACKING_DB);
  const bool playing = backingSound.playing();
  // Calling play only when silent keeps the loop from being started over on every frame.
  if (isBacking && !playing)
    backingSound.play();
  else if (!isBacking && playing)
    backingSound.stop();
}

void Sfx::brake(int value) {
  if (muted()) return;
  playSFX(BRAKE_SOUNDS[level(value, maxBrake)], 1.0);
}

void Sfx::stopEngine() {
  if (muted()) return;
  // With step 0 recorded, setEngineSpeed(0) during the fade returns early and does not bring the
  // volume back up.
  currentEngineSpeed = 0;
  backingSound.stop();
  if (fade_) fade_->kill();
  engine::SceneTree* t = tree();
  if (!t) return stopEngineSFX();
  // Runs while paused too: a pause or a window may come before the engine has died away.
  fade_ = t->createTween(this, true);
  // Starts from the present volume, so stopping again in the middle of a fade causes no jump back
  // to full loudness.
  fade_->property([this](double db) { engineSound.setVolumeDb(db); }, engineSound.volumeDb(), FADE_END_DB,
                  FADE_TIME);
  fade_->finished.connect([this] { stopEngineSFX(); }, engine::CONNECT_ONESHOT | engine::CONNECT_DEFERRED, this);
}

void Sfx::stopEngineSFX() {
  if (muted()) return;
  // A fade or an idle start still pending would reach the next engine.
  if (fade_) fade_->kill();
  if (idleStart_) idleStart_->stop();
  engineSound.stop();
  if (backingSound.playing()) backingSound.stop();
}

// Stops the players itself instead of calling stopEngineSFX, which would return early if the mute
// flag is already set.
void Sfx::mute() {
  if (fade_) fade_->kill();
  if (idleStart_) idleStart_->stop();
  if (engineSound.playing()) engineSound.stop();
  if (backingSound.playing()) backingSound.stop();
  for (engine::AudioPlayer& p : players) p.stop();
}

}  // namespace sound
