// The program's log: one line per message to stderr and, when opened, a file. Every line carries
// its level as a prefix ("info: ", "warning: ", "error: "); the message after it is the game's own
// text, unchanged, and sinks see that text alone.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine::log {

// How serious a line is, least first.
enum class Level { Info, Warning, Error };

// "info", "warning", "error".
std::string_view levelName(Level level);
// The level of that name; nullopt for anything else.
std::optional<Level> parseLevel(std::string_view name);

// Writes one line at the given level. Never throws; a failing file is dropped silently after one
// note on stderr.
void write(Level level, std::string_view message);
// Writes one line at level info: what happened, nothing wrong.
void line(std::string_view message);
// Something went wrong and the program goes on (a default is used, an object is skipped).
void warning(std::string_view message);
// Something the player loses by (a save not written, no window, no sound device).
void error(std::string_view message);

// Also write every line to this file (appending). Returns false when it cannot be opened.
bool openFile(const std::string& path);
void closeFile();

// Silence stderr (tests that expect noisy failures keep their output readable).
void setQuiet(bool quiet);
// The least level stderr shows (--log-level); the file and the sinks see every line. Info by default.
void setStderrLevel(Level level);

// A sink that sees every line's message; tests use it to check the game's log texts. Returns an id.
int addSink(std::function<void(const std::string&)> sink);
void removeSink(int id);
// A sink that also hears each line's level.
int addLevelSink(std::function<void(Level, const std::string&)> sink);

}  // namespace engine::log
