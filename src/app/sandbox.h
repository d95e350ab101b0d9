// A small scene that shows the engine layer at work: a body pushed by the arrow keys among
// static blocks, a trigger area that lights up while the body is on it, and text.
#pragma once

#include "engine/scene_tree.h"

namespace app {

// Builds the sandbox under the tree's root.
void buildSandbox(engine::SceneTree& tree);

}  // namespace app
