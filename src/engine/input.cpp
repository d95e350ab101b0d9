#include "engine/input.h"

namespace engine {

Input& Input::get() {
  static Input instance;
  return instance;
}

void Input::feed(const InputEvent&) {}
void Input::beginFrame() {}

}  // namespace engine
