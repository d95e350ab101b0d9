// The Game Center node `gameCenter`: authenticates the player where the platform has the module
// and logs its events; without the module (every desktop) it says so once and does nothing.
#pragma once

#include "engine/node.h"
#include "services/platform.h"

namespace services {

class GameCenter : public engine::Node {
 public:
  GameCenter();

  // Whether the module reports the player as authenticated; false without the module.
  bool is_signed_in();
  bool hasModule() const { return module_ != nullptr; }

  void ready() override;
  void process(double dt) override;

 private:
  GameCenterModule* module_ = nullptr;
};

}  // namespace services
