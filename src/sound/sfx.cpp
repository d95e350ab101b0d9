#include "sound/sfx.h"

#include <algorithm>
#include <cstdlib>

#include "state/global.h"

namespace sound {

Sfx::Sfx() : engine::Node("sfx") { pauseMode = engine::PauseMode::Always; }

void Sfx::ready() {
  if (auto* g = state::Global::instance()) g->sfx = this;
  startEngine();
}

void Sfx::startEngine() { engineRunning_ = true; }

void Sfx::stopEngine() {
  engineRunning_ = false;
  engineSpeed_ = 0;
}

void Sfx::stopEngineSFX() {
  stopEngine();
  backing_ = false;
}

void Sfx::setEngineSpeed(int level) { engineSpeed_ = std::clamp(std::abs(level), 0, 3); }

void Sfx::setEngineBacking(bool on) { backing_ = on; }

void Sfx::brake(int) {}

void Sfx::playSFX(const std::string&, double) {}

}  // namespace sound
