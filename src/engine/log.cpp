/*
 * Sends each message to stderr, then the open file, then the sinks, holding one recursive mutex
 * throughout. The level helpers and sink registration feed that single path in write, so lines
 * from different threads do not mix.
 */
#include "engine/log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine::log {
namespace {
FILE* g_file = nullptr;
bool g_quiet = false;
Level g_stderrLevel = Level::Info;
int g_nextSink = 1;
// The scene is built on another thread while the window's renderer is made, and either may log.
// Recursive: a sink may log.
std::recursive_mutex& guard() {
  // Built on first call, so logging works even from another file's static initialisers.
  static std::recursive_mutex m;
  return m;
}
std::map<int, std::function<void(Level, const std::string&)>>& sinks() {
  static std::map<int, std::function<void(Level, const std::string&)>> s;
  return s;
}

// Writes "level: message\n"; false when the stream failed.
bool put(FILE* to, Level level, std::string_view message) {
  const std::string_view name = levelName(level);
  return std::fwrite(name.data(), 1, name.size(), to) == name.size() && std::fputs(": ", to) != EOF &&
         std::fwrite(message.data(), 1, message.size(), to) == message.size() && std::fputc('\n', to) != EOF;
}
}  // namespace

std::string_view levelName(Level level) {
  switch (level) {
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
  }
  // Reached only by a value outside the enum.
  return "info";
}

std::optional<Level> parseLevel(std::string_view name) {
  // Exact, case-sensitive match: "Warning" gives nullopt.
  for (Level l : {Level::Info, Level::Warning, Level::Error})
    if (levelName(l) == name) return l;
  return std::nullopt;
}

void write(Level level, std::string_view message) {
  std::lock_guard<std::recursive_mutex> lock(guard());
  // Quiet wins over the level, and silences stderr alone: the file and sinks still get the line.
  if (!g_quiet && level >= g_stderrLevel) put(stderr, level, message);
  if (g_file) {
    if (!put(g_file, level, message)) {
      // Goes straight to stderr, past quiet and the level, since calling write here would try the
      // failing file again. Clearing g_file makes this a single note.
      std::fputs("error: log file write failed; file logging stopped\n", stderr);
      std::fclose(g_file);
      g_file = nullptr;
    } else {
      // Flushed per line, so what was logged survives a crash of the program.
      std::fflush(g_file);
    }
  }
  if (!sinks().empty()) {
    std::string copy(message);
    // Copy the map: a sink may remove itself.
    auto current = sinks();
    // A sink removed by an earlier one still hears this message, and one added now waits for the
    // next. A sink that logs is itself called again, so it must have a way to stop.
    for (auto& [id, sink] : current) sink(level, copy);
  }
}

void line(std::string_view message) { write(Level::Info, message); }
void warning(std::string_view message) { write(Level::Warning, message); }
void error(std::string_view message) { write(Level::Error, message); }

bool openFile(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(guard());
  // The previous file is closed first, so a failed open leaves no file logging at all. closeFile
  // takes the mutex again, which needs it recursive.
  closeFile();
  g_file = std::fopen(path.c_str(), "a");
  return g_file != nullptr;
}

void closeFile() {
  std::lock_guard<std::recursive_mutex> lock(guard());
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
}

void setQuiet(bool quiet) { g_quiet = quiet; }

void setStderrLevel(Level level) { g_stderrLevel = level; }

int addSink(std::function<void(const std::string&)> sink) {
  return addLevelSink([sink = std::move(sink)](Level, const std::string& m) { sink(m); });
}

int addLevelSink(std::function<void(Level, const std::string&)> sink) {
  std::lock_guard<std::recursive_mutex> lock(guard());
  // Ids count up from 1 and are not reused, so a stale id cannot remove a newer sink.
  int id = g_nextSink++;
  sinks()[id] = std::move(sink);
  return id;
}

void removeSink(int id) {
  std::lock_guard<std::recursive_mutex> lock(guard());
  sinks().erase(id);
}

}  // namespace engine::log
