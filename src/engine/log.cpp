#include "engine/log.h"

#include <cstdio>
#include <map>

namespace engine::log {
namespace {
FILE* g_file = nullptr;
bool g_quiet = false;
int g_nextSink = 1;
std::map<int, std::function<void(const std::string&)>>& sinks() {
  static std::map<int, std::function<void(const std::string&)>> s;
  return s;
}
}  // namespace

void line(std::string_view message) {
  if (!g_quiet) {
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (g_file) {
    if (std::fwrite(message.data(), 1, message.size(), g_file) != message.size() || std::fputc('\n', g_file) == EOF) {
      std::fputs("log file write failed; file logging stopped\n", stderr);
      std::fclose(g_file);
      g_file = nullptr;
    } else {
      std::fflush(g_file);
    }
  }
  if (!sinks().empty()) {
    std::string copy(message);
    // Copy the map: a sink may remove itself.
    auto current = sinks();
    for (auto& [id, sink] : current) sink(copy);
  }
}

bool openFile(const std::string& path) {
  closeFile();
  g_file = std::fopen(path.c_str(), "a");
  return g_file != nullptr;
}

void closeFile() {
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
}

void setQuiet(bool quiet) { g_quiet = quiet; }

int addSink(std::function<void(const std::string&)> sink) {
  int id = g_nextSink++;
  sinks()[id] = std::move(sink);
  return id;
}

void removeSink(int id) { sinks().erase(id); }

}  // namespace engine::log
