// Boots the whole game headless on a temporary data folder and a resource folder, steps
// frames, injects input and reads state. Header-only so every test binary can use it.
#pragma once

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/main_scene.h"
#include "engine/audio.h"
#include "engine/deferred.h"
#include "engine/files.h"
#include "engine/font_library.h"
#include "engine/interface_layer.h"
#include "engine/log.h"
#include "engine/scene_tree.h"
#include "engine/texture_cache.h"
#include "game/game.h"
#include "hud/gui.h"
#include "state/global.h"

namespace testing_support {

// A temporary folder removed when the object goes.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("varnock-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// Collects log lines while it lives.
class LogCapture {
 public:
  LogCapture() {
    id_ = engine::log::addSink([this](const std::string& l) { lines.push_back(l); });
  }
  ~LogCapture() { engine::log::removeSink(id_); }
  bool contains(const std::string& text) const {
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  size_t count(const std::string& text) const {
    size_t n = 0;
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) ++n;
    return n;
  }
  std::vector<std::string> lines;

 private:
  int id_ = 0;
};

// The shipped resources of this checkout.
inline std::string shippedResources() { return VARNOCK_DEFAULT_RESOURCES; }

class GameHarness {
 public:
  explicit GameHarness(const std::string& resources = shippedResources(), engine::Vec2 screen = {1280, 720}) {
    engine::Audio::useNull();
    engine::files::setResourceRoot(resources);
    engine::files::setUserDataDir(data_.str());
    engine::TextureCache::get().setRoot(resources);
    engine::FontLibrary::get().setResourceRoot(resources);
    tree_ = std::make_unique<engine::SceneTree>();
    // The screen is known before the scene starts, as in a real run.
    resize(screen);
    game_ = app::buildMainScene(*tree_);
    // The first frame loads the save record, as at a real start.
    step();
  }
  ~GameHarness() {
    tree_.reset();
    engine::files::setUserDataDir("");
  }

  engine::SceneTree& tree() { return *tree_; }
  game::Game& game() { return *game_; }
  hud::GUI& gui() { return *state::Global::get().gui.get(); }
  state::Global& global() { return state::Global::get(); }
  const TempDir& dataDir() const { return data_; }

  void step(int frames = 1, double dt = 1.0 / 60.0) {
    for (int i = 0; i < frames; ++i) tree_->frame(dt);
  }
  void seconds(double s, double fps = 60.0) { step(static_cast<int>(s * fps + 0.5), 1.0 / fps); }
  void push(const engine::InputEvent& e) { tree_->pushInput(e); }
  void resize(engine::Vec2 screen) { tree_->setScreenSize(screen); }
  void loadLevel(const std::string& pack, int index) {
    game_->loadLevel(pack, index);
    step();
  }

 private:
  TempDir data_;
  std::unique_ptr<engine::SceneTree> tree_;
  game::Game* game_ = nullptr;
};

}  // namespace testing_support
