// Input state: named actions with pressed, just-pressed and strength, fed from events.
#pragma once

#include "engine/input_event.h"

namespace engine {

class Input {
 public:
  static Input& get();
  // Updates the state from one event (the tree calls it before dispatching the event).
  void feed(const InputEvent& event);
  // Starts a frame: just-pressed and just-released flags of the last frame are cleared.
  void beginFrame();
};

}  // namespace engine
