#include "engine/light_occluder2d.h"

namespace engine {

// Group membership begins on entering the tree, not at construction.
void LightOccluder2D::enterTree() { addToGroup(GROUP); }

}  // namespace engine
