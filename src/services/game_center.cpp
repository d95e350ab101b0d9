#include "services/game_center.h"

#include <string>

#include "engine/log.h"

namespace services {

GameCenter::GameCenter() : engine::Node("gameCenter") {
  // Its events keep coming while the game stands paused on the menus.
  pauseMode = engine::PauseMode::Always;
}

void GameCenter::ready() {
  module_ = platform().gameCenter;
  if (!module_) {
    engine::log::line("[IGC]: Game Center module NOT found");
    // No events will come: off the frame's list.
    setProcess(false);
    return;
  }
  engine::log::line("[IGC]: Game Center module found");
  engine::log::line("GameCenter authenticate result: " + module_->authenticate() + ".");
}

void GameCenter::process(double) {
  if (!module_) return;
  // Only the events pending now: a module that keeps adding them cannot hold up the frame.
  for (int n = module_->getPendingEventCount(); n > 0; --n)
    engine::log::line("GameCenter event: " + module_->popPendingEvent() + ".");
}

bool GameCenter::is_signed_in() { return module_ && module_->isAuthenticated(); }

}  // namespace services
