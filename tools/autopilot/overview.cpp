/*
 * Adds a finished flight's guide paths and axle tracks to the live level as lines, then frames the
 * whole map with a camera of its own and renders one headless picture. The added nodes, the camera
 * switch and the hidden layers are not undone here, even on failure, so the run's scene stays
 * altered after the call. Each failure sets the error text and returns false.
 */
#include "overview.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/camera2d.h"
#include "engine/canvas_layer.h"
#include "engine/canvas_modulate.h"
#include "engine/interface_layer.h"
#include "engine/line2d.h"
#include "engine/renderer.h"
#include "game/game.h"
#include "game/level.h"
#include "state/global.h"

namespace autopilot {

using engine::Vec2;

namespace {
constexpr int PICTURE_WIDTH = 1280, PICTURE_HEIGHT = 720;
// Drawn above everything of the level.
constexpr int OVERLAY_Z = 4000;
constexpr double LINE_WIDTH = 5.0;
// A little room round the map.
constexpr double FRAME_MARGIN = 1.03;

// The map's size in px from its file.
Vec2 mapSize(const std::string& file) {
  std::ifstream in(file);
  // With exceptions off, a missing or malformed file gives a discarded value, and the fallback
  // equals the defaults below: 64 * 32 = 2048 by 48 * 32 = 1536.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded()) return {2048.0, 1536.0};
  return {j.value("width", 64) * j.value("tilewidth", 32) * 1.0, j.value("height", 48) * j.value("tileheight", 32) * 1.0};
}

void addLine(engine::Node2D& level, const std::vector<Vec2>& points, engine::Color color) {
  // A flight that ended early may have too few track points to form a segment.
  if (points.size() < 2) return;
  auto* line = level.make<engine::Line2D>("autopilotLine");
  line->points = points;
  line->width = LINE_WIDTH;
  line->color = color;
  line->zIndex = OVERLAY_Z;
}
}  // namespace

bool saveOverview(testing_support::LevelRun& run, const Flight& flight, const std::string& file, std::string& error) {
  state::Global& global = run.harness().global();
  game::Game* game = global.game.get();
  game::Level* level = game ? game->currentLevel.get() : nullptr;
  if (!level) {
    error = "no level to draw";
    return false;
  }
  const Vec2 size = mapSize(global.levelsFilesPath() + "/" + game->currentLevelPath);
  for (const Path& p : flight.paths) addLine(*level, p.points(), engine::Color::rgb(0xffd020, 0.9f));
  addLine(*level, flight.trailerTrack, engine::Color::rgb(0x20e0ff, 0.9f));
  addLine(*level, flight.tractorTrack, engine::Color::rgb(0xff40ff, 0.9f));

  auto* camera = level->make<engine::Camera2D>("autopilotCamera");
  camera->rotating = false;
  camera->position = size * 0.5;
  // Level px per picture px; the larger ratio wins so both sides fit. For 2048 x 1536: max(1.6,
  // 2.133) * 1.03 = about 2.2, so height decides.
  const double zoom = std::max(size.x / PICTURE_WIDTH, size.y / PICTURE_HEIGHT) * FRAME_MARGIN;
  camera->zoom = {zoom, zoom};
  camera->makeCurrent();
  // The interface and the cab's darkness would hide the map.
  for (engine::Node* n : run.harness().tree().nodesInGroup(engine::InterfaceLayer::GROUP))
    static_cast<engine::CanvasLayer*>(n)->visible = false;
  if (auto* ambient = run.harness().game().ambient.get()) ambient->visible = false;

  auto renderer = engine::Renderer::headless(PICTURE_WIDTH, PICTURE_HEIGHT);
  if (!renderer) {
    error = "no renderer";
    return false;
  }
  renderer->clear();
  renderer->drawScene(run.harness().tree());
  if (!renderer->screenshot(file)) {
    error = "cannot write " + file;
    return false;
  }
  return true;
}

}  // namespace autopilot
