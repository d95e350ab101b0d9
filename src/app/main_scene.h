// The game's scene: Global first, then the main scene with `game` at its root.
#pragma once

#include "engine/scene_tree.h"

namespace game {
class Game;
}

namespace app {

// Adds Global and the main scene (game with gui/gui, sfx, gps, gameCenter,
// backlight_gradient and ambient) and the replays node under the tree's root. Returns the game node.
game::Game* buildMainScene(engine::SceneTree& tree);

class Replays;
// The replays node of the tree's main scene, or null.
Replays* replaysOf(const engine::SceneTree& tree);

}  // namespace app
