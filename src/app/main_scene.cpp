#include "app/main_scene.h"

#include "app/replays.h"

#include "engine/canvas_modulate.h"
#include "engine/interface_layer.h"
#include "game/game.h"
#include "hud/gui.h"
#include "services/game_center.h"
#include "services/gps.h"
#include "sound/sfx.h"
#include "state/global.h"
#include "world/backlight_gradient.h"

namespace app {

namespace {
// The cab view's darkness around the truck's lights.
constexpr engine::Color AMBIENT_NIGHT{0.16f, 0.17f, 0.24f, 1.0f};
}  // namespace

game::Game* buildMainScene(engine::SceneTree& tree) {
  tree.root()->make<state::Global>();

  // Built detached, then added whole, so every node starts after its children and game last.
  auto game = std::make_unique<game::Game>();
  auto* layer = game->make<engine::InterfaceLayer>("gui");
  layer->add(std::make_unique<hud::GUI>());
  game->add(std::make_unique<sound::Sfx>());
  // The games service is switched on for every build; where the platform has no plugin (every
  // desktop) the node says so once at start and does nothing.
  auto* gps = game->add(std::make_unique<services::GPS>());
  gps->enabled = true;
  game->gps = gps;
  game->gameCenter = game->add(std::make_unique<services::GameCenter>());
  game->backlightGradient = game->add(std::make_unique<world::BacklightGradient>());
  auto* ambient = game->make<engine::CanvasModulate>("ambient", AMBIENT_NIGHT);
  ambient->visible = false;
  game->ambient = ambient;
  game::Game* added = tree.root()->add(std::move(game));
  // Last under the root: it records and plays runs and shows the ghost and the guide.
  tree.root()->add(std::make_unique<Replays>());
  return added;
}

Replays* replaysOf(const engine::SceneTree& tree) {
  for (const auto& child : tree.root()->children())
    if (auto* r = dynamic_cast<Replays*>(child.get())) return r;
  return nullptr;
}

}  // namespace app
