/*
 * Joins the group on entering the tree, so it's found by GROUP.
 */
#include "engine/canvas_modulate.h"

namespace engine {

void CanvasModulate::enterTree() { addToGroup(GROUP); }

}  // namespace engine
