// The --trace file: one JSON line per frame with the state tests and replays look at.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene_tree.h"

namespace app {

// The state of one frame; `started` are the base names of the sound files started in it.
nlohmann::ordered_json traceFrame(const engine::SceneTree& tree, const std::vector<std::string>& started = {});

// Appends one line per frame to a file; the file is opened at construction.
class TraceWriter {
 public:
  explicit TraceWriter(const std::string& path);
  ~TraceWriter();
  bool ok() const { return file_ != nullptr; }
  // One line for the frame just run, with the sounds started since the last line.
  void write(const engine::SceneTree& tree);

 private:
  FILE* file_ = nullptr;
};

}  // namespace app
