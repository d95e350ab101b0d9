#include "engine/files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/log.h"

#ifndef VARNOCK_DEFAULT_RESOURCES
#define VARNOCK_DEFAULT_RESOURCES "resources"
#endif

namespace engine::files {
namespace fs = std::filesystem;

namespace {
struct State {
  std::string resourceRoot = VARNOCK_DEFAULT_RESOURCES;
  std::string userDataOverride;
  // The folder we last failed to create, so the failure is logged once.
  std::string failedUserData;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

const std::string& resourceRoot() { return state().resourceRoot; }

void setResourceRoot(std::string dir) { state().resourceRoot = std::move(dir); }

std::string resourcePath(std::string_view relative) { return joinPath(resourceRoot(), relative); }

std::string joinPath(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  if (b.front() == '/') return std::string(b);
  std::string out(a);
  if (out.back() != '/') out += '/';
  out += b;
  return out;
}

std::optional<std::string> readText(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

bool writeText(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  return static_cast<bool>(out);
}

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool isDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool makeDirs(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

std::optional<std::vector<DirEntry>> listDir(const std::string& path) {
  std::error_code ec;
  fs::directory_iterator it(path, ec);
  if (ec) return std::nullopt;
  std::vector<DirEntry> out;
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return std::nullopt;
    std::error_code typeEc;
    // is_directory follows links, so a linked folder lists as a folder.
    bool dir = fs::is_directory(it->path(), typeEc);
    out.push_back({it->path().filename().string(), dir});
  }
  if (ec) return std::nullopt;
  std::sort(out.begin(), out.end(), [](const DirEntry& x, const DirEntry& y) { return x.name < y.name; });
  return out;
}

std::string defaultUserDataDir(const char* xdgDataHome, const char* home) {
  // Relative values of XDG_DATA_HOME are invalid and must be ignored.
  if (xdgDataHome && xdgDataHome[0] == '/') return joinPath(xdgDataHome, APP_FOLDER);
  if (home && home[0] != '\0') return joinPath(joinPath(home, ".local/share"), APP_FOLDER);
  return std::string(APP_FOLDER) + "-data";
}

void setUserDataDir(std::string dir) { state().userDataOverride = std::move(dir); }

std::optional<std::string> userDataDir() {
  State& s = state();
  std::string dir = s.userDataOverride.empty() ? defaultUserDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
                                               : s.userDataOverride;
  if (makeDirs(dir)) return dir;
  if (s.failedUserData != dir) {
    s.failedUserData = dir;
    log::line("user data folder cannot be created: " + dir);
  }
  return std::nullopt;
}

}  // namespace engine::files
