// What a level offers its scenery: the announcement of its resets. The level implements it, so a
// coin can listen without knowing the level's type.
#pragma once

#include "engine/signal.h"

namespace world {

class LevelResetSource {
 public:
  virtual ~LevelResetSource() = default;
  // Announced at the end of every reset of the level.
  engine::Signal<> level_reset;
};

}  // namespace world
