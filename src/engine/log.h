// The program's log: one line per message to stderr and, when opened, a file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine::log {

// Writes one line. Never throws; a failing file is dropped silently after one note on stderr.
void line(std::string_view message);

// Also write every line to this file (appending). Returns false when it cannot be opened.
bool openFile(const std::string& path);
void closeFile();

// Silence stderr (tests that expect noisy failures keep their output readable).
void setQuiet(bool quiet);

// A sink that sees every line; tests use it to check the game's log texts. Returns an id.
int addSink(std::function<void(const std::string&)> sink);
void removeSink(int id);

}  // namespace engine::log
